// The battle's set-up: the layout and its HUD, the records of the database, the map and its towers and badges,
// the entry on stage (heroes, safe levels) and the start of play.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/AiTower.h"
#include "Battle/FourthTower.h"
#include "Battle/Hero.h"
#include "Battle/MeTower.h"
#include "Battle/ThirdTower.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/GameLayer/PropEffect.h"
#include "Main/LevelTipLayer/LevelTipLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/tiled/TiledMapReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <string>

using namespace gamelayer;

namespace {

// The dynamic_cast gives null both for an absent node and for one of another class, so a single
// test covers both. A failure does not stop the caller: the name is added to missing, with a comma
// before it when the string already holds one. After "BloodBar" and "ExpBar" fail, missing reads
// "BloodBar, ExpBar".
template <class T> bool bindNode(engine::Node* root, const char* name, T*& slot, std::string& missing) {
    slot = dynamic_cast<T*>(seekNodeByName(root, name));
    if (!slot) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    return slot != nullptr;
}

// The one-time events of the first entries of some maps: map id, stored flag, the host's event token.
struct EntryEvent {
    int mapID;
    const char* flag;
    const char* token;
};
// The flag strings are keys of the stored settings. Changing one makes its event go out again for
// players who already had it. The lookup stops at the first row of a map id, so a second row for
// the same map would have no effect.
const EntryEvent kEntryEvents[] = {{0, "UploadEnterGameLayerMapID_001", "e5vp0k"},
                                   {4, "UploadEnterGameLayerMapID_004", "d7lt2y"},
                                   {9, "UploadEnterGameLayerMapID_009", "x1ag6u"},
                                   {19, "UploadEnterGameLayerMapID_019", "q1nb7s"},
                                   {39, "UploadEnterGameLayerMapID_039", "b5ry1h"}};

// A sheet's picture: the file of the same name (the battle's sheets are so made).
std::string pictureOfSheet(const std::string& sheet) {
    // The last dot counts: "a.b.plist" becomes "a.b.png". A name without a dot just gets ".png"
    // added.
    const size_t dot = sheet.rfind('.');
    return (dot == std::string::npos ? sheet : sheet.substr(0, dot)) + ".png";
}

// The size test must come first. The sizes are unsigned, so with a shorter text the subtraction
// would wrap to a huge position and compare would throw.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// --- Creation ------------------------------------------------------------------------------------------------

std::vector<std::string> GameLayer::entryPictures() {
    // The names come from the database and from constants of the classes, not from a layer's
    // fields, so the list can be made before a battle layer exists. It mixes picture files with
    // one map file, which decodeAhead replaces by the pictures of its tilesets.
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const UserInfo user = data->getUserInfo();
    // In the order the entry asks for them.
    std::vector<std::string> pictures = {kSheetTexture,
                                         pictureOfSheet(kHudSheet),
                                         pictureOfSheet(kHeroEffectSheet),
                                         kEffectTexture,
                                         getTiledMapFileName(user.currMapID),
                                         pictureOfSheet(MeTower::kSheet),
                                         pictureOfSheet(AiTower::kSheet),
                                         pictureOfSheet(ThirdTower::kSheet),
                                         pictureOfSheet(FourthTower::kSheet),
                                         pictureOfSheet(PropEffect::kSheet)};
    // Side 0's hero comes from the player's record, those of sides 1 to 3 from the map's
    // configuration, the same sources that readDataBase uses.
    std::vector<int> heroes = {user.heroID};
    for (int side = 1; side < 4; ++side)
        heroes.push_back(data->getMapConfigBaseInfo(user.currMapID, side).hero.heroID);
    for (int kind : heroes) {
        // A kind without a skeleton sheet gives null and adds nothing. The test must stay before
        // pictureOfSheet, because building a std::string from a null pointer is undefined.
        const char* sheet = Hero::skeletonSheetOf(kind);
        if (!sheet) continue;
        const std::string picture = pictureOfSheet(sheet);
        // Two sides may field the same hero, and its picture is then listed once.
        if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end()) pictures.push_back(picture);
    }
    pictures.push_back(LevelTipLayer::kSheetTexture);
    return pictures;
}

// Fills the picture cache from a list such as the one entryPictures builds. Names are told apart
// by their ending alone: a ".tmx" name is read as a map, and anything else goes to the cache as a
// picture.
void GameLayer::decodeAhead(const std::vector<std::string>& pictures) {
    engine::PictureCache& cache = engine::PictureCache::getInstance();
    for (const std::string& picture : pictures) {
        if (!endsWith(picture, ".tmx")) {
            cache.load(picture);
            continue;
        }
        // The map is parsed here just for the image paths of its tilesets and then dropped.
        // initLayer loads it again by name for the battle itself.
        engine::TiledMapInfo map;
        std::string error;
        if (!engine::TiledMapReader::readFile(picture, map, error)) continue; // the battle reports it
        for (const engine::TiledTileset& tileset : map.tilesets)
            cache.load(tileset.imagePath);
    }
}

// When the layer cannot be created, for example because the layout lacks a node or the map's
// battle could never end, the scene comes back without it. A caller has to look for the child
// before showing the scene.
engine::Scene* GameLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() { return engine::createObject<GameLayer>(); }

// The sheets go into the frame catalog before initLayer runs, because the set-up there picks
// pictures by frame name, such as the hero icon and the prop icons in initUserInfo.
bool GameLayer::init() {
    if (!BaseLayer::init()) return false;
    engine::FrameCatalog& frames = engine::FrameCatalog::getInstance();
    frames.addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The layout's own pictures, and those of the heroes' effects.
    frames.addSpriteFramesWithFile(kHudSheet);
    frames.addSpriteFramesWithFile(kHeroEffectSheet);
    // The effect trees that the towers made here show (the main-city flags) draw from the shared effect sheet,
    // which the base layer loads only on entering; a battle that is the first screen needs it now.
    frames.addSpriteFramesWithFile(kEffectSheet, kEffectTexture);
    return initLayer();
}

// Each step relies on the ones before it: the nodes are bound before anything writes to them, and
// the database is read before the map is chosen. A false answer at any point gives up the whole
// layer.
bool GameLayer::initLayer() {
    m_pRootNode = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!m_pRootNode) {
        engine::logWarning("battle: %s cannot be loaded: %s", kLayoutFile,
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return false;
    }
    addChild(m_pRootNode.get());
    if (!bindLayout()) return false;
    attachHudHandlers();
    // This sets m_nMapID, which names the map file on the next line, and fills the hero and prop
    // records that initUserInfo shows. It cannot move below loadTiledMap.
    readDataBase();
    loadTiledMap(getTiledMapFileName(m_nMapID));
    // A battle that could never end does not start (the owner of the scene tells the player).
    const std::string endless = whyBattleCannotEnd(m_pTiledMap.get(), getTiledMapFileName(m_nMapID));
    if (!endless.empty()) {
        engine::logWarning("%s, so its battle could never end and does not start; reinstall the game", endless.c_str());
        return false;
    }
    // The tower steps further down walk m_vecTowerConfigInfo, so the records have to be complete
    // before initTowers, and the badges follow the towers they belong to.
    initTiledMap();
    initMapPath();
    initTowers();
    initTowerStarNums();
    initTowerSoldierNums();
    initUserInfo();
    initPropButtons();
    // The level is set here while the layer is built. It is reported as started in onEnter, once
    // the layer is on stage.
    AdsManager::getInstance()->setLevel(m_nMapID);
    return true;
}

bool GameLayer::bindLayout() {
    engine::Node* root = m_pRootNode.get();
    // The results of the single bindNode calls are ignored on purpose. The names gather here and
    // one test after the last call decides, so a damaged layout is reported with its whole list of
    // nodes in one warning.
    std::string missing;
    // The local asks for a Layout. m_pMapLayer takes it over after the test below, so it stays
    // untouched when binding fails, while other slots may already be filled by then.
    engine::ui::Layout* mapLayer = nullptr;
    bindNode(root, "MaskBg", m_pMaskBg, missing);
    bindNode(root, "MapLayer", mapLayer, missing);
    bindNode(root, "UserInfoLayer", m_pUserInfoLayer, missing);
    bindNode(root, "BloodBarBg", m_pBloodBarBg, missing);
    bindNode(root, "ExpBarBg", m_pExpBarBg, missing);
    bindNode(root, "BloodBar", m_pBloodBar, missing);
    bindNode(root, "ExpBar", m_pExpBar, missing);
    bindNode(root, "PasueButton", m_pPasueButton, missing);
    bindNode(root, "HeroIconButton", m_pHeroIconButton, missing);
    bindNode(root, "HeroIcon", m_pHeroIcon, missing);
    bindNode(root, "HeroIconShade", m_pHeroIconShade, missing);
    bindNode(root, "AtlasLabelShadeTimer", m_pAtlasLabelShadeTimer, missing);
    bindNode(root, "HeroLevelBg", m_pHeroLevelBg, missing);
    bindNode(root, "HeroLevelNum", m_pHeroLevelNum, missing);
    // The four prop slots carry the suffixes 0 to 3, as in "PropIcon_0" to "PropIcon_3". The
    // temporary string lives until its call returns, and bindNode copies the name into missing, so
    // passing c_str() is enough.
    for (int n = 0; n < 4; ++n) {
        const std::string suffix = GameUtils::int2string(n);
        bindNode(root, ("PropIcon_" + suffix).c_str(), m_pPropIcon[n], missing);
        bindNode(root, ("PropIconBar_" + suffix).c_str(), m_pPropIconBar[n], missing);
        bindNode(root, ("PropCountBg_" + suffix).c_str(), m_pPropCountBg[n], missing);
        bindNode(root, ("PropCount_" + suffix).c_str(), m_pPropCount[n], missing);
        bindNode(root, ("BuyPropButton_" + suffix).c_str(), m_pBuyPropButton[n], missing);
    }
    bindNode(root, "Node_LuckBox", m_pNodeLuckBox, missing);
    bindNode(root, "Button_LuckBox", m_pButtonLuckBox, missing);
    bindNode(root, "SoldierNumBg", m_pSoldierNumBg, missing);
    bindNode(root, "SoldierNum", m_pSoldierNum, missing);
    bindNode(root, "PropLayer", m_pPropLayer, missing);
    // Past this test every pointer bound above is non-null, which is why the set-up below uses
    // them without checks.
    if (!missing.empty()) {
        engine::logWarning("battle: %s lacks the nodes (or they are of another kind): %s", kLayoutFile,
                           missing.c_str());
        return false;
    }
    m_pMapLayer = mapLayer;

    // The set-up of the layout, in its binding order. The buttons' handlers belong to the touch, popup and
    // prop operations of the battle, which attach them.
    m_pMaskBg->setVisible(false);
    mapLayer->setVisible(true);
    m_pUserInfoLayer->setVisible(true);
    m_pBloodBarBg->setVisible(true);
    m_pExpBarBg->setVisible(true);
    m_pBloodBar->setVisible(true);
    m_pExpBar->setVisible(true);
    m_pPasueButton->setBright(true);
    m_pPasueButton->setTouchEnabled(true);
    m_pHeroIconButton->setBright(true);
    m_pHeroIconButton->setTouchEnabled(true);
    m_pHeroIcon->setVisible(true);
    m_pHeroIconShade->setVisible(false);
    m_pAtlasLabelShadeTimer->setVisible(false);
    m_pHeroLevelBg->setVisible(true);
    m_pHeroLevelNum->setVisible(true);
    for (int n = 0; n < 4; ++n) {
        m_pPropIcon[n]->setVisible(true);
        m_pPropIconBar[n]->setVisible(false);
        m_pPropCountBg[n]->setVisible(true);
        m_pPropCount[n]->setVisible(true);
        // The buy buttons take no touches during the entry. onEnterTransitionDidFinish turns on
        // those of the props that have run out.
        m_pBuyPropButton[n]->setBright(false);
        m_pBuyPropButton[n]->setTouchEnabled(false);
    }
    m_pNodeLuckBox->setVisible(true);
    m_pButtonLuckBox->setBright(false);
    m_pButtonLuckBox->setTouchEnabled(false);
    m_pSoldierNumBg->setVisible(true);
    m_pSoldierNum->setVisible(true);
    m_pPropLayer->setVisible(true);
    // The chest button waits, hidden, until the luck box is offered.
    setButtonState(m_pButtonLuckBox, false, false, true, false);
    return true;
}

// Side 0 is filled from the player's saved record, sides 1 to 3 from the map's configuration.
// Later steps can then treat the four sides alike through arrays indexed by side.
void GameLayer::readDataBase() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    m_propInfo = data->getPropInfo();
    m_userInfo[0] = data->getUserInfo();
    m_currHeroInfo[0] = data->getCurrHeroInfo(m_userInfo[0].heroID, m_userInfo[0].heroLevel);
    m_hasHero[0] = m_userInfo[0].heroID > 0;
    // The revive wait starts from the hero's own value, and talent 6 shortens it by a percentage
    // when learned. With a wait of 20 s and a talent value of 25 the result is 20 - 20 * 0.25 = 15
    // s. A value of 100 or more ends at 0, never below. The heroes of the other sides keep their
    // configured wait.
    float wait = m_currHeroInfo[0].reliveWaitTime;
    TalentBaseInfo talent6 = data->getTalentBaseInfo(6);
    if (talent6.learnState == 1) {
        wait = wait - wait * (float(talent6.talentValue) / 100.0f);
        if (wait <= 0.0f) wait = 0.0f;
    }
    m_dtHeroReliveWaitTime[0] = wait;
    m_nHeroLevel[0] = m_userInfo[0].heroLevel;
    // The map id must be known before the map's own record and the three side configurations are
    // fetched with it below.
    m_nMapID = m_userInfo[0].currMapID;
    MapBaseInfo map = data->getMapBaseInfo(m_nMapID);
    m_mapPropAttackTime = map.propTimes;
    m_mapPropAttackRate = map.propRates;
    for (int side = 1; side < 4; ++side) {
        MapConfigBaseInfo config = data->getMapConfigBaseInfo(m_nMapID, side);
        // A reference, so the assignments below land in m_userInfo itself and not in a copy.
        UserInfo& user = m_userInfo[side];
        user.maxMapID = config.mapID;
        user.currMapID = config.mapID;
        user.heroID = config.hero.heroID;
        user.heroLevel = config.hero.heroLevel;
        // Sides 1 to 3 take the prop waits as the table gives them. The reduction by talent 11 is
        // applied to side 0 alone, in initUserInfo.
        for (int p = 0; p < 4; ++p) {
            m_dtPropWaitTime[side][p] = m_propInfo.items[p].waitTime;
            m_dtPropCurrWaitTime[side][p] = m_propInfo.items[p].waitTime;
        }
        m_currHeroInfo[side] = config.hero;
        m_dtHeroReliveWaitTime[side] = config.hero.reliveWaitTime;
        // An id of 0 or less stands for a side without a hero. onEnter then places none for it.
        m_hasHero[side] = config.hero.heroID > 0;
        m_nHeroLevel[side] = user.heroLevel;
    }
}

// --- The towers, their badges and the HUD --------------------------------------------------------------------

void GameLayer::initTowers() {
    // The outer loop goes by side, so towers are made in the order of m_vecUserID and, within a
    // side, in the order of the records. A record whose userId is not in that list gets no tower.
    for (int side : m_vecUserID) {
        for (TowerConfigInfo& info : m_vecTowerConfigInfo) {
            if (info.userId == side) addTower(info);
        }
    }
}

// Unlike initTowers this goes straight through the records, whatever their side, so the badges
// follow the order of the records.
void GameLayer::initTowerStarNums() {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        addTowerStarNum(info);
}

void GameLayer::initTowerSoldierNums() {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        addTowerSoldierNum(info);
}

void GameLayer::initUserInfo() {
    // One switch for the hero's part of the HUD. Without a hero the button stays visible but is
    // disabled and dull, and the level with its background is hidden.
    const bool on = m_hasHero[0] && m_userInfo[0].heroID > 0;
    setButtonState(m_pHeroIconButton, on, on, on, true);
    if (m_pHeroIcon) {
        // The number has two digits: hero 3 shows gamelayer_heroicon_03.png, and no hero shows
        // gamelayer_heroicon_00.png.
        m_pHeroIcon->setSpriteFrame(engine::formatString("gamelayer_heroicon_%02d.png", on ? m_userInfo[0].heroID : 0));
        m_pHeroIcon->setVisible(true);
    }
    if (m_pHeroLevelNum && m_pHeroLevelBg) {
        m_pHeroLevelNum->setString(GameUtils::int2string(m_nHeroLevel[0]));
        m_pHeroLevelNum->setVisible(on);
        m_pHeroLevelBg->setVisible(on);
    }
    if (m_pSoldierNum) {
        m_pSoldierNum->setString("0/0");
        m_pSoldierNum->setVisible(true);
    }
    TalentBaseInfo talent11 = GameDataBaseManager::getInstance()->getTalentBaseInfo(11);
    // The HUD has four prop slots, so rows beyond the fourth are left out even if the table holds
    // more.
    for (int row = 0; row < m_propInfo.count && row < 4; ++row) {
        const PropBaseInfo& prop = m_propInfo.items[row];
        // The prop id indexes arrays of four below, so a record with an id outside 0 to 3 is
        // skipped.
        if (!isSide(prop.propID)) continue;
        const int id = prop.propID;
        float wait = prop.waitTime;
        m_dtPropWaitTime[0][id] = wait;
        m_dtPropCurrWaitTime[0][id] = wait;
        // Talent 11 shortens the full wait and the current one alike, so both still start out
        // equal. A wait of 30 s with a talent value of 10 becomes 27 s, and 0 is the floor.
        if (talent11.learnState == 1) {
            for (float* value : {&m_dtPropWaitTime[0][id], &m_dtPropCurrWaitTime[0][id]}) {
                *value = *value - *value * (float(talent11.talentValue) / 100.0f);
                if (*value <= 0.0f) *value = 0.0f;
            }
        }
        // Readiness at the start depends on the stock alone: a prop with at least one piece can be
        // used at once, whatever its wait time.
        m_isPropReady[0][id] = prop.currCount > 0;
        if (m_pPropCount[id]) {
            m_pPropCount[id]->setString(GameUtils::int2string(prop.currCount));
            m_pPropCount[id]->setVisible(prop.currCount > 0); // with its badge: none left shows the plus alone
        }
        if (m_pPropCountBg[id]) m_pPropCountBg[id]->setVisible(prop.currCount > 0);
        // The picture tells the stock: prop 2 shows gamelayer_propicon2_normal.png with pieces
        // left and gamelayer_propicon2_disable.png with none.
        if (m_pPropIcon[row]) {
            m_pPropIcon[row]->setSpriteFrame(
                engine::formatString("gamelayer_propicon%d_%s.png", id, prop.currCount > 0 ? "normal" : "disable"));
            m_pPropIcon[row]->setVisible(true);
        }
    }
}

// --- The entry on stage and the start of play ----------------------------------------------------------------

void GameLayer::onEnter() {
    BaseLayer::onEnter(); // the towers enter here: capacities and starting garrisons
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The props' effect pictures (loaded after the entry's purge, which drops what nothing shows yet).
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(PropEffect::kSheet);
    // This has to stay after BaseLayer::onEnter, since the safe levels are worked out once the
    // towers have their garrisons. Empty entries and inactive towers are passed over.
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers) {
            if (tower && tower->isActive()) updateSafeLevel(tower);
        }
    }
    // A hero starts at its side's main tower. A negative answer from getMainTower means there is
    // none, and that side then begins without its hero.
    for (int i = 0; i < 4; ++i) {
        const int side = m_userInfo[i].userID;
        const int hero = m_userInfo[i].heroID;
        if (!m_hasHero[i] || hero <= 0) continue;
        const int main = getMainTower(side);
        if (main >= 0) addHero(side, hero, m_nHeroLevel[side], main);
    }
    // The two bars show side 0's hero, so they are refreshed after the loop above has had the
    // chance to place it.
    updateHeroBlood(0);
    updateHeroExp(0);
    setGameInit(false);
    AdsManager::getInstance()->startLevel(m_nMapID);
}

void GameLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // Touches and keys are listened to from here on, so no input reaches the battle while the
    // scene change is still running.
    addTouchEventListener();
    addKeyboardEventListener();
    m_isEnterFinished = true;
    for (int row = 0; row < m_propInfo.count && row < 4; ++row) {
        const PropBaseInfo& prop = m_propInfo.items[row];
        if (!isSide(prop.propID)) continue;
        // The buy button is the counterpart of the count badge: with no pieces left it is shown
        // and usable, with one or more it is hidden and the badge shows the number.
        const bool none = prop.currCount <= 0;
        setButtonState(m_pBuyPropButton[prop.propID], none, none, true, none);
    }
    // A tutorial starts play at once; otherwise the level banner shows first and its callback starts it.
    m_isGuideRunning = startNewerGuide(m_nMapID);
    if (m_isGuideRunning)
        startBattle();
    else
        addLevelTipLayer();
    // The luck box is offered once, 30 s later, while free videos are left today; the timer is the layer's, so
    // its later pauses hold it.
    if (m_nMapID > 3 && GameDataManager::getInstance()->getCurrVideoTime() > 0)
        scheduleOnce([this](float dt) { showLuckBoxLayer(dt); }, kLuckBoxOfferDelay, kLuckBoxTimerKey);
    uploadEnterGameLayerMapID(m_nMapID);
}

// The per-frame update is scheduled here and not on entering, so the battle stands still while the
// level banner is up.
void GameLayer::startBattle() {
    playBgMusic();
    GameSoundManager::playEffect(GameSound::GAME_START);
    scheduleUpdate();
    AdsManager::getInstance()->hideBanner();
}

void GameLayer::uploadEnterGameLayerMapID(int mapID) {
    // Maps without a row fall through the loop and report nothing.
    for (const EntryEvent& event : kEntryEvents) {
        if (event.mapID != mapID) continue;
        GameDataManager* settings = GameDataManager::getInstance();
        if (settings->getBoolForKey(event.flag, false)) return;
        // The flag is stored before the event is sent. A later entry to the same map therefore
        // finds it set and stays silent, even if the sending did not succeed.
        settings->setBoolForKey(event.flag, true);
        AdsManager::getInstance()->uploadAdjustEvent(event.token);
        return;
    }
}
