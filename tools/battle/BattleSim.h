#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GameLayer;

// One battle of the real game code (the battle layer, its units, the game database and the map file) run
// headless on the null backend in fixed 1/60 s frames, as fast as the machine allows: the engine of battle_sim and
// of the tests that pin its digests and the campaign's balance.
//
// A run is reproducible: the game's random stream is seeded with the seed, and the game's clock is pinned to a
// fixed date plus `seed` seconds and advances by the battle's own frames, so the rolls that the battle reseeds from
// the clock follow the seed too. The player plays as a returning player would: every tutorial flag is set, so no
// guide starts on the first maps.
namespace battle_sim {

// The default length of a battle, seconds of battle time.
constexpr double kDefaultSeconds = 600.0;
// How often the greedy player looks at the field by default, seconds (its four looks a second).
constexpr double kDefaultThink = 0.25;
// The longest think interval, seconds.
constexpr double kMaxThink = 600.0;

struct Options {
    int map = -1;
    long seed = 1;
    double seconds = kDefaultSeconds;
    std::string player = "idle";  // "idle", "greedy"; "orders" when an orders file is given
    double think = kDefaultThink; // the greedy player's seconds between two looks at the field (whole frames)
    int hero = 0;                 // the player's battle hero 1..3; 0: as the data directory has it
    std::string dataDir;          // empty: a fresh directory, removed afterwards
    std::string ordersFile;
    std::string resourcesDir; // empty: the build's resources
    // The command's own run, whose process ends right after it: the scene, the caches and the game's services
    // are left for the system to free, while what must reach the disk still does (the settings written, the
    // database closed, the scratch directory removed). The caller ends the process without its clean-up
    // (std::_Exit after flushing its output).
    bool endsProcess = false;
    // For the tests: called after every frame of the battle with the frames run so far; false stops the battle
    // there (it then counts as undecided unless it was decided).
    std::function<bool(const GameLayer&, unsigned long)> observer;
};

// One recorded order: before frame `frame`, a drag from tower `from` to tower `to` (`to` -1: stop `from`).
struct Order {
    unsigned long frame;
    int from;
    int to;
    int line = 0; // where an order read from a file stands in it
};

// The most an orders file may hold.
constexpr size_t kMaxOrdersBytes = 1 << 24;

struct Result {
    int map = 0;
    long seed = 0;
    std::string player;
    unsigned long frames = 0;
    double battleSeconds = 0;
    double wallSeconds = 0;
    std::string outcome;       // "win", "lose", "undecided"
    std::map<int, int> towers; // active towers by side at the end
    std::string digest;
    std::vector<Order> orders; // the orders given (the greedy player's, or the replayed ones)
};

// Parses the command line (argv[0] is the program). False with a message naming the flag.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usage();
// Reads "frame from-tower to-tower" lines; blank lines and lines starting with '#' are skipped. False with a
// message naming the file and line.
bool parseOrders(const std::string& text, const std::string& fileName, std::vector<Order>& orders, std::string& error);
// Runs the battle. False with a message when it cannot run (a bad map, a missing map file or database, an orders
// file that cannot be read, is malformed or names a tower the map does not have, a data directory that cannot be
// used).
bool run(const Options& options, Result& result, std::string& error);
// The result as one JSON line (no newline).
std::string toJson(const Result& result);

} // namespace battle_sim
