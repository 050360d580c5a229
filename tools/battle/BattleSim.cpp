/*
 * Turns a command line into one headless battle of the real game code and the battle's result into
 * a line of JSON. parseOptions fills the Options that run takes, and run hands back a Result for
 * toJson. Inside run, the settings, hero, map number, clock and random seed are all set before the
 * scene is created, and player orders go in ahead of the frame step they belong to. Scope objects
 * hold the scratch directory, the flush setting and the services. They unwind in reverse order on
 * every return, so the services let go of the data before its directory is deleted.
 */
#include "BattleSim.h"

#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "GameServices.h"
#include "Main/GameLayer/BattleAutoPlayer.h"
#include "Main/GameLayer/BattleDigest.h"
#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace battle_sim {
namespace {

// The pinned clock starts here (2026-12-26 08:00:00 UTC) plus the seed in seconds.
constexpr int64_t kClockBase = 1798272000000LL + 8LL * 3600 * 1000;
// After the decision the battle runs on until its result step has written the outcome, at most this long.
constexpr int kResultFrames = 120;
// The flags of every guide, set as a returning player has them.
const char* const kGuideFlags[] = {"isFinishClickBattleGuide", "isFinishClickMapItemGuide", "isFinishGameGuide1",
                                   "isFinishGameGuide2",       "isFinishGameGuide3",        "isFinishGameGuide4",
                                   "isFinishHeroGuide",        "isFinishSettleGuide"};

// The whole text is the number; `value` is left alone otherwise.
template <class T> bool parseWhole(const std::string& text, T& value) {
    std::optional<T> number = engine::parseNumber<T>(text);
    if (number) value = *number;
    return number.has_value();
}
bool parseLong(const std::string& text, long& value) { return parseWhole(text, value); }
bool parseDouble(const std::string& text, double& value) { return parseWhole(text, value); }

// A fresh directory under the system's temporary directory, removed when the object goes.
class ScratchDir {
public:
    // Tries the candidate parents in order and keeps the first in which a directory can be made.
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real path afterwards.
    // If no parent works, the path stays empty and run reports that.
    ScratchDir() {
        for (const fs::path& parent : parents()) {
            std::string pattern = (parent / "battle_sim-XXXXXX").string();
            if (mkdtemp(pattern.data())) {
                m_path = pattern;
                return;
            }
        }
    }
    ~ScratchDir() {
        if (m_path.empty()) return;
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // a destructor, which would end the process.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    // The directory in memory where the system has one (nothing in it is kept, so nothing need wait for a disk),
    // unless TMPDIR names another; then the system's temporary directory.
    static std::vector<fs::path> parents() {
        std::vector<fs::path> found;
        const char* chosen = std::getenv("TMPDIR");
        std::error_code error;
        // An empty TMPDIR counts as unset. A directory named there comes in through
        // temp_directory_path below, which reads the same variable. If that call fails and
        // /dev/shm was not taken, the list is empty.
        if (!(chosen && *chosen) && fs::is_directory("/dev/shm", error)) found.emplace_back("/dev/shm");
        const fs::path temporary = fs::temp_directory_path(error);
        if (!error) found.push_back(temporary);
        return found;
    }

    std::string m_path;
};

// The game's services for one run, stopped whatever way the run ends, unless left to the process's end.
struct Services {
    // run creates this object before it starts the services, so isStarted decides whether a failed
    // start left anything to stop.
    ~Services() {
        if (!leftToExit && GameServices::isStarted()) GameServices::stop();
    }
    // Only what must reach the disk: the settings written and the database closed. The rest is memory, which the
    // system frees faster than a teardown of every node and cache.
    void leaveToExit() {
        // After this the services stay started, because the destructor then passes them over. That
        // suits only a process that ends right after the run.
        engine::SettingsStore::getInstance().flush();
        GameDataBaseManager::releaseInstance();
        leftToExit = true;
    }
    bool leftToExit = false;
};

// Writes not flushed to disk while it lives, as they were after: for a data directory removed at the end.
class WithoutFlush {
public:
    // The old setting is remembered even when `on` is false, so the destructor can restore it in
    // either case.
    explicit WithoutFlush(bool on) : m_was(engine::FileSystem::isFlushToDisk()) {
        if (on) engine::FileSystem::setFlushToDisk(false);
    }
    ~WithoutFlush() { engine::FileSystem::setFlushToDisk(m_was); }
    // A copy would restore the setting a second time, when its own life ends.
    WithoutFlush(const WithoutFlush&) = delete;
    WithoutFlush& operator=(const WithoutFlush&) = delete;

private:
    bool m_was;
};

// "res" becomes "res/" and "res/" stays as it is. An empty text would become "/", the root, so run
// replaces or refuses an empty directory option before it calls this.
std::string withSlash(const std::string& dir) { return !dir.empty() && dir.back() == '/' ? dir : dir + "/"; }

} // namespace

// The ranges and defaults in this text are written by hand. A change to Options or to the checks
// in parseOptions has to be repeated here.
std::string usage() {
    return "usage: battle_sim --map N [--seed S] [--seconds T] [--player idle|greedy] [--think SECONDS] [--hero K]\n"
           "                  [--data-dir DIR] [--orders FILE] [--resources DIR]\n"
           "Runs one battle of map N (0 to 44) headless in 1/60 s frames and prints one JSON line.\n"
           "  --seed S        the random stream's seed and the clock's start (default 1)\n"
           "  --seconds T     the longest battle, seconds of battle time (default 600)\n"
           "  --player P      idle: the player sends nothing; greedy: a simple deterministic player (default idle)\n"
           "  --think SECONDS how often the greedy player looks at the field and gives orders (default 0.25,\n"
           "                  whole frames of 1/60 s, at most 600)\n"
           "  --hero K        the player's battle hero, 1 to 3 (default: none, or the data directory's)\n"
           "  --data-dir DIR  the player's data (default: a fresh directory, removed afterwards)\n"
           "  --orders FILE   replays \"frame from-tower to-tower\" lines (to-tower -1 stops a stream)\n"
           "  --resources DIR the game's resources (default: the build's)\n";
}

// The loop checks each flag by itself, and the rules that tie flags together wait until all are
// read, so the order of the flags does not matter. On false, `options` may already hold the values
// read before the mistake.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    std::vector<std::string> seen;
    bool playerGiven = false, thinkGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = flag.find('=');
        // The split is at the first '=', so "--data-dir=/tmp/a=b" gives the value "/tmp/a=b". An
        // argument without leading dashes is not split and appears whole in the error.
        if (flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
            hasValue = true;
        }
        static const char* const kFlags[] = {"--map",  "--seed",     "--seconds", "--player",   "--think",
                                             "--hero", "--data-dir", "--orders",  "--resources"};
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags)) {
            error = flag.rfind("--", 0) == 0 ? "unknown flag " + flag : "unexpected argument '" + flag + "'";
            return false;
        }
        // Names are compared after the split, so "--seed 1 --seed=2" is also caught.
        if (std::find(seen.begin(), seen.end(), flag) != seen.end()) {
            error = flag + " is given twice";
            return false;
        }
        seen.push_back(flag);
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            // The next argument is the value whatever it looks like, which is what lets "--seed
            // -5" give a negative seed.
            value = argv[++i];
        }
        long number = 0;
        if (flag == "--map") {
            if (!parseLong(value, number) || number < 0 || number > 44) {
                error = "--map: '" + value + "' is not a map number (0 to 44)";
                return false;
            }
            options.map = int(number);
        } else if (flag == "--seed") {
            if (!parseLong(value, number)) {
                error = "--seed: '" + value + "' is not a whole number";
                return false;
            }
            options.seed = number;
        } else if (flag == "--seconds") {
            double seconds = 0;
            if (!parseDouble(value, seconds) || seconds <= 0 || seconds > 86400) {
                error = "--seconds: '" + value + "' is not a number of seconds above 0 (at most 86400)";
                return false;
            }
            options.seconds = seconds;
        } else if (flag == "--player") {
            if (value != "idle" && value != "greedy") {
                error = "--player: '" + value + "' is neither idle nor greedy";
                return false;
            }
            options.player = value;
            playerGiven = true;
        } else if (flag == "--think") {
            double seconds = 0;
            // The lower limit applies to the rounded frame count. 0.01 s is 0.6 of a frame and
            // rounds to 1, so it passes, while 0.008 s is 0.48 and rounds to 0, so it is refused.
            if (!parseDouble(value, seconds) || std::llround(seconds * 60.0) < 1 || seconds > kMaxThink) {
                error = "--think: '" + value + "' is not a number of seconds from one frame (1/60) to 600";
                return false;
            }
            options.think = seconds;
            thinkGiven = true;
        } else if (flag == "--hero") {
            if (!parseLong(value, number) || number < 1 || number > 3) {
                error = "--hero: '" + value + "' is not a hero (1 to 3)";
                return false;
            }
            options.hero = int(number);
        } else if (value.empty()) {
            // Only the three path flags get this far. An empty path, as from "--data-dir=", would
            // otherwise be taken by run as a request for the default.
            error = flag + " needs a value";
            return false;
        } else if (flag == "--data-dir") {
            options.dataDir = value;
        } else if (flag == "--orders") {
            options.ordersFile = value;
        } else {
            options.resourcesDir = value;
        }
    }
    // The default of -1 marks a map that was never given, since the loop stores only 0 to 44.
    if (options.map < 0) {
        error = "--map is required";
        return false;
    }
    if (!options.ordersFile.empty()) {
        // The player's default is "idle", so its value alone cannot tell whether --player was
        // given. The same goes for --think and thinkGiven.
        if (playerGiven) {
            error = "--orders replays recorded orders; it takes no --player";
            return false;
        }
        options.player = "orders";
    }
    // This comes after the orders check, which may have set the player to "orders", so --think
    // together with --orders is refused too.
    if (thinkGiven && options.player != "greedy") {
        error = "--think sets how often the greedy player looks; it needs --player greedy";
        return false;
    }
    return true;
}

// Appends to `orders` without clearing it. When a line is bad, the entries before it stay in the
// list, unsorted.
bool parseOrders(const std::string& text, const std::string& fileName, std::vector<Order>& orders, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A file with CRLF line ends leaves a '\r' here. Without this a blank line would not count
        // as blank, because the search below skips only spaces and tabs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::string frameText, fromText, toText, rest;
        fields >> frameText >> fromText >> toText;
        long frame = 0, from = 0, to = 0;
        // Exactly three fields are needed, so reading a fourth must fail: "12 3 -1" passes, "12 3"
        // and "12 3 4 5" do not. The upper limits keep the later casts to int exact where long is
        // wider.
        const bool ok = !toText.empty() && !(fields >> rest) && parseLong(frameText, frame) && frame >= 0 &&
                        parseLong(fromText, from) && from >= 0 && from <= INT32_MAX && parseLong(toText, to) &&
                        to >= -1 && to <= INT32_MAX;
        if (!ok) {
            error = fileName + ":" + std::to_string(number) +
                    ": expected \"frame from-tower to-tower\" (whole numbers; to-tower -1 stops), got '" + line + "'";
            return false;
        }
        orders.push_back({static_cast<unsigned long>(frame), int(from), int(to), number});
    }
    // run walks the list once, front to back, so the frames must ascend. A stable sort keeps
    // orders of the same frame in file order: frames 30, 10, 30 become 10, then the first 30, then
    // the second.
    std::stable_sort(orders.begin(), orders.end(), [](const Order& a, const Order& b) { return a.frame < b.frame; });
    return true;
}

// Inputs that can be checked without the game are checked before any service starts.
// `result.orders` grows while orders are replayed and the other fields are filled after the loop,
// so a false return can leave orders behind in `result`.
bool run(const Options& options, Result& result, std::string& error) {
    // The range is checked here as well, since run can be called without parseOptions. An Options
    // whose map was never set ends here.
    if (options.map < 0 || options.map > 44) {
        error = "--map: " + std::to_string(options.map) + " is not a map number (0 to 44)";
        return false;
    }
    const std::string resources =
        withSlash(options.resourcesDir.empty() ? OSTROVEL_RESOURCES_DIR : options.resourcesDir);
    if (!fs::is_directory(resources)) {
        error = "--resources: '" + resources + "' is not a directory";
        return false;
    }
    const std::string mapFile = resources + GameLayer::getTiledMapFileName(options.map);
    if (!fs::is_regular_file(mapFile)) {
        error = "map " + std::to_string(options.map) + ": its file " + mapFile + " is missing";
        return false;
    }
    std::vector<Order> replay;
    if (!options.ordersFile.empty()) {
        // Read as a stream with a limit: a pipe works, a device of endless bytes or a directory is refused.
        std::string text;
        if (!engine::FileSystem::readStream(options.ordersFile, kMaxOrdersBytes, text, error)) {
            error = "--orders: " + error;
            return false;
        }
        if (!parseOrders(text, options.ordersFile, replay, error)) return false;
    }
    // Declared ahead of the flush setting and the services, so it is destroyed after them. It is
    // made even when a data directory is given, and then goes unused.
    ScratchDir scratch;
    const std::string dataDir = options.dataDir.empty() ? scratch.path() : options.dataDir;
    if (dataDir.empty()) {
        error = "no temporary directory for the player's data could be made; give one with --data-dir";
        return false;
    }

    // A scratch directory is removed at the end: nothing in it needs to outlast a power cut. A given one is the
    // player's own and written as the game writes it.
    WithoutFlush scratchWrites(options.dataDir.empty());
    Services services;
    std::string problem;
    if (!GameServices::start({resources, withSlash(dataDir), {}}, &problem)) {
        error = "--data-dir: " + problem;
        return false;
    }
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    if (data->isLoadFailed()) {
        error = "the game database cannot be used: " + data->getLoadError();
        return false;
    }
    GameDataManager* settings = GameDataManager::getInstance();
    // Written in one go: the file is the same as after eight writes.
    engine::SettingsStore::getInstance().hold();
    for (const char* flag : kGuideFlags)
        settings->setBoolForKey(flag, true);
    engine::SettingsStore::getInstance().release(true);
    if (options.hero > 0) {
        data->setHeroBaseInfo(options.hero, "unlockStatus", 1);
        data->setUserInfo(0, "heroID", options.hero);
    }
    // createScene takes no map number, so the choice must be stored before the scene is made.
    data->setCurrMapID(options.map);

    // The clock follows the battle's own frames from a start given by the seed; the stream starts from the seed.
    unsigned long stepped = 0;
    const int64_t clockStart = kClockBase + int64_t(options.seed) * 1000;
    // Multiplying before dividing keeps the rounding from adding up. Frames 1, 2 and 3 give 16, 33
    // and 50 ms, and 60 frames give exactly 1000 ms, where 60 times 16 would give 960.
    GameDataManager::setClock([&stepped, clockStart] { return clockStart + int64_t(stepped) * 1000 / 60; });
    // Seeded before the scene is created, so that random draws made while the battle is built
    // follow the seed too.
    GameUtils::seedRandom(options.seed);

    engine::Director& director = engine::Director::getInstance();
    director.setBackend(nullptr);
    engine::Scene* scene = GameLayer::createScene();
    // A map whose battle could never end (no tower, no main city) is refused, not run to the time limit: the
    // battle layer is not made, and the map read once more says why.
    if (scene->getChildrenCount() == 0) {
        const std::string endless = GameLayer::whyBattleCannotEnd(options.map);
        // An empty answer means the cause lies elsewhere. The run then goes on to the general
        // error for a missing layer.
        if (!endless.empty()) {
            error = endless + ", so its battle could never end";
            return false;
        }
    }
    director.runWithScene(scene);
    director.step(engine::Director::FIXED_DT);
    // The clock counts this first step but `frames` does not, so after n battle frames the clock
    // stands at n + 1 steps.
    ++stepped;
    // The battle layer is expected as the scene's first child. An empty scene and a child of
    // another type both give null.
    GameLayer* layer = scene->getChildrenCount() ? dynamic_cast<GameLayer*>(scene->getChildren().at(0)) : nullptr;
    if (!layer) {
        error = "the battle of map " + std::to_string(options.map) + " cannot be made (see the messages above)";
        return false;
    }
    // A step can take the layer out of its scene and free it. The loop therefore asks this
    // reference after each step, before it uses the plain pointer again.
    engine::WeakRef<GameLayer> battle(layer);
    // An order names towers of this map, or it is a mistake of the file: refused, not skipped in silence.
    for (const Order& order : replay) {
        for (int tower : {order.from, order.to}) {
            // Only `to` can be negative here, as the -1 that stops a stream, and that names no
            // tower.
            if (tower < 0) continue;
            bool found = false;
            for (const TowerConfigInfo& info : layer->getTowerConfigInfos())
                found = found || info.id == tower;
            if (found) continue;
            error = options.ordersFile + ":" + std::to_string(order.line) + ": map " + std::to_string(options.map) +
                    " has no tower " + std::to_string(tower);
            return false;
        }
    }

    // The think time is passed on in whole frames: 0.25 s is 15 frames.
    std::unique_ptr<BattleAutoPlayer> greedy;
    if (options.player == "greedy")
        greedy =
            std::make_unique<BattleAutoPlayer>(layer, static_cast<unsigned long>(std::llround(options.think * 60.0)));
    size_t nextOrder = 0;
    BattleDigest digest;
    const unsigned long limit = static_cast<unsigned long>(std::llround(options.seconds * 60.0));
    unsigned long frames = 0;
    const auto started = std::chrono::steady_clock::now();
    while (frames < limit && battle.get() && !layer->isGameOver()) {
        if (greedy) greedy->update();
        // An order of frame 30 goes out once 30 frames have run, just before the next step. Orders
        // later than the battle's end are never given.
        for (; nextOrder < replay.size() && replay[nextOrder].frame <= frames; ++nextOrder) {
            const Order& order = replay[nextOrder];
            // An order does not say which side holds the tower now, so all sides are searched and
            // only an active tower counts. If none is found, or the drag is refused, the order is
            // dropped and not recorded.
            Tower* from = nullptr;
            for (const auto& [side, towers] : layer->getTowers())
                if (towers.count(order.from) && towers.at(order.from)->isActive()) from = towers.at(order.from);
            if (!from || !layer->beginTowerDrag(from->getTowerConfigInfo().position)) continue;
            if (order.to < 0) {
                layer->stopDispatchSoldier();
                result.orders.push_back(order);
                continue;
            }
            const TowerConfigInfo* to = nullptr;
            for (const TowerConfigInfo& info : layer->getTowerConfigInfos())
                if (info.id == order.to && !to) to = &info;
            // Recorded only when the drag was accepted, so the result lists the orders that took
            // effect and not the whole file.
            if (to && layer->dispatchByDrag(to->position)) result.orders.push_back(order);
        }
        director.step(engine::Director::FIXED_DT);
        ++stepped;
        ++frames;
        if (!battle.get()) break;
        digest.fold(*layer);
        // The observer runs after the digest has taken in the frame, so a battle stopped here has
        // a digest that includes its last frame.
        if (options.observer && !options.observer(*layer, frames)) break;
    }
    const auto ended = std::chrono::steady_clock::now();
    if (!battle.get()) {
        error = "the battle of map " + std::to_string(options.map) + " left its scene before it was decided";
        return false;
    }
    result.map = options.map;
    result.seed = options.seed;
    result.player = options.player;
    result.frames = frames;
    result.battleSeconds = double(frames) / 60.0;
    result.wallSeconds = std::chrono::duration<double>(ended - started).count();
    result.outcome = !layer->isGameOver() ? "undecided" : (layer->getWinUserID() == 0 ? "win" : "lose");
    for (const auto& [side, towers] : layer->getTowers()) {
        int standing = 0;
        // A side whose towers are all inactive still gets an entry, with the count 0.
        for (const auto& [id, tower] : towers)
            standing += tower && tower->isActive();
        result.towers[side] = standing;
    }
    result.digest = digest.hex();
    if (greedy) {
        for (const BattleAutoPlayer::Order& order : greedy->getOrders())
            result.orders.push_back({order.frame, order.from, order.to});
    }
    // A decided battle writes its outcome 0.2 s later (task counters, progress): let it, for a kept data directory.
    for (int i = 0; i < kResultFrames && layer->isGameOver() && !layer->isResultDone() && battle.get(); ++i) {
        // The result is already filled, so these steps change neither its frame count nor its
        // digest. The limit of 120 frames is 2 s of battle time.
        director.step(engine::Director::FIXED_DT);
        ++stepped;
    }
    // Comes after the last step, so that settings changed by the outcome are flushed as well.
    if (options.endsProcess) services.leaveToExit();
    return true;
}

// Sides come out in ascending order because they are map keys, as in "towers":{"0":3,"1":0}. The
// texts are inserted without escaping, so player, outcome and digest must hold no quote or
// backslash. The orders are not printed.
std::string toJson(const Result& result) {
    std::string towers;
    for (const auto& [side, count] : result.towers) {
        if (!towers.empty()) towers += ",";
        towers += "\"" + std::to_string(side) + "\":" + std::to_string(count);
    }
    return engine::formatString(
        "{\"map\":%d,\"seed\":%ld,\"player\":\"%s\",\"frames\":%lu,\"battle_seconds\":%.2f,\"wall_seconds\":%.4f,"
        "\"outcome\":\"%s\",\"towers\":{%s},\"digest\":\"%s\"}",
        result.map, result.seed, result.player.c_str(), result.frames, result.battleSeconds, result.wallSeconds,
        result.outcome.c_str(), towers.c_str(), result.digest.c_str());
}

} // namespace battle_sim
