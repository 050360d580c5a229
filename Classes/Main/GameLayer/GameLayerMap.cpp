// The battle map's file and records: the tiled map on the map node, the road-node and tower records read from
// its object groups, and the road nodes and road graph made of them.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/RoadNode.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The pointer leads into the object's own map, so it holds only while that map lives; null means
// the key is absent, which lets each reader below choose its own default.
const engine::Value* findKey(const engine::ValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

// An absent key reads the same as an empty text, so namedObjects drops an object without a "name"
// just as it drops one whose name is empty.
std::string textOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    return value ? value->asString() : std::string();
}

// A text value by atoi; a number as it is; an absent key 0.
int intOf(const engine::ValueMap& object, const char* key) {
    const engine::Value* value = findKey(object, key);
    if (!value) return 0;
    return value->getType() == engine::Value::Type::STRING ? GameUtils::string2int(value->asString()) : value->asInt();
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
    // The pointers lead into the map's own object groups, so the caller must keep the map alive
    // while it uses the list.
    std::vector<const engine::ValueMap*> named;
    const engine::TiledObjectGroup* group = map ? map->getObjectGroup(groupName) : nullptr;
    if (!group) return named;
    for (const engine::Value& value : group->objects)
        if (!textOf(value.asValueMap(), "name").empty()) named.push_back(&value.asValueMap());
    return named;
}

// The side's id is the index: 0 gives "me_tower", 3 gives "fourth_tower". An id outside 0 to 3
// gives null, which the caller takes as no boxes.
const char* boxGroupOfSide(int userId) {
    static const char* const groups[] = {"me_tower", "ai_tower", "third_tower", "fourth_tower"};
    return userId >= 0 && userId < 4 ? groups[userId] : nullptr;
}

} // namespace

// --- Map file ------------------------------------------------------------------------------------------------

std::string GameLayer::getTiledMapFileName(int nMapID) {
    // The id is padded to three digits: 7 gives "tiledmap_007.tmx".
    return engine::formatString("GameLayer/tiledmaps/tiledmap_%03d.tmx", nMapID);
}

// Loads the map only for this check, so no battle layer has to exist. The reference pointer keeps
// it alive during the check, and a failed load is passed on as null for the other overload to
// report.
std::string GameLayer::whyBattleCannotEnd(int nMapID) {
    const std::string file = getTiledMapFileName(nMapID);
    engine::RefPtr<engine::TiledMap> map = engine::TiledMap::create(file);
    return whyBattleCannotEnd(map.get(), file);
}

// An empty answer means the battle can end; otherwise the text gives the first reason found: no
// map, no named tower, or no main city. One main city is enough, whichever side owns it.
std::string GameLayer::whyBattleCannotEnd(const engine::TiledMap* map, const std::string& file) {
    const std::string path = engine::FileSystem::getInstance().fullPathForFilename(file);
    if (!map) return "the battle map " + path + " cannot be read";
    const std::vector<const engine::ValueMap*> towers = namedObjects(map, "towerLayer");
    if (towers.empty()) return "the battle map " + path + " has no towers";
    for (const engine::ValueMap* tower : towers)
        if (boolOf(*tower, "isMainCity")) return "";
    return "the battle map " + path + " has no main city";
}

engine::Node* GameLayer::getMapLayer() const { return m_pMapLayer.get(); }

engine::Size GameLayer::getMapLayerSize() const { return m_pMapLayer->getContentSize(); }

// The old map leaves the layer before the pointer is replaced, otherwise both would be drawn. A
// failed load leaves the pointer null, and the readers then find no objects.
void GameLayer::loadTiledMap(const std::string& strFileName) {
    if (m_pTiledMap) m_pTiledMap->removeFromParent();
    m_pTiledMap = engine::TiledMap::create(strFileName);
    if (m_pTiledMap) m_pMapLayer->addChild(m_pTiledMap.get(), 0);
}

// Node records must be read before tower records, which copy from them. The records and the tower
// count are added to what is already there, so a second call on the same layer would count every
// tower twice.
void GameLayer::initTiledMap() {
    if (m_pTiledMap) {
        engine::Size mapSize = m_pTiledMap->getMapSize(), tileSize = m_pTiledMap->getTileSize();
        // The size is tiles times tile size: 40 by 30 tiles of 32 by 32 give 1280 by 960. Without
        // a map the layer keeps the size it had.
        m_pMapLayer->setContentSize(engine::Size(mapSize.width * tileSize.width, mapSize.height * tileSize.height));
    }
    readNodeConfigInfo();
    readTowerConfigInfo();
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo) {
        if (info.userId == 0) ++m_nInitTowerCount;
        // Each side is entered once, in the order of its first tower: towers of sides 1, 0, 1 give
        // {1, 0}.
        if (std::find(m_vecUserID.begin(), m_vecUserID.end(), info.userId) == m_vecUserID.end())
            m_vecUserID.push_back(info.userId);
    }
}

// --- Records -------------------------------------------------------------------------------------------------

void GameLayer::readNodeConfigInfo() {
    for (const engine::ValueMap* named : namedObjects(m_pTiledMap.get(), "nodeLayer")) {
        const engine::ValueMap& object = *named;
        NodeConfigInfo info;
        info.id = GameUtils::string2int(textOf(object, "strId"));
        info.orderId = GameUtils::string2int(textOf(object, "strOrderId"));
        info.position = engine::Vec2(floatOf(object, "x"), floatOf(object, "y"));
        info.connIds = idListOf(object, "strConnId");
        m_vecNodeConfigInfo.push_back(info);
    }
}

void GameLayer::readTowerConfigInfo() {
    for (const engine::ValueMap* named : namedObjects(m_pTiledMap.get(), "towerLayer")) {
        const engine::ValueMap& object = *named;
        TowerConfigInfo info;
        info.id = GameUtils::string2int(textOf(object, "strId"));
        info.userId = GameUtils::string2int(textOf(object, "strUserId"));
        info.starNum = intOf(object, "nStarNum");
        info.isMainCity = boolOf(object, "isMainCity");
        float width = floatOf(object, "width"), height = floatOf(object, "height");
        // The origin's y is the object's y plus its height: y 100 and height 50 give 150.
        info.rect = engine::Rect(floatOf(object, "x"), floatOf(object, "y") + height, width, height);
        // A tower stands on the road node with its own id and takes order, position and links from
        // it; without such a node those fields keep their defaults. The first match wins, as in
        // initMapPath, so tower and road node agree when an id occurs twice.
        auto node = std::find_if(m_vecNodeConfigInfo.begin(), m_vecNodeConfigInfo.end(),
                                 [&](const NodeConfigInfo& n) { return n.id == info.id; });
        if (node != m_vecNodeConfigInfo.end()) {
            info.orderId = node->orderId;
            info.position = node->position;
            info.connIds = node->connIds;
        }
        // Has to follow the side and the rect, since the box lookup uses both.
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
        // Uses the tower's height, not the box's: a tower 80 high and a box at y = WINDOW_HEIGHT +
        // 20 give 100.
        info.sideRect.origin.y = info.rect.size.height - WINDOW_HEIGHT + floatOf(box, "y");
    }
}

// The side's first tower in file order, as a copy; a side without towers gets a default record.
TowerConfigInfo GameLayer::getTowerConfigInfo(int userId) const {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo)
        if (info.userId == userId) return info;
    return TowerConfigInfo();
}

// --- Road nodes and the road graph ---------------------------------------------------------------------------

void GameLayer::initMapPath() {
    m_roads.resetGraph();
    for (const NodeConfigInfo& info : m_vecNodeConfigInfo) {
        // Checked before a node is made, so a repeated id never reaches the layer or the graph.
        if (m_roads.getRoadNodes().count(info.id)) {
            engine::logWarning("battle map %d: a second road node with id %d is left out", m_nMapID, info.id);
            continue;
        }
        RoadNode* node = RoadNode::create(info);
        if (!node) continue;
        node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        node->setPosition(info.position);
        node->setVisible(false);
        // The record's order id serves as the drawing order among the layer's children.
        m_pMapLayer->addChild(node, info.orderId);
        m_roads.addRoadNode(node);
    }
    // Roads need a second pass because a node may link to one that stands later in the file: node
    // 1 linking to 2 could not be joined while 2 was still missing.
    for (auto& [id, node] : m_roads.getRoadNodes()) {
        for (int link : node->getNodeConfigInfo().connIds)
            m_roads.addMapRoad(node, link);
    }
}
