#include "Main/GameLayer/GameLayer.h"

#include "engine/base/Log.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

// The shipped database and the battle maps describe one campaign: the non-player sides that start with towers
// on a map are exactly the sides that have a MapConfig row for it, and a side whose row fields a hero has a
// main city on the map for the hero to stand at.
TEST(MapConfigAgreement, EveryMapsSidesMatchItsConfigurationRowsBothWays) {
    SQLite::Database db(std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db", SQLite::OPEN_READONLY);
    std::map<int, std::map<int, int>> rows; // map id -> side -> hero id
    SQLite::Statement query(db, "SELECT mapID, userID, heroID FROM MapConfig");
    while (query.executeStep())
        rows[query.getColumn(0).getInt()][query.getColumn(1).getInt()] = query.getColumn(2).getInt();

    for (int mapId = 0; mapId < 45; ++mapId) {
        GameLayer layer;
        layer.loadTiledMap(std::string(OSTROVEL_RESOURCES_DIR) + "/" + GameLayer::getTiledMapFileName(mapId));
        layer.initTiledMap();
        ASSERT_NE(layer.getTiledMap(), nullptr) << mapId;
        std::set<int> onMap;
        for (int side : layer.getUserIDs())
            if (side != 0) onMap.insert(side);
        std::set<int> inDatabase;
        for (const auto& [side, hero] : rows[mapId])
            inDatabase.insert(side);
        EXPECT_EQ(onMap, inDatabase) << "map " << mapId << ": sides with towers vs. MapConfig rows";

        for (const auto& [side, hero] : rows[mapId]) {
            if (hero <= 0) continue;
            bool mainCity = false;
            for (const TowerConfigInfo& tower : layer.getTowerConfigInfos())
                mainCity = mainCity || (tower.userId == side && tower.isMainCity);
            EXPECT_TRUE(mainCity) << "map " << mapId << ": side " << side << " fields hero " << hero
                                  << " but has no main city";
        }
    }
    rows.erase(rows.lower_bound(0), rows.lower_bound(45));
    EXPECT_TRUE(rows.empty()) << "MapConfig rows for maps that do not exist, e.g. map " << rows.begin()->first;
}
