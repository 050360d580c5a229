// The Map table: eight integer columns and seven list columns of comma-separated integers.
#include "Data/DataTable.h"
#include "Data/GameDataBaseManager.h"
#include "Data/TableLayouts.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"

#include <vector>

namespace {
// The list columns in table order; their index is the index into a row's stored list texts.
enum ListColumn { RewardID, RewardCount, RewardMinRate, RewardMaxRate, PropTime, PropMinRate, PropMaxRate, ListCount };
// The order must match ListColumn: the same index picks the column name here, the text in
// m_mapListTexts and the element of listTextsOf.
const char* const kListColumns[ListCount] = {"rewardID", "rewardCount", "rewardMinRate", "rewardMaxRate",
                                             "propTime", "propMinRate", "propMaxRate"};

// Returns -1 for a column that is not a list, which the setters use to tell the two kinds apart.
// The match is exact, including case.
int listColumnIndex(const std::string& name) {
    for (int i = 0; i < ListCount; ++i) {
        if (name == kListColumns[i]) return i;
    }
    return -1;
}

std::vector<int> splitList(const std::string& text) {
    std::vector<int> values;
    GameUtils::splitToString(text.c_str(), values, ",");
    return values;
}

// Values come out in ascending position, but the positions themselves are not written. Entries at
// 0 and 2 holding 5 and 9 give "5,9", which parses back to positions 0 and 1. An empty list gives
// an empty text.
template <class Entry> std::string joinList(const std::map<int, Entry>& list, int Entry::*field) {
    std::string text;
    for (const auto& [position, entry] : list)
        text += (text.empty() ? "" : ",") + GameUtils::int2string(entry.*field);
    return text;
}

// The seven list texts of a record, in table order.
std::array<std::string, ListCount> listTextsOf(const MapBaseInfo& map) {
    // The rewards list feeds the first four texts, propTimes the fifth and propRates the last two,
    // following ListColumn. Swapping two lines would store values under the wrong column without
    // any error.
    return {joinList(map.rewards, &MapRewardInfo::rewardID),
            joinList(map.rewards, &MapRewardInfo::rewardCount),
            joinList(map.rewards, &MapRewardInfo::rewardMinRate),
            joinList(map.rewards, &MapRewardInfo::rewardMaxRate),
            joinList(map.propTimes, &MapPropAttackTime::propTime),
            joinList(map.propRates, &MapPropAttackRate::propMinRate),
            joinList(map.propRates, &MapPropAttackRate::propMaxRate)};
}

// The message is passed as an argument and not as the format, so a percent sign in it is printed
// as it is.
void emit(const std::string& message) { engine::logDebug("%s", message.c_str()); }

void emitAbsentMap(int mapID) { engine::logDebug("Error: This is not exist 'mapID=%d' in the Map table", mapID); }

void emitStringType(const std::string& column) {
    engine::logDebug("Error: The type of the field \"%s\" in the Map table is \"string\"", column.c_str());
}
} // namespace

// Entry k of one list of the row in `slot` takes the k-th value; entries beyond the values stay as they are.
#define GAME_DATA_MAP_PARSER(Name, List, Field)                                                                        \
    void GameDataBaseManager::parse##Name(int slot, const std::string& text) {                                         \
        if (slot < 0 || slot >= MapInfo::kCapacity) return;                                                            \
        std::vector<int> values = splitList(text);                                                                     \
        auto& list = m_mapInfo.items[slot].List;                                                                       \
        for (size_t k = 0; k < values.size(); ++k)                                                                     \
            list[static_cast<int>(k)].Field = values[k];                                                               \
    }
// Parsers that share a list fill different fields of the same entries. A rewardID text of "3,8"
// creates rewards[0] and rewards[1] with those IDs, and a rewardCount text of "1,2" then adds the
// counts to the same two. Indexing the map creates whatever entry is not there yet.
GAME_DATA_MAP_PARSER(RewardID, rewards, rewardID)
GAME_DATA_MAP_PARSER(RewardCount, rewards, rewardCount)
GAME_DATA_MAP_PARSER(RewardMinRate, rewards, rewardMinRate)
GAME_DATA_MAP_PARSER(RewardMaxRate, rewards, rewardMaxRate)
GAME_DATA_MAP_PARSER(PropTime, propTimes, propTime)
GAME_DATA_MAP_PARSER(PropMinRate, propRates, propMinRate)
GAME_DATA_MAP_PARSER(PropMaxRate, propRates, propMaxRate)
#undef GAME_DATA_MAP_PARSER

void GameDataBaseManager::rebuildMapLists(int slot) {
    // The slot is used here without a range check, so callers must pass one below
    // MapInfo::kCapacity.
    MapBaseInfo& map = m_mapInfo.items[slot];
    // The parsers only add or overwrite entries, so without clearing, values of the previous texts
    // would remain behind shorter new ones.
    map.rewards.clear();
    map.propTimes.clear();
    map.propRates.clear();
    const auto& texts = m_mapListTexts[slot];
    // Texts of unequal length are accepted: with four IDs and two counts, rewards gets four
    // entries, and the last two keep the default rewardCount.
    parseRewardID(slot, texts[RewardID]);
    parseRewardCount(slot, texts[RewardCount]);
    parseRewardMinRate(slot, texts[RewardMinRate]);
    parseRewardMaxRate(slot, texts[RewardMaxRate]);
    parsePropMinRate(slot, texts[PropMinRate]);
    parsePropMaxRate(slot, texts[PropMaxRate]);
    parsePropTime(slot, texts[PropTime]);
}

// Searches the loaded rows only, up to count, and returns the first match or -1. Slots are
// positions in load order and not map IDs, so a slot should not be kept across a reload.
int GameDataBaseManager::mapSlot(int mapID) const {
    for (int i = 0; i < m_mapInfo.count; ++i) {
        if (m_mapInfo.items[i].mapID == mapID) return i;
    }
    return -1;
}

void GameDataBaseManager::initMapInfo() {
    const auto& layout = TableLayouts::map();
    auto table = DataTable<MapBaseInfo, MapInfo>(layout, m_mapInfo, m_dataBase);
    // Both the records and their texts are emptied first, so every early return below leaves an
    // empty table and not the rows of an earlier load.
    m_mapInfo = MapInfo();
    m_mapListTexts = {};
    if (!m_dataBase.tableExists("Map")) {
        emit("Error: the table Map is missing from the game database; it loads empty");
        return;
    }
    auto query = m_dataBase.prepare(layout.selectSql);
    if (!query) return noteLoad(false);
    try {
        // Column positions are looked up once by name, before the rows are read. A list column
        // absent from the result makes getColumnIndex throw, which ends in the catch below with an
        // empty table.
        std::vector<int> indexes = table.columnIndexes(*query);
        std::vector<int> listIndexes;
        for (const char* column : kListColumns)
            listIndexes.push_back(query->getColumnIndex(column));
        int ignored = 0;
        std::vector<int> tooManyStars;
        while (query->executeStep()) {
            // Rows beyond the capacity are still stepped through, so that the message after the
            // loop can give their number.
            if (m_mapInfo.count >= MapInfo::kCapacity) {
                ++ignored;
                continue;
            }
            // The row being read goes into the slot just past the counted ones, and count rises
            // only when it is complete. The parsers check the slot against the capacity and not
            // against count, so they accept it.
            int slot = m_mapInfo.count;
            table.readRow(*query, indexes, m_mapInfo.items[slot]);
            for (int i = 0; i < ListCount; ++i)
                m_mapListTexts[slot][i] = query->getColumn(listIndexes[i]).getString();
            rebuildMapLists(slot);
            // Only the slot is noted here; the correction waits until the reading is over.
            if (m_mapInfo.items[slot].mapStar > MapBaseInfo::kMostStars) tooManyStars.push_back(slot);
            ++m_mapInfo.count;
        }
        // This drops the statement itself and does not merely rewind it, so the read on Map is
        // finished before the star corrections write to the same table.
        query.reset();
        // A best-star record above three (a map that once paid for more stars than a win can earn) counts as
        // three, and is stored so.
        for (int slot : tooManyStars)
            table.setFieldOf(m_mapInfo.items[slot], "mapStar", MapBaseInfo::kMostStars);
        if (ignored > 0) {
            emit("Error: the Map table holds " + std::to_string(ignored) + " rows more than its capacity of " +
                 std::to_string(MapInfo::kCapacity) + "; they are ignored");
        }
    } catch (const std::exception& e) {
        // A failure halfway also discards the rows already read: the table is loaded either to the
        // end or not at all, and the failed load is noted.
        m_dataBase.reportFailure(layout.selectSql, e);
        m_mapInfo = MapInfo();
        m_mapListTexts = {};
        noteLoad(false);
    }
}

// Returns a copy, so changes to it reach neither memory nor database until it is passed to
// setMapBaseInfo. An unknown ID yields a default record.
MapBaseInfo GameDataBaseManager::getMapBaseInfo(int mapID) {
    int slot = mapSlot(mapID);
    return slot < 0 ? MapBaseInfo() : m_mapInfo.items[slot];
}

void GameDataBaseManager::setMapBaseInfo(const MapBaseInfo& record) {
    int slot = mapSlot(record.mapID);
    // Only a loaded map can be replaced; a record with an unknown mapID is reported and not
    // inserted.
    if (slot < 0) return emitAbsentMap(record.mapID);
    MapBaseInfo next = record;
    // The texts are taken before the record is moved into its slot, and serve both the SQL and the
    // rebuild at the end.
    auto texts = listTextsOf(next);
    std::string sql =
        "REPLACE INTO Map (mapID, mapModule, mapStatus, mapStar, rewardCoin0, rewardCoin1, rewardCoin2, "
        "rewardCoin3, rewardID, rewardCount, rewardMinRate, rewardMaxRate, propTime, propMinRate, "
        "propMaxRate) VALUES (";
    // The values must follow the order of the column list above. REPLACE writes a complete row, so
    // a column left out would fall back to its default and lose its stored value.
    for (int value : {next.mapID, next.mapModule, next.mapStatus, next.mapStar, next.rewardCoin0, next.rewardCoin1,
                      next.rewardCoin2, next.rewardCoin3}) {
        sql += GameUtils::int2string(value) + ", ";
    }
    // Each integer above already ends with a comma, so the first text gets none in front.
    for (int i = 0; i < ListCount; ++i)
        sql += (i ? ", " : "") + GameDatabase::textLiteral(texts[i]);
    sql += ");";
    // The database is written first. If that fails, the record and the texts in memory stay as
    // they were and still agree with it.
    if (!m_dataBase.execute(sql)) return;
    m_mapInfo.items[slot] = std::move(next);
    m_mapListTexts[slot] = texts;
    // Rebuilding from the texts renumbers the positions from 0, so a record passed in with gaps
    // looks in memory just as it will after the next load.
    rebuildMapLists(slot);
}

void GameDataBaseManager::setMapBaseInfo(int mapID, const std::string& column, int value) {
    int slot = mapSlot(mapID);
    if (slot < 0) return emitAbsentMap(mapID);
    // A list column is refused before anything is written, since a single number would replace the
    // whole comma-separated text while the parsed lists kept the old values.
    if (listColumnIndex(column) >= 0) return emitStringType(column);
    DataTable<MapBaseInfo, MapInfo>(TableLayouts::map(), m_mapInfo, m_dataBase)
        .setFieldOf(m_mapInfo.items[slot], column, value);
}

void GameDataBaseManager::setMapBaseInfo(int mapID, const std::string& column, float value) {
    int slot = mapSlot(mapID);
    if (slot < 0) return emitAbsentMap(mapID);
    // The same two refusals as for an int, in the same order: an unknown map first, then a list
    // column.
    if (listColumnIndex(column) >= 0) return emitStringType(column);
    DataTable<MapBaseInfo, MapInfo>(TableLayouts::map(), m_mapInfo, m_dataBase)
        .setFieldOf(m_mapInfo.items[slot], column, value);
}

// A new list text replaces the column's text; the row's lists are parsed again from all seven texts, so that
// memory holds what the next start loads (a shorter text drops the entries it no longer has).
void GameDataBaseManager::setMapBaseInfo(int mapID, const std::string& column, const std::string& value) {
    int slot = mapSlot(mapID);
    if (slot < 0) return emitAbsentMap(mapID);
    int list = listColumnIndex(column);
    // Columns outside the seven lists have no stored text to keep in step, so the generic field
    // setter handles them alone.
    if (list < 0) {
        DataTable<MapBaseInfo, MapInfo>(TableLayouts::map(), m_mapInfo, m_dataBase)
            .setFieldOf(m_mapInfo.items[slot], column, value);
        return;
    }
    setMapList(slot, list, value);
}

// Expects a slot from mapSlot and an index from listColumnIndex, both already checked for -1,
// because neither is tested here. The column name comes from kListColumns, and the UPDATE leaves
// the row's other columns untouched.
void GameDataBaseManager::setMapList(int slot, int listColumn, const std::string& text) {
    std::string sql = "UPDATE Map SET " + std::string(kListColumns[listColumn]) + " = " +
                      GameDatabase::textLiteral(text) +
                      " WHERE mapID = " + GameUtils::int2string(m_mapInfo.items[slot].mapID) + ";";
    if (!m_dataBase.execute(sql)) return;
    // The text changes only after the database accepted it, and before the rebuild, which reads
    // it. For a rewardCount of "4,5,6" cut to "4", the rebuild leaves entries 1 and 2 only if
    // another reward column still has values for them.
    m_mapListTexts[slot][listColumn] = text;
    rebuildMapLists(slot);
}
