// Each node tree of the home, campaign and daily screens holds every node the game binds, with the kind the game
// expects.
#include "BaseLayer.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Builds the menu screens' node trees with the engine's own loader and checks that nodes can be
// found by name and cast to the class listed for them. The expectations are lists of name and
// kind, put together by header, numbered and join, and isKind turns a kind into a cast. Sprite
// sheets are registered before any tree is built. A tree that does not load ends the test, while a
// missing or wrong node is recorded and the search goes on. The second test checks only how long
// the looping effects' timelines are.
enum class Kind { NODE, SPRITE, BUTTON, TEXT, ATLAS, IMAGE, BAR, SCROLL };

// A null node gives false for every kind, because a dynamic_cast of null is null, so callers need
// no check of their own. A class derived from the expected one passes too, as it would for a cast
// in the game.
bool isKind(engine::Node* node, Kind kind) {
    switch (kind) {
    // The weakest check: a node of whatever class will do, as long as it was found.
    case Kind::NODE:
        return node != nullptr;
    case Kind::SPRITE:
        return dynamic_cast<engine::Sprite*>(node) != nullptr;
    case Kind::BUTTON:
        return dynamic_cast<engine::ui::Button*>(node) != nullptr;
    case Kind::TEXT:
        return dynamic_cast<engine::ui::Text*>(node) != nullptr;
    case Kind::ATLAS:
        return dynamic_cast<engine::ui::GlyphText*>(node) != nullptr;
    case Kind::IMAGE:
        return dynamic_cast<engine::ui::ImageView*>(node) != nullptr;
    case Kind::BAR:
        return dynamic_cast<engine::ui::LoadingBar*>(node) != nullptr;
    case Kind::SCROLL:
        return dynamic_cast<engine::ui::ScrollView*>(node) != nullptr;
    }
    // Every enumerator returns above, so only a value outside the enumeration gets here. A new
    // kind needs its own case, or its nodes will be reported as having another kind.
    return false;
}

// One line of a tree's list: the node's exact name and the class it must cast to.
struct Expected {
    std::string name;
    Kind kind;
};

// The screen header's nodes: every screen that carries the header has these.
std::vector<Expected> header(bool buyCoin) {
    std::vector<Expected> nodes = {
        {"CoinInfo", Kind::NODE},           {"CoinIcon", Kind::SPRITE},
        {"CoinCount", Kind::ATLAS},         {"AchieveInfo", Kind::NODE},
        {"AchieveExpBarBg", Kind::SPRITE},  {"AchieveExpBar", Kind::BAR},
        {"AchieveExpValue", Kind::ATLAS},   {"AchieveLevelBg", Kind::SPRITE},
        {"AchieveLevelValue", Kind::ATLAS}, {"ButtonAchieveIconBg", Kind::BUTTON},
        {"AchieveIcon", Kind::SPRITE},
    };
    // Passing false only leaves the button out of the expected list; it does not prove that the
    // button is absent. The coin shop's test makes that check separately.
    if (buyCoin) nodes.push_back({"ButtonBuyCoin", Kind::BUTTON});
    return nodes;
}

// Both ends are included and the numbers are not padded: "Tower", 1, 15 gives Tower1 to Tower15,
// and "ItemBg", 0, 4 gives five names from ItemBg0. A last below first gives an empty list.
std::vector<Expected> numbered(const std::string& prefix, int first, int last, Kind kind) {
    std::vector<Expected> out;
    for (int i = first; i <= last; ++i)
        out.push_back({prefix + std::to_string(i), kind});
    return out;
}

// Appends the parts in the order given and keeps duplicates. In the calls below the outer braces
// make the list of parts, the next pair makes one vector, and the innermost pair makes a single
// expected node.
std::vector<Expected> join(std::initializer_list<std::vector<Expected>> parts) {
    std::vector<Expected> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Adds nothing to GameTest; it gives these tests a suite name of their own on top of the shared
// fixture.
class MenuLayoutsTest : public testing_support::GameTest {};

} // namespace

TEST_F(MenuLayoutsTest, EveryTreeHoldsTheNodesTheGameBindsWithTheirKinds) {
    // The sheets come first so that their frames are in the catalog when the trees are built. A
    // sheet that does not load ends the test here, before it can show up as a string of confusing
    // node failures.
    for (const char* sheet : {"UI/widgets.plist", "HomeLayer/homelayer.plist", "MapLayer/maplayer.plist",
                              "LoadingLayer/loadinglayer.plist", "SetLayer/setlayer.plist", "ShopLayer/shoplayer.plist",
                              "LoginGiftLayer/LoginGiftLayer.plist", "TalentLayer/talentlayer.plist"})
        ASSERT_TRUE(engine::FrameCatalog::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    // A vector rather than a map, so the trees are checked in the order written. Only the listed
    // nodes are looked for; a tree may hold others without failing.
    const std::vector<std::pair<std::string, std::vector<Expected>>> trees = {
        {"HomeScene.csb", join({header(true),
                                {{"MaskBg", Kind::IMAGE},
                                 {"Bg", Kind::SPRITE},
                                 {"ButtonMain", Kind::BUTTON},
                                 {"ButtonBattle", Kind::BUTTON},
                                 {"ButtonTask", Kind::BUTTON},
                                 {"ButtonProp", Kind::BUTTON},
                                 {"ButtonHero", Kind::BUTTON},
                                 {"ButtonTalent", Kind::BUTTON},
                                 {"ButtonSet", Kind::BUTTON},
                                 {"ButtonIntegralWall", Kind::BUTTON},
                                 {"HeroRedPoint", Kind::SPRITE},
                                 {"TaskRedPoint", Kind::SPRITE},
                                 {"TowerRedPoint", Kind::SPRITE},
                                 {"TalentRedPoint", Kind::SPRITE}}})},
        {"LoadingScene.csb",
         {{"SpriteBg", Kind::SPRITE},
          {"Image_TipsBg", Kind::IMAGE},
          {"Text_Tips", Kind::TEXT},
          {"TextTips", Kind::TEXT}}},
        {"MapScene.csb", join({header(true),
                               {{"MaskBg", Kind::IMAGE},
                                {"ScrollView", Kind::SCROLL},
                                {"ButtonReturn", Kind::BUTTON},
                                {"ButtonSet", Kind::BUTTON}}})},
        {"MapViewLayer0.csb", join({{{"Bg", Kind::SPRITE}}, numbered("Tower", 1, 15, Kind::SPRITE)})},
        {"MapViewLayer1.csb", join({{{"Bg", Kind::SPRITE}}, numbered("Tower", 1, 15, Kind::SPRITE)})},
        {"MapViewLayer2.csb", join({{{"Bg", Kind::SPRITE}}, numbered("Tower", 1, 15, Kind::SPRITE)})},
        {"MapViewItemLayer.csb",
         {{"ViewItem", Kind::BUTTON},
          {"Star", Kind::SPRITE},
          {"Index", Kind::ATLAS},
          {"Sprite_HeroIcon", Kind::SPRITE},
          {"Image_BubbleBg", Kind::IMAGE},
          {"Text_HeroTip", Kind::TEXT}}},
        {"SetLayer.csb",
         {{"BoardBg", Kind::SPRITE},
          {"MusicIcon", Kind::SPRITE},
          {"SoundIcon", Kind::SPRITE},
          {"MusicSwitch", Kind::SPRITE},
          {"SoundSwitch", Kind::SPRITE},
          {"ButtonMusic", Kind::BUTTON},
          {"ButtonSound", Kind::BUTTON},
          {"ButtonClose", Kind::BUTTON}}},
        {"AchieveLayer.csb", join({{{"BoardBg", Kind::SPRITE},
                                    {"AchieveIcon", Kind::SPRITE},
                                    {"RewardCoinIcon", Kind::SPRITE},
                                    {"AchieveLevel", Kind::TEXT},
                                    {"AchieveLevelNum", Kind::TEXT},
                                    {"AchieveExp", Kind::TEXT},
                                    {"AchieveExpNum", Kind::TEXT},
                                    {"AchieveReward", Kind::TEXT},
                                    {"RewardCoinNum", Kind::TEXT},
                                    {"NextAchieveUnlock", Kind::TEXT}},
                                   numbered("TalentIconBg", 1, 3, Kind::SPRITE),
                                   numbered("TalentIcon", 1, 3, Kind::SPRITE),
                                   numbered("TalentIconFrame", 1, 3, Kind::SPRITE)})},
        {"LoginGiftLayer.csb",
         join({{{"Sprite_BoardBg", Kind::SPRITE}, {"Sprite_TitleBg", Kind::SPRITE}, {"Text_Title", Kind::TEXT}},
               numbered("Node_Day", 1, 7, Kind::NODE)})},
        {"LoginGiftItemLayer.csb",
         {{"Button_Item", Kind::BUTTON},
          {"Node_Reward1", Kind::NODE},
          {"Sprite_RewardCoin1", Kind::SPRITE},
          {"AtlasLabel_RewardCoinNum1", Kind::ATLAS},
          {"Node_Reward2", Kind::NODE},
          {"Sprite_RewardCoin2", Kind::SPRITE},
          {"AtlasLabel_RewardCoinNum2", Kind::ATLAS},
          {"Sprite_RewardExp2", Kind::SPRITE},
          {"AtlasLabel_RewardExpNum2", Kind::ATLAS},
          {"Sprite_Reward3", Kind::SPRITE},
          {"Sprite_Reward4", Kind::SPRITE},
          {"Sprite_RewardMask", Kind::SPRITE},
          {"Sprite_RewardFinish", Kind::SPRITE},
          {"Node_Effect", Kind::NODE},
          {"Sprite_DayNumBg", Kind::SPRITE},
          {"Text_DayNum", Kind::TEXT}}},
        {"ShopScene.csb", join({header(false),
                                {{"MaskBg", Kind::IMAGE},
                                 {"BoardBg", Kind::SPRITE},
                                 {"MostPopularBg", Kind::SPRITE},
                                 {"MostPopular", Kind::TEXT},
                                 {"BuyTipCN", Kind::SPRITE},
                                 {"BuyTipEN", Kind::SPRITE},
                                 {"Title", Kind::SPRITE},
                                 {"SceneTitle", Kind::TEXT},
                                 {"ButtonClose", Kind::BUTTON}},
                                numbered("ItemBg", 0, 4, Kind::SPRITE),
                                numbered("ItemCoinIcon", 0, 4, Kind::SPRITE),
                                numbered("ItemCoinCountBg", 0, 4, Kind::SPRITE),
                                numbered("ItemCoinCount", 0, 4, Kind::ATLAS),
                                numbered("ButtonBuyItemCoin", 0, 4, Kind::BUTTON),
                                numbered("ItemDollarSign", 0, 4, Kind::SPRITE),
                                numbered("ItemCoinPrice", 0, 4, Kind::ATLAS),
                                numbered("ItemRewardFlag", 0, 4, Kind::SPRITE)})},
    };
    for (const auto& [file, nodes] : trees) {
        // Puts the file's name on every failure in this pass, which the messages below rely on,
        // since they name only the node.
        SCOPED_TRACE(file);
        // root keeps the tree alive for this pass; the pointers found in it are borrowed and must
        // not be kept beyond it.
        engine::RefPtr<engine::Node> root(engine::studio::NodeTreeLoader::createNode(file));
        // The search needs a root, so a tree that does not build ends the whole test and the trees
        // after it are not checked in that run.
        ASSERT_NE(root.get(), nullptr) << engine::studio::NodeTreeLoader::getLastError();
        for (const Expected& expected : nodes) {
            engine::Node* found = seekNodeByName(root.get(), expected.name);
            // Records the failure and goes on, so one run lists every bad node of a tree. The
            // message tells the two causes apart: a null pointer means the name was not found,
            // otherwise the class is wrong.
            EXPECT_TRUE(isKind(found, expected.kind)) << expected.name << (found ? " has another kind" : " is missing");
        }
    }
    // The coin shop sells coins itself: its header has no buy-coins button.
    engine::RefPtr<engine::Node> shop(engine::studio::NodeTreeLoader::createNode("ShopScene.csb"));
    // The loop has already shown that this file builds, so a null result here means the button is
    // absent and not that the tree is.
    EXPECT_EQ(seekNodeByName(shop.get(), "ButtonBuyCoin"), nullptr);
}

// Loads the timelines alone, without their node trees, and compares their length with the frames
// listed.
TEST_F(MenuLayoutsTest, TheLoopingEffectsHoldTheFramesTheScreensPlay) {
    for (const char* sheet : {"UI/widgets.plist", "HomeLayer/homelayer.plist", "LoginGiftLayer/LoginGiftLayer.plist"})
        ASSERT_TRUE(engine::FrameCatalog::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    // Each number is the highest frame needed. For the first entry a timeline ending at frame 35
    // or later passes, and one ending at 34 fails.
    const std::pair<const char*, int> effects[] = {
        {"GameAnimation/tanhao.csb", 35},
        {"GameEffect/effect_UI_chuansongmen.csb", 9},
        {"GameEffect/effect_UI_baoshi_shanguang.csb", 45},
        {"GameEffect/effect_UI_yan.csb", 60},
        {"GameEffect/effect_UI_fuwen.csb", 40},
        {"GameEffect/effect_UI_biankuang.csb", 30},
    };
    for (const auto& [file, last] : effects) {
        engine::RefPtr<engine::studio::Timeline> timeline(engine::studio::NodeTreeLoader::createTimeline(file));
        ASSERT_NE(timeline.get(), nullptr) << file;
        EXPECT_GE(timeline->getLastFrame(), last) << file;
    }
}
