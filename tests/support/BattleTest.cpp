/*
 * Builds the battles that tests play and compares their counts. A FixtureMap becomes TMX text that
 * replaces one map in a private tree of links to the build's resources, while side configurations
 * are written straight into the player's SQLite database. Such a write only marks the loaded
 * tables as stale, and the next setUser(), learnTalent() or startBattle() reads them again before
 * going on. Maps and sides therefore have to be in place before startBattle(), which creates the
 * scene and keeps the GameLayer that the lookup methods use.
 */
#include "support/BattleTest.h"

#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/LevelTipLayer/LevelTipLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/studio/NodeTreeLoader.h"
#include "support/RecordingAudioEngine.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

// Hit boxes of each side's tower art, as the map generator writes them: (x, y down, w, h) in the art's box.
const int kSideBoxes[4][4] = {{12, 18, 56, 72}, {10, 20, 60, 70}, {14, 24, 52, 64}, {10, 16, 60, 74}};
// Indexed by side like kSideBoxes, so both tables must keep the same order.
const char* const kBoxGroups[4] = {"me_tower", "ai_tower", "third_tower", "fourth_tower"};

// Links every entry of `from` into `to`, except the names given, which become real folders.
void linkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& folders) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        // A skipped name is not created here: the next call, with that folder as its `to`, makes
        // it. Each target is filled only once, because create_symlink throws when the name already
        // exists.
        if (std::find(folders.begin(), folders.end(), name) != folders.end()) continue;
        fs::create_symlink(entry.path(), to / name);
    }
}

} // namespace

// Nodes have y up but TMX counts y down, so each y is written as 720 - y: a node at y = 500 lands
// at 220. The 18 rows of 40 units give that 720. Object ids run on through all the groups, so none
// repeats within the map.
std::string FixtureMap::text() const {
    std::string t = engine::formatString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"%d\" height=\"18\" tilewidth=\"40\" tileheight=\"40\" infinite=\"0\">\n",
        width / 40);
    int objectId = 1;
    t += " <objectgroup id=\"1\" name=\"nodeLayer\">\n";
    for (const Node& n : nodes) {
        t += engine::formatString(
            "  <object id=\"%d\" name=\"node_%d\" x=\"%g\" y=\"%g\"><properties>"
            "<property name=\"strConnId\" value=\"%s\"/><property name=\"strId\" value=\"%d\"/>"
            "<property name=\"strOrderId\" value=\"%d\"/></properties><point/></object>\n",
            objectId++, n.id, n.x, 720 - n.y, n.links.c_str(), n.id, n.order ? n.order : 10 + n.id);
    }
    t += " </objectgroup>\n <objectgroup id=\"2\" name=\"towerLayer\">\n";
    // A tower takes its place from the node with the same id: for a node at (160, 360) the object
    // gets x = 120 and y = 400, its 80 units of width centred on the node. A tower without a
    // matching node is placed as if its node were at (0, 0).
    for (const Tower& tw : towers) {
        const Node* at = nullptr;
        for (const Node& n : nodes)
            if (n.id == tw.id) at = &n;
        const float x = at ? at->x : 0, y = at ? at->y : 0;
        t += engine::formatString(
            "  <object id=\"%d\" name=\"tower_%d\" x=\"%g\" y=\"%g\" width=\"80\" height=\"100\">"
            "<properties><property name=\"isMainCity\" value=\"%d\"/>"
            "<property name=\"nStarNum\" value=\"%d\"/><property name=\"strId\" value=\"%d\"/>"
            "<property name=\"strUserId\" value=\"%d\"/></properties></object>\n",
            objectId++, tw.id, x - 40, 720 - y + 40, tw.mainCity ? 1 : 0, tw.stars, tw.id, tw.side);
    }
    t += " </objectgroup>\n";
    for (int side = 0; side < 4; ++side) {
        const int* b = kSideBoxes[side];
        // Groups 1 and 2 are taken by the nodes and towers, so the sides' box groups get ids 3 to
        // 6.
        t += engine::formatString(
            " <objectgroup id=\"%d\" name=\"%s\">\n  <object id=\"%d\" name=\"box\" x=\"%d\" "
            "y=\"%d\" width=\"%d\" height=\"%d\"/>\n </objectgroup>\n",
            3 + side, kBoxGroups[side], objectId++, b[0], b[1], b[2], b[3]);
    }
    return t + "</map>\n";
}

// For sides {0, 1, 0} the links are "2", "1|3" and "2", and towers 1 and 2 become main cities;
// tower 3 does not, as side 0 already has one. A side outside 0 to 3 never gets a main city.
FixtureMap FixtureMap::line(const std::vector<int>& sides, float gap) {
    FixtureMap map;
    std::vector<bool> hasMain(4, false);
    for (size_t i = 0; i < sides.size(); ++i) {
        const int id = int(i) + 1;
        std::string links;
        if (i > 0) links += std::to_string(id - 1);
        if (i + 1 < sides.size()) links += (links.empty() ? "" : "|") + std::to_string(id + 1);
        map.nodes.push_back({id, 160 + gap * float(i), 360, links});
        const int side = sides[i];
        const bool main = side >= 0 && side < 4 && !hasMain[side];
        if (main) hasMain[side] = true;
        map.towers.push_back({id, side, 1, main});
    }
    // Keeps the width a multiple of 40, since text() divides it into whole tiles. Five towers 300
    // apart need 1520, which gives 1560; four need 1220, which gives 1240 and is raised to the
    // minimum of 1280.
    map.width = std::max(1280, int(160 * 2 + gap * float(sides.size() - 1)) / 40 * 40 + 40);
    return map;
}

// The tree is built on the first call only; a second build would stop at links that already exist.
GameServices::Settings BattleTest::services() {
    if (resources.empty()) overlayResources();
    return {resources, dir.file("data"), {}};
}

void BattleTest::SetUp() {
    GameTest::SetUp();
    // A fatal assertion in the base only returns from the base's own SetUp, so it has to be
    // checked before going on.
    if (HasFatalFailure()) return;
    GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
    audio = engine::RecordingAudioEngine::install();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
    GameSoundManager::getInstance()->registerGameSounds();
}

void BattleTest::TearDown() {
    m_battle = nullptr;
    GameTest::TearDown();
}

// The match is on the start of the recorded call, and the space after ".mp3" closes the file name;
// whatever follows it in the record is ignored.
int BattleTest::played(const std::string& name) const {
    const std::string line = "playEffect Sound/" + name + ".mp3 ";
    int count = 0;
    for (const std::string& call : audio->calls)
        count += call.rfind(line, 0) == 0;
    return count;
}

// Only the folders on the way to the maps are real; everything else is a link. Replacing an entry
// in tiledmaps thus changes the test's directory and not the build's.
void BattleTest::overlayResources() {
    resources = dir.file("resources/");
    const fs::path build(OSTROVEL_RESOURCES_DIR);
    linkEntries(build, resources, {"GameLayer"});
    linkEntries(build / "GameLayer", fs::path(resources) / "GameLayer", {"tiledmaps"});
    linkEntries(build / "GameLayer" / "tiledmaps", fs::path(resources) / "GameLayer" / "tiledmaps", {});
}

void BattleTest::installMap(int mapId, const FixtureMap& map) {
    const fs::path path = fs::path(resources) / GameLayer::getTiledMapFileName(mapId);
    // Removes the link itself, not its target. Without this the stream would follow the link and
    // overwrite the build's own map.
    fs::remove(path);
    std::ofstream(path) << map.text();
}

void BattleTest::setSide(int mapId, int side, int towerLevel, int soldierInitial, int soldierTotal, float recruit,
                         float dispatch, int soldierAttack, int soldierBlood, float soldierSpeed, int heroID) {
    // Rows the shipped database lacks cannot be made through the record setter, which refuses absent keys.
    SQLite::Database db(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db", SQLite::OPEN_READWRITE);
    db.exec("PRAGMA synchronous = OFF;"); // a test's own file: no need to wait for the disk
    // exec() returns the number of changed rows, which shows whether the map has a row for this
    // side. The speeds are written with two decimals, so finer values are rounded.
    const int rows = db.exec(engine::formatString(
        "UPDATE MapConfig SET towerID = 1, towerLevel = %d, soldierInitial = %d, soldierTotal = %d, "
        "soldierRecruitSpeed = %.2f, soldierDispatchSpeed = %.2f, soldierID = 100, soldierLevel = 1, soldierBlood = "
        "%d, "
        "soldierAttack = %d, soldierSpeed = %.2f, heroID = %d, heroLevel = 1, heroSpeed = 80, heroBlood = 100, "
        "heroBloodBackSpeed = 0.5, heroBloodBackWaitTime = 3, heroReliveWaitTime = 10, heroAttackValue = 5, "
        "heroAttackWaitTime = 1 WHERE mapID = %d AND userID = %d;",
        towerLevel, soldierInitial, soldierTotal, recruit, dispatch, soldierBlood, soldierAttack, soldierSpeed, heroID,
        mapId, side));
    ASSERT_EQ(rows, 1) << "map " << mapId << " has no configuration row for side " << side;
    m_reload = true;
}

void BattleTest::setUser(const std::string& column, int value) {
    // Pending side changes are loaded first, so the value is set on the manager the battle will
    // use and not on one about to be released.
    reloadIfChanged();
    GameDataBaseManager::getInstance()->setUserInfo(0, column, value);
}

// Releasing the instance makes getInstance() build a new one that reads the changed database.
// Pointers to the manager taken earlier must be fetched again afterwards.
void BattleTest::reloadIfChanged() {
    if (!m_reload) return;
    m_reload = false;
    GameDataBaseManager::releaseInstance();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
}

void BattleTest::learnTalent(int talentID, int value) {
    reloadIfChanged();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setTalentBaseInfo(talentID, "talentValue", value);
    data->setTalentBaseInfo(talentID, "learnState", 1);
}

GameLayer* BattleTest::startBattle(int mapId, bool holdAtBanner) {
    reloadIfChanged();
    if (mapId >= 0) setUser("currMapID", mapId);
    engine::Scene* scene = GameLayer::createScene();
    director().runWithScene(scene);
    step();
    m_battle = scene->getChildrenCount() ? dynamic_cast<GameLayer*>(scene->getChildren().at(0)) : nullptr;
    if (m_battle && !holdAtBanner) {
        if (auto* banner = dynamic_cast<LevelTipLayer*>(m_battle->getChildByTag(GameLayer::kLevelTipLayerTag))) {
            // The callback receives the banner, so it runs before the removal, which may destroy
            // it.
            m_battle->callbackLevelTipLayer(banner);
            banner->removeFromParentAndCleanup(true);
        }
    }
    return m_battle;
}

Tower* BattleTest::tower(int side, int id) const { return m_battle ? m_battle->getTower(side, id) : nullptr; }

// Needs a running battle. An id the map lacks gives a default Vec2, not a failure.
engine::Vec2 BattleTest::nodePosition(int nodeId) const {
    for (const NodeConfigInfo& node : m_battle->getNodeConfigInfos())
        if (node.id == nodeId) return node.position;
    return engine::Vec2();
}

void BattleTest::run(float seconds) {
    // Sixty frames make a second, rounded to the nearest frame: 0.25 s is 15 frames, 0.99 s is 59.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    step(frames);
}

// Compares in two passes: first each active tower's own counts and badge with the battle's tables,
// then each side's total on the way with its walking soldiers. An active tower must have an entry
// in those tables, as at() throws otherwise.
std::string countsDisagreement(const GameLayer& b) {
    for (const auto& [side, towers] : b.getTowers()) {
        for (const auto& [id, t] : towers) {
            if (!t->isActive()) continue;
            const int idle = b.getIdleSoldierCounts().at(side).at(id);
            const int moving = b.getMoveSoldierCounts().at(side).at(id);
            if (t->getCurrIdleSoldierCount() != idle || t->getCurrMoveSoldierCount() != moving)
                return "tower " + std::to_string(id) + " of side " + std::to_string(side) + " holds idle " +
                       std::to_string(t->getCurrIdleSoldierCount()) + ", moving " +
                       std::to_string(t->getCurrMoveSoldierCount()) + "; the battle counts " + std::to_string(idle) +
                       " and " + std::to_string(moving);
            const TowerSoldierNum* badge = b.getTowerSoldierNums().at(id);
            // Badges are kept by tower id alone, while towers are kept by side and id, so a badge
            // is compared only with the tower of the side it currently shows.
            if (badge->getUserID() == side && badge->getCurrentSoldierCount() != idle)
                return "the badge of tower " + std::to_string(id) + " shows another garrison";
        }
    }
    // The set drops repeated user ids, so each side is checked once.
    const std::set<int> sides(b.getUserIDs().begin(), b.getUserIDs().end());
    for (int side : sides) {
        int counted = 0, walking = 0;
        // A side missing from either table counts as zero there. Tower counts of 3 and 2 need
        // exactly five soldiers of that side on the way.
        if (b.getMoveSoldierCounts().count(side))
            for (const auto& [id, n] : b.getMoveSoldierCounts().at(side))
                counted += n;
        if (b.getSoldiers().count(side))
            for (const auto& [id, s] : b.getSoldiers().at(side))
                walking += s->isOnTheWay();
        if (counted != walking)
            return "side " + std::to_string(side) + " counts " + std::to_string(counted) + " on the way, but " +
                   std::to_string(walking) + " soldiers walk";
    }
    return "";
}

} // namespace testing_support
