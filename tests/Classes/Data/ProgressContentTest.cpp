// What the progression screens expect of the shipped content: the rows of the task, achievement, talent, hero,
// skill, tower and prop tables; every node their layouts are looked up by, with its kind; every picture and frame
// named from data; every text key in both languages.
#include "DataTestSupport.h"

#include "BaseLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "engine/app/Application.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <set>
#include <sstream>

using namespace data_test;

namespace {

// Walks the shipped tables and checks that what the progression screens derive from them exists.
// Table rows are first checked for the ranges and order the screens rely on. Ids from the rows are
// then built into layout node names, frame names, file names and text keys, and each is looked up
// in the real resources. The fixture points the file system at those resources and clears the
// shared frame and text singletons after each test.
class ProgressContentTest : public LoadedDataTest {
protected:
    void SetUp() override {
        LoadedDataTest::SetUp();
        engine::FileSystem::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
    }
    void TearDown() override {
        // The frame catalog and the text manager are singletons that outlive a test. Clearing them
        // keeps frames loaded by one test from answering the lookups of the next.
        engine::FrameCatalog::getInstance().removeAllSpriteFrames();
        GameConfigManager::releaseInstance();
        LoadedDataTest::TearDown();
    }
    static bool hasFrame(const std::string& sheet, const std::string& name) {
        engine::FrameCatalog& cache = engine::FrameCatalog::getInstance();
        // The sheet is loaded only when the name is not known yet, so repeated calls for one sheet
        // do not read it again once the frame is there. The lookup is by frame name across
        // everything loaded, and the sheet argument only says what to load on a miss.
        if (!cache.hasSpriteFrame(name)) cache.addSpriteFramesWithFile(sheet);
        return cache.hasSpriteFrame(name);
    }
    static bool hasFile(const std::string& name) {
        return engine::FileSystem::getInstance().isFileExist(
            engine::FileSystem::getInstance().fullPathForFilename(name));
    }
};

class LanguageApplication : public engine::Application {
public:
    // Nothing needs starting: the language test uses this object only to set the current language.
    bool onLaunched() override { return true; }
};

// "Name:kind" entries of a layout: N any node, S sprite, B button, T text, A text atlas, I image view, L loading
// bar, V scroll view.
bool hasKind(engine::Node* node, char kind) {
    // dynamic_cast of a null pointer gives null, so a node that was not found fails for every
    // kind, just as one of the wrong class does. A subclass of the expected class passes. An
    // unknown letter returns false, so a mistyped entry in a list fails instead of being skipped.
    switch (kind) {
    case 'N':
        return node != nullptr;
    case 'S':
        return dynamic_cast<engine::Sprite*>(node);
    case 'B':
        return dynamic_cast<engine::ui::Button*>(node);
    case 'T':
        return dynamic_cast<engine::ui::Text*>(node);
    case 'A':
        return dynamic_cast<engine::ui::GlyphText*>(node);
    case 'I':
        return dynamic_cast<engine::ui::ImageView*>(node);
    case 'L':
        return dynamic_cast<engine::ui::LoadingBar*>(node);
    case 'V':
        return dynamic_cast<engine::ui::ScrollView*>(node);
    default:
        return false;
    }
}

// Nodes of the coin and achievement header, appended to the list of each of the five scenes that
// show it. Adjacent literals are joined without a separator, so each piece except the last must
// end in a space, or two entries would merge into one.
const char* const kHeader =
    "CoinInfo:N CoinIcon:S CoinCount:A ButtonBuyCoin:B AchieveInfo:N AchieveExpBarBg:S "
    "AchieveExpBar:L AchieveExpValue:A AchieveLevelBg:S AchieveLevelValue:A "
    "ButtonAchieveIconBg:B AchieveIcon:S";

std::string talentNodes() {
    std::string out =
        "MaskBg:I BoardBg:S TalentIconBg:S TalentInfoBg:S TalentIcon:S TalentDesc:T TalentUnlockBg:S "
        "UnlockDesc:T CourseCleared:T ButtonLearnItem:B TitleBg:S SceneTitle:T ButtonClose:B";
    // The number is how many talents the family has: 6 + 4 + 6 makes the 16 talents whose texts
    // are checked further down. Only the first element names std::pair; the others take their type
    // from it.
    for (auto [x, n] : {std::pair{"Hero", 6}, {"Tower", 4}, {"Prop", 6}}) {
        const std::string p = x;
        out += " " + p + "TalentIconBg:S " + p + "TalentIcon:S " + p + "TalentIconBubble:I " + p + "TalentIconDesc:T " +
               p + "Progress:N " + p + "ProgressBarBg:S " + p + "ProgressBar:L " + p + "TalentItemFrameBg:N " + p +
               "TalentItemButton:N " + p + "TalentItemFrame:N " + p + "TalentItemRedTips:N";
        // Items are numbered from 1 within their family. For Tower and k = 4 this adds
        // TowerTalentItemFrameBg4:S, TowerTalentItemButton4:B, TowerTalentItemFrame4:S and
        // TowerTalentItemRedTips4:S. The same names without a number, added above, are plain nodes
        // of kind N.
        for (int k = 1; k <= n; ++k) {
            const std::string s = std::to_string(k);
            out += " " + p + "TalentItemFrameBg" + s + ":S " + p + "TalentItemButton" + s + ":B " + p +
                   "TalentItemFrame" + s + ":S " + p + "TalentItemRedTips" + s + ":S";
        }
    }
    return out;
}

} // namespace

TEST_F(ProgressContentTest, TheTaskAchievementTalentHeroTowerAndPropRowsAreWhatTheScreensExpect) {
    TaskInfo tasks = manager->getTaskInfo();
    for (int type = 1; type <= 8; ++type)
        EXPECT_FALSE(tasks.at(type).empty()) << "every tab has rows: type " << type;
    // Starting at 1 means the first target must be at least 2. With the cap of 15 and strictly
    // rising targets, type 0 can have at most fourteen rows.
    int previous = 1;
    for (const auto& [position, row] : tasks.at(0)) {
        EXPECT_EQ(row.rewardType, 0) << "achievement-level tasks pay coins";
        EXPECT_GT(row.targetCount, previous) << "targets are levels, rising";
        EXPECT_LE(row.targetCount, 15);
        previous = row.targetCount;
    }
    // Stops the test when rows are missing, because the at() calls below would throw on an absent
    // position. Positions count from 0, so position 0 belongs to hero 1.
    ASSERT_GE(tasks.at(3).size(), 7u);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(tasks.at(3).at(id).targetCount, 1) << "owning hero " << id + 1;

    // Each level must end exactly where the next begins; a gap or an overlap would leave some
    // point totals in no level or in two. The loop stops at 14 because it also reads row level +
    // 1, the last being 15.
    for (int level = 1; level <= 14; ++level) {
        AchieveBaseInfo row = manager->getAchieveBaseInfo(level);
        EXPECT_EQ(row.nextAchievePoint, manager->getAchieveBaseInfo(level + 1).currAchievePoint) << level;
    }
    EXPECT_LT(manager->getTalentBaseInfo(8).talentValue, 0) << "talent 8 shortens the recruit interval";
    EXPECT_LT(manager->getTalentBaseInfo(9).talentValue, 0) << "talent 9 shortens the dispatch interval";

    HeroInfo heroes = manager->getHeroInfo();
    ASSERT_EQ(heroes.count, 4);
    int comingSoon = 0;
    for (int i = 0; i < heroes.count; ++i) {
        const HeroBaseInfo& hero = heroes.items[i];
        // Hero ids must run 1, 2, 3, 4 in table order, without gaps.
        EXPECT_EQ(hero.heroID, i + 1);
        // A hero with the switch off is only counted. The checks of price, skills and levels below
        // apply to heroes that can be shown, and the count must come to exactly one at the end.
        if (hero.showSwitch <= 0) {
            ++comingSoon;
            continue;
        }
        // Hero 1 is exempt from the price check; any other shown hero needs a positive
        // unlockCondition.
        if (hero.heroID > 1) {
            EXPECT_GT(hero.unlockCondition, 0) << "hero " << hero.heroID << " is sold";
        }
        // Getting the same id back shows that the hero's skill points at a row that is really in
        // the skill table.
        for (int skill : hero.heroSkill)
            EXPECT_EQ(manager->getSkillBaseInfo(skill).skillID, skill) << "hero " << hero.heroID;
        for (int level : {1, 5}) {
            HeroLevelBaseInfo row = manager->getHeroLevelBaseInfo(hero.heroID, level);
            // One product covers two fields: a zero in either makes it zero and fails the check.
            EXPECT_GT(row.bloodCount * row.attackValue, 0);
            EXPECT_GT(row.moveSpeed * row.attackWaitTime, 0.0f);
        }
    }
    EXPECT_EQ(comingSoon, 1) << "one hero stands as coming soon";

    TowerLevelBaseInfo top = manager->getTowerLevelBaseInfo(30);
    EXPECT_GT(top.soldierTotal, 0);
    EXPECT_LT(top.soldierRecruitSpeed, 10.0f);
    EXPECT_LT(top.soldierDispatchSpeed, 10.0f);
    // Level 30 is the top, so 29 is the last level that must still have a price for the next
    // upgrade.
    EXPECT_EQ(manager->getTowerLevelBaseInfo(29).nextUpgradeCoin > 0, true);
}

TEST_F(ProgressContentTest, EveryLayoutHasEveryNodeTheScreensLookUpWithItsKind) {
    // The sheets go into the catalog before any layout is built. A sheet that cannot be loaded
    // ends the test here, so it is reported by its own name and not through the layouts.
    for (const char* sheet :
         {"UI/widgets.plist", "TaskLayer/tasklayer.plist", "TaskRewardLayer/taskrewardlayer.plist",
          "HeroLayer/herolayer.plist", "SkillLayer/skilllayer.plist", "TalentLayer/talentlayer.plist",
          "TowerLayer/towerlayer.plist", "PropLayer/proplayer.plist"})
        ASSERT_TRUE(engine::FrameCatalog::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    const std::string header = kHeader;
    // Each layout file is paired with the nodes looked up in it, in the Name:kind form. Lists that
    // take the shared header end in a space before it is appended, for the same reason as the
    // pieces of the header itself. When a screen starts looking up another node, its entry belongs
    // here.
    const std::vector<std::pair<std::string, std::string>> layouts = {
        {"TaskScene.csb",
         "MaskBg:I BoardBg:S ScrollViewBg1:I ScrollViewBg2:I ScrollView1:V ScrollView2:V ArrowUp:S "
         "ArrowDown:S TitleBg:S SceneTitle:T ButtonClose:B " +
             header},
        {"TaskTypeLayer.csb", "ButtonTaskType:B RedTip:S"},
        {"TaskItemLayer.csb",
         "ItemBg:I ItemIcon:S ItemLine1:S ItemName:T ItemDesc:T ItemBarBg:S ItemBar:L "
         "ItemBarNum:A ItemLine2:S ItemReward1:N ItemRewardIcon1:S ItemRewardNum1:A ItemReward2:N "
         "ItemRewardCoinIcon:S ItemRewardCoinNum:A ItemRewardExpIcon:S ItemRewardExpNum:A "
         "ItemComplete:S ButtonClaim:B"},
        {"TaskRewardLayer.csb",
         "BoardBg:S TaskName:T TaskIconBg:S TaskIcon:S RewardCoin:N CoinIcon1:S CoinCount1:A "
         "RewardExp:N ExpIcon1:S ExpCount1:A RewardCoinExp:N CoinIcon2:S CoinCount2:A "
         "ExpIcon2:S ExpCount2:A"},
        {"HeroScene.csb",
         "MaskBg:I ScrollViewBg:I BoardBg:S HeroFloor:S HeroRole:S HeroDescInfoBg:S TitleBg:S "
         "ScrollView:V NotOpen:T FreeUnlock:T HeroName:T HeroDesc:T HeroBloodName:T HeroAttackName:T "
         "HeroMoveSpeedName:T HeroAttackSpeedName:T HeroSkillInfo:T SceneTitle:T "
         "ButtonUnselectHero:B ButtonSelectHero:B ButtonBuyHero:B ButtonSkillTip:B ButtonClose:B "
         "BuyHeroCoin:A HeroBloodNum:A HeroAttackNum:A HeroMoveSpeedNum:A HeroAttackSpeedNum:A "
         "HeroBloodBar:L HeroAttackBar:L HeroMoveSpeedBar:L HeroAttackSpeedBar:L " +
             header},
        {"HeroItemLayer.csb", "ButtonHeroIcon:B HeroIcon:S HeroUnlock:S HeroSelect:S HeroUnactive:T"},
        {"SkillLayer.csb",
         "BoardBg:S SkillIcon1:S SkillIcon2:S SkillName1:T SkillName2:T SkillDesc1:T SkillDesc2:T "
         "ButtonClose:B"},
        {"TalentScene.csb", talentNodes() + " " + header},
        {"TowerScene.csb",
         "MaskBg:I BoardBg:S LevelNumBg:S TowerIconBg:S TowerIcon:S SoldierIcon:S TowerInfoBg:S "
         "MaxLevel:S LockBg:S TitleBg:S Level:T Attributes:T Population:T RecruitSpeed:T "
         "DispatchSpeed:T UnockDesc:T SceneTitle:T LevelNum:A PopulationBarNum:A "
         "RecruitSoldierSpeedBarNum:A DispatchSoldierSpeedBarNum:A UpgradeCoinNum:A PopulationBar1:L "
         "PopulationBar2:L RecruitSoldierSpeedBar1:L RecruitSoldierSpeedBar2:L "
         "DispatchSoldierSpeedBar1:L DispatchSoldierSpeedBar2:L ButtonUpgrade:B ButtonClose:B " +
             header},
        {"PropScene.csb",
         "MaskBg:I ScrollViewBg:I BoardBg:S TitleBg:S ScrollView:V SceneTitle:T ButtonClose:B " + header},
        {"PropItemLayer.csb",
         "ItemBg:S ItemName:T ItemDesc:T ItemIcon:S ItemDescBg:S ItemCountBg:S ItemCount:A "
         "ItemPrice:A ButtonBuyItem:B"},
    };
    for (const auto& [file, nodes] : layouts) {
        engine::RefPtr<engine::Node> root(engine::studio::NodeTreeLoader::createNode(file));
        // An assertion, because the lookups below need a root; the loader's own error text says
        // why the layout could not be built.
        ASSERT_TRUE(root) << engine::studio::NodeTreeLoader::getLastError();
        std::istringstream list(nodes);
        for (std::string entry; list >> entry;) {
            // The last two characters are the colon and the kind letter. BoardBg:S has nine
            // characters, so the first seven give the name BoardBg and back() gives S. A kind must
            // therefore stay a single letter.
            const std::string name = entry.substr(0, entry.size() - 2);
            EXPECT_TRUE(hasKind(seekNodeByName(root.get(), name), entry.back())) << file << ": " << entry;
        }
    }
    // The cards fit the prop list side by side.
    engine::RefPtr<engine::Node> scene(engine::studio::NodeTreeLoader::createNode("PropScene.csb"));
    engine::RefPtr<engine::Node> card(engine::studio::NodeTreeLoader::createNode("PropItemLayer.csb"));
    // The cards' widths are summed without any spacing between them. A further row in the prop
    // table or a wider card background can break this even when neither layout's node list
    // changes.
    EXPECT_LE(manager->getPropInfo().count * seekNodeByName(card.get(), "ItemBg")->getContentSize().width,
              seekNodeByName(scene.get(), "ScrollView")->getContentSize().width);
}

TEST_F(ProgressContentTest, EveryPictureAndFrameNamedFromDataExists) {
    // Both looks of each of the eight tabs, sixteen frames in all, such as
    // tasklayer_tasktype3_select.png.
    for (int type = 1; type <= 8; ++type)
        for (const char* look : {"_normal.png", "_select.png"})
            EXPECT_TRUE(hasFrame("TaskLayer/tasklayer.plist", "tasklayer_tasktype" + std::to_string(type) + look));
    for (const char* frame :
         {"tasklayer_itemicon0.png", "tasklayer_itemicon1.png", "tasklayer_itemicon2.png", "tasklayer_reward1.png",
          "tasklayer_reward2.png", "tasklayer_complete.png", "tasklayer_complete_cn.png"})
        EXPECT_TRUE(hasFrame("TaskLayer/tasklayer.plist", frame)) << frame;
    for (int reward = 0; reward <= 2; ++reward)
        EXPECT_TRUE(hasFile("TaskRewardLayer/taskrewardlayer_rewardicon" + std::to_string(reward) + ".png"));
    // One picture for each of the fifteen achievement levels, the same range the level rows are
    // checked over.
    for (int level = 1; level <= 15; ++level)
        EXPECT_TRUE(hasFile("common/achieveicon_" + std::to_string(level) + ".png")) << level;
    EXPECT_TRUE(hasFile("common/commontipbg.png"));

    HeroInfo heroes = manager->getHeroInfo();
    for (int i = 0; i < heroes.count; ++i) {
        const std::string id = std::to_string(heroes.items[i].heroID);
        // The head frame and the full figure are needed for every hero, the coming-soon one
        // included. Only the skill icons below are left out for a hero whose switch is off.
        EXPECT_TRUE(hasFrame("HeroLayer/herolayer.plist", "herolayer_herohead" + id + ".png")) << id;
        EXPECT_TRUE(hasFile("HeroLayer/herolayer_herorole" + id + ".png")) << id;
        if (heroes.items[i].showSwitch <= 0) continue;
        for (int skill : heroes.items[i].heroSkill)
            EXPECT_TRUE(hasFrame("SkillLayer/skilllayer.plist", "skilllayer_icon" + std::to_string(skill) + ".png"));
    }
    const char* families[] = {"hero", "tower", "prop"};
    TalentInfo talents = manager->getTalentInfo();
    for (int i = 0; i < talents.count; ++i) {
        // talentType is used directly as an index into families, so the rows must hold 0 for hero,
        // 1 for tower or 2 for prop. A new talent type needs its name added to the array first.
        // Type 1 with id 7 asks for talentlayer_towertalenticon7.png and
        // talentlayer_towericon7.png.
        const std::string family = families[talents.items[i].talentType],
                          id = std::to_string(talents.items[i].talentID);
        EXPECT_TRUE(hasFrame("TalentLayer/talentlayer.plist", "talentlayer_" + family + "talenticon" + id + ".png"));
        EXPECT_TRUE(hasFrame("TalentLayer/talentlayer.plist", "talentlayer_" + family + "icon" + id + ".png"));
    }
    TowerLevelInfo levels = manager->getTowerLevelInfo();
    for (int i = 0; i < levels.count; ++i) {
        // The tower picture is a separate file named by towerID, while the soldier is a frame of
        // the sheet named by soldierID. Levels that share an id ask for the same picture again,
        // which is harmless.
        EXPECT_TRUE(hasFile("TowerLayer/towerlayer_towericon" + std::to_string(levels.items[i].towerID) + ".png"));
        EXPECT_TRUE(hasFrame("TowerLayer/towerlayer.plist",
                             "towerlayer_soldiericon" + std::to_string(levels.items[i].soldierID) + ".png"));
    }
    // Prop icons are numbered by position from 0, unlike heroes, whose pictures use their ids from
    // 1.
    for (int prop = 0; prop < manager->getPropInfo().count; ++prop)
        EXPECT_TRUE(hasFrame("PropLayer/proplayer.plist", "proplayer_itemicon" + std::to_string(prop) + ".png"));
}

TEST_F(ProgressContentTest, EveryTextKeyIsInBothLanguages) {
    // Keys with fixed names come first. The loops after them add the numbered keys, taking task,
    // hero and skill numbers from the loaded tables.
    std::vector<std::string> keys = {"STR_TASKSCENE_TITLE",
                                     "STR_TASKSCENE_BUTTONCLAIM",
                                     "STR_BUYPROP_SUCCESS",
                                     "STR_BUYPROP_UPPERLIMIT",
                                     "STR_UPGRADETOWER_SUCCESS",
                                     "STR_BUYHERO_SUCCESS",
                                     "STR_SELECTHERO_NOTOPEN",
                                     "STR_LEARNTALENT_SUCCESS",
                                     "STR_HEROSCENE_TITLE",
                                     "STR_HEROSCENE_COMINGSOON",
                                     "STR_HEROSCENE_FREEUNLOCK",
                                     "STR_HEROSCENE_BUTTONSELECT",
                                     "STR_HEROSCENE_BUTTONDESELECT",
                                     "STR_HEROSCENE_HEROBLOODNAME",
                                     "STR_HEROSCENE_HEROATTACKNAME",
                                     "STR_HEROSCENE_HEROMOVESPEEDNAME",
                                     "STR_HEROSCENE_HEROATTACKSPEEDNAME",
                                     "STR_HEROSCENE_SKILLINFO",
                                     "STR_TALENTSCENE_TITLE",
                                     "STR_TALENTSCENE_HERODESC",
                                     "STR_TALENTSCENE_TOWERDESC",
                                     "STR_TALENTSCENE_PROPDESC",
                                     "STR_TALENTSCENE_LEARNED",
                                     "STR_TOWERSCENE_TITLE",
                                     "STR_TOWERSCENE_LEVEL",
                                     "STR_TOWERSCENE_ATTRIBUTES",
                                     "STR_TOWERSCENE_POPULATION",
                                     "STR_TOWERSCENE_RECRUITSPEED",
                                     "STR_TOWERSCENE_DISPATCHSPEED",
                                     "STR_PROPSCENE_TITLE"};
    for (int type = 1; type <= 8; ++type)
        keys.push_back("STR_TASKSCENE_BUTTON" + std::to_string(type));
    for (const auto& [type, rows] : manager->getTaskInfo()) {
        for (const auto& [position, row] : rows) {
            // The key uses the row's taskID and not its position in the map: type 3 with taskID 2
            // gives STR_TASKSCENE_NAME3_2.
            const std::string id = std::to_string(type) + "_" + std::to_string(row.taskID);
            keys.push_back("STR_TASKSCENE_NAME" + id);
            // Rows of type 0, the achievement-level tasks, need a name but no description.
            if (type > 0) keys.push_back("STR_TASKSCENE_DESC" + id);
        }
    }
    HeroInfo heroes = manager->getHeroInfo();
    for (int i = 0; i < heroes.count; ++i) {
        keys.push_back("STR_HEROSCENE_HERONAME" + std::to_string(heroes.items[i].heroID));
        keys.push_back("STR_HEROSCENE_HERODESC" + std::to_string(heroes.items[i].heroID));
        // A coming-soon hero still needs its name and description, but no skill texts.
        if (heroes.items[i].showSwitch <= 0) continue;
        for (int skill : heroes.items[i].heroSkill) {
            keys.push_back("STR_SKILLLAYER_NAME" + std::to_string(skill));
            keys.push_back("STR_SKILLLAYER_DESC" + std::to_string(skill));
        }
    }
    // The ranges for talents, tower levels and props are written out here, not read from the
    // tables. Adding a talent, a level or a prop means raising its limit too, or the new texts go
    // unchecked.
    for (int id = 1; id <= 16; ++id) {
        keys.push_back("STR_TALENTSCENE_DESC" + std::to_string(id));
        keys.push_back("STR_TALENTSCENE_UNLOCKDESC" + std::to_string(id));
    }
    for (int level = 1; level <= 30; ++level)
        keys.push_back("STR_TOWERSCENE_UPGRADEDESC" + std::to_string(level));
    for (int prop = 0; prop < 4; ++prop) {
        keys.push_back("STR_PROPSCENE_NAME" + std::to_string(prop));
        keys.push_back("STR_PROPSCENE_DESC" + std::to_string(prop));
    }
    LanguageApplication application;
    for (engine::Language language : {engine::Language::ENGLISH, engine::Language::CHINESE}) {
        application.setCurrentLanguage(language);
        // The manager is released after the language is set, so getInstance builds a new one under
        // that language. Without this the second pass could go on reading the English texts and
        // say nothing about the Chinese ones.
        GameConfigManager::releaseInstance();
        GameConfigManager* texts = GameConfigManager::getInstance();
        // An empty result counts as missing, so a key that is present with blank text fails as
        // well. The message ends in zh or en to tell which language lacks it.
        for (const std::string& key : keys)
            EXPECT_FALSE(texts->getStr(key).empty()) << key << (language == engine::Language::CHINESE ? " zh" : " en");
    }
}
