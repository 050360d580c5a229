#pragma once

#include <map>
#include <string>

namespace reliability {

// Every file of a data directory with its bytes (the lock file aside, which holds only the process id), to tell
// afterwards whether the player lost anything.
class PlayerFiles {
public:
    static PlayerFiles of(const std::string& directory);

    // What is gone: each file that is neither where it was with the same bytes (a database: with the same
    // content) nor moved aside beside it ("NAME.damaged-...") with the same bytes; empty when nothing is.
    std::string whatIsLost(const std::string& directory) const;
    // The leftovers of interrupted writes in a directory (temporary files, the upgrade's copy of the shipped
    // database), as a list of names; empty when there are none.
    static std::string leftovers(const std::string& directory);

    const std::map<std::string, std::string>& files() const { return m_files; }

    // A database's content: its version, schema and every row of every table, in order, as text ("unreadable: ..."
    // when it cannot be read). A hot journal beside it is rolled back first, as the game's next start would.
    static std::string contentOf(const std::string& path);

private:
    std::map<std::string, std::string> m_files;    // path relative to the directory -> bytes
    std::map<std::string, std::string> m_contents; // the same for the databases -> content
};

} // namespace reliability
