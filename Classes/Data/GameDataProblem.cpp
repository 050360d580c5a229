/*
 * Turns a start-up problem record into one line of log text by choosing a sentence for its kind
 * and filling in the paths and the system's own words; it changes nothing and reads only the
 * record.
 */
#include "Data/GameDataProblem.h"

std::string GameDataProblem::message() const {
    // Brings its own leading space and brackets, so an empty detail leaves no trace: "disk full"
    // gives " (disk full)".
    std::string why = detail.empty() ? std::string() : " (" + detail + ")";
    switch (kind) {
    case Kind::NONE:
        return {};
    case Kind::DAMAGED:
        return "the saved game " + path + " is damaged" + why + "; it was kept, unchanged, as " + movedTo +
               ". Start a fresh game, or quit and restore a backup of your saved game to " + path;
    case Kind::DAMAGED_IN_PLACE:
        return "the saved game " + path + " is damaged" + why +
               " and could not be moved aside; move it away yourself, then start the game again";
    case Kind::UNREADABLE:
        return "the saved game " + path + " cannot be read or written" + why +
               "; check the file's permissions, then start the game again";
    case Kind::NOT_A_FILE:
        return path +
               " is not a file, so the saved game cannot be kept there; move it away, then start the game "
               "again";
    // Here detail is part of the sentence, not an addition in brackets, so it must be filled in.
    case Kind::BROKEN_LINK:
        return "the saved game " + path + " is a link to " + detail +
               ", which does not exist; connect the drive it is on (or remove the link), then start the game again";
    case Kind::LOCKED:
        return "another program is using the saved game " + path + why +
               "; close that program, then start the game again";
    case Kind::SHIPPED_BROKEN:
        return "the game's own data " + path + " is missing or damaged" + why + "; reinstall the game";
    case Kind::CANNOT_WRITE:
        return "the saved game " + path + " cannot be written" + why +
               "; free some disk space (or fix the data directory's permissions), then start the game again";
    }
    // With no default case above, compilers can warn about a kind without a sentence; a value
    // outside the enumeration gives empty text.
    return {};
}
