#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// The connection to the player's game database. Every statement and query text is a debug line of the log
// (engine::logDebug) before it runs. No operation throws: a failure of SQLite is a debug line too, with its code
// and message, kept in lastError(), and answered with false or null.
class GameDatabase {
public:
    GameDatabase();
    ~GameDatabase();

    // Opens an existing file for reading and writing; never creates one. A file another program holds locked is
    // waited for up to busyTimeoutMs() at every statement before the statement fails with SQLITE_BUSY.
    bool open(const std::string& path);
    // Opens a file for reading only (the shipped database).
    bool openReadOnly(const std::string& path);
    // Opens for reading and writing a byte-for-byte copy of a database checked just before, without the first
    // read that tells a file that is no database at once (its first statement still would) and without reading
    // its schema: for a change of its header (its commit waits for the disk as every commit of the game does).
    bool openCopy(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool execute(const std::string& sql);
    // The same without the debug-hook line (attach and detach).
    bool executeUnlogged(const std::string& sql);
    // A prepared query or statement; null when SQLite rejects it.
    std::unique_ptr<SQLite::Statement> prepare(const std::string& sql, bool logText = true);
    // From one look at the schema, kept until a statement that may change it runs.
    bool tableExists(const std::string& name);
    // The tables a look at the schema just found (so that the next tableExists needs no look of its own).
    void rememberTables(std::set<std::string> tables);
    // The tables of a byte-for-byte copy of a database whose schema was checked just before: schemaChecked()
    // answers true until a statement that may change the schema runs (a look of the copy's own would read the
    // same bytes again).
    void rememberCheckedSchema(std::set<std::string> tables);
    bool schemaChecked() const { return m_schemaChecked; }
    // The names of every table, from one look at the schema; false when the schema cannot be read.
    bool tableNames(std::vector<std::string>& names);
    // SQLite's own check of the whole file: true when it could run, with `problem` empty when the file is sound
    // and the first complaint otherwise.
    bool checkIntegrity(std::string& problem);
    // The database's own data version (PRAGMA user_version, 0 when never written); -1 when it cannot be read.
    int userVersion();
    // Writes it; inside an open transaction it is part of that transaction.
    bool setUserVersion(int version);

    // A transaction: the statements from begin() to commit() are stored together or not at all. begin() takes
    // the write lock at once (BEGIN IMMEDIATE), so a lock another program holds is waited for before the first
    // change, not between two of them. Once a statement fails inside it the transaction is lost: SQLite may have
    // rolled it back already, so every later statement is refused (none may be stored on its own) and commit()
    // rolls back and answers false. A begin() that fails leaves the transaction lost in the same way, until
    // rollback() or commit(). Transactions do not nest.
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const { return m_transaction != Transaction::NONE; }
    // A statement of the open transaction has failed; it can only be rolled back.
    bool isTransactionLost() const { return m_transaction == Transaction::LOST; }

    // Records a failure raised while a prepared statement ran.
    void reportFailure(const std::string& what, const std::exception& error);
    const std::string& lastError() const { return m_lastError; }
    // SQLite's own words for the last failure ("file is not a database"), without the statement.
    const std::string& lastErrorMessage() const { return m_lastErrorMessage; }
    // SQLite's primary result code of the last failure (SQLITE_BUSY, SQLITE_NOTADB, ...), 0 when none.
    int lastErrorCode() const { return m_lastErrorCode; }
    void clearError() {
        m_lastError.clear();
        m_lastErrorMessage.clear();
        m_lastErrorCode = 0;
    }

    SQLite::Database* connection() { return m_db.get(); }

    // An SQL text literal: the text in single quotes, each quote inside doubled.
    static std::string textLiteral(const std::string& text);

    // From the end of the start-up load on, a statement that fails because of the file (a full disk, no
    // permission, a lock held too long, damage) is also a warning for the player.
    void setWarnOnFileFailures(bool warn) { m_warnOnFileFailures = warn; }

    // How long a statement waits for another program's lock, in milliseconds: kBusyTimeoutMs unless set otherwise
    // (the tests that hold a lock set it short). Taken by the connections opened after the change.
    static constexpr int kBusyTimeoutMs = 3000;
    static void setBusyTimeoutMs(int milliseconds);
    static int busyTimeoutMs();

private:
    bool openWith(const std::string& path, int flags, bool probe = true);
    // False (with lastError set) when the open transaction is lost and `sql` would run outside of it.
    bool mayRun(const std::string& sql);
    // Whether SQLite holds a transaction open on the connection.
    bool sqliteInTransaction();

    enum class Transaction { NONE, OPEN, LOST };
    Transaction m_transaction = Transaction::NONE;

    std::unique_ptr<SQLite::Database> m_db;
    std::string m_lastError;
    std::string m_lastErrorMessage;
    int m_lastErrorCode = 0;
    std::string m_path;
    bool m_warnOnFileFailures = false;
    // The tables as the last look at the schema found them; empty when not looked at since the last change.
    std::optional<std::set<std::string>> m_tables;
    bool m_schemaChecked = false;
    void forgetTables();
};
