// The upgrade of an older game database to the current content version. The shipped database, checked as a new
// game checks it, is attached read-only where it lies as SourceDB, and every step above the stored version runs in
// one change (GameDataChange) with the new version and the tutorial flags: all of it is stored or none, and a
// failure leaves the player's file, the stored version and the flags as they were, the game going on with the old
// content.
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"

#include "Data/HostVersionCode.h"
#include "Data/UpgradeSchema.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <string>
#include <vector>

namespace {
constexpr std::array<int, 5> kVersions = {103038, 113051, 123051, 133051, 153051};

// An SQLite URI that opens a file read-only: the path with every character beyond the plain ones escaped.
std::string readOnlyUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?mode=ro";
}

// Copies some list columns of map N from SourceDB.Map; the texts go in as bound values.
bool copyMapColumns(GameDatabase& db, int mapID, const std::vector<std::string>& columns, const char* whereClause) {
    std::string list;
    std::string assignments;
    for (const auto& column : columns) {
        list += (list.empty() ? "" : ", ") + column;
        assignments += (assignments.empty() ? "" : ", ") + column + "=?";
    }
    std::string id = GameUtils::int2string(mapID);
    auto query = db.prepare("select " + list + " from SourceDB.Map where " + whereClause + id + ";");
    if (!query) return false;
    try {
        if (!query->executeStep()) return true; // a map the shipped database lacks stays as it is
        std::string sql = "update Map set " + assignments + " where mapID=" + id + ";";
        auto update = db.prepare(sql);
        if (!update) return false;
        for (size_t i = 0; i < columns.size(); ++i)
            update->bind(static_cast<int>(i) + 1, query->getColumn(i).getString());
        update->exec();
        return true;
    } catch (const std::exception& e) {
        db.reportFailure("copy of map " + id, e);
        return false;
    }
}

// Copies the two intervals of one side-1 MapConfig row, written with two decimals.
bool copyMapConfigSpeeds(GameDatabase& db, const std::string& queryText, const std::string& rowCondition) {
    auto query = db.prepare(queryText);
    if (!query) return false;
    try {
        if (!query->executeStep()) return true;
        float recruit = static_cast<float>(query->getColumn(0).getDouble());
        float dispatch = static_cast<float>(query->getColumn(1).getDouble());
        return db.execute("update MapConfig set soldierRecruitSpeed=" + GameUtils::float2string(recruit) +
                          ", soldierDispatchSpeed=" + GameUtils::float2string(dispatch) + " " + rowCondition);
    } catch (const std::exception& e) {
        db.reportFailure(queryText, e);
        return false;
    }
}
} // namespace

int GameDataBaseManager::storedVersion() {
    int own = m_dataBase.isOpen() ? m_dataBase.userVersion() : 0;
    return own > 0 ? own : GameDataManager::getInstance()->getVersionCode();
}

void GameDataBaseManager::updateDB() {
    // The database's own version counts; the setting follows it, so that both say the same again.
    int own = m_dataBase.isOpen() ? m_dataBase.userVersion() : 0;
    GameDataManager* settings = GameDataManager::getInstance();
    if (own > 0 && settings->getVersionCode() != own) {
        engine::logDebug("the stored data version %d differs from the database's own %d; %d counts",
                         settings->getVersionCode(), own, own);
        settings->setVersionCode(own);
    }
    dispatchUpgrade();
}

void GameDataBaseManager::dispatchUpgrade() {
    int stored = GameDataManager::getInstance()->getVersionCode();
    engine::logDebug("nVersionCode=%d", stored);
    switch (stored) {
    case 103038:
        return updateDB_103038();
    case 113051:
        return updateDB_113051();
    case 123051:
        return updateDB_123051();
    case 133051:
        return updateDB_133051();
    default:
        return; // current, or a version no driver knows
    }
}

void GameDataBaseManager::updateDB_103038() { runUpgradeDriver(103038); }
void GameDataBaseManager::updateDB_113051() { runUpgradeDriver(113051); }
void GameDataBaseManager::updateDB_123051() { runUpgradeDriver(123051); }
void GameDataBaseManager::updateDB_133051() { runUpgradeDriver(133051); }

// The target is the newest known version not above the current one, so that an application newer than every
// known version still brings an old database up to the newest known schema.
void GameDataBaseManager::runUpgradeDriver(int storedVersion) {
    int current = HostVersionCode::current();
    engine::logDebug("nCurrVersionCode=%d", current);
    int target = storedVersion;
    for (int version : kVersions) {
        if (version <= current) target = version;
    }
    if (target <= storedVersion || !m_dataBase.isOpen()) return;

    std::string source = engine::FileSystem::getInstance().fullPathForFilename(kShippedDataBaseFile);
    std::string problem = shippedProblem(source);
    if (!problem.empty()) {
        m_upgradeFailed = true;
        engine::logDebug("Error: the upgrade does not read the shipped database %s: %s", source.c_str(),
                         problem.c_str());
        engine::logWarning(
            "the game's own database %s is broken (%s); the saved game %s is not brought up to the new content, "
            "nothing of it changed and it keeps its content version %d. Reinstall the game",
            source.c_str(), problem.c_str(), gameDataBasePath().c_str(), storedVersion);
        return;
    }
    engine::logDebug("upgrade: reads the shipped database %s", source.c_str());
    // Read where it lies, read-only: the upgrade copies nothing into the data directory and removes nothing.
    auto attach = m_dataBase.prepare("attach database ? as 'SourceDB';", false);
    bool attached = false;
    if (attach) {
        try {
            attach->bind(1, readOnlyUri(source));
            attach->exec();
            attached = true;
        } catch (const std::exception& e) {
            m_dataBase.reportFailure("attach of " + source, e);
        }
    }
    bool upgraded = attached && runUpgradeSteps(storedVersion, target);
    if (attached) m_dataBase.executeUnlogged("detach database 'SourceDB';");
    if (!upgraded) {
        m_upgradeFailed = true;
        engine::logDebug("Error: the upgrade from %d to %d failed; the game database keeps version %d", storedVersion,
                         target, storedVersion);
        engine::logWarning(
            "the saved game %s could not be brought up to the new content (%s); nothing of it "
            "changed, it keeps its content version %d and the next start tries again",
            gameDataBasePath().c_str(), m_dataBase.lastErrorMessage().c_str(), storedVersion);
    }
}

bool GameDataBaseManager::runUpgradeSteps(int storedVersion, int targetVersion) {
    using Step = bool (GameDataBaseManager::*)();
    struct Boundary {
        int from;
        int to;
        Step step;
    };
    static const Boundary kBoundaries[] = {
        {103038, 113051, &GameDataBaseManager::updateDB_103038_113051},
        {103038, 123051, &GameDataBaseManager::updateDB_103038_123051},
        {103038, 133051, &GameDataBaseManager::updateDB_103038_133051},
        {103038, 153051, &GameDataBaseManager::updateDB_103038_153051},
        {113051, 123051, &GameDataBaseManager::updateDB_113051_123051},
        {113051, 133051, &GameDataBaseManager::updateDB_113051_133051},
        {113051, 153051, &GameDataBaseManager::updateDB_113051_153051},
        {123051, 133051, &GameDataBaseManager::updateDB_123051_133051},
        {123051, 153051, &GameDataBaseManager::updateDB_123051_153051},
        {133051, 153051, &GameDataBaseManager::updateDB_133051_153051},
    };
    m_upgradeSetsGuideFlags = false;
    // The steps, the database's new version, the tutorial flags and the stored version: one change, so that no
    // moment of a crash separates any of them.
    GameDataChange change;
    for (const Boundary& boundary : kBoundaries) {
        if (boundary.from != storedVersion || boundary.to > targetVersion) continue;
        if (!(this->*boundary.step)()) return false;
    }
    if (!m_dataBase.setUserVersion(targetVersion)) return false;
    GameDataManager* settings = GameDataManager::getInstance();
    if (m_upgradeSetsGuideFlags) {
        for (const char* key : {"isFinishGameGuide1", "isFinishGameGuide2", "isFinishGameGuide3", "isFinishGameGuide4",
                                "isFinishHeroGuide", "isFinishSettleGuide"}) {
            settings->setBoolForKey(key, true);
        }
    }
    settings->setVersionCode(targetVersion);
    return change.commit();
}

bool GameDataBaseManager::updateDB_103038_113051() {
    for (int mapID = 0; mapID <= 7; ++mapID) {
        if (!copyMapColumns(m_dataBase, mapID, {"propTime", "propMinRate", "propMaxRate"}, "mapID=")) return false;
    }
    return true;
}

bool GameDataBaseManager::updateDB_103038_123051() {
    for (int mapID = 14; mapID <= 20; ++mapID) {
        if (!copyMapColumns(m_dataBase, mapID, {"propTime", "propMinRate", "propMaxRate"}, "mapID=")) return false;
    }
    return copyMapConfigSpeeds(m_dataBase,
                               "select soldierRecruitSpeed, soldierDispatchSpeed from SourceDB.MapConfig where "
                               "mapID=14 and userID=1;",
                               "where mapID=14 and userID=1;") &&
           m_dataBase.execute(UpgradeSchema::kCreateLoginGift) &&
           m_dataBase.execute("replace into LoginGift select * from SourceDB.LoginGift;") &&
           m_dataBase.execute(UpgradeSchema::kCreateLoginGiftReward) &&
           m_dataBase.execute("replace into LoginGiftReward select * from SourceDB.LoginGiftReward;");
}

bool GameDataBaseManager::updateDB_103038_133051() {
    static const int kMaps[] = {9, 14, 19, 21};
    for (int mapID : kMaps) {
        if (!copyMapColumns(m_dataBase, mapID, {"propTime"}, "mapID = ")) return false;
    }
    for (int mapID : kMaps) {
        std::string id = GameUtils::int2string(mapID);
        if (!copyMapConfigSpeeds(m_dataBase,
                                 "select soldierRecruitSpeed, soldierDispatchSpeed from SourceDB.MapConfig where "
                                 "mapID = " +
                                     id + " and userID = 1;",
                                 "where mapID=" + id + " and userID=1;")) {
            return false;
        }
    }
    return true;
}

bool GameDataBaseManager::updateDB_103038_153051() {
    for (int mapID = 0; mapID <= 7; ++mapID) {
        if (!copyMapColumns(m_dataBase, mapID,
                            {"rewardMinRate", "rewardMaxRate", "propTime", "propMinRate", "propMaxRate"}, "mapID = ")) {
            return false;
        }
    }
    bool ok = m_dataBase.execute("drop table if exists MapConfig;") &&
              m_dataBase.execute(UpgradeSchema::kCreateMapConfig) &&
              m_dataBase.execute("replace into MapConfig select * from SourceDB.MapConfig;") &&
              m_dataBase.execute("drop table if exists TowerLevel;") &&
              m_dataBase.execute(UpgradeSchema::kCreateTowerLevel) &&
              m_dataBase.execute("replace into TowerLevel select * from SourceDB.TowerLevel;");
    if (!ok) return false;

    // UserInfo gets its primary key; a UserInfoTemp left by an interrupted earlier rebuild is finished instead.
    auto query =
        m_dataBase.prepare("select count(*) from sqlite_master where type = 'table' and name = 'UserInfoTemp';");
    if (!query) return false;
    try {
        if (query->executeStep() && query->getColumn(0).getInt() == 0 &&
            !m_dataBase.execute("alter table UserInfo rename to UserInfoTemp;")) {
            return false;
        }
    } catch (const std::exception& e) {
        m_dataBase.reportFailure("look up UserInfoTemp", e);
        return false;
    }
    query.reset();
    ok = m_dataBase.execute(UpgradeSchema::kCreateUserInfo) &&
         m_dataBase.execute(
             "replace into UserInfo(userID, maxMapID, currMapID, currCoins, achievePoint, achieveLevel, "
             "towerID, towerLevel, heroID, heroLevel) select userID, maxMapID, currMapID, currCoins, "
             "achievePoint, achieveLevel, towerID, towerLevel, heroID, heroLevel from UserInfoTemp;") &&
         m_dataBase.execute("drop table if exists UserInfoTemp;");
    // The tutorial flags are stored with the upgrade.
    if (ok) m_upgradeSetsGuideFlags = true;
    return ok;
}

bool GameDataBaseManager::updateDB_113051_123051() { return updateDB_103038_123051(); }
bool GameDataBaseManager::updateDB_113051_133051() { return updateDB_103038_133051(); }
bool GameDataBaseManager::updateDB_113051_153051() { return updateDB_103038_153051(); }
bool GameDataBaseManager::updateDB_123051_133051() { return updateDB_113051_133051(); }
bool GameDataBaseManager::updateDB_123051_153051() { return updateDB_113051_153051(); }
bool GameDataBaseManager::updateDB_133051_153051() { return updateDB_123051_153051(); }
