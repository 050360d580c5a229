// The Map table's list columns: parsing on load, the setters, and memory staying equal to what a restart loads.
#include "DataTestSupport.h"

using namespace data_test;

namespace {
// Checks how the comma-separated columns of the Map table turn into records and back. The fixture
// builds a player database from the shipped content, and its helper edits map 3 in the file and
// loads it through a new manager. Small renderers flatten the parsed lists to text so that a whole
// record compares in one line. The setter tests then change a record in memory, drop the manager
// and load again, expecting both to render alike.
class MapTableTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        installShipped();
        buildFromContent(playerDatabase(), {});
        GameDataManager::getInstance()->setVersionCode(153051);
    }
    // Writes list texts of map 3 straight into the file and loads the table again.
    MapBaseInfo loadMap3With(const std::string& assignments) {
        // The manager is dropped before the file is edited, so the getInstance below builds a new
        // one and initMapInfo reads the edited row instead of records already in memory.
        GameDataBaseManager::releaseInstance();
        // The database object is a temporary, so its connection is closed at the end of this
        // statement, before the manager loads the table.
        SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE)
            .exec("UPDATE Map SET " + assignments + " WHERE mapID = 3;");
        auto* manager = GameDataBaseManager::getInstance();
        manager->initMapInfo();
        return manager->getMapBaseInfo(3);
    }
};

std::string rewards(const MapBaseInfo& map) {
    std::string out;
    // Each entry renders as index:id/count/minRate/maxRate, so 1:2/3/41/80 is the second reward,
    // id 2, three pieces, rates 41 to 80.
    for (const auto& [k, r] : map.rewards) {
        out += (out.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(r.rewardID) + "/" +
               std::to_string(r.rewardCount) + "/" + std::to_string(r.rewardMinRate) + "/" +
               std::to_string(r.rewardMaxRate);
    }
    return out;
}
std::string times(const MapBaseInfo& map) {
    std::string out;
    for (const auto& [k, t] : map.propTimes)
        out += (out.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(t.propTime);
    return out;
}
std::string rates(const MapBaseInfo& map) {
    std::string out;
    for (const auto& [k, r] : map.propRates) {
        out += (out.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(r.propMinRate) + "-" +
               std::to_string(r.propMaxRate);
    }
    return out;
}
} // namespace

TEST_F(MapTableTest, ListColumnsParseAsTheGameExpects) {
    struct Case {
        std::string assignments;
        std::string rewards, times, rates;
    };
    // The longest list decides how many entries there are, and shorter ones are filled with 0:
    // three ids with two counts give a third reward of 5/0/81/100. In the second case the gap in
    // '5,,7', the NULL column, the end of '9,' and the x all read as 0, while ' 13' still reads as
    // 13. An empty propTime gives one entry of 0, not an empty list.
    const Case cases[] = {
        {"rewardID='1,2,5', rewardCount='1,3', rewardMinRate='1,41,81', rewardMaxRate='40,80,100', propTime='',"
         "propMinRate='1,31,61,91', propMaxRate='30,60,90,100'",
         "0:1/1/1/40 1:2/3/41/80 2:5/0/81/100", "0:0", "0:1-30 1:31-60 2:61-90 3:91-100"},
        {"rewardID='5,,7', rewardCount='12, 13', rewardMinRate=NULL, rewardMaxRate='9,', propTime='30,x,60',"
         "propMinRate='1', propMaxRate='100'",
         "0:5/12/0/9 1:0/13/0/0 2:7/0/0/0", "0:30 1:0 2:60", "0:1-100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignments);
        MapBaseInfo map = loadMap3With(c.assignments);
        EXPECT_EQ(rewards(map), c.rewards);
        EXPECT_EQ(times(map), c.times);
        EXPECT_EQ(rates(map), c.rates);
        EXPECT_EQ(map.propTimes.at(0).propStatus, 0);
    }
}

TEST_F(MapTableTest, SettersRefuseWrongTypesAndKeepMemoryEqualToTheFile) {
    auto* manager = loadAll();
    DebugCapture debug;
    // In order: an int and a float for text columns, a float and a string for an int column, the
    // key column itself, and then well-typed values for a map that has no row.
    manager->setMapBaseInfo(3, "rewardID", 2);
    manager->setMapBaseInfo(3, "propTime", 2.0f);
    manager->setMapBaseInfo(3, "mapStar", 2.0f);
    manager->setMapBaseInfo(3, "mapStar", std::string("2"));
    manager->setMapBaseInfo(3, "mapID", 4);
    manager->setMapBaseInfo(45, "mapStar", 1);
    manager->setMapBaseInfo(45, "propTime", std::string("1"));
    // The whole log is compared, and executed statements are logged too, so this also shows that
    // none of the refused calls ran an UPDATE.
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                                 "Error: The type of the field \"rewardID\" in the Map table is \"string\"",
                                 "Error: The type of the field \"propTime\" in the Map table is \"string\"",
                                 "Error: The type of the field \"mapStar\" in the Map table is \"int\"",
                                 "Error: The type of the field \"mapStar\" in the Map table is \"int\"",
                                 "Error: This is not exist 'mapID' in the Map table",
                                 "Error: This is not exist 'mapID=45' in the Map table",
                                 "Error: This is not exist 'mapID=45' in the Map table",
                             }));

    // A shorter reward list drops the entries it no longer has, as the next start would.
    debug.clear();
    manager->setMapBaseInfo(3, "rewardID", std::string("4,5"));
    // The apostrophe must survive being put into an SQL statement. As a number, '25 with its
    // leading quote reads as 0, which gives 0:15 1:0.
    manager->setMapBaseInfo(3, "propTime", std::string("15,'25"));
    EXPECT_EQ(debug.lines().front(), "UPDATE Map SET rewardID = '4,5' WHERE mapID = 3;");
    MapBaseInfo inMemory = manager->getMapBaseInfo(3);
    EXPECT_EQ(inMemory.rewards.size(), 6u) << "the other reward columns still have six entries";
    EXPECT_EQ(inMemory.rewards.at(1).rewardID, 5);
    EXPECT_EQ(inMemory.rewards.at(2).rewardID, 0);
    EXPECT_EQ(times(inMemory), "0:15 1:0");
    GameDataBaseManager::releaseInstance();
    auto* reloaded = GameDataBaseManager::getInstance();
    reloaded->initMapInfo();
    EXPECT_EQ(renderMap(reloaded->getMapBaseInfo(3)), renderMap(inMemory));
}

TEST_F(MapTableTest, RecordSetterWritesTheListsAndTheNextStartLoadsTheSameRecord) {
    auto* manager = loadAll();
    MapBaseInfo map = manager->getMapBaseInfo(10);
    map.mapStar = 2;
    // Dropping key 5 leaves keys 0 to 4, so each of the four reward lists in the statement below
    // has five values.
    map.rewards.erase(5);
    map.rewards[1].rewardCount = 9;
    // The status 1 of the first entry does not appear in the statement, as propTime stores the
    // times alone: '33,66'.
    map.propTimes = {{0, {33, 1}}, {1, {66, 0}}};
    DebugCapture debug;
    manager->setMapBaseInfo(map);
    EXPECT_TRUE(
        debug.has("REPLACE INTO Map (mapID, mapModule, mapStatus, mapStar, rewardCoin0, rewardCoin1, "
                  "rewardCoin2, rewardCoin3, rewardID, rewardCount, rewardMinRate, rewardMaxRate, propTime, "
                  "propMinRate, propMaxRate) VALUES (10, 0, 0, 2, 108, 162, 216, 270, '1,2,3,4,5', "
                  "'1,9,1,1,100', '1,16,31,41,51', '15,30,40,50,85', '33,66', '1,61', '60,100');"));
    MapBaseInfo inMemory = manager->getMapBaseInfo(10);
    GameDataBaseManager::releaseInstance();
    auto* reloaded = GameDataBaseManager::getInstance();
    reloaded->initMapInfo();
    EXPECT_EQ(renderMap(reloaded->getMapBaseInfo(10)), renderMap(inMemory));
    EXPECT_EQ(reloaded->getMapBaseInfo(10).rewards.size(), 5u);

    debug.clear();
    // REPLACE would insert a row for an unknown id, so the setter has to refuse map 50 before any
    // statement runs. The error being the only logged line shows that it does.
    MapBaseInfo absent;
    absent.mapID = 50;
    reloaded->setMapBaseInfo(absent);
    EXPECT_EQ(debug.lines(), std::vector<std::string>{"Error: This is not exist 'mapID=50' in the Map table"});
}

// A best-star record above three, left by maps that once paid for more stars than a win can earn, loads as three
// and is stored back as three; the records within 0..3 load as they are.
TEST_F(MapTableTest, ABestStarRecordAboveThreeLoadsAndIsStoredAsThree) {
    for (const auto& [stored, loaded] : std::vector<std::pair<int, int>>{{4, 3}, {7, 3}, {3, 3}, {2, 2}, {0, 0}}) {
        EXPECT_EQ(loadMap3With("mapStar = " + std::to_string(stored)).mapStar, loaded) << stored;
        // Read from the file straight after the load with no setter called, so loading itself
        // writes the lowered value back.
        EXPECT_EQ(queryInt("SELECT mapStar FROM Map WHERE mapID = 3"), loaded) << stored;
        // Map 2 has no stars, so a correction that reached beyond the rows above three would show
        // here.
        EXPECT_EQ(queryInt("SELECT mapStar FROM Map WHERE mapID = 2"), 0) << "the other rows are left alone";
    }
}
