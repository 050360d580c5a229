#include "Data/GameDataBaseManager.h"

#include "Data/DataTable.h"
#include "Data/HostVersionCode.h"
#include "Data/TableLayouts.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

GameDataBaseManager* GameDataBaseManager::sm_pInstance = nullptr;

namespace {
template <class Row, class Store>
DataTable<Row, Store> tableOf(const TableLayout<Row>& layout, Store& store, GameDatabase& db) {
    return DataTable<Row, Store>(layout, store, db);
}

void emit(const std::string& message) { engine::logDebug("%s", message.c_str()); }

// The files that belong to an SQLite database and must stay beside it (a hot journal rolls a crash back).
const std::vector<std::string> kDatabaseCompanions = {"-journal", "-wal", "-shm"};

// The first data version with the login-gift tables; an older database gets them from its upgrade.
constexpr int kLoginGiftVersion = 123051;
// The version whose upgrade makes MapConfig and TowerLevel anew from the shipped rows.
constexpr int kRebuildVersion = 153051;

// A table the loaders read, with the columns they read.
struct NeededTable {
    std::string name;
    std::vector<std::string> columns;
};

template <class Row> NeededTable neededTable(const TableLayout<Row>& layout) {
    NeededTable table{layout.table, {}};
    for (const auto& column : layout.columns)
        table.columns.push_back(column.name);
    return table;
}

// What the loaders need of a database at `version` before its upgrade: every table with every column the game
// reads, except what the upgrade from that version makes itself (the login-gift tables, and the rebuilt MapConfig
// and TowerLevel, which then only have to exist).
std::vector<NeededTable> neededTables(int version) {
    bool rebuilds = version > 0 && version < kRebuildVersion;
    std::vector<NeededTable> tables = {neededTable(TableLayouts::userInfo()),     neededTable(TableLayouts::goods()),
                                       neededTable(TableLayouts::prop()),         neededTable(TableLayouts::achieve()),
                                       neededTable(TableLayouts::talent()),       neededTable(TableLayouts::skill()),
                                       neededTable(TableLayouts::skillLevel()),   neededTable(TableLayouts::soldier()),
                                       neededTable(TableLayouts::soldierLevel()), neededTable(TableLayouts::hero()),
                                       neededTable(TableLayouts::heroLevel()),    neededTable(TableLayouts::tower()),
                                       neededTable(TableLayouts::map())};
    NeededTable towerLevel = neededTable(TableLayouts::towerLevel());
    NeededTable mapConfig = neededTable(TableLayouts::mapConfig());
    if (rebuilds) {
        towerLevel.columns.clear();
        mapConfig.columns.clear();
    }
    tables.push_back(towerLevel);
    tables.push_back(mapConfig);
    for (int type = 0; type < TableLayouts::kTaskTypeCount; ++type)
        tables.push_back(neededTable(TableLayouts::task(type)));
    if (version <= 0 || version >= kLoginGiftVersion) {
        tables.push_back(neededTable(TableLayouts::loginGift()));
        tables.push_back(neededTable(TableLayouts::loginGiftReward()));
    }
    return tables;
}

// The tables and their columns, as SQLite itself accounts for them. False when the schema cannot be read.
bool readSchema(GameDatabase& db, std::map<std::string, std::set<std::string>>& present) {
    present.clear();
    auto query = db.prepare(
        "SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table';",
        false);
    if (!query) return false;
    try {
        while (query->executeStep())
            present[query->getColumn(0).getString()].insert(query->getColumn(1).getString());
    } catch (const std::exception& e) {
        db.reportFailure("read the schema", e);
        return false;
    }
    return true;
}

// What a database lacks of what the loaders need, from one look at its schema: "the tables A, B" and "the column
// T.c"; empty when nothing. `schemaRead` is false when the schema could not be read at all. The tables found go to
// `tables` too when it is given.
std::string missingSchema(GameDatabase& db, int version, bool& schemaRead, std::set<std::string>* tables = nullptr) {
    std::map<std::string, std::set<std::string>> present;
    schemaRead = false;
    auto lacking = [&] {
        std::string tables;
        std::string columns;
        for (const NeededTable& table : neededTables(version)) {
            auto found = present.find(table.name);
            if (found == present.end()) {
                tables += (tables.empty() ? "" : ", ") + table.name;
                continue;
            }
            for (const std::string& column : table.columns) {
                if (!found->second.count(column)) columns += (columns.empty() ? "" : ", ") + table.name + "." + column;
            }
        }
        std::string missing = tables.empty() ? "" : "the tables " + tables;
        if (!columns.empty()) missing += (missing.empty() ? "" : " and ") + std::string("the columns ") + columns;
        return missing;
    };
    if (!readSchema(db, present)) return {};
    std::string missing = lacking();
    schemaRead = true;
    std::set<std::string> tableNames;
    for (const auto& [table, columnsOfTable] : present)
        tableNames.insert(table);
    if (tables) *tables = tableNames;
    db.rememberTables(std::move(tableNames));
    return missing;
}

std::string systemError(int code) { return std::strerror(code); }

// What a failure of SQLite on the player's file means for the player.
GameDataProblem::Kind kindOfFailure(int sqliteCode) {
    switch (sqliteCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return GameDataProblem::Kind::LOCKED;
    case SQLITE_FULL:
        return GameDataProblem::Kind::CANNOT_WRITE;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_AUTH:
        return GameDataProblem::Kind::UNREADABLE;
    default:
        // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_FORMAT, and SQLITE_ERROR for a table or column the game needs.
        return GameDataProblem::Kind::DAMAGED;
    }
}
} // namespace

bool GameDataBaseManager::s_freshGameChosen = false;

void GameDataBaseManager::chooseFreshGame() { s_freshGameChosen = true; }

std::string GameDataBaseManager::newestMovedAside(const std::string& path) {
    std::filesystem::path file(path);
    std::string prefix = file.filename().string() + ".damaged-";
    std::string newest;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), failure)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(failure)) continue;
        // The database itself, not a journal that went with it.
        bool companion = false;
        for (const std::string& suffix : kDatabaseCompanions) {
            companion = companion || (name.size() > suffix.size() &&
                                      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
        }
        if (!companion && entry.path().string() > newest) newest = entry.path().string();
    }
    return newest;
}

GameDataBaseManager* GameDataBaseManager::getInstance() {
    if (!sm_pInstance) sm_pInstance = new GameDataBaseManager();
    return sm_pInstance;
}

void GameDataBaseManager::releaseInstance() {
    delete sm_pInstance;
    sm_pInstance = nullptr;
    s_freshGameChosen = false;
}

GameDataBaseManager::~GameDataBaseManager() = default;

std::string GameDataBaseManager::gameDataBasePath() {
    return engine::FileSystem::getInstance().getWritablePath() + kGameDataBaseFile;
}

GameDataBaseManager::GameDataBaseManager() { openGameDataBase(); }

void GameDataBaseManager::openGameDataBase() {
    std::string path = gameDataBasePath();
    removeOldUpgradeCopy();

    // A link stands for the file it names; one that names nothing is reported with its target, and nothing is
    // written through it or over it.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0 && errno == ENOENT) {
            std::error_code failure;
            std::string to = std::filesystem::read_symlink(path, failure).string();
            return fail(GameDataProblem::Kind::BROKEN_LINK, path, to);
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return fail(GameDataProblem::Kind::UNREADABLE, path, systemError(errno));
        // No saved game, but one that an earlier start moved aside: the player has not chosen a fresh game yet
        // (that start had no player to ask, or the player quit), so the question comes again.
        std::string movedAside = newestMovedAside(path);
        if (!movedAside.empty() && !s_freshGameChosen) {
            m_problem = GameDataProblem{GameDataProblem::Kind::DAMAGED, path, movedAside,
                                        "it was moved aside at an earlier start"};
            emit("Error: " + m_problem.message());
            return;
        }
        s_freshGameChosen = false;
        createGameDataBase(path); // the first start
        return;
    }
    if (!S_ISREG(info.st_mode)) return fail(GameDataProblem::Kind::NOT_A_FILE, path, "");
    // The game never leaves an empty saved game (it makes the file whole under another name first): an empty one
    // is damage, and kept as any damaged file is.
    if (info.st_size == 0) return failOnDatabase(path, "it is empty (0 bytes)");
    // SQLite opens a file it may not write as read-only without a word; find out first.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        int cause = errno;
        return fail(cause == EROFS ? GameDataProblem::Kind::CANNOT_WRITE : GameDataProblem::Kind::UNREADABLE, path,
                    systemError(cause));
    }
    ::close(fd);
    if (!m_dataBase.open(path)) return failOnDatabase(path, "");
    std::string problem;
    if (!m_dataBase.checkIntegrity(problem)) return failOnDatabase(path, "");
    if (!problem.empty()) return failOnDatabase(path, "its check (SQLite's quick check) says: " + problem);
}

void GameDataBaseManager::removeOldUpgradeCopy() {
    // Earlier versions copied the shipped database into the data directory for an upgrade and removed it after;
    // a copy that an interrupted upgrade left there goes, but only while it is byte for byte the shipped file
    // (anything else under that name is not the game's to remove).
    auto& files = engine::FileSystem::getInstance();
    std::string copy = files.getWritablePath() + kShippedDataBaseFile;
    std::string shipped = files.fullPathForFilename(kShippedDataBaseFile);
    if (!files.isFileExist(copy) || files.getFileSize(copy) != files.getFileSize(shipped)) return;
    std::vector<uint8_t> left;
    std::vector<uint8_t> original;
    if (files.getDataFromFile(copy, left) && files.getDataFromFile(shipped, original) && left == original &&
        copy != shipped) {
        files.removeFile(copy);
    }
}

void GameDataBaseManager::fail(GameDataProblem::Kind kind, const std::string& path, const std::string& detail) {
    if (!m_problem.isNone()) return; // the first problem is the one to report
    m_problem = GameDataProblem{kind, path, "", detail};
    emit("Error: " + m_problem.message());
}

void GameDataBaseManager::failOnDatabase(const std::string& path, const std::string& damage) {
    GameDataProblem::Kind kind =
        damage.empty() ? kindOfFailure(m_dataBase.lastErrorCode()) : GameDataProblem::Kind::DAMAGED;
    std::string detail = damage.empty() ? m_dataBase.lastErrorMessage() : damage;
    if (kind != GameDataProblem::Kind::DAMAGED) return fail(kind, path, detail);
    // A damaged file is never overwritten or deleted: it moves aside, with its journal, for the player to keep.
    m_dataBase.close();
    std::string movedTo;
    std::string moveError;
    if (!engine::FileSystem::getInstance().moveAside(path, kDatabaseCompanions, movedTo, &moveError)) {
        return fail(GameDataProblem::Kind::DAMAGED_IN_PLACE, path, detail + "; " + moveError);
    }
    if (!m_problem.isNone()) return;
    m_problem = GameDataProblem{GameDataProblem::Kind::DAMAGED, path, movedTo, detail};
    emit("Error: " + m_problem.message());
}

std::string GameDataBaseManager::shippedProblem(const std::string& source, std::set<std::string>* tablesFound) {
    if (engine::FileSystem::getInstance().getFileSize(source) <= 0) return "missing or empty";
    GameDatabase shipped;
    std::string problem;
    // Every look below is one read of the same file: one lock for all of them, not one per statement.
    if (!shipped.openReadOnly(source) || !shipped.executeUnlogged("BEGIN;") || !shipped.checkIntegrity(problem))
        return shipped.lastErrorMessage();
    if (!problem.empty()) return "its check (SQLite's quick check) says: " + problem;
    bool schemaRead = false;
    std::string missing = missingSchema(shipped, 0, schemaRead, tablesFound);
    if (!schemaRead) return shipped.lastErrorMessage();
    if (!missing.empty()) return "it lacks " + missing;
    // Every table of content must hold rows: a new game or an upgrade made from an empty one would lose them.
    // One query answers for all of them, a column per table.
    const std::vector<NeededTable> tables = neededTables(0);
    std::string sql = "SELECT ";
    for (size_t i = 0; i < tables.size(); ++i)
        sql += std::string(i ? ", " : "") + "EXISTS (SELECT 1 FROM \"" + tables[i].name + "\")";
    sql += ";";
    std::string empty;
    auto query = shipped.prepare(sql, false);
    try {
        if (!query || !query->executeStep()) return shipped.lastErrorMessage();
        for (size_t i = 0; i < tables.size(); ++i) {
            if (query->getColumn(int(i)).getInt() == 0) empty += (empty.empty() ? "" : ", ") + tables[i].name;
        }
    } catch (const std::exception& e) {
        shipped.reportFailure("count the rows of the tables", e);
        return shipped.lastErrorMessage();
    }
    return empty.empty() ? "" : "it has no rows in " + empty;
}

// The first run: the player's file becomes a copy of the shipped database. The shipped file is checked first
// (shippedProblem); the copy goes to a temporary file of its own, is
// compared with the source byte for byte, gets the data version in its header, and only then takes the player
// file's name, so that the file either does not exist or is a whole database of a known version. The data version
// is stored in the settings after that, as before.
bool GameDataBaseManager::createGameDataBase(const std::string& path) {
    auto& files = engine::FileSystem::getInstance();
    std::string source = files.fullPathForFilename(kShippedDataBaseFile);
    std::set<std::string> checkedTables;
    std::string problem = shippedProblem(source, &checkedTables);
    if (!problem.empty()) {
        fail(GameDataProblem::Kind::SHIPPED_BROKEN, source, problem);
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!files.getDataFromFile(source, bytes, &error)) {
        fail(GameDataProblem::Kind::SHIPPED_BROKEN, source, error);
        return false;
    }
    engine::logDebug("copyFile: from %s to %s", source.c_str(), path.c_str());
    std::string temporary;
    int fd = files.createTemporaryFile(path, temporary, &error);
    if (fd < 0) {
        fail(GameDataProblem::Kind::CANNOT_WRITE, path, error);
        return false;
    }
    auto discard = [&](const std::string& why) {
        m_dataBase.close();
        for (const std::string& companion : {std::string(), std::string("-journal")})
            files.removeFile(temporary + companion);
        fail(GameDataProblem::Kind::CANNOT_WRITE, path, why);
        return false;
    };
    int version = HostVersionCode::current();
    bool written = writeWhole(fd, bytes) && engine::FileSystem::syncFile(fd);
    std::string writeError = written ? std::string() : "cannot write " + temporary + ": " + systemError(errno);
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = "cannot close " + temporary + ": " + systemError(errno);
    }
    if (!written) return discard(writeError);
    std::vector<uint8_t> copied;
    if (!files.getDataFromFile(temporary, copied, &error) || copied != bytes) {
        return discard("the copy " + temporary + " does not read back as the shipped database");
    }
    // The copy reads back as the file just checked: it needs no look of its own before its header is written.
    if (!m_dataBase.openCopy(temporary) || !m_dataBase.executeUnlogged("BEGIN IMMEDIATE;") ||
        !m_dataBase.setUserVersion(version) || !m_dataBase.executeUnlogged("COMMIT;")) {
        return discard(m_dataBase.lastErrorMessage());
    }
    m_dataBase.close();
    if (!files.renameFile(temporary, path, &error)) return discard(error);
    if (!m_dataBase.open(path)) {
        failOnDatabase(path, "");
        return false;
    }
    // The file holds the bytes whose schema was checked (its header's version aside): loadAllTables need not
    // look at it again.
    m_dataBase.rememberCheckedSchema(std::move(checkedTables));
    GameDataManager::getInstance()->setVersionCode(version);
    return true;
}

bool GameDataBaseManager::writeWhole(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

void GameDataBaseManager::noteLoad(bool ok) {
    if (!ok && m_loadFailure.empty()) {
        m_loadFailure = m_dataBase.lastErrorMessage();
        m_loadFailureCode = m_dataBase.lastErrorCode();
    }
}

// ---- UserInfo: one record; the setters clamp -------------------------------------------------------------------

void GameDataBaseManager::loadAllTables() {
    if (!m_problem.isNone()) return;
    // Before anything changes the file: a database without the tables and columns the game reads is damaged. A
    // copy just made from the shipped file has passed that check as the shipped file (at version 0, which asks
    // for every table and column any version needs).
    if (!m_dataBase.schemaChecked()) {
        bool schemaRead = false;
        std::string missing = missingSchema(m_dataBase, storedVersion(), schemaRead);
        if (!schemaRead) return failOnDatabase(gameDataBasePath(), "");
        if (!missing.empty()) return failOnDatabase(gameDataBasePath(), "it lacks " + missing);
    }
    // What the last run stored in the database but could not give the settings file.
    replaySettingsJournal();
    int ownVersion = m_dataBase.userVersion();
    updateDB();
    // The tables are read in one transaction: one lock and one look at the schema for all of them.
    bool inTransaction = m_dataBase.executeUnlogged("BEGIN;");
    initUserInfo();
    initGoodsInfo();
    initPropInfo();
    initTaskInfo();
    initAchieveInfo();
    initTalentInfo();
    initSkillInfo();
    initSoldierInfo();
    initHeroInfo();
    initTowerInfo();
    initMapConfigInfo();
    initMapInfo();
    initLoginGiftRewardInfo();
    initLoginGiftInfo();
    if (inTransaction && !m_dataBase.executeUnlogged("COMMIT;")) m_dataBase.executeUnlogged("ROLLBACK;");
    if (m_loadFailure.empty() && !m_playerRow.found) {
        return failOnDatabase(gameDataBasePath(), "its table UserInfo holds no player");
    }
    if (m_loadFailure.empty()) {
        // A database from before it carried its version takes the one it is at now, so that it decides from
        // here on (not while an upgrade it needs could not run: then the file stays as it was).
        int version = GameDataManager::getInstance()->getVersionCode();
        if (ownVersion == 0 && !m_upgradeFailed && m_dataBase.userVersion() == 0 && version > 0) {
            m_dataBase.setUserVersion(version);
        }
        m_dataBase.setWarnOnFileFailures(true);
        return;
    }
    // A table that does not read as the game expects it: the same kinds of failure as at opening.
    std::string failure = m_loadFailure;
    int code = m_loadFailureCode;
    GameDataProblem::Kind kind = kindOfFailure(code);
    if (kind != GameDataProblem::Kind::DAMAGED) return fail(kind, gameDataBasePath(), failure);
    failOnDatabase(gameDataBasePath(), failure);
}

void GameDataBaseManager::initUserInfo() {
    const auto& layout = TableLayouts::userInfo();
    FixedTable<UserInfo, 1> scratch;
    auto table = tableOf(layout, scratch, m_dataBase);
    m_userInfo = UserInfo();
    m_playerRow = PlayerRow();
    auto query = m_dataBase.prepare(layout.selectSql);
    if (!query) return noteLoad(false);
    // The player is the row with the lowest userID, the first in table order of several with the same one (a
    // row without a userID only when no row has one); the others are kept as they are and never written.
    int rows = 0;
    int sameKey = 0;
    bool keyNull = true;
    try {
        std::vector<int> indexes = table.columnIndexes(*query);
        const int userColumn = query->getColumnIndex("userID");
        while (query->executeStep()) {
            ++rows;
            const bool null = query->getColumn(userColumn).isNull();
            const long long key = null ? 0 : query->getColumn(userColumn).getInt64();
            if (rows == 1 || (!null && (keyNull || key < m_userInfo.userID))) {
                table.readRow(*query, indexes, m_userInfo);
                keyNull = null;
                sameKey = 0;
            }
            if (!null && !keyNull && key == m_userInfo.userID) ++sameKey;
        }
    } catch (const std::exception& e) {
        m_dataBase.reportFailure(layout.selectSql, e);
        m_userInfo = UserInfo();
        noteLoad(false);
        return;
    }
    query.reset();
    m_playerRow.found = rows > 0;
    m_playerRow.unique = m_playerRow.found && !keyNull && sameKey == 1;
    if (rows > 1) {
        emit("Error: the UserInfo table holds " + std::to_string(rows) + " rows; the player is the one of userID " +
             std::to_string(m_userInfo.userID) + " and the others are left as they are");
    }
    if (!m_playerRow.found) return;
    const std::string sql = m_playerRow.unique ? "SELECT pk FROM pragma_table_info('UserInfo') WHERE name = 'userID';"
                            : keyNull
                                ? "SELECT rowid FROM UserInfo WHERE userID IS NULL ORDER BY rowid LIMIT 1;"
                                : "SELECT rowid FROM UserInfo WHERE userID = " + std::to_string(m_userInfo.userID) +
                                      " ORDER BY rowid LIMIT 1;";
    auto where = m_dataBase.prepare(sql, false);
    try {
        if (!where || !where->executeStep()) return noteLoad(false);
        // With a userID of its own the row is named by it, and a REPLACE replaces it where userID is the key.
        if (m_playerRow.unique)
            m_playerRow.keyed = where->getColumn(0).getInt() > 0;
        else
            m_playerRow.rowID = where->getColumn(0).getInt64();
    } catch (const std::exception& e) {
        m_dataBase.reportFailure(sql, e);
        noteLoad(false);
    }
}

std::string GameDataBaseManager::playerRowCondition() const {
    return m_playerRow.unique ? " WHERE userID = " + GameUtils::int2string(m_userInfo.userID) + ";"
                              : " WHERE rowid = " + std::to_string(m_playerRow.rowID) + ";";
}

void GameDataBaseManager::setUserInfo(const UserInfo& record) {
    FixedTable<UserInfo, 1> scratch;
    auto table = tableOf(TableLayouts::userInfo(), scratch, m_dataBase);
    UserInfo next = record;
    // The one player row keeps its userID; a record with another one must not add a second row.
    if (next.userID != m_userInfo.userID) {
        emit("Error: setUserInfo was given userID " + std::to_string(next.userID) + "; the player row " +
             std::to_string(m_userInfo.userID) + " is written instead");
        next.userID = m_userInfo.userID;
    }
    table.applyClamps(next);
    if (!m_playerRow.found) return emit("Error: the UserInfo table holds no player row to write");
    std::string sql;
    if (m_playerRow.keyed) {
        sql = table.replaceSql(next);
    } else {
        // Without the key a REPLACE would add a row: the player's row is changed where it stands.
        sql = "UPDATE UserInfo SET ";
        const auto& columns = TableLayouts::userInfo().columns;
        for (size_t i = 1; i < columns.size(); ++i) {
            sql += std::string(i > 1 ? ", " : "") + columns[i].name + " = " +
                   GameUtils::int2string(*std::get<int*>(columns[i].field(next)));
        }
        sql += playerRowCondition();
    }
    if (m_dataBase.execute(sql)) m_userInfo = next;
}

void GameDataBaseManager::setUserInfo(int userID, const std::string& column, int value) {
    FixedTable<UserInfo, 1> scratch;
    auto table = tableOf(TableLayouts::userInfo(), scratch, m_dataBase);
    const DataColumn<UserInfo>* descriptor = table.nonKeyColumn(column);
    if (!descriptor) return emit(table.noColumnMessage(NoColumnWording::ThisIsNotExist, column));
    if (!m_playerRow.found) return emit("Error: the UserInfo table holds no player row to write");
    if (userID != m_userInfo.userID) {
        emit("Error: setUserInfo was given userID " + std::to_string(userID) + "; the player row " +
             std::to_string(m_userInfo.userID) + " is written instead");
    }
    UserInfo next = m_userInfo;
    *std::get<int*>(descriptor->field(next)) = value;
    table.applyClamps(next);
    std::string sql = "UPDATE UserInfo SET " + std::string(descriptor->name) + " = " +
                      GameUtils::int2string(*std::get<int*>(descriptor->field(next))) + playerRowCondition();
    if (m_dataBase.execute(sql)) m_userInfo = next;
}

void GameDataBaseManager::setCurrMapID(int mapID) {
    setUserInfo(m_userInfo.userID, "currMapID", mapID);
    m_userInfo.currMapID = std::max(mapID, 0);
}

void GameDataBaseManager::setUserInfo(int userID, const std::string& column, float value) {
    FixedTable<UserInfo, 1> scratch;
    tableOf(TableLayouts::userInfo(), scratch, m_dataBase).setFieldOf(m_userInfo, column, value);
}

void GameDataBaseManager::setUserInfo(int userID, const std::string& column, const std::string& value) {
    FixedTable<UserInfo, 1> scratch;
    tableOf(TableLayouts::userInfo(), scratch, m_dataBase).setFieldOf(m_userInfo, column, value);
}

// ---- Goods and props ----------------------------------------------------------------------------------------------

void GameDataBaseManager::initGoodsInfo() { noteLoad(tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).load()); }
GoodsBaseInfo GameDataBaseManager::getGoodsBaseInfo(int goodsID) {
    return tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).get({goodsID});
}
void GameDataBaseManager::setGoodsBaseInfo(const GoodsBaseInfo& record) {
    tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).setRecord(record);
}
void GameDataBaseManager::setGoodsBaseInfo(int goodsID, const std::string& column, int value) {
    tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).setField({goodsID}, column, value);
}
void GameDataBaseManager::setGoodsBaseInfo(int goodsID, const std::string& column, float value) {
    tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).setField({goodsID}, column, value);
}
void GameDataBaseManager::setGoodsBaseInfo(int goodsID, const std::string& column, const std::string& value) {
    tableOf(TableLayouts::goods(), m_goodsInfo, m_dataBase).setField({goodsID}, column, value);
}

void GameDataBaseManager::initPropInfo() { noteLoad(tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).load()); }
PropBaseInfo GameDataBaseManager::getPropBaseInfo(int propID) {
    return tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).get({propID});
}
void GameDataBaseManager::setPropBaseInfoCount(int count) {
    int kept = std::clamp(count, 0, PropInfo::kCapacity);
    if (kept != count) {
        emit("Error: setPropBaseInfoCount(" + std::to_string(count) + ") is outside 0 to " +
             std::to_string(PropInfo::kCapacity) + "; " + std::to_string(kept) + " is kept");
    }
    m_propInfo.count = kept;
}
void GameDataBaseManager::setPropBaseInfo(const PropBaseInfo& record) {
    tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).setRecord(record);
}
void GameDataBaseManager::setPropBaseInfo(int propID, const std::string& column, int value) {
    tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).setField({propID}, column, value);
}
void GameDataBaseManager::setPropBaseInfo(int propID, const std::string& column, float value) {
    tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).setField({propID}, column, value);
}
void GameDataBaseManager::setPropBaseInfo(int propID, const std::string& column, const std::string& value) {
    tableOf(TableLayouts::prop(), m_propInfo, m_dataBase).setField({propID}, column, value);
}

// ---- Tasks: nine tables, addressed by type and taskID --------------------------------------------------------------

void GameDataBaseManager::initTaskInfo() {
    m_taskInfo.clear();
    for (int type = 0; type < TableLayouts::kTaskTypeCount; ++type) {
        TaskTypeInfo tasks;
        noteLoad(tableOf(TableLayouts::task(type), tasks, m_dataBase).load());
        // The game addresses a task by its position; the two agree only when the ids run 0 to n-1. Lookups go
        // by taskID, so a table that breaks the rule still writes the row it changes in memory.
        for (const auto& [position, task] : tasks) {
            if (task.taskID != position) {
                emit("Error: the taskIDs of TaskList" + std::to_string(type) + " do not run 0 to " +
                     std::to_string(tasks.size() - 1) + "; tasks are looked up by taskID");
                break;
            }
        }
        m_taskInfo.emplace(static_cast<int>(m_taskInfo.size()), std::move(tasks));
    }
}

TaskTypeInfo GameDataBaseManager::getTaskTypeInfo(int taskType) {
    engine::logDebug("====>>>>%s，nTaskType=%d", "getTaskTypeInfo", taskType);
    auto found = m_taskInfo.find(taskType);
    return found == m_taskInfo.end() ? TaskTypeInfo() : found->second;
}

TaskBaseInfo GameDataBaseManager::getTaskBaseInfo(int taskType, int taskID) {
    engine::logDebug("====>>>>%s，nTaskType=%d, nTaskID=%d", "getTaskBaseInfo", taskType, taskID);
    auto found = m_taskInfo.find(taskType);
    if (found == m_taskInfo.end()) return TaskBaseInfo();
    return tableOf(TableLayouts::task(taskType), found->second, m_dataBase).get({taskID});
}

namespace {
// The task of a type and id for a task setter, or null after the setter's message.
TaskBaseInfo* findTask(TaskInfo& tasks, GameDatabase& db, int taskType, int taskID) {
    auto found = tasks.find(taskType);
    if (found == tasks.end()) {
        engine::logDebug("Error: This is not exist 'nTaskType=%d' in the TaskList table", taskType);
        return nullptr;
    }
    TaskBaseInfo* task = tableOf(TableLayouts::task(taskType), found->second, db).find({taskID});
    if (!task) {
        engine::logDebug("Error: This is not exist 'nTaskType=%d' and 'nTaskID=%d' in the TaskList table", taskType,
                         taskID);
    }
    return task;
}
} // namespace

void GameDataBaseManager::setTaskBaseInfo(int taskType, const TaskBaseInfo& record) {
    engine::logDebug("====>>>>%s，nTaskType=%d, taskBaseInfo.nTaskID=%d", "setTaskBaseInfo", taskType, record.taskID);
    if (!findTask(m_taskInfo, m_dataBase, taskType, record.taskID)) return;
    tableOf(TableLayouts::task(taskType), m_taskInfo[taskType], m_dataBase).setRecord(record);
}

void GameDataBaseManager::setTaskBaseInfo(int taskType, int taskID, const std::string& column, int value) {
    engine::logDebug("====>>>>%s，nTaskType=%d, nTaskID=%d, strFieldName=%s, nFieldValue=%d", "setTaskBaseInfo",
                     taskType, taskID, column.c_str(), value);
    if (TaskBaseInfo* task = findTask(m_taskInfo, m_dataBase, taskType, taskID)) {
        tableOf(TableLayouts::task(taskType), m_taskInfo[taskType], m_dataBase).setFieldOf(*task, column, value);
    }
}

void GameDataBaseManager::setTaskBaseInfo(int taskType, int taskID, const std::string& column, float value) {
    engine::logDebug("====>>>>%s，nTaskType=%d, nTaskID=%d, strFieldName=%s, dtFieldValue=%f", "setTaskBaseInfo",
                     taskType, taskID, column.c_str(), static_cast<double>(value));
    if (TaskBaseInfo* task = findTask(m_taskInfo, m_dataBase, taskType, taskID)) {
        tableOf(TableLayouts::task(taskType), m_taskInfo[taskType], m_dataBase).setFieldOf(*task, column, value);
    }
}

void GameDataBaseManager::setTaskBaseInfo(int taskType, int taskID, const std::string& column,
                                          const std::string& value) {
    engine::logDebug("====>>>>%s，nTaskType=%d, nTaskID=%d, strFieldName=%s, strFieldValue=%s", "setTaskBaseInfo",
                     taskType, taskID, column.c_str(), value.c_str());
    if (TaskBaseInfo* task = findTask(m_taskInfo, m_dataBase, taskType, taskID)) {
        tableOf(TableLayouts::task(taskType), m_taskInfo[taskType], m_dataBase).setFieldOf(*task, column, value);
    }
}

// ---- Tables that follow the shared pattern exactly -----------------------------------------------------------------

// The loader, the getter by key and the four setters of a single-key table.
#define GAME_DATA_TABLE_ONE_KEY(Name, Layout, Member)                                                                  \
    Name##BaseInfo GameDataBaseManager::get##Name##BaseInfo(int key) {                                                 \
        return tableOf(TableLayouts::Layout(), Member, m_dataBase).get({key});                                         \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(const Name##BaseInfo& record) {                                      \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setRecord(record);                                         \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key, const std::string& column, int value) {                     \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key}, column, value);                            \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key, const std::string& column, float value) {                   \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key}, column, value);                            \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key, const std::string& column, const std::string& value) {      \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key}, column, value);                            \
    }

#define GAME_DATA_TABLE_TWO_KEYS(Name, Layout, Member)                                                                 \
    Name##BaseInfo GameDataBaseManager::get##Name##BaseInfo(int key1, int key2) {                                      \
        return tableOf(TableLayouts::Layout(), Member, m_dataBase).get({key1, key2});                                  \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(const Name##BaseInfo& record) {                                      \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setRecord(record);                                         \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key1, int key2, const std::string& column, int value) {          \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key1, key2}, column, value);                     \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key1, int key2, const std::string& column, float value) {        \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key1, key2}, column, value);                     \
    }                                                                                                                  \
    void GameDataBaseManager::set##Name##BaseInfo(int key1, int key2, const std::string& column,                       \
                                                  const std::string& value) {                                          \
        tableOf(TableLayouts::Layout(), Member, m_dataBase).setField({key1, key2}, column, value);                     \
    }

GAME_DATA_TABLE_ONE_KEY(Achieve, achieve, m_achieveInfo)
GAME_DATA_TABLE_ONE_KEY(Talent, talent, m_talentInfo)
GAME_DATA_TABLE_ONE_KEY(Skill, skill, m_skillInfo)
GAME_DATA_TABLE_TWO_KEYS(SkillLevel, skillLevel, m_skillLevelInfo)
GAME_DATA_TABLE_ONE_KEY(Soldier, soldier, m_soldierInfo)
GAME_DATA_TABLE_ONE_KEY(SoldierLevel, soldierLevel, m_soldierLevelInfo)
GAME_DATA_TABLE_ONE_KEY(Hero, hero, m_heroInfo)
GAME_DATA_TABLE_TWO_KEYS(HeroLevel, heroLevel, m_heroLevelInfo)
GAME_DATA_TABLE_ONE_KEY(Tower, tower, m_towerInfo)
GAME_DATA_TABLE_ONE_KEY(TowerLevel, towerLevel, m_towerLevelInfo)
GAME_DATA_TABLE_TWO_KEYS(MapConfig, mapConfig, m_mapConfigInfo)
GAME_DATA_TABLE_ONE_KEY(LoginGift, loginGift, m_loginGiftInfo)
GAME_DATA_TABLE_ONE_KEY(LoginGiftReward, loginGiftReward, m_loginGiftRewardInfo)

#undef GAME_DATA_TABLE_ONE_KEY
#undef GAME_DATA_TABLE_TWO_KEYS

void GameDataBaseManager::initAchieveInfo() {
    noteLoad(tableOf(TableLayouts::achieve(), m_achieveInfo, m_dataBase).load());
}
void GameDataBaseManager::initTalentInfo() {
    noteLoad(tableOf(TableLayouts::talent(), m_talentInfo, m_dataBase).load());
}
void GameDataBaseManager::initSkillInfo() {
    noteLoad(tableOf(TableLayouts::skill(), m_skillInfo, m_dataBase).load());
    noteLoad(tableOf(TableLayouts::skillLevel(), m_skillLevelInfo, m_dataBase).load());
}
void GameDataBaseManager::initSoldierInfo() {
    noteLoad(tableOf(TableLayouts::soldier(), m_soldierInfo, m_dataBase).load());
    noteLoad(tableOf(TableLayouts::soldierLevel(), m_soldierLevelInfo, m_dataBase).load());
}
void GameDataBaseManager::initHeroInfo() {
    noteLoad(tableOf(TableLayouts::hero(), m_heroInfo, m_dataBase).load());
    noteLoad(tableOf(TableLayouts::heroLevel(), m_heroLevelInfo, m_dataBase).load());
}
void GameDataBaseManager::initTowerInfo() {
    noteLoad(tableOf(TableLayouts::tower(), m_towerInfo, m_dataBase).load());
    noteLoad(tableOf(TableLayouts::towerLevel(), m_towerLevelInfo, m_dataBase).load());
}
void GameDataBaseManager::initMapConfigInfo() {
    noteLoad(tableOf(TableLayouts::mapConfig(), m_mapConfigInfo, m_dataBase).load());
}
void GameDataBaseManager::initLoginGiftRewardInfo() {
    noteLoad(tableOf(TableLayouts::loginGiftReward(), m_loginGiftRewardInfo, m_dataBase).load());
}
void GameDataBaseManager::initLoginGiftInfo() {
    noteLoad(tableOf(TableLayouts::loginGift(), m_loginGiftInfo, m_dataBase).load());
}

// ---- Composers
// -------------------------------------------------------------------------------------------------------

CurrSkillInfo GameDataBaseManager::getCurrSkillInfo(int skillID, int level) const {
    CurrSkillInfo result;
    result.skillID = skillID;
    result.skillLevel = level;
    for (int i = 0; i < m_skillInfo.count; ++i) {
        const SkillBaseInfo& skill = m_skillInfo.items[i];
        if (skill.skillID != skillID) continue;
        result.skillType = skill.skillType;
        result.skillName = skill.skillName;
        result.skillDesc = skill.skillDesc;
        break;
    }
    for (int i = 0; i < m_skillLevelInfo.count; ++i) {
        const SkillLevelBaseInfo& row = m_skillLevelInfo.items[i];
        if (row.skillID != skillID || row.skillLevel != level) continue;
        result.skillValidValue = row.skillValidValue;
        result.skillWaitTime = row.skillWaitTime;
        break;
    }
    return result;
}

CurrSoldierInfo GameDataBaseManager::getCurrSoldierInfo(int soldierID, int soldierLevel) const {
    CurrSoldierInfo result;
    result.soldierID = soldierID;
    result.soldierLevel = soldierLevel;
    for (int i = 0; i < m_soldierInfo.count; ++i) {
        const SoldierBaseInfo& soldier = m_soldierInfo.items[i];
        if (soldier.soldierID != soldierID) continue;
        result.soldierName = soldier.soldierName;
        result.soldierDesc = soldier.soldierDesc;
        break;
    }
    for (int i = 0; i < m_soldierLevelInfo.count; ++i) {
        const SoldierLevelBaseInfo& row = m_soldierLevelInfo.items[i];
        if (row.soldierLevel != soldierLevel) continue;
        result.soldierBlood = row.soldierBlood;
        result.soldierAttack = row.soldierAttack;
        result.soldierSpeed = row.soldierSpeed;
        result.soldierID = row.soldierID;
        break;
    }
    return result;
}

CurrHeroInfo GameDataBaseManager::getCurrHeroInfo(int heroID, int heroLevel) const {
    CurrHeroInfo result;
    result.heroID = heroID;
    result.heroLevel = heroLevel;
    for (int i = 0; i < m_heroInfo.count; ++i) {
        const HeroBaseInfo& hero = m_heroInfo.items[i];
        if (hero.heroID != heroID) continue;
        result.heroName = hero.heroName;
        result.heroDesc = hero.heroDesc;
        result.skills[0].skillID = hero.heroSkill[0];
        result.skills[1].skillID = hero.heroSkill[1];
        break;
    }
    for (int i = 0; i < m_heroLevelInfo.count; ++i) {
        const HeroLevelBaseInfo& row = m_heroLevelInfo.items[i];
        if (row.heroID != heroID || row.heroLevel != heroLevel) continue;
        result.currUpgradeExp = row.currUpgradeExp;
        result.nextUpgradeExp = row.nextUpgradeExp;
        result.moveSpeed = row.moveSpeed;
        result.bloodCount = row.bloodCount;
        result.bloodBackSpeed = row.bloodBackSpeed;
        result.bloodBackWaitTime = row.bloodBackWaitTime;
        result.reliveWaitTime = row.reliveWaitTime;
        result.attackValue = row.attackValue;
        result.attackWaitTime = row.attackWaitTime;
        // The skills stand at the hero's own level.
        for (auto& skill : result.skills)
            skill = getCurrSkillInfo(skill.skillID, heroLevel);
        break;
    }
    return result;
}

CurrTowerInfo GameDataBaseManager::getCurrTowerInfo(int towerID, int towerLevel) const {
    CurrTowerInfo result;
    for (int i = 0; i < m_towerInfo.count; ++i) {
        const TowerBaseInfo& tower = m_towerInfo.items[i];
        if (tower.towerID != towerID) continue;
        result.towerID = tower.towerID;
        result.towerName = tower.towerName;
        result.towerDesc = tower.towerDesc;
        break;
    }
    for (int i = 0; i < m_towerLevelInfo.count; ++i) {
        const TowerLevelBaseInfo& row = m_towerLevelInfo.items[i];
        if (row.towerLevel != towerLevel) continue;
        result.towerLevel = row.towerLevel;
        result.currUpgradeCoin = row.currUpgradeCoin;
        result.nextUpgradeCoin = row.nextUpgradeCoin;
        result.currAchieveLevel = row.currAchieveLevel;
        result.nextAchieveLevel = row.nextAchieveLevel;
        result.soldierInitial = row.soldierInitial;
        result.soldierTotal = row.soldierTotal;
        result.soldierRecruitSpeed = row.soldierRecruitSpeed;
        result.soldierDispatchSpeed = row.soldierDispatchSpeed;
        result.soldier = getCurrSoldierInfo(row.soldierID, row.soldierLevel);
        break;
    }
    return result;
}
