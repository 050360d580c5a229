// Runs the real ostrovel executable as a child process with temporary data directories.

#include "engine/files/DirectoryLock.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run of the program left behind. The exit codes the tests tell apart are 0 for a good
// run, 1 for a run that failed and 2 for a command line or script that was refused.
struct ProcessResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Builds a shell command for each run and keeps everything it writes under one temporary
// directory. The test framework makes a new fixture for each test, so no test sees another's data.
class ExecutableTest : public ::testing::Test {
protected:
    // Runs `ostrovel ARGS` in the temp directory with OSTROVEL_DATA_DIR pointing at `envDataDir` (when set).
    ProcessResult run(const std::string& args, const std::string& envDataDir = "") {
        // An empty path sets no variable at all, which is not the same as setting it to an empty
        // value. The quotes keep a path with spaces in one piece.
        return runWithEnvironment(envDataDir.empty() ? "" : "OSTROVEL_DATA_DIR='" + envDataDir + "'", args);
    }
    // The same with an environment of `assignments` ("A=1 B=2", or "-u NAME" to drop one).
    ProcessResult runWithEnvironment(const std::string& assignments, const std::string& args) {
        // The variable is dropped first, so a value from the shell that started the tests cannot
        // leak in; an assignment that follows may set it again. Since the text lands between env
        // and the program, it may also hold more -u options or end in a wrapping command such as
        // "timeout 60".
        std::string command = "cd '" + tmp.path() + "' && env -u OSTROVEL_DATA_DIR " + assignments + " ";
        command += std::string("'") + OSTROVEL_BUILD_DIR + "/ostrovel' " + args;
        ProcessResult result;
        result.exitCode = testing_support::runCommand(command, tmp.file("output.txt"), result.output);
        return result;
    }
    std::string writeScript(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the child process finds the
        // whole text.
        std::ofstream(tmp.file(name)) << text;
        return tmp.file(name);
    }
    // The fixture only names this directory and never creates it. That is why its existence after
    // a run tells whether the program got as far as writing.
    std::string dataDir() const { return tmp.file("data"); }
    bool dataDirExists() const { return std::filesystem::exists(dataDir()); }

    testing_support::TempDir tmp;
};

} // namespace

TEST_F(ExecutableTest, HelpListsEveryFlag) {
    ProcessResult r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--script", "--frames", "--data-dir", "--resources", "--lang",
                             "--screenshot-dir", "--verbose", "--help"}) {
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
    }
}

TEST_F(ExecutableTest, BadCommandLinesExitWithTwoNameTheProblemAndWriteNothing) {
    struct Case {
        std::string args, mentions;
    };
    // The "--frames" case works because the arguments of a case come last on the command line, so
    // no value is left to follow the flag.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--frames 0", "--frames"},
        {"--frames -3", "--frames"},
        {"--frames", "--frames needs a value"},
        {"--lang fr", "--lang"},
        {"--headless=yes", "--headless"},
        {"--headless --headless", "twice"},
        {"--script no-such-script.txt", "no-such-script.txt"},
        {"--resources /no/such/dir", "--resources"},
        {"stray", "stray"},
    };
    for (const Case& c : cases) {
        // The common part already holds one --headless and a valid data directory, so the fault of
        // each case is the only reason for the refusal, and a program that started anyway would
        // leave the directory behind.
        ProcessResult r = run("--headless --data-dir '" + dataDir() + "' " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(dataDirExists()) << c.args;
    }
}

// A data directory that is the resource root, or inside it, would mix the player's files with the game's own (and
// a first start there once removed the shipped database): refused before anything is written.
TEST_F(ExecutableTest, ADataDirectoryInsideTheResourcesIsRefused) {
    const std::string resources = tmp.file("resources");
    std::filesystem::create_directories(resources + "/configs");
    std::ofstream(resources + "/KelvarinDB2.db") << "the game's own";
    // The five paths are the root itself, the root with a trailing slash, an existing directory in
    // it, a nested one that does not exist yet, and one whose ".." leads back inside:
    // configs/../saves is resources/saves. A plain comparison with the root would catch only the
    // first.
    for (const std::string& data : {resources, resources + "/", resources + "/configs", resources + "/saves/new",
                                    resources + "/configs/../saves"}) {
        ProcessResult r = run("--headless --frames 5 --resources '" + resources + "' --data-dir '" + data + "'");
        EXPECT_EQ(r.exitCode, 2) << data << "\n" << r.output;
        EXPECT_NE(r.output.find("is inside the game's resources"), std::string::npos) << data << "\n" << r.output;
        // The last two paths would create this directory, so its absence shows that the refusal
        // came before any directory was made.
        EXPECT_FALSE(std::filesystem::exists(resources + "/saves")) << data;
        EXPECT_FALSE(std::filesystem::exists(resources + "/ostrovel.lock")) << data;
    }
    // The database must still hold the text written above, unchanged after all five runs.
    std::ifstream in(resources + "/KelvarinDB2.db");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the game's own");
}

// A script is read as a stream: from a pipe, a FIFO or a device as from a file; one that never ends (a device of
// endless bytes) or a directory is refused, naming it.
TEST_F(ExecutableTest, AScriptFromAPipeOrAFifoRunsAndItsChecksCount) {
    const std::string program =
        std::string("'") + OSTROVEL_BUILD_DIR + "/ostrovel' --headless --data-dir '" + dataDir() + "' --script ";
    // Takes a whole shell command, where run() can only append arguments to the program; a pipe or
    // a background writer has to stand before it. The exit code of a pipeline is that of its last
    // command, here the game.
    auto exitOf = [&](const std::string& command, std::string& output) {
        return testing_support::runCommand("cd '" + tmp.path() + "' && " + command, tmp.file("output.txt"), output);
    };
    std::string output;
    EXPECT_EQ(exitOf("printf 'frames 2\\nexpect scene 7\\n' | " + program + "/dev/stdin", output), 1) << output;
    EXPECT_NE(output.find("/dev/stdin:2: expected scene tag 7"), std::string::npos) << output;
    EXPECT_EQ(exitOf("printf 'frames 2\\nexpect scene 1\\nquit\\n' | " + program + "/dev/stdin", output), 0) << output;

    const std::string fifo = tmp.file("commands");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until somebody opens it for reading. The writer therefore
    // runs in the background, and the game that follows is its reader; in the foreground the shell
    // would never reach the game.
    EXPECT_EQ(
        exitOf("(printf 'frames 1\\nexpect scene 9\\n' > '" + fifo + "' &) ; " + program + "'" + fifo + "'", output), 1)
        << output;
    EXPECT_NE(output.find("commands:2: expected scene tag 9"), std::string::npos) << output;

    // The device never ends, so reading has to stop at a limit: 16777216 bytes is 16 * 1024 *
    // 1024. The exit code is 2, as for a bad command line, not the 1 of a script that ran and
    // failed.
    EXPECT_EQ(exitOf(program + "/dev/zero", output), 2) << output;
    EXPECT_NE(output.find("--script: '/dev/zero' holds more than 16777216 bytes"), std::string::npos) << output;
    EXPECT_EQ(exitOf(program + "'" + tmp.path() + "'", output), 2) << output;
    EXPECT_NE(output.find("is a directory; a script is a text of commands"), std::string::npos) << output;
}

TEST_F(ExecutableTest, ScriptRunsToQuitAndChecksTheRunningScene) {
    // Uses a comment on a line of its own and one after a command. The last line could only fail,
    // since no scene here has tag 99, so exit code 0 shows that nothing after "quit" is carried
    // out.
    std::string script = writeScript("play.txt",
                                     "# the start-up screen\n"
                                     "frames 3\n"
                                     "expect scene 1\n"
                                     "touch down 640 360   # middle of the window\n"
                                     "touch move 650 360\n"
                                     "touch up 650 360\n"
                                     "drag 100 100 400 300 5\n"
                                     "back\n"
                                     "quit\n"
                                     "expect scene 99\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(dataDirExists());
}

TEST_F(ExecutableTest, AFailingExpectationFailsTheRunWithItsLineNumber) {
    std::string script = writeScript("fail.txt", "frames 1\n\nexpect scene 7\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("fail.txt:3: expected scene tag 7, the running scene has tag 1"), std::string::npos)
        << r.output;
}

TEST_F(ExecutableTest, AMalformedScriptIsRejectedBeforeAnythingRuns) {
    // The first line is valid and would run two frames. That no data directory appears shows that
    // the whole script is parsed before the game starts.
    std::string script = writeScript("bad.txt", "frames 2\ntouch sideways 1 2\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("bad.txt:2:"), std::string::npos) << r.output;
    EXPECT_FALSE(dataDirExists());
}

TEST_F(ExecutableTest, AHeadlessScriptTakesScreenshotsAsPngFiles) {
    std::string shot = writeScript("shot.txt", "frames 1\nscreenshot home\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --screenshot-dir '" + tmp.file("shots") +
                          "' --script '" + shot + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream png(tmp.file("shots/home.png"), std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1. The
    // buffer starts zeroed, so a missing or short file fails the comparison instead of reading
    // stray memory.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(ExecutableTest, AScriptLongerThanTheFrameLimitFails) {
    std::string longer = writeScript("long.txt", "frames 5\nframes 10\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --frames 8 --script '" + longer + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("long.txt:2: the frame limit of 8"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, TheDataDirectoryComesFromTheEnvironmentWhenNotGiven) {
    // No --data-dir is passed here; the second argument reaches the program only as the
    // environment variable.
    ProcessResult r = run("--headless --frames 2", dataDir());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(dataDirExists());
}

TEST_F(ExecutableTest, AWindowedRunOnTheDummyVideoDriverRunsItsFramesAndExits) {
    ProcessResult r = run("--frames 5 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Without --headless the run must take the path with a window. The exit code alone would not
    // show it, since falling back to a headless run also ends with 0.
    EXPECT_EQ(r.output.find("running headless"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, TheGameStartsUpAndHandsOverToTheHomeScreen) {
    // Tag 1 is the start-up screen and tag 2 the home screen. The 300 frames between them leave
    // the loading time to finish.
    std::string script = writeScript("start.txt", "frames 2\nexpect scene 1\nframes 300\nexpect scene 2\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(ExecutableTest, RelativeDataDirectoriesAreTakenFromTheWorkingDirectory) {
    struct Case {
        std::string environment, flag, directory;
    };
    // The flag and the game's own variable name the data directory itself, while XDG_DATA_HOME
    // names its parent, to which "ostrovel" is added. The last case works only because
    // OSTROVEL_DATA_DIR is dropped from the environment of each run.
    const Case cases[] = {
        {"", "--data-dir rel/flag", "rel/flag"},
        {"OSTROVEL_DATA_DIR=rel/variable", "", "rel/variable"},
        {"XDG_DATA_HOME=rel/xdg", "", "rel/xdg/ostrovel"},
    };
    for (const Case& c : cases) {
        ProcessResult first = runWithEnvironment(c.environment, "--headless --frames 10 --verbose " + c.flag);
        ASSERT_EQ(first.exitCode, 0) << c.directory << "\n" << first.output;
        // tmp.file() resolves the path against the temporary directory, which is also the working
        // directory of the child, so a file found here proves what the relative path was taken
        // from.
        EXPECT_TRUE(std::filesystem::exists(tmp.file(c.directory + "/KelvarinDB.db"))) << c.directory;
        EXPECT_TRUE(std::filesystem::exists(tmp.file(c.directory + "/settings.xml"))) << c.directory;
        // The second start finds both files where the first left them: nothing is created again.
        ProcessResult second = runWithEnvironment(c.environment, "--headless --frames 10 --verbose " + c.flag);
        ASSERT_EQ(second.exitCode, 0) << second.output;
        EXPECT_EQ(second.output.find("copyFile: from"), std::string::npos) << c.directory << "\n" << second.output;
    }
}

TEST_F(ExecutableTest, OnlyAVerboseRunPrintsTheDebugLines) {
    ProcessResult quiet = run("--headless --frames 10 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(quiet.exitCode, 0);
    // Looks for the bare statement without the "ostrovel: debug:" prefix that the verbose check
    // asks for, so the query would be noticed in a quiet run however it was printed.
    EXPECT_EQ(quiet.output.find("SELECT * FROM UserInfo"), std::string::npos) << quiet.output;
    ProcessResult verbose = run("--headless --frames 10 --verbose --data-dir '" + dataDir() + "'");
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_NE(verbose.output.find("ostrovel: debug: SELECT * FROM UserInfo;"), std::string::npos) << verbose.output;
}

// Neither --headless nor --frames is given, so the program has to notice the missing display, go
// on without a window and stop by itself. The display variables are removed, and so is
// SDL_VIDEODRIVER, which could otherwise name a driver that needs no display.
TEST_F(ExecutableTest, WithoutADisplayTheRunSaysSoAndStopsAfterSixHundredFrames) {
    // A machine with a graphics device may open a window on it without any display server.
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics device is there";
    // A run that would never end fails at the timeout (exit code 124) instead of holding the suite.
    ProcessResult r = runWithEnvironment("-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 60",
                                         "--data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no window: no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, ASecondGameOnTheSameDataDirectorySaysSoAndExitsWithOne) {
    // The lock file lies inside the data directory, which must therefore exist before the lock can
    // be taken.
    std::filesystem::create_directories(dataDir());
    engine::DirectoryLock first; // stands for a game that is running
    std::string error;
    ASSERT_TRUE(first.acquire(dataDir() + "/ostrovel.lock", &error)) << error;
    ProcessResult second = run("--headless --frames 10 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("another Ostrovel is already running on the data directory"), std::string::npos)
        << second.output;
    // The lock is held by the test process, so the message must name its process id and not that
    // of the child.
    EXPECT_NE(second.output.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << second.output;
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "/KelvarinDB.db")) << "the second game writes nothing";
    // Once the lock is released, the same command has to succeed, which shows that the held lock
    // was the only reason for the refusal.
    first.release();
    EXPECT_EQ(run("--headless --frames 10 --data-dir '" + dataDir() + "'").exitCode, 0);
}

TEST_F(ExecutableTest, WhatInterruptedWritesLeftIsRemovedAtStartAndThePlayersOwnFilesStay) {
    std::filesystem::create_directories(dataDir());
    // Names the game's own interrupted writes leave: settings.xml or KelvarinDB.db with ".tmp",
    // with or without a random ending, and the journal of such a temporary database.
    for (const char* orphan : {"settings.xml.tmp-a1B2c3", "KelvarinDB.db.tmp-Zz9Yy8",
                               "KelvarinDB.db.tmp-Zz9Yy8-journal", "KelvarinDB.db.tmp"}) {
        std::ofstream(dataDir() + "/" + orphan) << "left by a crash";
    }
    // A copy of the shipped database that an earlier version's upgrade left goes; the player's files, of
    // whatever name, stay.
    std::filesystem::copy_file(std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db", dataDir() + "/KelvarinDB2.db");
    // These look much the same but belong to other base names. A cleanup that went by the ending
    // alone would delete the player's files.
    const std::vector<std::string> players = {"letter.txt.tmp-a1B2c3", "notes.tmp", "photos.db-journal",
                                              "photos.db.tmp-Zz9Yy8-journal"};
    for (const std::string& name : players)
        std::ofstream(dataDir() + "/" + name) << "the player's";
    ProcessResult r = run("--headless --frames 10 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no particular order, so they are sorted before the
    // comparison. Sorting goes by byte value, which puts the capital K before the small letters.
    std::sort(names.begin(), names.end());
    // Comparing the full list catches both a leftover that stayed and a player's file that went.
    // The lock file is part of it: it remains after the game has ended.
    EXPECT_EQ(names, (std::vector<std::string>{"KelvarinDB.db", "letter.txt.tmp-a1B2c3", "notes.tmp", "ostrovel.lock",
                                               "photos.db-journal", "photos.db.tmp-Zz9Yy8-journal", "settings.xml"}));

    // Another file under the shipped database's name is not a copy the game made: it stays.
    std::ofstream(dataDir() + "/KelvarinDB2.db") << "the player's own";
    r = run("--headless --frames 10 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The name is the same as that of the copy removed above but the content differs, so the name
    // alone must not decide.
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/KelvarinDB2.db"));
}

TEST_F(ExecutableTest, BattleBuildsTheMapsBattleAndDumpShowsItsState) {
    // The last command fails on purpose, as there is no map 77, and the run ends with 1. The dump
    // comes before it, so state.json is already written and can be read below.
    std::string script = writeScript("battle.txt",
                                     "battle 5\n"
                                     "frames 60\n"
                                     "expect visible SoldierNum\n"
                                     "tap PasueButton\n"
                                     "dump state\n"
                                     "battle 77\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --screenshot-dir '" + tmp.file("shots") +
                          "' --script '" + script + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The map number is padded to three digits in the file name: 77 becomes tiledmap_077.tmx.
    EXPECT_NE(r.output.find("battle.txt:6: battle 77: there is no map file GameLayer/tiledmaps/tiledmap_077.tmx"),
              std::string::npos)
        << r.output;
    // "dump state" writes state.json into the directory given for the screenshots.
    std::ifstream in(tmp.file("shots/state.json"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string dump = text.str();
    EXPECT_NE(dump.find("\"scene\": {\"tag\": -1}"), std::string::npos) << "the battle scene has no tag";
    EXPECT_NE(dump.find("\"kind\": \"GameLayer\""), std::string::npos);
    EXPECT_NE(dump.find("\"kind\": \"MeTower\""), std::string::npos);
    EXPECT_NE(dump.find("\"battle\": {"), std::string::npos);
    EXPECT_NE(dump.find("\"map\": 5"), std::string::npos);
    EXPECT_NE(dump.find("{\"id\": 2, \"side\": 1, "), std::string::npos) << dump.substr(dump.find("\"battle\""));
}

// Follows the scene tags 1, 2, 4, 11 and -1 from start-up to battle. The frame counts between the
// taps give the screens and their guides time to appear; a tap sent too early would find its
// widget missing or covered.
TEST_F(ExecutableTest, FromAnEmptyDataDirectoryThroughTheMapSelectionIntoTheFirstBattle) {
    // The first run: the start-up screen, the home hub's guide to the battle button, the map selection's guide
    // to the first map, the loading scene and the battle of map 0.
    const std::string first = writeScript("first.txt", R"(frames 2
expect scene 1
frames 160
expect scene 2
expect visible yindao_hand
frames 180
tap ButtonBattle
frames 120
expect scene 4
frames 180
tap ViewItem
frames 120
expect scene 11
frames 215
expect scene -1
expect visible MapLayer
)");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --script '" + first + "'");
    // Stops the test here on failure, since the second run relies on the progress the first one
    // stored in the same data directory.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The next run on the same data: no guide, the day's gift, the coin shop and back, the map selection and back.
    const std::string next = writeScript("next.txt", R"(frames 180
expect scene 2
expect visible Button_Item
tap Button_Item
frames 160
tap ButtonBuyCoin
frames 2
expect scene 8
back
frames 2
expect scene 2
tap ButtonBattle
frames 2
expect scene 4
back
frames 2
expect scene 2
)");
    // Starts a new process on the same data, so whatever it knows of the first run must have come
    // from disk.
    r = run("--headless --data-dir '" + dataDir() + "' --script '" + next + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Opens two maps in one process, first one with a guide and then one without, so the second dump
// also shows that nothing of the first guide is carried over.
TEST_F(ExecutableTest, DumpShowsTheHolesOfTheTutorialOnScreen) {
    // The first battle of map 0 opens its guide: after the intro it darkens all but side 1's towers.
    std::string script = writeScript("guide.txt",
                                     "battle 0\n"
                                     "frames 120\n"
                                     "dump guide\n"
                                     "battle 5\n"
                                     "frames 2\n"
                                     "dump none\n");
    ProcessResult r = run("--headless --data-dir '" + dataDir() + "' --screenshot-dir '" + tmp.file("shots") +
                          "' --script '" + script + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Returns the whole text of a dump by the name the script gave it: read("guide") reads
    // shots/guide.json.
    auto read = [&](const std::string& name) {
        std::ifstream in(tmp.file("shots/" + name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string dump = read("guide");
    const size_t guide = dump.find("\"guide\": {\"type\": 2, \"step\": 1, ");
    ASSERT_NE(guide, std::string::npos) << dump.substr(dump.rfind("\"battle\""));
    // Cuts off everything before the guide, so the boxes searched for below cannot be matched by
    // an earlier part of the dump.
    const std::string rest = dump.substr(guide);
    // Side 1's two towers of map 0 are its holes, where the battle registered them.
    EXPECT_NE(rest.find("\"holes\": [{\"name\": \"AiTowerStencil_0\", \"box\": [620, 380, 80, 100]}, "
                        "{\"name\": \"AiTowerStencil_1\", \"box\": [1000, 280, 80, 100]}]"),
              std::string::npos)
        << rest;
    // The same two boxes have to turn up again in an entry of kind 4, with the same numbers and in
    // the same order as in the list of holes.
    EXPECT_NE(rest.find("{\"kind\": 4, \"boxes\": [[620, 380, 80, 100], [1000, 280, 80, 100]]}"), std::string::npos)
        << rest;
    EXPECT_NE(dump.find("\"guideRunning\": true"), std::string::npos);
    EXPECT_EQ(read("none").find("\"guide\""), std::string::npos) << "map 5 has no guide";
}
