#pragma once

#include <string>

// What kept the game data from loading at start-up, said so that the player can act on it: which file, what is
// wrong with it, and (for the log, in English) what to do. The start-up screen shows the same in the player's
// language; a damaged player file is the one problem with a way on inside the game (a fresh game).
struct GameDataProblem {
    enum class Kind {
        NONE,
        // The player's file was damaged (SQLite cannot open it, its quick check fails, or a table the game
        // needs is missing); it has been moved aside intact to `movedTo` and no player file exists now.
        DAMAGED,
        // The same, but moving it aside failed: it stays where it is, untouched.
        DAMAGED_IN_PLACE,
        // The player's file cannot be read or written: no permission, an input/output error.
        UNREADABLE,
        // Something other than a file stands at the player's file's name (a directory).
        NOT_A_FILE,
        // The player's file is a symbolic link to nothing (`detail` names its target); it is left as it is.
        BROKEN_LINK,
        // Another program holds the player's file locked (after waiting GameDatabase::busyTimeoutMs()).
        LOCKED,
        // The game's own database (the shipped copy) is missing, truncated or damaged.
        SHIPPED_BROKEN,
        // The player's file cannot be made or changed: a full disk, a read-only directory.
        CANNOT_WRITE,
    };

    Kind kind = Kind::NONE;
    std::string path;    // the file at fault
    std::string movedTo; // DAMAGED: where the file is now
    std::string detail;  // the system's or SQLite's own words

    bool isNone() const { return kind == Kind::NONE; }
    // One English sentence or two for the log: the problem, the file, and what the player can do.
    std::string message() const;
};
