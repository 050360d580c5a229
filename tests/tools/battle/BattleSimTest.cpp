// battle_sim: its command line, its orders files, its exit codes and JSON line, and its golden digests.
//
// The golden digests pin whole battles of the real game: a change to any rule that moves a unit, changes a count
// or a hero's blood changes them. When such a change is meant, renew them: run this test
// (`ctest -R BattleSimGolden --output-on-failure`); its failure prints each row as it is now, ready to paste into
// kGolden below (or run the command line printed with each row and copy its "digest"). Say in the commit why
// the battles changed.
#include "BattleSim.h"

#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/files/FileSystem.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// File names are appended directly, so the closing slash has to stay.
const std::string kFixtures = std::string(OSTROVEL_FIXTURES_DIR) + "/battle/";
const std::string kProgram = std::string(OSTROVEL_BUILD_DIR) + "/tools/battle/battle_sim";

// What one run of the program left behind. The code starts at -1, which lies outside the 0 to 255
// a process can exit with, so a run that never got its pipe fails the checks for 0 and for 2
// alike.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (single-quoted) and collects what it writes.
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& scratch) {
    // Each argument is wrapped in single quotes so that the shell passes blanks and empty text
    // through unchanged; an argument must therefore not contain a single quote itself.
    std::string command = kProgram;
    for (const std::string& a : args)
        command += " '" + a + "'";
    // Standard error goes to a file because popen's pipe carries only standard output, and the
    // tests check the two apart. The scratch path must end with a slash, as TempDir::path() does.
    // Each run overwrites the file of the run before.
    command += " 2>'" + scratch + "err.txt'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads until fread returns 0 at the end of the output. Calling pclose earlier would close the
    // pipe while the program may still be writing to it.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the program, so the file is complete.
    std::ifstream err(scratch + "err.txt");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// Calls the parser inside the test process, which lets a test look at the Options themselves and
// not just at an exit code. The program name is put first because the parser takes its arguments
// in the layout of main, where argv[0] is the program.
battle_sim::Options parse(std::vector<std::string> args, std::string& error, bool& ok) {
    args.insert(args.begin(), "battle_sim");
    // The pointers lead into the strings of args, so they are collected only after the insert
    // above, which may move those strings. args then stays unchanged until the parser has
    // returned.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    battle_sim::Options options;
    ok = battle_sim::parseOptions(int(argv.size()), argv.data(), options, error);
    return options;
}

} // namespace

// Every refused command line has to fail and also name the expected flag in its message, so a case
// that is refused for some other reason does not pass. The accepted command lines after the loop
// show that the same flags work with good values.
TEST(BattleSimOptions, BadFlagsAreRefusedNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        const char* named; // in the message
    };
    // Several values sit just outside what is accepted. Map 45 is one past the maps 0 to 44 that
    // the balance tests play, and a think time of 0.001 s is below one frame of 1/60 s, about
    // 0.0167 s. Others are numbers only to a lenient reader: " 5" has a leading blank and "0x10"
    // is hexadecimal.
    const Case cases[] = {
        {{}, "--map"},
        {{"--map", "45"}, "--map"},
        {{"--map", "-1"}, "--map"},
        {{"--map", "five"}, "--map"},
        {{"--map", " 5"}, "--map"},
        {{"--map", "3", "--seconds", "0x10"}, "--seconds"}, // decimal only
        {{"--map"}, "--map"},
        {{"--map", "3", "--map", "4"}, "--map"},
        {{"--map", "3", "--seconds", "0"}, "--seconds"},
        {{"--map", "3", "--seconds", "1e9"}, "--seconds"},
        {{"--map", "3", "--seed", "1.5"}, "--seed"},
        {{"--map", "3", "--player", "clever"}, "--player"},
        {{"--map", "3", "--hero", "4"}, "--hero"},
        {{"--map", "3", "--data-dir="}, "--data-dir"},
        {{"--map", "3", "--speed", "2"}, "--speed"},
        {{"--map", "3", "extra"}, "extra"},
        {{"--map", "3", "--player", "greedy", "--orders", "x.txt"}, "--orders"},
        {{"--map", "3", "--player", "greedy", "--think", "0"}, "--think"},
        {{"--map", "3", "--player", "greedy", "--think", "-2"}, "--think"},
        {{"--map", "3", "--player", "greedy", "--think", "0.001"}, "--think"}, // less than a frame
        {{"--map", "3", "--player", "greedy", "--think", "601"}, "--think"},
        {{"--map", "3", "--player", "greedy", "--think", "soon"}, "--think"},
        {{"--map", "3", "--player", "greedy", "--think", "nan"}, "--think"},
        {{"--map", "3", "--think", "2"}, "--think"}, // the idle player never looks
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts as true so that the check below passes only when the parser itself has answered
        // false.
        bool ok = true;
        parse(c.args, error, ok);
        EXPECT_FALSE(ok) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    std::string error;
    bool ok = false;
    // Mixes the two spellings of a flag, "--map=7" and "--seed 42", in one command line. No think
    // time is given, so the 0.25 checked below is the default.
    battle_sim::Options o = parse(
        {"--map=7", "--seed", "42", "--seconds", "90.5", "--player", "greedy", "--hero=3", "--data-dir", "/tmp/x"},
        error, ok);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(o.map, 7);
    EXPECT_EQ(o.seed, 42);
    EXPECT_DOUBLE_EQ(o.seconds, 90.5);
    EXPECT_EQ(o.player, "greedy");
    EXPECT_EQ(o.hero, 3);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(o.think, 0.25);
    // Here --think comes before --player greedy. Since --think is refused for the idle player,
    // this passes only if the two are compared after the whole command line has been read.
    o = parse({"--think=1.5", "--map", "7", "--player", "greedy"}, error, ok);
    ASSERT_TRUE(ok) << error;
    EXPECT_DOUBLE_EQ(o.think, 1.5);
    // An orders file alone selects the "orders" player, without a --player flag, and leaves the
    // time limit at its default.
    o = parse({"--map", "7", "--orders", "x.txt"}, error, ok);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(o.player, "orders");
    EXPECT_DOUBLE_EQ(o.seconds, battle_sim::kDefaultSeconds);
}

TEST(BattleSimOptions, OrdersFilesAreReadLineByLineAndAMalformedLineIsNamed) {
    std::vector<battle_sim::Order> orders;
    std::string error;
    // The text packs the tolerated variations together: a comment, an empty line, a Windows line
    // ending, leading blanks and orders out of sequence. Frames 30, 0, 600 must come back as 0,
    // 30, 600, so orders[1] is the line "30 2 4". A target of -1 is accepted, while -3 is refused
    // below.
    ASSERT_TRUE(battle_sim::parseOrders("# a comment\n\n30 2 4\r\n0 0 2\n  600 2 -1\n", "o.txt", orders, error))
        << error;
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].frame, 0u) << "in frame order";
    EXPECT_EQ(orders[1].from, 2);
    EXPECT_EQ(orders[2].to, -1);
    // Each bad line follows one good line, so the error has to begin with "o.txt:2: ". The cases
    // are too few fields, too many, a word for a number, a negative frame, sender and target, and
    // text stuck to a number.
    for (const char* bad : {"1 2\n", "1 2 3 4\n", "a 2 3\n", "-5 2 3\n", "1 -2 3\n", "1 2 -3\n", "1 2 3x\n"}) {
        orders.clear();
        EXPECT_FALSE(battle_sim::parseOrders(std::string("0 1 2\n") + bad, "o.txt", orders, error)) << bad;
        EXPECT_EQ(error.rfind("o.txt:2: ", 0), 0u) << error;
    }
}

// Runs the built program once successfully and then through a table of failures. The failures need
// damaged resource roots, which are assembled in the temporary directory from symbolic links to
// the build's resources, so that only the altered parts are real files and directories.
TEST(BattleSimProgram, ItPrintsOneJsonLineAndExitsWithTwoWhenItCannotRun) {
    testing_support::TempDir dir;
    ProgramRun ok = runProgram({"--map", "3", "--seconds", "20", "--player", "greedy"}, dir.path());
    ASSERT_EQ(ok.code, 0) << ok.err;
    ASSERT_FALSE(ok.out.empty());
    EXPECT_EQ(ok.out.back(), '\n');
    // Takes the last line of the output. The search starts before the final newline; if there is
    // no earlier one, rfind gives npos, and npos + 1 wraps to 0, which selects the whole output.
    const std::string line = ok.out.substr(ok.out.rfind('\n', ok.out.size() - 2) + 1);
    for (const char* key : {"{\"map\":3,", "\"seed\":1,", "\"player\":\"greedy\",",
                            "\"frames\":", "\"battle_seconds\":", "\"wall_seconds\":", "\"outcome\":\"",
                            "\"towers\":{\"0\":", "\"digest\":\""})
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;

    // A map without its file, and a resource root without the shipped database.
    const std::string noMap = dir.file("nomap/"), noDatabase = dir.file("nodb/");
    // Each root links every top-level entry except one: noDatabase leaves out KelvarinDB2.db, and
    // noMap leaves out GameLayer, which is then created below as an empty directory.
    for (const std::string& root : {noMap, noDatabase}) {
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(OSTROVEL_RESOURCES_DIR)) {
            const std::string name = entry.path().filename().string();
            if (root == noDatabase && name == "KelvarinDB2.db") continue;
            if (root == noMap && name == "GameLayer") continue;
            fs::create_symlink(entry.path(), root + name);
        }
    }
    fs::create_directories(noMap + "GameLayer");
    // A root whose map 3 has no towers (its tower group emptied), every other file the build's.
    const std::string noTowers = dir.file("notowers/");
    // To replace one file deep in the tree, every directory above it has to be real, as writing
    // through a linked directory would change the build's own resources. So GameLayer and
    // tiledmaps are created here, and the three loops link their other contents level by level,
    // skipping the names already taken.
    fs::create_directories(noTowers + "GameLayer/tiledmaps");
    for (const auto& entry : fs::directory_iterator(OSTROVEL_RESOURCES_DIR)) {
        if (entry.path().filename() != "GameLayer")
            fs::create_symlink(entry.path(), noTowers + entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer")) {
        if (entry.path().filename() != "tiledmaps")
            fs::create_symlink(entry.path(), noTowers + "GameLayer/" + entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer/tiledmaps")) {
        const std::string name = entry.path().filename().string();
        if (name != "tiledmap_003.tmx") {
            fs::create_symlink(entry.path(), noTowers + "GameLayer/tiledmaps/" + name);
            continue;
        }
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The range runs from the opening tag up to, but not including, the closing one. Replacing
        // it with a bare opening tag drops all the towers and leaves the XML balanced. The tag is
        // matched as exact text, so the assertion below stops the test if the map file writes it
        // differently.
        const size_t from = text.find("<objectgroup id=\"5\" name=\"towerLayer\">");
        const size_t to = text.find("</objectgroup>", from);
        ASSERT_NE(from, std::string::npos);
        text.replace(from, to - from, "<objectgroup id=\"5\" name=\"towerLayer\">\n ");
        std::ofstream(noTowers + "GameLayer/tiledmaps/" + name) << text;
    }
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    std::ofstream(dir.file("bad_orders.txt")) << "0 0 1\nzero 1 2\n";
    // The unknown tower is on the third line, after a comment, and the expected message says ":3",
    // so comment lines must count in the line number.
    std::ofstream(dir.file("no_such_tower.txt"))
        << "0 0 1\n# a tower the map lacks, as sender and as target\n30 99 1\n";
    std::ofstream(dir.file("no_such_target.txt")) << "0 0 77\n";
    const Case cases[] = {
        {{"--map", "45"}, "--map"},
        {{"--map", "3", "--player", "greedy", "--think", "0"}, "--think"},
        {{"--map", "3", "--resources", noMap}, "tiledmap_003.tmx"},
        {{"--map", "3", "--resources", noDatabase}, "database"},
        {{"--map", "3", "--resources", noTowers}, "tiledmap_003.tmx has no towers, so its battle could never end"},
        {{"--map", "3", "--orders", dir.file("bad_orders.txt")}, "bad_orders.txt:2"},
        {{"--map", "3", "--orders", dir.file("missing.txt")}, "missing.txt"},
        // Read with a limit, as a stream: a device of endless bytes and a directory are refused, not taken as
        // orders; so is an order that names a tower the map does not have.
        {{"--map", "3", "--orders", "/dev/zero"}, "--orders: '/dev/zero' holds more than"},
        {{"--map", "3", "--orders", dir.path()}, "is a directory"},
        {{"--map", "3", "--orders", dir.file("no_such_tower.txt")}, "no_such_tower.txt:3: map 3 has no tower 99"},
        {{"--map", "3", "--orders", dir.file("no_such_target.txt")}, "no_such_target.txt:1: map 3 has no tower 77"},
    };
    // Every failure must exit with 2, explain itself on standard error and leave standard output
    // empty, so that a reader of the JSON line never gets a partial one.
    for (const Case& c : cases) {
        ProgramRun bad = runProgram(c.args, dir.path());
        EXPECT_EQ(bad.code, 2) << c.says;
        EXPECT_TRUE(bad.out.empty()) << bad.out;
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    }
}

// Plays map 8 with seed 5 in several ways. Two equal runs must agree in digest and frame count, a
// replay of the recorded orders must give that digest again, and a player with a longer think time
// must not.
TEST(BattleSimRun, TheSameArgumentsGiveTheSameBattleAndRecordedOrdersReplayIt) {
    battle_sim::Options options;
    options.map = 8;
    options.player = "greedy";
    options.seed = 5;
    battle_sim::Result first, second;
    std::string error;
    ASSERT_TRUE(battle_sim::run(options, first, error)) << error;
    ASSERT_TRUE(battle_sim::run(options, second, error)) << error;
    // The flag belongs to the whole process, so it has to be back on once run returns; otherwise
    // file writes made later in this process would stay unflushed too.
    EXPECT_TRUE(engine::FileSystem::isFlushToDisk()) << "a scratch run's writes unflushed, but only while it runs";
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.outcome, "win");
    ASSERT_FALSE(first.orders.empty());
    // The greedy player's orders, written out and replayed, are the same battle: its orders are all it did.
    testing_support::TempDir dir;
    {
        // Writes one "frame from to" line per order, the form parseOrders reads. The inner block
        // closes the file, and so flushes it, before the replay opens it.
        std::ofstream file(dir.file("greedy.txt"));
        for (const battle_sim::Order& o : first.orders)
            file << o.frame << " " << o.from << " " << o.to << "\n";
    }
    battle_sim::Options replay;
    replay.map = 8;
    replay.seed = 5;
    replay.player = "orders";
    replay.ordersFile = dir.file("greedy.txt");
    battle_sim::Result replayed;
    ASSERT_TRUE(battle_sim::run(replay, replayed, error)) << error;
    EXPECT_EQ(replayed.digest, first.digest);
    EXPECT_EQ(replayed.outcome, "win");

    // A slower player gives its orders only when it looks, every 3 s here.
    options.think = 3;
    battle_sim::Result slow;
    ASSERT_TRUE(battle_sim::run(options, slow, error)) << error;
    ASSERT_FALSE(slow.orders.empty());
    // Three seconds at 60 frames a second are 180 frames, so orders may fall on frames 0, 180, 360
    // and so on, but not on frame 200.
    for (const battle_sim::Order& o : slow.orders)
        EXPECT_EQ(o.frame % 180, 0u) << o.frame;
    EXPECT_NE(slow.digest, first.digest);
}

TEST(BattleSimRun, TheSoldierRosterListsTheMapOfSoldiersInEveryFrame) {
    // The busiest map, soldiers made, killed and spent at towers all battle long: after every frame the roster
    // the passes walk holds exactly the soldiers of the map, in its order.
    battle_sim::Options options;
    options.map = 44;
    options.player = "greedy";
    options.seconds = 120;
    unsigned long mismatches = 0, listed = 0;
    options.observer = [&](const GameLayer& layer, unsigned long frame) {
        // Rebuilds the expected list from the nested map, side by side and then id by id. This
        // walk also sets the order the roster is held to.
        std::vector<FieldSoldier> walked;
        for (const auto& [side, soldiers] : layer.getSoldiers())
            for (const auto& [id, soldier] : soldiers)
                walked.push_back({side, id, soldier});
        const SoldierRoster& roster = layer.getSoldierRoster();
        // With both end iterators given, std::equal also answers false when the lengths differ, so
        // a missing or surplus soldier at the end counts as a mismatch.
        const bool same = std::equal(walked.begin(), walked.end(), roster.begin(), roster.end(),
                                     [](const FieldSoldier& a, const FieldSoldier& b) {
                                         return a.side == b.side && a.id == b.id && a.soldier == b.soldier;
                                     });
        // Only the first mismatch is reported by frame, as one fault may repeat in thousands of
        // frames; the rest are just counted.
        if (!same && mismatches++ == 0) ADD_FAILURE() << "frame " << frame << ": the roster differs from the map";
        listed += roster.size();
        return true;
    };
    battle_sim::Result result;
    std::string error;
    ASSERT_TRUE(battle_sim::run(options, result, error)) << error;
    EXPECT_EQ(mismatches, 0u);
    // Guards against passing on empty lists. The bound is an average of 1000 / 60, about 16.7
    // soldiers per frame; a battle of 7200 frames, 120 s, must have listed more than 120000.
    EXPECT_GT(listed, 1000u * result.frames / 60) << "a battle with soldiers on the field";
}

// Plays map 0 with a data directory that outlasts the run, then opens the database and settings
// left there to see that the result was stored.
TEST(BattleSimRun, AReturningPlayerSeesNoGuideAndAKeptDataDirectoryKeepsTheOutcome) {
    testing_support::TempDir dir;
    battle_sim::Options options;
    options.map = 0;
    options.player = "greedy";
    options.dataDir = dir.file("player");
    std::vector<std::string> children;
    bool flushed = true;
    options.observer = [&children, &flushed](const GameLayer& layer, unsigned long frame) {
        // The names are copied out in frame 1 for the check after the run. A GuideLayer added in a
        // later frame would not show up here.
        if (frame == 1)
            for (engine::Node* child : layer.getChildren())
                children.push_back(child->getName());
        // Once a single frame finds flushing off, the value stays false to the end.
        flushed = flushed && engine::FileSystem::isFlushToDisk();
        return true;
    };
    battle_sim::Result result;
    std::string error;
    ASSERT_TRUE(battle_sim::run(options, result, error)) << error;
    EXPECT_EQ(result.outcome, "win");
    EXPECT_TRUE(std::find(children.begin(), children.end(), "GuideLayer") == children.end());
    EXPECT_TRUE(flushed) << "a kept data directory is written to disk as the game writes its own";
    // The win on map 0 opened map 1 in the player's data, and the guides are stored as seen.
    SQLite::Database db(dir.file("player/KelvarinDB.db"));
    EXPECT_EQ(db.execAndGet("SELECT maxMapID FROM UserInfo").getInt(), 1);
    std::ifstream settings(dir.file("player/settings.xml"));
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    for (const char* flag : {"isFinishGameGuide1", "isFinishGameGuide4", "isFinishHeroGuide"})
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

// Map id 2 won holding every starred tower: a three-star win, stored as such, paid with the three-star coins and
// counted by the map's task as 3 of 3. The same win on a copy of the map whose towers carry four stars counts
// three all the same.
TEST(BattleSimRun, AWinOnMapTwoHoldingEveryStarredTowerEarnsThreeStars) {
    testing_support::TempDir dir;
    // The resource root with map 2's own tower given a star: four in all.
    const std::string fourStars = dir.file("four_stars/");
    const std::string maps = "GameLayer/tiledmaps/", map = "tiledmap_002.tmx";
    // Goes down one level per pass, creating a real directory and linking its contents except for
    // the entry to be replaced: GameLayer at the top, tiledmaps inside it, and finally the map
    // file, which is written as an edited copy below.
    for (const std::string& sub : {std::string(), std::string("GameLayer/"), maps}) {
        fs::create_directories(fourStars + sub);
        for (const auto& entry : fs::directory_iterator(std::string(OSTROVEL_RESOURCES_DIR) + "/" + sub)) {
            const std::string name = entry.path().filename().string();
            if ((sub.empty() && name == "GameLayer") || (sub == "GameLayer/" && name == "tiledmaps") ||
                (sub == maps && name == map))
                continue;
            fs::create_symlink(entry.path(), fourStars + sub + name);
        }
    }
    {
        std::ifstream in(std::string(OSTROVEL_RESOURCES_DIR) + "/" + maps + map);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first match is replaced, so exactly one tower gains a star and the map's total
        // goes from 3 to 4.
        const std::string star = "<property name=\"nStarNum\" value=\"0\"/>"; // the first tower: the player's
        ASSERT_NE(text.find(star), std::string::npos);
        text.replace(text.find(star), star.size(), "<property name=\"nStarNum\" value=\"1\"/>");
        std::ofstream(fourStars + maps + map) << text;
    }
    // The coins are read from the shipped database because each player below starts with a new
    // data directory. The expected sum then follows the content and needs no edit when the amounts
    // change.
    const int startCoins = SQLite::Database(std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db")
                               .execAndGet("SELECT currCoins FROM UserInfo")
                               .getInt();
    // Each pass has its own data directory, player3 or player4, so the coins and stars won in the
    // first cannot leak into the second.
    for (const auto& [resources, carried] : {std::pair<std::string, int>{"", 3}, {fourStars, 4}}) {
        SCOPED_TRACE(carried);
        battle_sim::Options options;
        options.map = 2;
        options.player = "orders";
        options.ordersFile = kFixtures + "orders_map2_three_stars.txt";
        options.resourcesDir = resources;
        options.dataDir = dir.file("player" + std::to_string(carried));
        int starsHeld = 0, starsInAll = 0;
        // Both counts are set to zero and taken anew in every frame, so after the run they hold
        // the state of the last frame observed.
        options.observer = [&](const GameLayer& layer, unsigned long) {
            starsInAll = starsHeld = 0;
            for (const TowerConfigInfo& info : layer.getTowerConfigInfos())
                starsInAll += info.starNum;
            // Side 0 is the player's. A null or inactive tower is passed over before its stars are
            // read.
            for (const auto& [id, tower] : layer.getTowers().at(0))
                if (tower && tower->isActive()) starsHeld += tower->getTowerConfigInfo().starNum;
            return true;
        };
        battle_sim::Result result;
        std::string error;
        ASSERT_TRUE(battle_sim::run(options, result, error)) << error;
        ASSERT_EQ(result.outcome, "win");
        EXPECT_EQ(starsInAll, carried);
        ASSERT_EQ(starsHeld, carried) << "every starred tower is the player's at the end";
        SQLite::Database db(options.dataDir + "/KelvarinDB.db");
        EXPECT_EQ(db.execAndGet("SELECT mapStar FROM Map WHERE mapID = 2").getInt(), 3);
        const int threeStarCoins = db.execAndGet("SELECT rewardCoin3 FROM Map WHERE mapID = 2").getInt();
        EXPECT_EQ(db.execAndGet("SELECT currCoins FROM UserInfo").getInt(), startCoins + threeStarCoins);
        // executeStep has to come before the columns are read: it moves to the first row, and
        // answers false if no task matches.
        SQLite::Statement task(db, "SELECT currCount, targetCount FROM TaskList2 WHERE targetCondition = 2");
        ASSERT_TRUE(task.executeStep());
        EXPECT_EQ(std::to_string(task.getColumn(0).getInt()) + " / " + std::to_string(task.getColumn(1).getInt()),
                  "3 / 3");
    }
}

// Plays each pinned command line and compares its outcome and digest. Those two checks let the
// loop go on after a mismatch, so a single run shows every row that changed.
TEST(BattleSimGolden, WholeBattlesKeepTheirDigests) {
    // The map is kept apart from the other arguments and is put back in front of them when the
    // command line is built. The outcome need not be a decision: the 60-second row is pinned as
    // "undecided".
    struct Row {
        std::vector<std::string> args; // besides the map
        int map;
        const char* outcome;
        const char* digest;
    };
    const std::string orders = kFixtures + "orders_map12.txt";
    const Row kGolden[] = {
        {{"--player", "greedy"}, 5, "win", "e3721cc36ae5e5db"},
        {{"--seed", "2", "--seconds", "120"}, 5, "lose", "48421e82a8044d99"},
        {{"--seed", "7", "--player", "greedy", "--hero", "2"}, 24, "win", "7f79b0a593241752"},
        {{"--seed", "3", "--player", "greedy", "--seconds", "180"}, 44, "win", "231dc688672d8ee0"},
        {{"--orders", orders, "--seconds", "60"}, 12, "undecided", "4a7515c56b16fb1e"},
    };
    std::string now;
    for (const Row& row : kGolden) {
        std::vector<std::string> args = row.args;
        // Gives, for the first row, "battle_sim --map 5 --player greedy". The name in front takes
        // the place of argv[0], which is why the loop that prints the command starts at 1.
        args.insert(args.begin(), {"battle_sim", "--map", std::to_string(row.map)});
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        battle_sim::Options options;
        std::string error;
        ASSERT_TRUE(battle_sim::parseOptions(int(argv.size()), argv.data(), options, error)) << error;
        battle_sim::Result result;
        ASSERT_TRUE(battle_sim::run(options, result, error)) << error;
        std::string command = "battle_sim";
        for (size_t i = 1; i < args.size(); ++i)
            command += " " + args[i];
        EXPECT_EQ(result.outcome, row.outcome) << command;
        EXPECT_EQ(result.digest, row.digest) << command;
        // Rows that still match are added too, so the printed table is complete. The command at
        // the end of each row carries the arguments that "..." leaves out.
        now += "        ... " + std::to_string(row.map) + ", \"" + result.outcome + "\", \"" + result.digest +
               "\"},  // " + command + "\n";
    }
    // Prints only when a check has failed. A refused command line or a failed run leaves the test
    // before this point, so a printed table covers all the rows.
    if (HasFailure()) std::printf("The digests as they are now:\n%s", now.c_str());
}
