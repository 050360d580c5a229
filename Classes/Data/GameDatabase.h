#pragma once

#include <memory>
#include <string>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// The connection to the player's game database. Every statement and query text goes to the debug hook
// (GameUtils::showDebugInfo) before it runs. No operation throws: a failure of SQLite is passed to the debug hook
// with its code and message, kept in lastError(), and answered with false or null.
class GameDatabase {
public:
    GameDatabase();
    ~GameDatabase();

    // Opens an existing file for reading and writing; never creates one.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool execute(const std::string& sql);
    // The same without the debug-hook line (attach and detach).
    bool executeUnlogged(const std::string& sql);
    // A prepared query or statement; null when SQLite rejects it.
    std::unique_ptr<SQLite::Statement> prepare(const std::string& sql, bool logText = true);
    bool tableExists(const std::string& name);

    // Records a failure raised while a prepared statement ran.
    void reportFailure(const std::string& what, const std::exception& error);
    const std::string& lastError() const { return m_lastError; }
    void clearError() { m_lastError.clear(); }

    SQLite::Database* connection() { return m_db.get(); }

    // An SQL text literal: the text in single quotes, each quote inside doubled.
    static std::string textLiteral(const std::string& text);

private:
    std::unique_ptr<SQLite::Database> m_db;
    std::string m_lastError;
};
