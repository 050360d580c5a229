/*
 * Records what a data directory holds and later compares a directory against that record, so a
 * test can name each file that was lost. `of` walks the tree and fills two maps under the same
 * relative names: raw bytes for each file, and for a `.db` file also the text built by
 * `contentOf`. `whatIsLost` then lets a file pass on the first ground that holds: equal bytes,
 * equal database content, or a renamed sibling with the old bytes.
 */
#include "PlayerFiles.h"

#include "engine/files/FileSystem.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace reliability {
namespace {

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isDatabase(const fs::path& path) { return path.extension() == ".db"; }

} // namespace

std::string PlayerFiles::contentOf(const std::string& path) {
    try {
        // Rolling back a journal needs write access. Without the create flag a missing file throws
        // here instead of becoming a new, empty database.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        std::string out = "version " + db.execAndGet("PRAGMA user_version;").getString() + "\n";
        SQLite::Statement tables(db, "SELECT name, sql FROM sqlite_master ORDER BY type, name;");
        std::vector<std::string> names;
        while (tables.executeStep()) {
            out += tables.getColumn(1).getString() + "\n";
            names.push_back(tables.getColumn(0).getString());
        }
        for (const std::string& name : names) {
            // The schema also lists indexes, views and triggers; only tables have rows to dump.
            if (db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name + "';")
                    .getInt() == 0) {
                continue;
            }
            // A fixed row order makes equal content give equal text, wherever the rows lie in the
            // file.
            SQLite::Statement rows(db, "SELECT * FROM \"" + name + "\" ORDER BY rowid;");
            while (rows.executeStep()) {
                out += name + ":";
                for (int i = 0; i < rows.getColumnCount(); ++i)
                    out += rows.getColumn(i).getString() + "|";
                out += "\n";
            }
        }
        return out;
    } catch (const std::exception& e) {
        return std::string("unreadable: ") + e.what();
    }
}

PlayerFiles PlayerFiles::of(const std::string& directory) {
    PlayerFiles files;
    std::error_code failure;
    for (const auto& entry : fs::recursive_directory_iterator(directory, failure)) {
        if (!entry.is_regular_file() || entry.path().filename() == "ostrovel.lock") continue;
        std::string name = fs::relative(entry.path(), directory).string();
        // The bytes are read before SQLite opens the file, because opening it may roll a journal
        // back and change them.
        files.m_files[name] = slurp(entry.path());
        if (isDatabase(entry.path())) files.m_contents[name] = contentOf(entry.path().string());
    }
    return files;
}

std::string PlayerFiles::whatIsLost(const std::string& directory) const {
    std::string lost;
    for (const auto& [name, bytes] : m_files) {
        fs::path where = fs::path(directory) / name;
        if (fs::is_regular_file(where) && slurp(where) == bytes) continue;
        // A database may differ in bytes that hold nothing (free pages a rolled-back change used): what counts is
        // its content, as the game reads it.
        auto content = m_contents.find(name);
        if (content != m_contents.end() && fs::is_regular_file(where) && contentOf(where.string()) == content->second)
            continue;
        bool movedAside = false;
        std::error_code failure;
        // Looks only beside the file: for `settings.xml` a sibling named `settings.xml.damaged-1`
        // counts if its bytes equal the recorded ones.
        for (const auto& entry : fs::directory_iterator(where.parent_path(), failure)) {
            std::string other = entry.path().filename().string();
            if (other.rfind(where.filename().string() + ".damaged-", 0) == 0 && slurp(entry.path()) == bytes)
                movedAside = true;
        }
        if (movedAside) continue;
        lost += (lost.empty() ? "" : ", ") + name +
                (fs::exists(where) ? " (changed)" : " (gone and not moved aside with its bytes)");
    }
    return lost;
}

std::string PlayerFiles::leftovers(const std::string& directory) {
    std::string found;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(directory, failure)) {
        std::string name = entry.path().filename().string();
        if (engine::FileSystem::isInterruptedWriteName(name, {"KelvarinDB.db", "settings.xml", "KelvarinDB2.db"}) ||
            name == "KelvarinDB2.db")
            found += (found.empty() ? "" : ", ") + name;
    }
    return found;
}

} // namespace reliability
