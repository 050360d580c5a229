#include "GameLayer.h"

#include "Battle/AiHero.h"
#include "Battle/AiSoldier.h"
#include "Battle/AiTower.h"
#include "Battle/BattleEffect.h"
#include "Battle/FourthHero.h"
#include "Battle/FourthSoldier.h"
#include "Battle/FourthTower.h"
#include "Battle/Hero.h"
#include "Battle/MeHero.h"
#include "Battle/MeSoldier.h"
#include "Battle/MeTower.h"
#include "Battle/PropAttackRange.h"
#include "Battle/RoadNode.h"
#include "Battle/Soldier.h"
#include "Battle/ThirdHero.h"
#include "Battle/ThirdSoldier.h"
#include "Battle/ThirdTower.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/PropEffect.h"
#include "Main/GameLayer/SoldierGrid.h"
#include "Main/GameLayer/TowerGrid.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "Main/RateLayer/RateLayer.h"
#include "Main/ResultLayer/ResultLayer.h"
#include "Main/TalentLayer/TalentRules.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kUnreachedScore = 0xFFFFFFF;
constexpr float kFarDistance = 10000.0f;
constexpr int kFarCount = 10000;
constexpr int kBadgeZOrder = 1000;

// The C library's atoi without its undefined overflow: blanks, a sign, the leading digits; 0 when there are
// none ("12a" gives 12, "" gives 0). Values beyond int are held at its limits.
int textToInt(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

const engine::Value* findKey(const engine::ValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

std::string textOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    return value ? value->asString() : std::string();
}

// A text value by atoi; a number as it is; an absent key 0.
int intOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    if (!value) return 0;
    return value->getType() == engine::Value::Type::STRING ? textToInt(value->asString()) : value->asInt();
}

// False when absent or the text is "0" or "false"; true for any other text, the empty text included.
bool boolOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    if (!value) return false;
    if (value->getType() != engine::Value::Type::STRING) return value->asBool();
    const std::string text = value->asString();
    return text != "0" && text != "false";
}

float floatOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    return value ? value->asFloat() : 0.0f;
}

// Ids cut at every "|"; the piece after the last separator is always taken, so "" gives {0} and "3|5|" gives
// {3, 5, 0}.
std::vector<int> idListOf(const engine::ValueMap& object, const char* key) {
    std::vector<int> ids;
    GameUtils::splitToString(textOf(object, key).c_str(), ids, "|");
    return ids;
}

// The objects of a group that have a name, in file order; none without a map or the group.
std::vector<const engine::ValueMap*> namedObjects(const engine::TiledMap* map, const char* groupName) {
    std::vector<const engine::ValueMap*> named;
    const engine::TiledObjectGroup* group = map ? map->getObjectGroup(groupName) : nullptr;
    if (!group) return named;
    for (const engine::Value& value : group->objects)
        if (!textOf(value.asValueMap(), "name").empty()) named.push_back(&value.asValueMap());
    return named;
}

const char* boxGroupOfSide(int userId) {
    static const char* const groups[] = {"me_tower", "ai_tower", "third_tower", "fourth_tower"};
    return userId >= 0 && userId < 4 ? groups[userId] : nullptr;
}

bool isSide(int side) { return side >= 0 && side < 4; }

void playSound(int id) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (sound->isOpenSoundSwitch()) sound->playSoundEff(id, false);
}

// The first tower record of a tower id, or null.
const TowerConfigInfo* recordOf(const std::vector<TowerConfigInfo>& records, int towerId) {
    for (const TowerConfigInfo& info : records) {
        if (info.id == towerId) return &info;
    }
    return nullptr;
}

template <class T> bool bindNode(engine::Node* root, const char* name, T*& slot, std::string& missing) {
    slot = dynamic_cast<T*>(seekNodeByName(root, name));
    if (!slot) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    return slot != nullptr;
}

void setButtonState(engine::ui::Button* button, bool enabled, bool touchEnabled, bool bright, bool visible) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setTouchEnabled(touchEnabled);
    button->setBright(bright);
    button->setHighlighted(false);
    button->setVisible(visible);
}

} // namespace

// --- Creation and life cycle ------------------------------------------------------------------------------

engine::Scene* GameLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() { return engine::createObject<GameLayer>(); }

GameLayer::GameLayer()
    : m_pSoldierGrid(std::make_unique<SoldierGrid>()), m_pTowerGrid(std::make_unique<TowerGrid>()),
      m_pMapLayer(engine::Node::create()) {
    for (int side = 0; side < 4; ++side)
        m_userInfo[side].userID = side;
}

GameLayer::~GameLayer() = default;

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

bool GameLayer::initLayer() {
    m_pRootNode = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!m_pRootNode) {
        engine::log("battle: %s cannot be loaded: %s", kLayoutFile,
                    engine::studio::NodeTreeLoader::getLastError().c_str());
        return false;
    }
    addChild(m_pRootNode.get());
    if (!bindLayout()) return false;
    attachHudHandlers();
    readDataBase();
    loadTiledMap(getTiledMapFileName(m_nMapID));
    initTiledMap();
    initMapPath();
    initTowers();
    initTowerStarNums();
    initTowerSoldierNums();
    initUserInfo();
    initPropButtons();
    AdsManager::getInstance()->setLevel(m_nMapID);
    return true;
}

bool GameLayer::bindLayout() {
    engine::Node* root = m_pRootNode.get();
    std::string missing;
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
    if (!missing.empty()) {
        engine::log("battle: %s lacks the nodes (or they are of another kind): %s", kLayoutFile, missing.c_str());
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

void GameLayer::readDataBase() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    m_propInfo = data->getPropInfo();
    m_userInfo[0] = data->getUserInfo();
    m_currHeroInfo[0] = data->getCurrHeroInfo(m_userInfo[0].heroID, m_userInfo[0].heroLevel);
    m_hasHero[0] = m_userInfo[0].heroID > 0;
    float wait = m_currHeroInfo[0].reliveWaitTime;
    TalentBaseInfo talent6 = data->getTalentBaseInfo(6);
    if (talent6.learnState == 1) {
        wait = wait - wait * (float(talent6.talentValue) / 100.0f);
        if (wait <= 0.0f) wait = 0.0f;
    }
    m_dtHeroReliveWaitTime[0] = wait;
    m_nHeroLevel[0] = m_userInfo[0].heroLevel;
    m_nMapID = m_userInfo[0].currMapID;
    MapBaseInfo map = data->getMapBaseInfo(m_nMapID);
    m_mapPropAttackTime = map.propTimes;
    m_mapPropAttackRate = map.propRates;
    for (int side = 1; side < 4; ++side) {
        MapConfigBaseInfo config = data->getMapConfigBaseInfo(m_nMapID, side);
        UserInfo& user = m_userInfo[side];
        user.maxMapID = config.mapID;
        user.currMapID = config.mapID;
        user.heroID = config.hero.heroID;
        user.heroLevel = config.hero.heroLevel;
        for (int p = 0; p < 4; ++p) {
            m_dtPropWaitTime[side][p] = m_propInfo.items[p].waitTime;
            m_dtPropCurrWaitTime[side][p] = m_propInfo.items[p].waitTime;
        }
        m_currHeroInfo[side] = config.hero;
        m_dtHeroReliveWaitTime[side] = config.hero.reliveWaitTime;
        m_hasHero[side] = config.hero.heroID > 0;
        m_nHeroLevel[side] = user.heroLevel;
    }
}

void GameLayer::initTowers() {
    for (int side : m_vecUserID) {
        for (TowerConfigInfo& info : m_vecTowerConfigInfo) {
            if (info.userId == side) addTower(info);
        }
    }
}

void GameLayer::initTowerStarNums() {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        addTowerStarNum(info);
}

void GameLayer::initTowerSoldierNums() {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        addTowerSoldierNum(info);
}

void GameLayer::initUserInfo() {
    const bool on = m_hasHero[0] && m_userInfo[0].heroID > 0;
    setButtonState(m_pHeroIconButton, on, on, on, true);
    if (m_pHeroIcon) {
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
    for (int row = 0; row < m_propInfo.count && row < 4; ++row) {
        const PropBaseInfo& prop = m_propInfo.items[row];
        if (!isSide(prop.propID)) continue;
        const int id = prop.propID;
        float wait = prop.waitTime;
        m_dtPropWaitTime[0][id] = wait;
        m_dtPropCurrWaitTime[0][id] = wait;
        if (talent11.learnState == 1) {
            for (float* value : {&m_dtPropWaitTime[0][id], &m_dtPropCurrWaitTime[0][id]}) {
                *value = *value - *value * (float(talent11.talentValue) / 100.0f);
                if (*value <= 0.0f) *value = 0.0f;
            }
        }
        m_isPropReady[0][id] = prop.currCount > 0;
        if (m_pPropCount[id]) m_pPropCount[id]->setString(GameUtils::int2string(prop.currCount));
        if (m_pPropCountBg[id]) m_pPropCountBg[id]->setVisible(prop.currCount > 0);
        if (m_pPropIcon[row]) {
            m_pPropIcon[row]->setSpriteFrame(
                engine::formatString("gamelayer_propicon%d_%s.png", id, prop.currCount > 0 ? "normal" : "disable"));
            m_pPropIcon[row]->setVisible(true);
        }
    }
}

void GameLayer::onEnter() {
    BaseLayer::onEnter(); // the towers enter here: capacities and starting garrisons
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The props' effect pictures (loaded after the entry's purge, which drops what nothing shows yet).
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(PropEffect::kSheet);
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers) {
            if (tower && tower->isActive()) updateSafeLevel(tower);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int side = m_userInfo[i].userID;
        const int hero = m_userInfo[i].heroID;
        if (!m_hasHero[i] || hero <= 0) continue;
        const int main = getMainTower(side);
        if (main >= 0) addHero(side, hero, m_nHeroLevel[side], main);
    }
    updateHeroBlood(0);
    updateHeroExp(0);
    setGameInit(false);
    AdsManager::getInstance()->startLevel(m_nMapID);
}

void GameLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    addTouchEventListener();
    addKeyboardEventListener();
    m_isEnterFinished = true;
    for (int row = 0; row < m_propInfo.count && row < 4; ++row) {
        const PropBaseInfo& prop = m_propInfo.items[row];
        if (!isSide(prop.propID)) continue;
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

void GameLayer::startBattle() {
    playBgMusic();
    playSound(123);
    scheduleUpdate();
    AdsManager::getInstance()->hideBanner();
}

void GameLayer::onExitTransitionDidStart() { BaseLayer::onExitTransitionDidStart(); }

void GameLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    setPause(true);
    unscheduleUpdate();
    m_roads.releaseGraph();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideBanner();
    ads->hideNativeAd();
    if (m_nWinUserID == 0)
        ads->finishLevel(m_nMapID);
    else
        ads->failLevel(m_nMapID);
}

void GameLayer::update(float dt) {
    if (m_isGameOver || m_isPause) return;
    if (m_isGameTimeRunning) m_dtGameTime += dt;
    // Inside the frame the soldiers stand still: one view of them serves every pass.
    m_isInFrame = true;
    m_pSoldierGrid->invalidate();
    updateActiveProp(dt);
    updateReliveHero(dt);
    updateCollision(dt);
    updateHeroAction(dt);
    updatePropAttack(dt);
    m_isInFrame = false;
}

const SoldierGrid& GameLayer::soldierGrid() {
    if (!m_isInFrame || !m_pSoldierGrid->isValid()) m_pSoldierGrid->build(m_mapSoldier);
    return *m_pSoldierGrid;
}

// --- Map file ---------------------------------------------------------------------------------------------

std::string GameLayer::getTiledMapFileName(int nMapID) {
    return engine::formatString("GameLayer/tiledmaps/tiledmap_%03d.tmx", nMapID);
}

engine::Node* GameLayer::getMapLayer() const { return m_pMapLayer.get(); }

engine::Size GameLayer::getMapLayerSize() const { return m_pMapLayer->getContentSize(); }

void GameLayer::loadTiledMap(const std::string& strFileName) {
    if (m_pTiledMap) m_pTiledMap->removeFromParent();
    m_pTiledMap = engine::TiledMap::create(strFileName);
    if (m_pTiledMap) m_pMapLayer->addChild(m_pTiledMap.get(), 0);
}

void GameLayer::initTiledMap() {
    if (m_pTiledMap) {
        engine::Size mapSize = m_pTiledMap->getMapSize(), tileSize = m_pTiledMap->getTileSize();
        m_pMapLayer->setContentSize(engine::Size(mapSize.width * tileSize.width, mapSize.height * tileSize.height));
    }
    readNodeConfigInfo();
    readTowerConfigInfo();
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo) {
        if (info.userId == 0) ++m_nInitTowerCount;
        if (std::find(m_vecUserID.begin(), m_vecUserID.end(), info.userId) == m_vecUserID.end())
            m_vecUserID.push_back(info.userId);
    }
}

void GameLayer::readNodeConfigInfo() {
    for (const engine::ValueMap* named : namedObjects(m_pTiledMap.get(), "nodeLayer")) {
        const engine::ValueMap& object = *named;
        NodeConfigInfo info;
        info.id = textToInt(textOf(object, "strId"));
        info.orderId = textToInt(textOf(object, "strOrderId"));
        info.position = engine::Vec2(floatOf(object, "x"), floatOf(object, "y"));
        info.connIds = idListOf(object, "strConnId");
        m_vecNodeConfigInfo.push_back(info);
    }
}

void GameLayer::readTowerConfigInfo() {
    for (const engine::ValueMap* named : namedObjects(m_pTiledMap.get(), "towerLayer")) {
        const engine::ValueMap& object = *named;
        TowerConfigInfo info;
        info.id = textToInt(textOf(object, "strId"));
        info.userId = textToInt(textOf(object, "strUserId"));
        info.starNum = intOf(object, "nStarNum");
        info.isMainCity = boolOf(object, "isMainCity");
        float width = floatOf(object, "width"), height = floatOf(object, "height");
        info.rect = engine::Rect(floatOf(object, "x"), floatOf(object, "y") + height, width, height);
        auto node = std::find_if(m_vecNodeConfigInfo.begin(), m_vecNodeConfigInfo.end(),
                                 [&](const NodeConfigInfo& n) { return n.id == info.id; });
        if (node != m_vecNodeConfigInfo.end()) {
            info.orderId = node->orderId;
            info.position = node->position;
            info.connIds = node->connIds;
        }
        readTowerConfigInfo(info);
        m_vecTowerConfigInfo.push_back(info);
    }
}

void GameLayer::readTowerConfigInfo(TowerConfigInfo& info) {
    const char* groupName = boxGroupOfSide(info.userId);
    const engine::TiledObjectGroup* group = groupName && m_pTiledMap ? m_pTiledMap->getObjectGroup(groupName) : nullptr;
    if (!group) return;
    for (const engine::Value& value : group->objects) { // each box in turn: the last one decides
        const engine::ValueMap& box = value.asValueMap();
        info.sideRect.size = engine::Size(floatOf(box, "width"), floatOf(box, "height"));
        info.sideRect.origin.x = floatOf(box, "x");
        info.sideRect.origin.y = info.rect.size.height - WINDOW_HEIGHT + floatOf(box, "y");
    }
}

TowerConfigInfo GameLayer::getTowerConfigInfo(int userId) const {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        if (info.userId == userId) return info;
    return TowerConfigInfo();
}

// --- Road graph -------------------------------------------------------------------------------------------

void GameLayer::initMapPath() {
    m_roads.resetGraph();
    for (const NodeConfigInfo& info : m_vecNodeConfigInfo) {
        if (m_roads.getRoadNodes().count(info.id)) {
            engine::log("battle map %d: a second road node with id %d is left out", m_nMapID, info.id);
            continue;
        }
        RoadNode* node = RoadNode::create(info);
        if (!node) continue;
        node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        node->setPosition(info.position);
        node->setVisible(false);
        m_pMapLayer->addChild(node, info.orderId);
        m_roads.addRoadNode(node);
    }
    for (auto& [id, node] : m_roads.getRoadNodes()) {
        for (int link : node->getNodeConfigInfo().connIds)
            m_roads.addMapRoad(node, link);
    }
}

// --- Battlefield objects ----------------------------------------------------------------------------------

void GameLayer::addTower(TowerConfigInfo& info) {
    Tower* tower = nullptr;
    switch (info.userId) {
    case 0:
        tower = MeTower::create(info, this);
        break;
    case 1:
        tower = AiTower::create(info, this);
        break;
    case 2:
        tower = ThirdTower::create(info, this);
        break;
    case 3:
        tower = FourthTower::create(info, this);
        break;
    default:
        return;
    }
    if (!tower) {
        engine::log("battle map %d: tower %d of side %d cannot be made", m_nMapID, info.id, info.userId);
        return;
    }
    tower->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    tower->setPosition(info.rect.origin);
    m_pMapLayer->addChild(tower, info.orderId);
    m_mapTower[info.userId][info.id] = tower;
    m_pTowerGrid->invalidate();
    addTowerRebuildAnim(tower);
}

void GameLayer::addTowerRebuildAnim(Tower* tower) {
    if (!tower) return;
    BattleEffect::play(m_pMapLayer.get(), "GameEffect/effect_switch.csb", tower->getTowerConfigInfo().position,
                       tower->getLocalZOrder() - 1, 0, 15, false);
}

void GameLayer::addTowerSoldierNum(const TowerConfigInfo& info) {
    auto old = m_mapTowerSoldierNum.find(info.id);
    if (old != m_mapTowerSoldierNum.end()) {
        old->second->removeFromParent();
        m_mapTowerSoldierNum.erase(old);
    }
    TowerSoldierNum* badge = TowerSoldierNum::create(info.userId);
    if (!badge) return;
    const engine::Rect& r = info.rect;
    badge->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    badge->setPosition(r.origin.x + (r.size.width + r.size.width) / 3,
                       r.origin.y + (r.size.height + r.size.height) / 3);
    badge->setCurrentSoldierCount(0);
    m_pMapLayer->addChild(badge, info.orderId + kBadgeZOrder);
    m_mapTowerSoldierNum[info.id] = badge;
}

void GameLayer::addTowerStarNum(const TowerConfigInfo& info) {
    auto old = m_mapTowerStarNum.find(info.id);
    if (old != m_mapTowerStarNum.end()) {
        old->second->removeFromParent();
        m_mapTowerStarNum.erase(old);
    }
    TowerStarNum* badge = TowerStarNum::create(info.userId);
    if (!badge) return;
    const engine::Rect& r = info.rect;
    badge->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    badge->setPosition(r.origin.x + r.size.width / 2, r.origin.y + (r.size.height + r.size.height) / 3);
    badge->setStarNum(info.starNum);
    m_pMapLayer->addChild(badge, info.orderId + kBadgeZOrder);
    m_mapTowerStarNum[info.id] = badge;
}

void GameLayer::delTowerSoldierNum(int side, int towerId) {
    auto it = m_mapTowerSoldierNum.find(towerId);
    if (it == m_mapTowerSoldierNum.end() || it->second->getUserID() != side) return;
    it->second->removeFromParent();
    m_mapTowerSoldierNum.erase(it);
}

void GameLayer::delTowerStarNum(int side, int towerId) {
    auto it = m_mapTowerStarNum.find(towerId);
    if (it == m_mapTowerStarNum.end() || it->second->getUserID() != side) return;
    it->second->removeFromParent();
    m_mapTowerStarNum.erase(it);
}

void GameLayer::addSoldier(int side, int towerId, int targetSide, int targetTowerId) {
    (void)targetSide;
    Tower* source = getTower(side, towerId);
    if (!source) return;
    SoldierConfigInfo info;
    info.id = m_nSoldierID++;
    info.userId = side;
    info.bodySize = engine::Size(20, 20);
    const TowerConfigInfo* from = recordOf(m_vecTowerConfigInfo, towerId);
    Soldier* soldier = nullptr;
    switch (side) {
    case 0:
        soldier = MeSoldier::create(towerId, info, this);
        break;
    case 1:
        soldier = AiSoldier::create(towerId, info, this);
        break;
    case 2:
        soldier = ThirdSoldier::create(towerId, info, this);
        break;
    case 3:
        soldier = FourthSoldier::create(towerId, info, this);
        break;
    default:
        return;
    }
    if (!soldier) return;
    soldier->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    soldier->setPosition(from ? from->position : engine::Vec2::ZERO);
    soldier->setOpacity(0);
    m_pMapLayer->addChild(soldier, source->getLocalZOrder() + 1);
    m_mapSoldier[side][info.id] = soldier;
    if (const TowerConfigInfo* target = recordOf(m_vecTowerConfigInfo, targetTowerId))
        soldier->startMove(target->position);
}

void GameLayer::addHero(int side, int heroID, int heroLevel, int towerId) {
    if (side < 0 || heroID < 1 || heroLevel < 1 || towerId < 0) return;
    HeroConfigInfo info;
    info.heroID = heroID;
    info.heroLevel = heroLevel;
    info.userId = side;
    info.spareValue = 0;
    info.attackSize = engine::Size(120, 80);
    info.injurySize = engine::Size(20, 20);
    const TowerConfigInfo* at = recordOf(m_vecTowerConfigInfo, towerId);
    const engine::Vec2 position = at ? at->position : engine::Vec2::ZERO;
    Tower* tower = getTower(side, towerId);
    const int z = tower ? tower->getLocalZOrder() + 2 : 0;
    Hero* hero = nullptr;
    switch (side) {
    case 0:
        hero = MeHero::create(info, this);
        break;
    case 1:
        hero = AiHero::create(info, this);
        break;
    case 2:
        hero = ThirdHero::create(info, this);
        break;
    case 3:
        hero = FourthHero::create(info, this);
        break;
    default:
        return;
    }
    if (!hero) return;
    hero->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    hero->setPosition(position);
    m_pMapLayer->addChild(hero, z);
    m_mapHero[side] = hero;
    addHeroReliveAnim(hero);
    if (RoadNode* start = findRoadNode(position)) hero->userData["StartRoadNode"] = start;
}

void GameLayer::addHero(int side) {
    if (!isSide(side) || !m_hasHero[side] || m_userInfo[side].heroID <= 0) return;
    const int main = getMainTower(side);
    if (main < 0) return;
    if (side == 0) addHeroIconReliveAnim();
    addHero(side, m_userInfo[side].heroID, m_nHeroLevel[side], main);
}

void GameLayer::addHeroReliveAnim(Hero* hero) {
    if (!hero) return;
    if (m_isEnterFinished) playSound(151);
    BattleEffect::play(m_pMapLayer.get(), "GameEffect/effect_fuhuo.csb", hero->getPosition(),
                       hero->getLocalZOrder() - 1, 0, 40, false);
}

void GameLayer::addHeroIconReliveAnim() {
    if (!m_pUserInfoLayer || !m_pHeroIcon) return;
    BattleEffect::play(m_pUserInfoLayer, "GameEffect/effect_Hero_Hint_Revive.csb", m_pHeroIcon->getPosition(), 10, 0,
                       15, false);
}

std::map<int, Tower*> GameLayer::getTower(int side) const {
    auto it = m_mapTower.find(side);
    return it == m_mapTower.end() ? std::map<int, Tower*>() : it->second;
}

Tower* GameLayer::getTower(int side, int towerId) const {
    auto it = m_mapTower.find(side);
    if (it == m_mapTower.end()) return nullptr;
    auto tower = it->second.find(towerId);
    return tower == it->second.end() ? nullptr : tower->second;
}

// --- Queries ----------------------------------------------------------------------------------------------

bool GameLayer::isExistTower(int side, int safeLevel, std::vector<int> towerIds, std::vector<int>& out) const {
    bool found = false;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->getSafeLevel() > safeLevel) {
            out.push_back(tower->getID());
            found = true;
        }
    }
    return found;
}

bool GameLayer::isExistSafeTower(int side, int safeLevel, int excludedId, std::vector<int> towerIds,
                                 std::vector<int>& out) const {
    bool found = false;
    for (int id : towerIds) {
        if (id == excludedId) continue;
        Tower* tower = getTower(side, id);
        if (tower && tower->isActive() && tower->getSafeLevel() > safeLevel) {
            out.push_back(tower->getID());
            found = true;
        }
    }
    return found;
}

bool GameLayer::isMoreSoldierCount(int count, int side, std::vector<int> towerIds) const {
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->getCurrIdleSoldierCount() > count) return true;
    }
    return false;
}

bool GameLayer::isLessSoldierCount(int count, int side, std::vector<int> towerIds) const {
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->getCurrIdleSoldierCount() <= count) return true;
    }
    return false;
}

int GameLayer::findLessSoldierCount(const engine::Vec2& position, int count, int side,
                                    std::vector<int> towerIds) const {
    int bound = count;
    float bestDistance = kFarDistance;
    int answer = -1;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (!tower) continue;
        const int idle = tower->getCurrIdleSoldierCount();
        const float distance = position.distance(tower->getPosition());
        if (idle <= bound && distance <= bestDistance) {
            answer = tower->getID();
            bestDistance = distance;
            bound = idle;
        }
    }
    return answer;
}

int GameLayer::findMoreSoldierCount(const engine::Vec2& position, int count, int side,
                                    std::vector<int> towerIds) const {
    int bound = kFarCount;
    float bestDistance = kFarDistance;
    int answer = -1;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (!tower) continue;
        const int idle = tower->getCurrIdleSoldierCount();
        const float distance = position.distance(tower->getPosition());
        if (idle >= count && idle <= bound && distance <= bestDistance) {
            answer = tower->getID();
            bestDistance = distance;
            bound = idle;
        }
    }
    return answer;
}

bool GameLayer::isTouchTower(const engine::Vec2& point, engine::Vec2& out) const {
    for (const auto& [side, towers] : m_mapTower) {
        for (const auto& [id, tower] : towers) {
            if (tower && tower->getInjuryRect().containsPoint(point)) {
                out = tower->getTowerConfigInfo().position;
                return true;
            }
        }
    }
    return false;
}

bool GameLayer::isTouchRoad(const engine::Vec2& point, engine::Vec2& out) const {
    return m_roads.isTouchRoad(point, out);
}

bool GameLayer::isTouchAttackTower(const engine::Vec2& point, engine::Vec2& out) {
    auto own = m_mapTower.find(0);
    if (own == m_mapTower.end()) return false;
    for (const auto& [id, tower] : own->second) {
        if (!tower || !tower->isActive() || !tower->getInjuryRect().containsPoint(point)) continue;
        m_pTouchBeganTower = tower;
        out = tower->getTowerConfigInfo().position;
        return tower->isDispatchSoldierEnabled();
    }
    return false;
}

bool GameLayer::isTouchAttackTargetTower(const engine::Vec2& point, engine::Vec2& out) {
    if (!m_pTouchBeganTower) return false;
    for (const auto& [side, towers] : m_mapTower) {
        for (const auto& [id, tower] : towers) {
            if (!tower || tower->getID() == m_pTouchBeganTower->getID()) continue;
            if (!tower->getInjuryRect().containsPoint(point)) continue;
            m_pTouchEndedTower = tower;
            out = tower->getTowerConfigInfo().position;
            return true;
        }
    }
    m_pTouchEndedTower = nullptr;
    return false;
}

bool GameLayer::isConnectAttackTower(int towerId) const {
    if (!m_pTouchBeganTower) return false;
    const std::vector<int> links = m_pTouchBeganTower->getTowerConfigInfo().connIds;
    return std::find(links.begin(), links.end(), towerId) != links.end();
}

bool GameLayer::isCurrDispatchSoldier() const {
    if (!m_pTouchBeganTower || !m_pTouchEndedTower) return false;
    return m_pTouchEndedTower->getCurrDispatchInfo().toTowerId != m_pTouchBeganTower->getID();
}

int GameLayer::getMainTower(int side) const {
    auto it = m_mapTower.find(side);
    if (it == m_mapTower.end()) return -1;
    for (const auto& [id, tower] : it->second) {
        if (tower && tower->getTowerConfigInfo().isMainCity) return id;
    }
    return -1;
}

int GameLayer::getCurrZorder(HeroDirection direction, const engine::Vec2& point, int defaultOrder) const {
    const RoadNode* node = m_roads.findRoadEnd(point);
    if (!node) return defaultOrder;
    const bool away = direction == HeroDirection::UpLeft || direction == HeroDirection::UpRight;
    return node->getNodeConfigInfo().orderId + (away ? -2 : 2);
}

// --- Counts, limits, dispatch, help -----------------------------------------------------------------------

void GameLayer::setCurrIdleSoldierCount(int side, int towerId, int delta) {
    int& count = m_mapIdleSoldierCount[side][towerId];
    const int before = count;
    count = std::max(0, int(std::clamp<long long>((long long)count + delta, INT_MIN, INT_MAX)));
    m_mapTotalSoldierCount[side] += (long long)count - before;
    if (Tower* tower = getTower(side, towerId)) tower->setCurrIdleSoldierCount(count);
    // The badge map is keyed by tower id alone; after a capture a late change for the old side must not write
    // that side's count onto the new owner's badge.
    auto badge = m_mapTowerSoldierNum.find(towerId);
    if (badge != m_mapTowerSoldierNum.end() && badge->second->getUserID() == side)
        badge->second->setCurrentSoldierCount(count);
    if (side == 0) refreshSoldierNum();
}

void GameLayer::setCurrMoveSoldierCount(int side, int towerId, int delta) {
    int& count = m_mapMoveSoldierCount[side][towerId];
    const int before = count;
    count = std::max(0, int(std::clamp<long long>((long long)count + delta, INT_MIN, INT_MAX)));
    m_mapTotalSoldierCount[side] += (long long)count - before;
    if (Tower* tower = getTower(side, towerId)) tower->setCurrMoveSoldierCount(count);
    auto badge = m_mapTowerSoldierNum.find(towerId);
    if (badge != m_mapTowerSoldierNum.end() && badge->second->getUserID() == side)
        badge->second->setCurrentSoldierCount(m_mapIdleSoldierCount[side][towerId]);
    if (side == 0) refreshSoldierNum();
}

int GameLayer::getCurrIdleSoldierCount(int side, int towerId) { return m_mapIdleSoldierCount[side][towerId]; }

int GameLayer::getCurrMoveSoldierCount(int side, int towerId) { return m_mapMoveSoldierCount[side][towerId]; }

int GameLayer::getCurrTotalSoldierCount(int side) const {
    // Kept up to date by the two count changes, which are the only writers of the counts.
    auto it = m_mapTotalSoldierCount.find(side);
    return it == m_mapTotalSoldierCount.end() ? 0 : int(std::clamp<long long>(it->second, INT_MIN, INT_MAX));
}

int GameLayer::getCurrTotalSoldierCountLimit(int side) const {
    auto it = m_mapSoldierCountLimit.find(side);
    return it == m_mapSoldierCountLimit.end() ? 0 : it->second;
}

void GameLayer::setCurrTotalSoldierCountLimit(int side, int delta) {
    m_mapSoldierCountLimit[side] += delta;
    if (side == 0) refreshSoldierNum();
}

void GameLayer::refreshSoldierNum() {
    if (!m_pSoldierNum) return;
    m_pSoldierNum->setString(GameUtils::int2string(getCurrTotalSoldierCount(0)) + "/" +
                             GameUtils::int2string(getCurrTotalSoldierCountLimit(0)));
    m_pSoldierNum->setVisible(true);
}

std::string GameLayer::getSoldierNumText() const { return m_pSoldierNum ? m_pSoldierNum->getString() : ""; }

void GameLayer::onDispatchSoldier(int side, int towerId, int targetSide, int targetTowerId, int count) {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo) {
        if (info.id != towerId) continue;
        for (int i = 0; i < count; ++i)
            addSoldier(side, towerId, targetSide, targetTowerId);
    }
}

void GameLayer::onRequestSoldier(int side, int requesterId, std::vector<int> towerIds) {
    if (!m_mapTower.count(side)) return;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->isActive()) tower->saveRequestTower(requesterId);
    }
}

void GameLayer::onTransformRequestSoldier(int side, int relayId, int excludedId, std::vector<int> towerIds) {
    if (!m_mapTower.count(side)) return;
    for (int id : towerIds) {
        if (id == excludedId) continue;
        Tower* tower = getTower(side, id);
        if (tower && tower->isActive()) tower->saveRequestTower(relayId);
    }
}

void GameLayer::updateSafeLevel(Tower* tower) {
    if (!tower || !tower->isActive()) return;
    const int side = tower->getUserID();
    const engine::Vec2 position = tower->getTowerConfigInfo().position;
    int best = kUnreachedScore;
    bool found = false;
    for (const auto& [otherSide, towers] : m_mapTower) {
        if (otherSide == side) continue;
        for (const auto& [id, other] : towers) {
            if (!other || !other->isActive() || other->getUserID() == side) continue;
            std::vector<RoadNode*> starts, ends, path;
            if (!findRoadNode(position, starts)) continue;
            if (!findRoadNode(other->getTowerConfigInfo().position, ends)) continue;
            findRoadPath(position, starts, ends, path);
            // A tower that no road reaches is not the front line: only reachable ones count.
            if (path.empty()) continue;
            if (int(path.size()) < best) {
                best = int(path.size());
                found = true;
            }
        }
    }
    if (found) tower->setSafeLevel(best);
}

void GameLayer::updateSafeLevel() {
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers) {
            if (tower && tower->isActive()) updateSafeLevel(tower);
        }
    }
}

// --- Services of the units --------------------------------------------------------------------------------

const SoldierFrames* GameLayer::getSoldierFrames(int soldierKind) {
    auto it = m_mapSoldierFrames.find(soldierKind);
    if (it == m_mapSoldierFrames.end()) {
        it = m_mapSoldierFrames.emplace(soldierKind, SoldierFrames()).first;
        Soldier::loadFrames(soldierKind, it->second);
    }
    return it->second.empty() ? nullptr : &it->second;
}

std::map<int, std::map<int, std::map<int, engine::Node*>>>& GameLayer::getPropEffectNodes(int propId) {
    return m_mapPropEffectNode[std::clamp(propId, 0, 3)];
}

void GameLayer::cleanPropAttackEffect(int propId, int casterSide, engine::Node* node) {
    if (propId < 0 || propId > 3 || casterSide < 0 || !node) return;
    auto caster = m_mapPropEffectNode[propId].find(casterSide);
    if (caster == m_mapPropEffectNode[propId].end()) return;
    for (auto& [towerSide, towers] : caster->second) {
        for (auto it = towers.begin(); it != towers.end();) {
            if (it->second != node) {
                ++it;
                continue;
            }
            node->stopAllActions();
            node->removeFromParentAndCleanup(true);
            it = towers.erase(it);
        }
    }
}

void GameLayer::updateHeroBlood(int side) {
    if (side != 0 || !m_mapHero.count(0) || !m_pBloodBar) return;
    int blood = 0;
    float full = 100.0f;
    Hero* hero = m_mapHero[0];
    if (hero && m_hasHero[0] && m_userInfo[0].heroID > 0) {
        blood = hero->getCurrBlood();
        full = float(hero->getInitBlood());
    }
    // A hero level without its data row has no full blood: an empty bar, not a division by zero.
    m_pBloodBar->setPercent(full > 0.0f ? float(blood) / full * 100.0f : 0.0f);
    m_pBloodBar->setVisible(true);
}

void GameLayer::updateHeroExp(int side) {
    if (side != 0 || !m_mapHero.count(0) || !m_pExpBar) return;
    int exp = 0, start = 0, next = 10;
    const bool on = m_hasHero[0] && m_userInfo[0].heroID > 0;
    Hero* hero = m_mapHero[0];
    if (hero && on) {
        exp = hero->getCurrExp();
        CurrHeroInfo info = hero->getCurrHeroInfo();
        start = info.currUpgradeExp;
        next = info.nextUpgradeExp;
    }
    // Equal thresholds (a level without a next one) show a full bar.
    float percent = next != start ? float(exp - start) / float(next - start) * 100.0f : 100.0f;
    if (m_nHeroLevel[0] > 4) percent = 100.0f;
    m_pExpBar->setPercent(percent);
    m_pExpBar->setVisible(true);
    if (m_pHeroLevelNum) {
        m_pHeroLevelNum->setString(GameUtils::int2string(m_nHeroLevel[0]));
        m_pHeroLevelNum->setVisible(on);
    }
}

namespace {

// One member of the hero effect family: file, last frame, sound, draw orders front and back, and the attack
// flag that a skill-A effect sets before it is shown (-1: not touched).
struct HeroEffect {
    const char* file;
    int lastFrame;
    int sound;
    int zFront;
    int zBack;
    int attackFlag;
};

// [stage][hero kind - 1]: attack A, attack B, skill A1, skill A2.
const HeroEffect kHeroEffects[4][3] = {
    {{"GameEffect/effect_qishi_att_1.csb", 10, 126, 999, 999, -1},
     {"GameEffect/effect_kuangzhanshi_att_1.csb", 15, 131, 999, 999, -1},
     {"GameEffect/effect_cike_att_1.csb", 15, 135, 999, 999, -1}},
    {{"GameEffect/effect_qishi_att_2.csb", 7, 127, 999, 999, -1},
     {"GameEffect/effect_kuangzhanshi_att_2.csb", 15, 132, 999, 999, -1},
     {"GameEffect/effect_cike_att_2.csb", 15, 136, 999, 999, -1}},
    {{"GameEffect/effect_qishi_skill_1_daoguang.csb", 24, 0, 999, 1, 0},
     {"GameEffect/effect_kuangzhanshi_skill_1_daoguang.csb", 20, 0, 1, 999, 1},
     {"GameEffect/effect_cike_skill_1_di.csb", 25, 0, 1, 1, 0}},
    {{"GameEffect/effect_qishi_skill_1.csb", 7, 128, 999, 999, 1},
     {"GameEffect/effect_kuangzhanshi_skill_1.csb", 60, 133, 1, 1, 0},
     {"GameEffect/effect_cike_skill_1.csb", 25, 137, 999, 999, 1}},
};

} // namespace

void GameLayer::showHeroEffect(Hero* hero, EffectStage stage, bool isBack) {
    if (!hero || !hero->isActive()) return;
    const int kind = hero->getID();
    if (kind < 1 || kind > 3) return;
    const HeroEffect& effect = kHeroEffects[int(stage)][kind - 1];
    const engine::Vec2 position = hero->getPosition();
    const HeroDirection facing = hero->getDirection();
    const bool mirrored = isBack ? facing == HeroDirection::UpLeft : facing == HeroDirection::DownLeft;
    if (effect.attackFlag >= 0) hero->setAttack(effect.attackFlag == 1);
    // The effect may outlive the hero (removed after its death blinking): the closure checks it is still there.
    engine::WeakRef<Hero> weakHero(hero);
    std::function<void()> finished;
    if (stage == EffectStage::ATTACK_A || stage == EffectStage::ATTACK_B) {
        finished = [weakHero] {
            if (Hero* h = weakHero.get()) h->setAttack(false);
        };
    } else if (stage == EffectStage::SKILL_A2) {
        finished = [weakHero] {
            if (Hero* h = weakHero.get()) h->setSkillAttack1(false);
        };
    }
    engine::Node* node =
        BattleEffect::play(m_pMapLayer.get(), effect.file, position, isBack ? effect.zBack : effect.zFront, 0,
                           effect.lastFrame, false, std::move(finished));
    if (node) node->setScaleX(mirrored ? -1.0f : 1.0f);
    if (effect.sound) playSound(effect.sound);
    if (stage == EffectStage::ATTACK_A || stage == EffectStage::ATTACK_B) hero->setAttack(true);
    if (stage == EffectStage::SKILL_A2) hero->setSkillAttack1(true);
}

void GameLayer::showFaceAttackA(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_A, false); }
void GameLayer::showFaceAttackB(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_B, false); }
void GameLayer::showBackAttackA(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_A, true); }
void GameLayer::showBackAttackB(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_B, true); }
void GameLayer::showFaceSkillAttackA1(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A1, false); }
void GameLayer::showFaceSkillAttackA2(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A2, false); }
void GameLayer::showBackSkillAttackA1(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A1, true); }
void GameLayer::showBackSkillAttackA2(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A2, true); }

// --- Per-frame rules and heroes ---------------------------------------------------------------------------

namespace {

// Statuses in which a hero is busy: no new action is chosen for it.
bool isBusy(HeroStatus status) {
    return status == HeroStatus::Dead || status == HeroStatus::SkillB || status == HeroStatus::SkillA ||
           status == HeroStatus::Attack;
}

// The facing of a hero at `from` toward `to`: up when the target lies higher, right when it lies to the right.
HeroDirection facingToward(const engine::Vec2& from, const engine::Vec2& to) {
    if (from.y < to.y) return from.x < to.x ? HeroDirection::UpRight : HeroDirection::UpLeft;
    return from.x < to.x ? HeroDirection::DownRight : HeroDirection::DownLeft;
}

// Degrees counter-clockwise from the x axis, in single precision as the drag measures them.
float angleOf(const engine::Vec2& from, const engine::Vec2& to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

// Whether a drag at angle d lies within 15 degrees of a tower at angle t, across the wrap at +-180 too.
bool isWithinDragWindow(float t, float d) {
    const float lo = t - 15.0f, hi = t + 15.0f;
    if (t >= 165.0f && t <= 180.0f) return (lo <= d && d <= 180.0f) || (-180.0f <= d && d <= hi - 360.0f);
    if (t >= -180.0f && t <= -165.0f) return (-180.0f <= d && d <= hi) || (lo + 360.0f <= d && d <= 180.0f);
    return lo <= d && d <= hi;
}

bool isActiveSoldier(Soldier* soldier) { return soldier->isActive(); }
bool isActiveUnpausedSoldier(Soldier* soldier) { return soldier->isActive() && !soldier->isPause(); }

// The one-time events of the first entries of some maps: map id, stored flag, the host's event token.
struct EntryEvent {
    int mapID;
    const char* flag;
    const char* token;
};
const EntryEvent kEntryEvents[] = {{0, "UploadEnterGameLayerMapID_001", "e5vp0k"},
                                   {4, "UploadEnterGameLayerMapID_004", "d7lt2y"},
                                   {9, "UploadEnterGameLayerMapID_009", "x1ag6u"},
                                   {19, "UploadEnterGameLayerMapID_019", "q1nb7s"},
                                   {39, "UploadEnterGameLayerMapID_039", "b5ry1h"}};

} // namespace

void GameLayer::addCount(int& counter, int amount) { counter = TaskRules::addSaturated(counter, amount); }

void GameLayer::updateCollision(float dt) {
    collisionSoldier(dt);
    collisionHero(dt);
}

float GameLayer::getPropCurrWaitTime(int side, int propId) const {
    return isSide(side) && isSide(propId) ? m_dtPropCurrWaitTime[side][propId] : 0.0f;
}

bool GameLayer::isPropCoolDown(int side, int propId) const {
    return isSide(side) && isSide(propId) && m_isPropCoolDown[side][propId];
}

void GameLayer::startPropCoolDown(int side, int propId) {
    if (!isSide(side) || !isSide(propId)) return;
    m_isPropCoolDown[side][propId] = true;
    m_isPropReady[side][propId] = false;
    m_dtPropCurrWaitTime[side][propId] = m_dtPropWaitTime[side][propId];
}

void GameLayer::updateActiveProp(float dt) {
    if (m_isPause) return;
    for (int side = 0; side < 4; ++side) {
        for (int prop = 0; prop < 4; ++prop) {
            if (!m_isPropCoolDown[side][prop]) continue;
            float& left = m_dtPropCurrWaitTime[side][prop];
            left = std::max(0.0f, left - dt);
            const float length = m_dtPropWaitTime[side][prop];
            // A cooldown of no length (the talent that shortens them at 100 % or more) is over at once, rather
            // than a division by zero that would never count down.
            const float percent = length > 0.0f ? left / length * 100.0f : 0.0f;
            if (side == 0 && m_pPropIconBar[prop]) {
                m_pPropIconBar[prop]->setPercent(percent);
                m_pPropIconBar[prop]->setVisible(percent > 0.0f);
            }
            if (percent <= 0.0f) {
                left = length;
                m_isPropReady[side][prop] = true;
                m_isPropCoolDown[side][prop] = false;
            }
        }
    }
}

void GameLayer::updateReliveHero(float dt) {
    if (m_isPause) return;
    for (int side = 0; side < 4; ++side) {
        if (!m_isHeroDead[side]) continue;
        m_dtHeroReliveElapsed[side] += dt;
        if (m_dtHeroReliveElapsed[side] >= m_dtHeroReliveWaitTime[side]) {
            addHero(side); // nothing for a side without a main city: its hero does not come back
            updateHeroBlood(side);
            m_dtHeroReliveElapsed[side] = 0.0f;
            m_isHeroDead[side] = false;
            if (side != 0) continue;
            if (m_pAtlasLabelShadeTimer) {
                m_pAtlasLabelShadeTimer->setString("0");
                m_pAtlasLabelShadeTimer->setVisible(false);
            }
            if (m_pHeroIconShade) m_pHeroIconShade->setVisible(false);
            m_isHeroMoveMode = false;
            setButtonState(m_pHeroIconButton, true, true, true, true);
        } else if (side == 0) {
            const int left = static_cast<int>(m_dtHeroReliveWaitTime[0] - m_dtHeroReliveElapsed[0]);
            if (m_pAtlasLabelShadeTimer) {
                m_pAtlasLabelShadeTimer->setString(GameUtils::int2string(left));
                m_pAtlasLabelShadeTimer->setVisible(true);
            }
            if (m_pHeroIconShade) m_pHeroIconShade->setVisible(true);
            m_isHeroMoveMode = false;
            setButtonState(m_pHeroIconButton, false, false, true, true);
        }
    }
}

void GameLayer::updateHeroAction(float) {
    for (auto& [side, hero] : m_mapHero) {
        if (!hero || isBusy(hero->getStatus())) continue;
        const bool inReach = isExistSoldierInAttackRect(hero) || isExistTowerInAttackRect(hero);
        if (inReach) {
            if (hero->isMoveAction()) hero->stopMoveAction();
            // Heroes 1 and 2 keep skill B (a heal, invulnerability) for the last drop of blood; hero 3 uses its
            // frenzy whenever it is ready.
            const int kind = hero->getID();
            const bool mayUseB = (kind == 1 || kind == 2) ? hero->getCurrBlood() == 1 : true;
            if (mayUseB && hero->isSkillActionReady(1)) {
                hero->setSkillActionReady(1, false);
                hero->setStatus(HeroStatus::SkillB);
            } else if (hero->isSkillActionReady(0)) {
                hero->setSkillActionReady(0, false);
                hero->setStatus(HeroStatus::SkillA);
            } else if (hero->isAttackActionReady()) {
                hero->setAttackActionReady(false);
                hero->setStatus(HeroStatus::Attack);
            } else {
                hero->setStatus(HeroStatus::Stand);
            }
            continue;
        }
        if (!hero->isActive() || hero->isArriveEndPoint() || hero->isMoveAction()) continue;
        std::vector<RoadNode*> starts, ends, path;
        // A hero standing off the road network (or sent to a point off it) cannot walk on; the heroes after it
        // still get their turn.
        if (!findRoadNode(hero->getPosition(), starts) || !findRoadNode(hero->getEndPoint(), ends)) continue;
        findRoadPath(hero->getPosition(), starts, ends, path);
        hero->startMoveAction(path, hero->getEndPoint());
    }
}

bool GameLayer::isExistSoldierInAttackRect(Hero* hero) {
    if (!hero || isBusy(hero->getStatus())) return false;
    const engine::Vec2 at = hero->getPosition();
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [side, soldiers] : m_mapSoldier) {
        if (side == hero->getUserID() || soldiers.empty()) continue;
        Soldier* soldier = soldierGrid().findFirst(side, reach, isActiveSoldier);
        if (!soldier) continue;
        const HeroDirection facing = facingToward(at, soldier->getPosition());
        if (!hero->isMove()) {
            hero->setDirection(facing);
            return true;
        }
        // A walking hero does not strike what lies behind it.
        return hero->getDirection() == facing;
    }
    return false;
}

bool GameLayer::isExistTowerInAttackRect(Hero* hero) {
    if (!hero || isBusy(hero->getStatus())) return false;
    const engine::Vec2 at = hero->getPosition();
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [side, towers] : m_mapTower) {
        if (side == hero->getUserID()) continue;
        for (const auto& [id, tower] : towers) {
            if (!tower || !tower->isActive() || !tower->getInjuryRect().intersectsRect(reach)) continue;
            const HeroDirection facing = facingToward(at, tower->getTowerConfigInfo().position);
            if (!hero->isMove()) {
                hero->setDirection(facing);
                return true;
            }
            return hero->getDirection() == facing;
        }
    }
    return false;
}

void GameLayer::updateHeroKillSoldiers(Hero* hero, int n) {
    if (!hero) return;
    const int heroId = hero->getID();
    const int side = hero->getUserID();
    if (!isSide(side)) return;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Once the hero-kill task is finished the battle stops counting the hero's kills.
    if (data->getTaskBaseInfo(TaskType::Hero, HeroTask::HeroKillsMore).finishStatus == FinishStatus::Unfinished)
        addCount(m_nHeroKillSoldierCount, n);
    if (m_nHeroLevel[side] > 4) return; // a hero at level 5 gains no experience
    addCount(m_nHeroExp, n);
    if (side == 0)
        addCount(m_nHeroExp, static_cast<int>(std::clamp<long long>((long long)n * (TalentRules::getHeroKillExp() - 1),
                                                                    INT_MIN, INT_MAX)));
    if (m_nHeroExp >= m_currHeroInfo[side].nextUpgradeExp) {
        playSound(125);
        m_nHeroLevel[side] += 1;
        if (side == 0 && m_nHeroLevel[side] == 5) TaskRules::calculateHeroLevelTask();
        m_currHeroInfo[side] = data->getCurrHeroInfo(heroId, m_nHeroLevel[side]);
        hero->setCurrHeroInfo(m_currHeroInfo[side]);
        hero->setCurrBlood(hero->getInitBlood());
        updateHeroBlood(side);
        float wait = m_currHeroInfo[side].reliveWaitTime;
        if (side == 0) wait = TalentRules::getHeroReliveWaitTime(wait);
        m_dtHeroReliveWaitTime[side] = wait;
    }
    hero->setCurrExp(m_nHeroExp);
    updateHeroExp(side);
}

void GameLayer::updateHeroKillHeros(Hero*, int) {}

// --- Combat and capture -----------------------------------------------------------------------------------

int GameLayer::heroDamage(const Hero* hero) {
    const CurrHeroInfo& info = hero->heroInfo();
    if (hero->getStatus() == HeroStatus::SkillA) return static_cast<int>(info.skills[0].skillValidValue);
    return info.attackValue;
}

const TowerGrid& GameLayer::towerGrid() {
    // Soldier boxes are 20 x 20 (the battle makes them so); a larger one found later builds the grid again.
    const engine::Vec2 reach(std::max(10.0f, m_pSoldierGrid->getReach().x),
                             std::max(10.0f, m_pSoldierGrid->getReach().y));
    if (!m_pTowerGrid->isValid() || reach.x > m_pTowerGrid->getReach().x || reach.y > m_pTowerGrid->getReach().y)
        m_pTowerGrid->build(m_mapTower, reach);
    return *m_pTowerGrid;
}

void GameLayer::killSoldierLater(Soldier* soldier) {
    engine::WeakRef<Soldier> weak(soldier);
    soldier->runAction(engine::Sequence::create({engine::Wait::create(0.1f), engine::Invoke::create([weak] {
                                                     if (Soldier* s = weak.get()) s->setDead(true);
                                                 })}));
    m_vecDeadSoldier.push_back(soldier);
}

void GameLayer::retireSoldier(Soldier* soldier) {
    soldier->setActive(false);
    engine::WeakRef<Soldier> weak(soldier);
    soldier->runAction(engine::Sequence::create({engine::FadeOut::create(0.1f), engine::Invoke::create([weak] {
                                                     if (Soldier* s = weak.get()) s->setDead(false);
                                                 })}));
    m_vecDeadSoldier.push_back(soldier);
}

void GameLayer::killHeroLater(Hero* hero) {
    engine::WeakRef<Hero> weak(hero);
    hero->runAction(engine::Sequence::create({engine::Wait::create(0.1f), engine::Invoke::create([weak] {
                                                  if (Hero* h = weak.get()) h->setDead();
                                              })}));
    m_vecDeadHero.push_back(hero);
}

void GameLayer::onHeroDeath(int side) {
    if (side == 0) {
        m_isHeroMoveMode = false;
        setButtonState(m_pHeroIconButton, false, false, true, true);
    }
    if (isSide(side)) m_isHeroDead[side] = true;
}

void GameLayer::collisionSoldier(float dt) {
    if (m_isGameOver || m_isPause) return;
    m_pSoldierGrid->build(m_mapSoldier);
    // Outside a frame (a direct call) the pass keeps this view too: nothing moves during it.
    const bool inFrame = m_isInFrame;
    m_isInFrame = true;
    m_nHeroSides = 0;
    for (int side = 0; side < 4; ++side) {
        m_heroBox[side] = heroBoxOf(side);
        if (m_heroBox[side].hero) m_nHeroSides |= 1u << unsigned(side);
    }
    m_isHeroBoxValid = true;
    towerGrid();
    // The grid holds every soldier in the battle's order (sides, then ids) with its box; the passes below only
    // ever make soldiers inactive, so its list stays the one to walk.
    for (const SoldierGrid::Entry& entry : m_pSoldierGrid->entries()) {
        Soldier* soldier = entry.soldier;
        const int soldierSide = entry.side;
        if (!soldier || !soldier->isActive() || soldier->isPause()) continue;
        const engine::Rect& body = entry.box;
        if (soldier->getOpacity() != 255) revealSoldier(soldier, body);
        const SoldierProbe probe = probeOf(soldier, body);
        const SoldierGrid::Range cells = m_pSoldierGrid->rangeOf(body);
        // What can meet it at all: soldiers of other sides in its cells, a tower's box, another side's hero.
        const unsigned others = m_pSoldierGrid->sidesNear(cells) & ~(1u << unsigned(soldierSide));
        const bool anything = others != 0 || probe.metCount != 0 || probe.heroes != 0;
        bool contact = false;
        for (int side : m_vecUserID) {
            if (m_isGameOver || !anything) break;
            int attack = 0, dealt = 0, taken = 0;
            const bool soldiersThere = side >= 0 && side < 4 && (others & (1u << unsigned(side)));
            if (soldiersThere && soldierMeetsSoldier(probe, cells, side, attack, dealt)) {
                if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                if (soldier->isDead(attack, taken)) killSoldierLater(soldier);
            } else if (soldierMeetsHero(probe, side, attack, dealt)) {
                if (soldier->isDead(attack, taken)) killSoldierLater(soldier);
            } else if (soldierMeetsTower(probe, side, attack, dealt)) {
                if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                // A soldier that survives its tower is spent all the same: it leaves the field.
                if (soldier->isDead(attack, taken))
                    killSoldierLater(soldier);
                else
                    retireSoldier(soldier);
            } else {
                continue;
            }
            contact = true;
            break; // one contact of its own per soldier and frame
        }
        // A walk that ended without meeting its tower would leave the soldier standing for ever, counted as on
        // the way: it is taken as an arrival at the tower where it stands.
        if (!contact && !m_isGameOver && soldier->isActive() && soldier->getPosition() == soldier->getMovePoint()) {
            int attack = 0;
            if (resolveArrival(soldier, attack)) {
                int taken = 0;
                if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                if (soldier->isDead(attack, taken))
                    killSoldierLater(soldier);
                else
                    retireSoldier(soldier);
            } else {
                retireSoldier(soldier);
            }
        }
    }
    m_isInFrame = inFrame;
    m_isHeroBoxValid = false;
    cleanDeadSoldier(dt);
    cleanDeadHero(dt);
    cleanDeadTower(dt);
}

bool GameLayer::resolveArrival(Soldier* soldier, int& attack) {
    const engine::Vec2 end = soldier->getMovePoint();
    for (int side : m_vecUserID) {
        auto towers = m_mapTower.find(side);
        if (towers == m_mapTower.end()) continue;
        for (const auto& [id, tower] : towers->second) {
            if (!tower || !tower->isActive() || tower->isPause()) continue;
            if (tower->getTowerConfigInfo().position != end) continue;
            if (side == soldier->getUserID() && id == soldier->getTowerID()) continue; // its own source
            int dealt = 0;
            return strikeTowerWithSoldier(soldier, tower, attack, dealt);
        }
    }
    return false;
}

namespace {

// The common conditions of a soldier's tests.
bool isTesting(const Soldier* soldier, bool isGameOver) {
    return !isGameOver && soldier && soldier->isActive() && !soldier->isPause();
}

} // namespace

bool GameLayer::isCollisionSoldierWithSoldier(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    const engine::Rect body = soldier->getAttackRect();
    return soldierMeetsSoldier(probeOf(soldier, body), soldierGrid().rangeOf(body), side, attack, dealt);
}

bool GameLayer::isCollisionSoldierWithHero(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    return soldierMeetsHero(probeOf(soldier, soldier->getAttackRect()), side, attack, dealt);
}

bool GameLayer::isCollisionSoldierWithTower(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    const engine::Rect body = soldier->getAttackRect();
    if (side == soldier->getUserID() && soldier->getOpacity() != 255) revealSoldier(soldier, body);
    return soldierMeetsTower(probeOf(soldier, body), side, attack, dealt);
}

GameLayer::SoldierProbe GameLayer::probeOf(Soldier* soldier, const engine::Rect& body) {
    SoldierProbe probe;
    probe.soldier = soldier;
    probe.body = body;
    probe.side = soldier->getUserID();
    probe.source = soldier->getTowerID();
    probe.attack = soldier->soldierInfo().soldierAttack;
    probe.towers = nullptr;
    probe.metCount = -1;
    probe.heroesKnown = false;
    probe.heroes = 0;
    // Inside the soldier pass the grid is ready (a capture renews it at once); outside it, it is checked.
    const TowerGrid& grid = m_isHeroBoxValid && m_pTowerGrid->isValid() ? *m_pTowerGrid : towerGrid();
    // The towers near the soldier; without cells (or for a soldier larger than the grid was made for) its tests
    // ask every tower of the side.
    if (grid.hasCells() && body.size.width / 2 <= grid.getReach().x && body.size.height / 2 <= grid.getReach().y) {
        probe.towers = &grid.near(engine::Vec2(body.getMidX(), body.getMidY()));
        probe.metCount = 0;
        for (int index : *probe.towers) {
            const TowerGrid::Box& entry = grid.boxes()[size_t(index)];
            if (entry.side == probe.side && entry.id == probe.source) continue; // its own tower
            if (!body.intersectsRect(entry.box)) continue;
            if (probe.metCount == SoldierProbe::kMostMet) {
                probe.metCount = -1;
                break;
            }
            probe.met[probe.metCount++] = index;
        }
    }
    if (m_isHeroBoxValid) {
        probe.heroesKnown = true;
        for (unsigned sides = m_nHeroSides & ~(1u << unsigned(probe.side)); sides; sides &= sides - 1) {
            const int side = __builtin_ctz(sides);
            if (body.intersectsRect(m_heroBox[side].box)) probe.heroes |= 1u << unsigned(side);
        }
    }
    return probe;
}

bool GameLayer::soldierMeetsSoldier(const SoldierProbe& probe, const SoldierGrid::Range& cells, int side, int& attack,
                                    int& dealt) {
    if (probe.side == side) return false;
    Soldier* other = soldierGrid().findFirst(side, probe.body, cells, isActiveSoldier);
    if (!other) return false;
    attack = other->soldierInfo().soldierAttack;
    if (other->isDead(probe.attack, dealt)) killSoldierLater(other);
    return true;
}

GameLayer::HeroBox GameLayer::heroBoxOf(int side) const {
    HeroBox found;
    auto it = m_mapHero.find(side);
    if (it == m_mapHero.end() || !it->second || it->second->isPause()) return found;
    found.hero = it->second;
    // A hero using skill A fights with its whole reach.
    found.box =
        found.hero->getStatus() == HeroStatus::SkillA ? found.hero->getAttackRect() : found.hero->getInjuryRect();
    return found;
}

bool GameLayer::soldierMeetsHero(const SoldierProbe& probe, int side, int& attack, int& dealt) {
    if (probe.side == side) return false;
    if (probe.heroesKnown && !(isSide(side) && (probe.heroes & (1u << unsigned(side))))) return false;
    // Inside the soldier pass the heroes' boxes are taken once (nothing moves there); outside it, afresh.
    const HeroBox found = m_isHeroBoxValid && isSide(side) ? m_heroBox[side] : heroBoxOf(side);
    Hero* hero = found.hero;
    if (!hero || !hero->isActive() || !probe.body.intersectsRect(found.box)) return false;
    attack = heroDamage(hero);
    if (hero->isDead(probe.attack, dealt)) {
        onHeroDeath(side);
        killHeroLater(hero);
    }
    if (side == 0) updateHeroKillSoldiers(hero, dealt);
    return true;
}

void GameLayer::revealSoldier(Soldier* soldier, const engine::Rect& body) {
    Tower* source = getTower(soldier->getUserID(), soldier->getTowerID());
    if (source && source->isActive() && !source->isPause() && !body.intersectsRect(source->getInjuryRect()))
        soldier->setOpacity(255);
}

bool GameLayer::soldierMeetsTower(const SoldierProbe& probe, int side, int& attack, int& dealt) {
    const TowerGrid& grid = *m_pTowerGrid;
    if (probe.metCount >= 0) {
        for (int k = 0; k < probe.metCount; ++k) {
            const TowerGrid::Box& entry = grid.boxes()[size_t(probe.met[k])];
            if (entry.side != side || !entry.tower->isActive() || entry.tower->isPause()) continue;
            return strikeTowerWithSoldier(probe.soldier, entry.tower, attack, dealt);
        }
        return false;
    }
    const bool ownSide = side == probe.side;
    for (int index : probe.towers ? *probe.towers : grid.bySide(side)) {
        const TowerGrid::Box& entry = grid.boxes()[size_t(index)];
        if (entry.side != side) continue;
        if (ownSide && entry.id == probe.source) continue; // its own tower
        if (!probe.body.intersectsRect(entry.box)) continue;
        if (!entry.tower->isActive() || entry.tower->isPause()) continue;
        return strikeTowerWithSoldier(probe.soldier, entry.tower, attack, dealt);
    }
    return false;
}

bool GameLayer::strikeTowerWithSoldier(Soldier* soldier, Tower* tower, int& attack, int& dealt) {
    const int taker = soldier->getUserID();
    if (taker == tower->getUserID()) {
        attack = 0;
    } else {
        const long long answer = (long long)tower->getCurrIdleSoldierCount() * tower->soldierInfo().soldierAttack;
        attack = static_cast<int>(std::clamp<long long>(answer, 0, INT_MAX));
    }
    const bool captured =
        tower->isAttackedBySoldier(taker, soldier->getTowerID(), soldier->soldierInfo().soldierAttack, dealt);
    if (captured) captureTower(tower, taker, true);
    return true;
}

void GameLayer::collisionHero(float dt) {
    if (m_isGameOver || m_isPause) return;
    for (auto& [heroSide, hero] : m_mapHero) {
        if (!hero || !hero->isActive() || hero->isPause()) continue;
        int attack = 0, dealt = 0;
        bool contact = false;
        for (int side : m_vecUserID) {
            attack = dealt = 0;
            if (isCollisionHeroWithSoldier(hero, side, attack, dealt)) {
                if (heroSide == 0) {
                    addCount(m_nKillSoldierCount, 1);
                    updateHeroKillSoldiers(hero, 1);
                }
            } else if (isCollisionHeroWithHero(hero, side, attack, dealt)) {
                if (heroSide == 0) updateHeroKillHeros(hero, 1);
            } else if (isCollisionHeroWithTower(hero, side, attack, dealt)) {
                if (heroSide == 0) {
                    addCount(m_nKillSoldierCount, dealt);
                    updateHeroKillSoldiers(hero, dealt);
                }
            } else {
                continue;
            }
            contact = true;
            break;
        }
        if (!contact) continue;
        int taken = 0;
        if (hero->isDead(attack, taken)) {
            onHeroDeath(heroSide);
            hero->setDead();
            m_vecDeadHero.push_back(hero);
        }
    }
    cleanDeadSoldier(dt);
    cleanDeadHero(dt);
    cleanDeadTower(dt);
}

namespace {

// The common conditions of a striking hero's tests.
bool isStriking(const Hero* hero, int side, bool isGameOver) {
    return !isGameOver && hero && hero->isActive() && !hero->isPause() && hero->getUserID() != side && hero->isAttack();
}

} // namespace

bool GameLayer::isCollisionHeroWithSoldier(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto soldiers = m_mapSoldier.find(side);
    if (soldiers == m_mapSoldier.end() || soldiers->second.empty()) return false;
    Soldier* soldier = soldierGrid().findFirst(side, hero->getAttackRect(), isActiveUnpausedSoldier);
    if (!soldier) return false;
    attack = soldier->soldierInfo().soldierAttack;
    if (soldier->isDead(heroDamage(hero), dealt)) killSoldierLater(soldier);
    hero->setAttack(false); // one blow, one target
    return true;
}

bool GameLayer::isCollisionHeroWithHero(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto it = m_mapHero.find(side);
    if (it == m_mapHero.end()) return false;
    Hero* other = it->second;
    if (!other || !other->isActive() || other->isPause()) return false;
    if (!other->getInjuryRect().intersectsRect(hero->getAttackRect())) return false;
    attack = heroDamage(other);
    if (other->isDead(heroDamage(hero), dealt)) {
        onHeroDeath(side);
        killHeroLater(other);
    }
    hero->setAttack(false);
    return true;
}

bool GameLayer::isCollisionHeroWithTower(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto towers = m_mapTower.find(side);
    if (towers == m_mapTower.end()) return false;
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [id, tower] : towers->second) {
        if (!tower || !tower->isActive() || tower->isPause() || !tower->getInjuryRect().intersectsRect(reach)) continue;
        attack = 0;
        hero->setAttack(false);
        if (tower->isAttackedByHero(hero->getUserID(), heroDamage(hero), dealt))
            captureTower(tower, hero->getUserID(), false); // the map of this side is not walked any further
        return true;
    }
    return false;
}

void GameLayer::captureTower(Tower* tower, int taker, bool bySoldier) {
    playSound(122);
    if (bySoldier)
        tower->setAttackedBySoldier(taker);
    else
        tower->setAttackedByHero(taker);
    m_vecDeadTower.push_back(tower);
    if (m_pTouchBeganTower == tower) m_pTouchBeganTower = nullptr;
    if (m_pTouchEndedTower == tower) m_pTouchEndedTower = nullptr;
    const TowerConfigInfo old = tower->getTowerConfigInfo();
    TowerConfigInfo record;
    const bool hasFirst = std::any_of(m_vecTowerConfigInfo.begin(), m_vecTowerConfigInfo.end(),
                                      [taker](const TowerConfigInfo& info) { return info.userId == taker; });
    if (hasFirst) {
        // The taker's art box and hit box on the captured tower's place, links and stars.
        record = getTowerConfigInfo(taker);
        record.id = old.id;
        record.orderId = old.orderId;
        record.starNum = old.starNum;
        record.isMainCity = old.isMainCity;
        record.position = old.position;
        record.rect.origin = old.rect.origin;
        record.connIds = old.connIds;
    } else {
        // A side without a starting tower (which the maps do not have): the captured tower's own record with the
        // taker as its owner and the taker's hit box, never a default record that would belong to the player.
        engine::log("battle map %d: side %d takes tower %d but starts with no tower of its own", m_nMapID, taker,
                    old.id);
        record = old;
        record.userId = taker;
        readTowerConfigInfo(record);
    }
    addTowerSoldierNum(record);
    addTower(record);
    addTowerStarNum(record);
    m_pTowerGrid->invalidate();
    updateSafeLevel();
    if (bySoldier) onGuideTowerCaptured();
    if (record.isMainCity) setResultInfo(taker);
}

void GameLayer::cleanDeadSoldier(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadSoldier.size(); ++i) {
        Soldier* soldier = m_vecDeadSoldier[i];
        if (soldier->isActive() || !soldier->isDeadRemove()) {
            m_vecDeadSoldier[kept++] = soldier;
            continue;
        }
        auto side = m_mapSoldier.find(soldier->getUserID());
        if (side != m_mapSoldier.end()) {
            auto entry = side->second.find(soldier->getID());
            if (entry != side->second.end() && entry->second == soldier) side->second.erase(entry);
        }
        // The frame's view of the soldiers forgets it (it is about to go) rather than being made again.
        m_pSoldierGrid->forget(soldier);
        soldier->removeFromParentAndCleanup(true);
    }
    m_vecDeadSoldier.resize(kept);
}

void GameLayer::cleanDeadHero(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadHero.size(); ++i) {
        Hero* hero = m_vecDeadHero[i];
        if (hero->isActive() || !hero->isDeadRemove()) {
            m_vecDeadHero[kept++] = hero;
            continue;
        }
        // A hero revived before its dead one was removed holds the entry now: it stays.
        auto entry = m_mapHero.find(hero->getUserID());
        if (entry != m_mapHero.end() && entry->second == hero) m_mapHero.erase(entry);
        hero->removeFromParentAndCleanup(true);
    }
    m_vecDeadHero.resize(kept);
}

void GameLayer::cleanDeadTower(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadTower.size(); ++i) {
        Tower* tower = m_vecDeadTower[i];
        const bool propActs = tower->isPropAttacked(0) || tower->isPropAttacked(1) || tower->isPropAttacked(2) ||
                              tower->isPropAttacked(3);
        if (tower->isActive() || !tower->isDeadRemove() || propActs) {
            m_vecDeadTower[kept++] = tower;
            continue;
        }
        // A tower taken back by its old side in the same pass holds the entry now: it stays.
        auto side = m_mapTower.find(tower->getUserID());
        if (side != m_mapTower.end()) {
            auto entry = side->second.find(tower->getID());
            if (entry != side->second.end() && entry->second == tower) side->second.erase(entry);
        }
        tower->removeFromParentAndCleanup(true);
        m_pTowerGrid->invalidate();
    }
    m_vecDeadTower.resize(kept);
}

// --- The end of the battle --------------------------------------------------------------------------------

bool GameLayer::isGameGuideRunning() const {
    if (!m_pGuideLayer) return false;
    const int type = m_pGuideLayer->getGuideType();
    return type >= 2 && type <= 5;
}

void GameLayer::setResultInfo(int winner) {
    m_nWinUserID = winner;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    if (winner == 0) {
        const UserInfo user = data->getUserInfo();
        if (m_nMapID >= user.maxMapID && user.maxMapID <= 43) {
            const int next = user.maxMapID + 1;
            data->setUserInfo(0, "maxMapID", next);
            data->setMapBaseInfo(next, "mapStatus", 1);
        }
    }
    m_isGameOver = true;
    m_isHeroMoveMode = false;
    m_isPropDrag = false;
    m_isTowerDrag = false;
    for (int side = 0; side < 4; ++side) {
        if (side == winner) continue;
        m_hasHero[side] = false;
        m_isHeroDead[side] = false;
        for (int prop = 0; prop < 4; ++prop) {
            m_isPropCoolDown[side][prop] = false;
            m_isPropReady[side][prop] = false;
        }
    }
    setButtonState(m_pHeroIconButton, false, false, true, true);
    // The decided battle takes no more orders from its HUD: a pause (and its Return), the chest or a shop in the
    // 0.2 s before the result would leave before the outcome is written, or pile popups over it.
    if (m_pPasueButton) m_pPasueButton->setTouchEnabled(false);
    if (m_pButtonLuckBox) m_pButtonLuckBox->setTouchEnabled(false);
    for (engine::ui::Button* buy : m_pBuyPropButton)
        if (buy) buy->setTouchEnabled(false);
    if (m_pPropAttackRange) {
        m_pPropAttackRange->removeFromParent();
        m_pPropAttackRange = nullptr;
    }
    if (m_pAttackArrow) {
        m_pAttackArrow->removeFromParent();
        m_pAttackArrow = nullptr;
    }
    // While a game guide of the first maps is on screen the battle stops here; the guide ends, and its removal
    // takes the result on.
    if (isGameGuideRunning()) {
        endGuideForResult();
        return;
    }
    setPause(true);
    // Scheduled on the paused layer: a timer added after the pause runs.
    m_isResultScheduled = true;
    scheduleOnce([this](float dt) { updateGameOver(dt); }, 0.2f, "updateGameOver");
}

void GameLayer::updateGameOver(float) {
    if (m_nWinUserID == -1 || m_isResultDone) return;
    m_isResultDone = true;
    m_nStarNum = 0;
    if (m_nWinUserID == 0) {
        auto own = m_mapTower.find(0);
        if (own != m_mapTower.end()) {
            for (const auto& [id, tower] : own->second) {
                if (!tower || !tower->isActive()) continue;
                addCount(m_nStarNum, tower->getTowerConfigInfo().starNum);
                addCount(m_nLastTowerCount, 1);
            }
        }
        if (m_hasHero[0] && m_userInfo[0].heroID > 0) TaskRules::calculateHeroWinTask();
        TaskRules::calculateLevelTask(m_nMapID, m_nStarNum);
        if (m_nMapID > 13 && (m_nMapID - 14) % 15 == 0) TaskRules::calculateModuleTask(m_nMapID / 15);
    }
    TaskRules::addHeroKillSoldiers(m_nHeroKillSoldierCount);
    TaskRules::addTotalKillSoldiers(m_nKillSoldierCount);
    m_nGainTowerCount = m_nLastTowerCount - m_nInitTowerCount;
    if (m_nGainTowerCount <= 0)
        m_nGainTowerCount = 0;
    else
        TaskRules::addDestroyTowers(m_nGainTowerCount);
    const bool rated = GameDataManager::getInstance()->getBoolForKey("isRated", false);
    if (!rated && m_nWinUserID == 0 && m_nMapID > 3 && (m_nMapID - 4) % 3 == 0) {
        addRateLayer();
        return;
    }
    addResultLayer(m_nWinUserID, m_nStarNum, m_nKillSoldierCount, m_nGainTowerCount);
}

void GameLayer::uploadEnterGameLayerMapID(int mapID) {
    for (const EntryEvent& event : kEntryEvents) {
        if (event.mapID != mapID) continue;
        GameDataManager* settings = GameDataManager::getInstance();
        if (settings->getBoolForKey(event.flag, false)) return;
        settings->setBoolForKey(event.flag, true);
        AdsManager::getInstance()->uploadAdjustEvent(event.token);
        return;
    }
}

// --- The hand-over to the result popups --------------------------------------------------------------------

namespace {

// Places a popup by its middle at the window centre, its children fading with it, as the battle shows them.
void centrePopup(engine::Node* popup) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(win.width / 2, win.height / 2);
    popup->setCascadeOpacityEnabled(true);
}

} // namespace

void GameLayer::addRateLayer() {
    RateLayer* rate = RateLayer::create();
    if (!rate) {
        // Logged by the prompt; the result screen must not wait for a prompt that cannot be shown.
        engine::log("battle: the rate prompt cannot be shown; the result screen follows at once");
        addResultLayer(m_nWinUserID, m_nStarNum, m_nKillSoldierCount, m_nGainTowerCount);
        return;
    }
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    m_isPause = true;
    centrePopup(rate);
    rate->setCallBack(this, &GameLayer::callbackCloseRateLayer);
    addChild(rate, kPopupZOrder, kRateLayerTag);
    m_nResultPopup = 1;
}

void GameLayer::callbackCloseRateLayer(RateLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    m_isPause = false;
    // The battle layer stays paused (it is decided); an action added after the pause still runs.
    engine::WeakRef<GameLayer> self(this);
    runAction(engine::Sequence::create({engine::Wait::create(0.2f), engine::Invoke::create([self] {
                                            if (GameLayer* layer = self.get())
                                                layer->addResultLayer(layer->m_nWinUserID, layer->m_nStarNum,
                                                                      layer->m_nKillSoldierCount,
                                                                      layer->m_nGainTowerCount);
                                        })}));
}

void GameLayer::addResultLayer(int winner, int stars, int kills, int gains) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    ResultLayer* result = ResultLayer::create();
    if (!result) {
        // Logged by the screen. The outcome is written already; the battle stays decided and still.
        engine::log("battle: the result screen cannot be shown");
        m_nResultPopup = 0;
        return;
    }
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    if (sound->isBgMusicPlaying()) sound->stopBgMusic(false);
    m_isPause = true;
    if (sound->isOpenSoundSwitch()) sound->playSoundEff(winner == 0 ? 148 : 149, false);
    centrePopup(result);
    result->setCallBack(this, &GameLayer::callbackResultBack, &GameLayer::callbackResultAgain,
                        &GameLayer::callbackResultNext);
    result->setData(winner, stars, kills, gains);
    addChild(result, kPopupZOrder, kResultLayerTag);
    m_nResultPopup = 2;
}

void GameLayer::leaveAfterResult(bool home) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    for (auto& [side, hero] : m_mapHero)
        if (hero) hero->resume();
    for (auto& [side, soldiers] : m_mapSoldier)
        for (auto& [id, soldier] : soldiers)
            if (soldier) soldier->resume();
    for (auto& [side, towers] : m_mapTower)
        for (auto& [id, tower] : towers)
            if (tower) tower->resume();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideBanner();
    ads->hideNativeAd();
    engine::Director& director = engine::Director::getInstance();
    if (home) {
        director.replaceScene(HomeLayer::createScene());
        return;
    }
    // The loading scene plays the stored map: the same after Again, the next after Next (the result screen stored
    // it before it called back).
    director.replaceScene(LoadingLayer::createScene());
}

void GameLayer::callbackResultBack(ResultLayer*) { leaveAfterResult(true); }
void GameLayer::callbackResultAgain(ResultLayer*) { leaveAfterResult(false); }
void GameLayer::callbackResultNext(ResultLayer*) { leaveAfterResult(false); }

// --- Orders ------------------------------------------------------------------------------------------------

bool GameLayer::beginTowerDrag(const engine::Vec2& point) {
    if (m_isGameOver) return false; // a decided battle takes no orders
    m_pTouchBeganTower = nullptr;
    m_pTouchEndedTower = nullptr;
    return isTouchAttackTower(point, m_touchBeganPoint);
}

bool GameLayer::dispatchByDrag(const engine::Vec2& point) {
    Tower* source = m_pTouchBeganTower;
    m_pTouchEndedTower = nullptr;
    if (!source || m_isGameOver) return false;
    const engine::Vec2 start = m_touchBeganPoint;
    const float drag = angleOf(start, point);
    float best = 360.0f;
    for (int link : source->getTowerConfigInfo().connIds) {
        for (const auto& [side, towers] : m_mapTower) {
            for (const auto& [id, tower] : towers) {
                if (!tower || !tower->isActive() || tower->getID() != link) continue;
                const engine::Vec2 at = tower->getTowerConfigInfo().position;
                if (!isInGuideDestRect(at)) continue; // a guided drag aims only inside the guide's target
                const float direction = angleOf(start, at);
                // The closeness is the plain difference: a tower accepted across the wrap loses to any other.
                const float diff = std::fabs(direction - drag);
                if (isWithinDragWindow(direction, drag) && diff <= best) {
                    best = diff;
                    m_pTouchEndedTower = tower;
                }
            }
        }
    }
    Tower* target = m_pTouchEndedTower;
    // Two own towers do not send to each other.
    if (target && target->getUserID() == source->getUserID() &&
        target->getCurrDispatchInfo().toTowerId == source->getID())
        target = m_pTouchEndedTower = nullptr;
    if (!target) return false;
    DispatchInfo order;
    order.dispatchType = target->getUserID() == source->getUserID() ? 1 : 2;
    order.fromTowerId = source->getID();
    order.toTowerId = target->getID();
    source->setCurrDispatchInfo(order);
    source->setDispatchSoldier(true);
    return true;
}

void GameLayer::stopDispatchSoldier() {
    if (!m_pTouchBeganTower) return;
    DispatchInfo none;
    m_pTouchBeganTower->setCurrDispatchInfo(none);
    m_pTouchBeganTower->setDispatchSoldier(false);
}

// --- Pause and music --------------------------------------------------------------------------------------

void GameLayer::setPause(bool isPause) {
    m_isPause = isPause;
    auto apply = [isPause](engine::Node* node) {
        if (!node) return;
        if (isPause)
            node->pause();
        else
            node->resume();
    };
    apply(this);
    for (auto& byCaster : m_mapPropEffectNode) {
        for (auto& [caster, bySide] : byCaster) {
            for (auto& [towerSide, byTower] : bySide) {
                for (auto& [towerId, node] : byTower)
                    apply(node);
            }
        }
    }
    for (auto& [side, hero] : m_mapHero)
        apply(hero);
    for (auto& [side, soldiers] : m_mapSoldier) {
        for (auto& [id, soldier] : soldiers)
            apply(soldier);
    }
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers)
            apply(tower);
    }
}

void GameLayer::playBgMusic() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (!sound->isOpenMusicSwitch()) return;
    if (m_nMapID < 0 || m_nMapID > 44) return;
    const int track = 2 + m_nMapID / 15;
    if (!sound->isBgMusicPlaying()) {
        sound->playBgMusic(track, true);
        return;
    }
    const int playing = sound->getPlayingBgMusic();
    if (playing >= 1 && playing <= 4 && playing != track) sound->playBgMusic(track, true);
}

float GameLayer::getPropWaitTime(int side, int propId) const {
    return isSide(side) && isSide(propId) ? m_dtPropWaitTime[side][propId] : 0.0f;
}

bool GameLayer::isPropReady(int side, int propId) const {
    return isSide(side) && isSide(propId) && m_isPropReady[side][propId];
}
