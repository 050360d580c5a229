#include "Data/GameDatabase.h"

#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cstring>

namespace {
int g_busyTimeoutMs = GameDatabase::kBusyTimeoutMs;
} // namespace

void GameDatabase::setBusyTimeoutMs(int milliseconds) { g_busyTimeoutMs = milliseconds; }

int GameDatabase::busyTimeoutMs() { return g_busyTimeoutMs; }

GameDatabase::GameDatabase() = default;
GameDatabase::~GameDatabase() = default;

// With URI names allowed, so that a database is attached read-only ("file:...?mode=ro"); the player's file itself is
// always given as an absolute path, which never reads as a URI.
bool GameDatabase::open(const std::string& path) { return openWith(path, SQLite::OPEN_READWRITE | SQLite::OPEN_URI); }

bool GameDatabase::openReadOnly(const std::string& path) { return openWith(path, SQLite::OPEN_READONLY); }

bool GameDatabase::openCopy(const std::string& path) {
    return openWith(path, SQLite::OPEN_READWRITE | SQLite::OPEN_URI, false);
}

bool GameDatabase::openWith(const std::string& path, int flags, bool probe) {
    close();
    clearError();
    m_path = path;
    m_warnOnFileFailures = false;
    try {
        m_db = std::make_unique<SQLite::Database>(path, flags, g_busyTimeoutMs);
        // A file that is no database fails only at its first read; find out now.
        if (probe) m_db->execAndGet("SELECT count(*) FROM sqlite_master;");
        // Where nothing written is kept (a tool's scratch data), commits are not waited for on the disk.
        // (Both read the schema; a copy made whole, with its one change to come, reads none.)
        if (probe && !engine::FileSystem::isFlushToDisk() && !(flags & SQLite::OPEN_READONLY))
            m_db->exec("PRAGMA synchronous = OFF;");
        return true;
    } catch (const std::exception& e) {
        m_db.reset();
        reportFailure("open " + path, e);
        return false;
    }
}

bool GameDatabase::tableNames(std::vector<std::string>& names) {
    names.clear();
    auto query = prepare("SELECT name FROM sqlite_master WHERE type = 'table';", false);
    if (!query) return false;
    try {
        while (query->executeStep())
            names.push_back(query->getColumn(0).getString());
        return true;
    } catch (const std::exception& e) {
        reportFailure("read the schema", e);
        return false;
    }
}

bool GameDatabase::checkIntegrity(std::string& problem) {
    problem.clear();
    // The quick check reads every page and its structure as the full one does, without comparing each index
    // with its table row by row: the damage a start must find, at a fraction of the cost.
    auto query = prepare("PRAGMA quick_check;", false);
    if (!query) return false;
    try {
        // One row "ok" for a sound file, else one row per complaint.
        if (query->executeStep()) {
            std::string first = query->getColumn(0).getString();
            if (first != "ok") problem = first;
        }
        return true;
    } catch (const std::exception& e) {
        reportFailure("PRAGMA quick_check", e);
        return false;
    }
}

int GameDatabase::userVersion() {
    auto query = prepare("PRAGMA user_version;", false);
    if (!query) return -1;
    try {
        return query->executeStep() ? query->getColumn(0).getInt() : 0;
    } catch (const std::exception& e) {
        reportFailure("PRAGMA user_version", e);
        return -1;
    }
}

bool GameDatabase::setUserVersion(int version) {
    return executeUnlogged("PRAGMA user_version = " + std::to_string(version) + ";");
}

void GameDatabase::close() {
    m_db.reset();
    forgetTables();
    m_transaction = Transaction::NONE;
}

bool GameDatabase::sqliteInTransaction() { return m_db && sqlite3_get_autocommit(m_db->getHandle()) == 0; }

bool GameDatabase::begin() {
    if (m_transaction != Transaction::NONE) {
        m_lastError = "Error: a transaction is open already";
        engine::logDebug("%s", m_lastError.c_str());
        return false;
    }
    if (!executeUnlogged("BEGIN IMMEDIATE;")) {
        // Lost before it began: nothing may be written until it is rolled back, or it would be stored piecemeal.
        m_transaction = Transaction::LOST;
        return false;
    }
    m_transaction = Transaction::OPEN;
    return true;
}

bool GameDatabase::commit() {
    if (m_transaction == Transaction::NONE) return false;
    if (m_transaction == Transaction::OPEN) {
        m_transaction = Transaction::NONE;
        if (executeUnlogged("COMMIT;")) return true;
        m_transaction = Transaction::LOST;
    }
    rollback();
    return false;
}

void GameDatabase::rollback() {
    m_transaction = Transaction::NONE;
    // A failed statement may have ended the transaction already (a full disk, an input/output error).
    if (sqliteInTransaction()) {
        try {
            m_db->exec("ROLLBACK;");
        } catch (const std::exception& e) {
            engine::logDebug("Error: ROLLBACK failed: %s", e.what());
        }
    }
    forgetTables(); // a table made inside it is gone again
}

bool GameDatabase::mayRun(const std::string& sql) {
    if (m_transaction != Transaction::LOST) return true;
    m_lastError = "Error: not run, an earlier statement of its transaction failed: " + sql;
    engine::logDebug("%s", m_lastError.c_str());
    return false;
}

bool GameDatabase::execute(const std::string& sql) {
    engine::logDebug("%s", sql.c_str());
    return executeUnlogged(sql);
}

bool GameDatabase::executeUnlogged(const std::string& sql) {
    // Anything but the start or end of a transaction may create or drop a table.
    if (sql != "BEGIN;" && sql != "BEGIN IMMEDIATE;" && sql != "COMMIT;" && sql != "ROLLBACK;") forgetTables();
    if (!m_db) {
        m_lastError = "Error: the game database is not open";
        engine::logDebug("%s", m_lastError.c_str());
        return false;
    }
    if (!mayRun(sql)) return false;
    try {
        m_db->exec(sql);
        return true;
    } catch (const std::exception& e) {
        reportFailure(sql, e);
        return false;
    }
}

std::unique_ptr<SQLite::Statement> GameDatabase::prepare(const std::string& sql, bool logText) {
    if (logText) engine::logDebug("%s", sql.c_str());
    // A statement that creates, drops or changes a table makes the next look at the tables a fresh one.
    for (const char* change : {"CREATE", "DROP", "ALTER", "ATTACH", "DETACH"}) {
        if (sql.compare(0, std::strlen(change), change) == 0) forgetTables();
    }
    if (!m_db) {
        m_lastError = "Error: the game database is not open";
        engine::logDebug("%s", m_lastError.c_str());
        return nullptr;
    }
    if (!mayRun(sql)) return nullptr;
    try {
        return std::make_unique<SQLite::Statement>(*m_db, sql);
    } catch (const std::exception& e) {
        reportFailure(sql, e);
        return nullptr;
    }
}

void GameDatabase::rememberTables(std::set<std::string> tables) { m_tables = std::move(tables); }

void GameDatabase::rememberCheckedSchema(std::set<std::string> tables) {
    m_tables = std::move(tables);
    m_schemaChecked = true;
}

void GameDatabase::forgetTables() {
    m_tables.reset();
    m_schemaChecked = false;
}

bool GameDatabase::tableExists(const std::string& name) {
    if (!m_db) return false;
    if (!m_tables) {
        std::set<std::string> tables;
        try {
            SQLite::Statement query(*m_db, "SELECT name FROM sqlite_master WHERE type = 'table';");
            while (query.executeStep())
                tables.insert(query.getColumn(0).getString());
        } catch (const std::exception& e) {
            reportFailure("look up table " + name, e);
            return false;
        }
        m_tables = std::move(tables);
    }
    return m_tables->count(name) > 0;
}

void GameDatabase::reportFailure(const std::string& what, const std::exception& error) {
    std::string code;
    m_lastErrorCode = SQLITE_ERROR;
    if (auto sqlError = dynamic_cast<const SQLite::Exception*>(&error)) {
        code = " (SQLite code " + std::to_string(sqlError->getErrorCode()) + ")";
        // The SQL access layer's own failures (an unknown column name) carry -1.
        if (sqlError->getErrorCode() > 0) m_lastErrorCode = sqlError->getErrorCode() & 0xff;
    }
    m_lastErrorMessage = error.what();
    m_lastError = "Error: " + m_lastErrorMessage + code + " in: " + what;
    if (m_transaction == Transaction::OPEN) m_transaction = Transaction::LOST;
    engine::logDebug("%s", m_lastError.c_str());
    // In play, a change that the file refuses is lost: the player is told why (a refused statement of the game's
    // own making stays a debug line).
    switch (m_warnOnFileFailures ? m_lastErrorCode : SQLITE_OK) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        engine::logWarning(
            "a change to the saved game %s could not be written (%s); free some disk space, check "
            "the file's permissions or close the program that holds it",
            m_path.c_str(), m_lastErrorMessage.c_str());
        break;
    default:
        break;
    }
}

std::string GameDatabase::textLiteral(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}
