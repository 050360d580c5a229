#include "GameLayer.h"

#include "Battle/AiHero.h"
#include "Battle/AiSoldier.h"
#include "Battle/AiTower.h"
#include "Battle/BattleEffect.h"
#include "Battle/DijkstraFinder.h"
#include "Battle/FourthHero.h"
#include "Battle/FourthSoldier.h"
#include "Battle/FourthTower.h"
#include "Battle/Hero.h"
#include "Battle/MapNode.h"
#include "Battle/MapPath.h"
#include "Battle/MeHero.h"
#include "Battle/MeSoldier.h"
#include "Battle/MeTower.h"
#include "Battle/RoadNode.h"
#include "Battle/Soldier.h"
#include "Battle/ThirdHero.h"
#include "Battle/ThirdSoldier.h"
#include "Battle/ThirdTower.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Road numbers live for the whole process: a battle's numbers need not start at 0, only their order counts.
int sm_nRoadNumber = 0;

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

// Equal within the float epsilon on each coordinate.
bool samePoint(const engine::Vec2& a, const engine::Vec2& b) {
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON;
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

GameLayer::GameLayer() : m_pMapLayer(engine::Node::create()) {
    for (int side = 0; side < 4; ++side)
        m_userInfo[side].userID = side;
}

GameLayer::~GameLayer() {
    // A layer that never entered the stage still owns its graph.
    delete m_pMapPath;
}

bool GameLayer::init() {
    if (!BaseLayer::init()) return false;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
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
    readDataBase();
    loadTiledMap(getTiledMapFileName(m_nMapID));
    initTiledMap();
    initMapPath();
    initTowers();
    initTowerStarNums();
    initTowerSoldierNums();
    initUserInfo();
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
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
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
    // The in-battle tutorial and the level banner, which start play on the maps that have them, are the
    // battle's next Parts; until they are there, play starts as soon as the battle is on screen.
    startBattle();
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
    delete m_pMapPath;
    m_pMapPath = nullptr;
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
}

void GameLayer::keyback() {
    // The Back key's table (popups, pause dialog) comes with the touch orders of the battle.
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
    delete m_pMapPath;
    m_pMapPath = new MapPath();
    for (const NodeConfigInfo& info : m_vecNodeConfigInfo) {
        if (m_mapRoadNode.count(info.id)) {
            engine::log("battle map %d: a second road node with id %d is left out", m_nMapID, info.id);
            continue;
        }
        RoadNode* node = RoadNode::create(info);
        if (!node) continue;
        node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        node->setPosition(info.position);
        node->setVisible(false);
        m_pMapLayer->addChild(node, info.orderId);
        m_mapRoadNode[info.id] = node;
        addMapNode(node);
    }
    for (auto& [id, node] : m_mapRoadNode) {
        for (int link : node->getNodeConfigInfo().connIds)
            addMapRoad(node, link);
    }
}

void GameLayer::addMapNode(RoadNode* node) {
    if (!node || !m_pMapPath) return;
    auto* vertex = new MapNode(GameUtils::int2string(node->getNodeConfigInfo().id));
    if (!m_pMapPath->addMapNode(vertex)) return; // a duplicate id: the graph kept the first vertex
    node->setMapNode(vertex);
    vertex->userData["RoadNode"] = node;
}

void GameLayer::addMapRoad(RoadNode* node, int nId) {
    if (!node) return;
    auto it = m_mapRoadNode.find(nId);
    if (it != m_mapRoadNode.end()) addMapRoad(node, it->second);
}

void GameLayer::addMapRoad(RoadNode* a, RoadNode* b) {
    if (!a || !b || !m_pMapPath || !a->getMapNode() || !b->getMapNode()) return;
    const std::string& idA = a->getMapNode()->getID();
    const std::string& idB = b->getMapNode()->getID();
    if (a->getMapNode()->getOutMapRoads().count(idB) || b->getMapNode()->getOutMapRoads().count(idA)) return;
    const int weight = static_cast<int>(a->getNodeConfigInfo().position.distance(b->getNodeConfigInfo().position));
    m_pMapPath->addMapRoad(idA, idB, weight);
    m_pMapPath->addMapRoad(idB, idA, weight);
    m_mapRoad[sm_nRoadNumber++][a] = b;
}

RoadNode* GameLayer::findRoadNode(const engine::Vec2& point) const {
    for (const auto& [id, node] : m_mapRoadNode) {
        if (samePoint(node->getNodeConfigInfo().position, point)) return node;
    }
    return nullptr;
}

bool GameLayer::findRoadNode(const engine::Vec2& point, std::vector<RoadNode*>& out) const {
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            const engine::Vec2 a = start->getNodeConfigInfo().position;
            const engine::Vec2 b = end->getNodeConfigInfo().position;
            if (!GameUtils::calculatePointOnSegment(a, b, point)) continue;
            if (samePoint(point, a)) {
                out.push_back(start);
            } else if (samePoint(point, b)) {
                out.push_back(end);
            } else {
                out.push_back(start);
                out.push_back(end);
            }
            return true;
        }
    }
    return false;
}

void GameLayer::findRoadPath(const engine::Vec2& from, const std::vector<RoadNode*>& starts,
                             const std::vector<RoadNode*>& ends, std::vector<RoadNode*>& path) const {
    if (starts.empty() || ends.empty() || !m_pMapPath) return;
    if (starts == ends) return; // the walker already stands where it wants to go
    int bestScore = kUnreachedScore;
    bool found = false;
    std::vector<RoadNode*> best;
    for (RoadNode* start : starts) {
        for (RoadNode* end : ends) {
            if (!start || !end || !start->getMapNode() || !end->getMapNode()) continue;
            DijkstraFinder finder;
            finder.execute(*m_pMapPath, start->getMapNode()->getID());
            const FindResult& result = finder.GetFindResult();
            // An end the search did not reach has no path.
            if (!result.contains(end->getMapNode())) continue;
            std::vector<RoadNode*> candidate;
            int sum = 0;
            for (MapNode* vertex = end->getMapNode(); vertex && result.contains(vertex);
                 vertex = result.predecessorOf(vertex)) {
                candidate.push_back(static_cast<RoadNode*>(vertex->userData["RoadNode"]));
                sum += vertex->getCost();
            }
            const engine::Vec2 startPosition = candidate.back()->getNodeConfigInfo().position;
            const int score = static_cast<int>(float(sum) + from.distance(startPosition));
            if (score <= bestScore) {
                bestScore = score;
                best = candidate;
                found = true;
            }
        }
    }
    path = found ? best : std::vector<RoadNode*>();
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
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            const engine::Vec2 a = start->getNodeConfigInfo().position;
            const engine::Vec2 b = end->getNodeConfigInfo().position;
            if (a == b) continue;
            if (GameUtils::calculatePointOnLine(a, b, point, out)) return true;
        }
    }
    return false;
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
    const bool away = direction == HeroDirection::UpLeft || direction == HeroDirection::UpRight;
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            for (RoadNode* node : {start, end}) {
                if (node->getNodeConfigInfo().position == point)
                    return node->getNodeConfigInfo().orderId + (away ? -2 : 2);
            }
        }
    }
    return defaultOrder;
}

// --- Counts, limits, dispatch, help -----------------------------------------------------------------------

void GameLayer::setCurrIdleSoldierCount(int side, int towerId, int delta) {
    int& count = m_mapIdleSoldierCount[side][towerId];
    count = std::max(0, count + delta);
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
    count = std::max(0, count + delta);
    if (Tower* tower = getTower(side, towerId)) tower->setCurrMoveSoldierCount(count);
    auto badge = m_mapTowerSoldierNum.find(towerId);
    if (badge != m_mapTowerSoldierNum.end() && badge->second->getUserID() == side)
        badge->second->setCurrentSoldierCount(m_mapIdleSoldierCount[side][towerId]);
    if (side == 0) refreshSoldierNum();
}

int GameLayer::getCurrIdleSoldierCount(int side, int towerId) { return m_mapIdleSoldierCount[side][towerId]; }

int GameLayer::getCurrMoveSoldierCount(int side, int towerId) { return m_mapMoveSoldierCount[side][towerId]; }

int GameLayer::getCurrTotalSoldierCount(int side) const {
    int total = 0;
    for (const auto* counts : {&m_mapIdleSoldierCount, &m_mapMoveSoldierCount}) {
        auto it = counts->find(side);
        if (it == counts->end()) continue;
        for (const auto& [id, count] : it->second)
            total += count;
    }
    return total;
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
