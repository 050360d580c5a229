// The desktop game with and without the Java host, run as a child process.

#include "Classes/SDK/Bridge/HostForTest.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output; // standard output and error
};

class DesktopHostTest : public ::testing::Test {
protected:
    // With traceLibraries the dynamic loader also reports every library it opens.
    GameRun runGame(const std::string& args, bool traceLibraries = false) {
        std::string command = "cd '" + tmp.path() + "' && " + (traceLibraries ? "LD_DEBUG=files '" : "'") +
                              OSTROVEL_BUILD_DIR + "/ostrovel' --headless --frames 120 --data-dir '" +
                              tmp.file("data" + std::to_string(++m_runs)) + "' " + args;
        GameRun run;
        run.exitCode = testing_support::runCommand(command, tmp.file("output.txt"), run.output);
        return run;
    }
    static bool mentions(const GameRun& run, const std::string& text) {
        return run.output.find(text) != std::string::npos;
    }

    testing_support::TempDir tmp;

private:
    int m_runs = 0; // each run gets a fresh data directory
};

} // namespace

TEST_F(DesktopHostTest, TheGameLoadsJavaOnlyWhenAHostIsAskedFor) {
    GameRun plain = runGame("", true);
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_FALSE(mentions(plain, "libjvm")) << "no Java VM without --host-classpath";

    GameRun hosted = runGame("--host-classpath '" + testing_support::hostJar() + "'");
    EXPECT_EQ(hosted.exitCode, 0) << hosted.output;
    EXPECT_TRUE(mentions(hosted, "host: deliver onGameSignInSuccessed(true) on main"))
        << "the host was launched and called the game's sign-in entry point\n"
        << hosted.output;
    EXPECT_FALSE(mentions(hosted, "undelivered")) << "the entry points are bound\n" << hosted.output;
    // The start-up screen reports its level and creates the database with the host's version code; the waiting
    // sign-in then submits the loaded coin count.
    for (const char* call : {"host: setLevel(I)V -1", "host: getCurrVersionCode(Landroid/content/Context;)I context",
                             "host: submitScore(I)V "}) {
        EXPECT_TRUE(mentions(hosted, call)) << call << "\n" << hosted.output;
    }
    EXPECT_LT(hosted.output.find("getCurrVersionCode"), hosted.output.find("submitScore"))
        << "the score waits for the load";
}

TEST_F(DesktopHostTest, AMissingClassPathIsAnErrorAHostThatLacksMethodsAWarning) {
    GameRun missing = runGame("--host-classpath '" + tmp.file("nothing.jar") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(mentions(missing, "--host-classpath: no such file or directory")) << missing.output;

    // No host activity at all: said once, and the game runs as without a host.
    GameRun probe = runGame("--host-classpath '" + testing_support::javaJar("ostrovel-probe.jar") + "'");
    EXPECT_EQ(probe.exitCode, 0) << probe.output;
    EXPECT_TRUE(mentions(probe, "holds no host activity org/vexmora/cpp/AppActivity; the game runs as with no host"))
        << probe.output;

    // A host activity without the methods and entry points: each missing one is named, the game runs on.
    GameRun lacking = runGame("--host-classpath '" + testing_support::lackingHostJar() + "'");
    EXPECT_EQ(lacking.exitCode, 0) << lacking.output;
    for (const char* named : {"lacks the game's native entry points onGameBuySuccessed(I)V", "onGameVideoWatched()V",
                              "the host lacks the methods", "org/vexmora/cpp/AppActivity.showVideo(I)V",
                              "org/vexmora/cpp/AppActivityUtils.getCurrVersionCode(Landroid/content/Context;)I",
                              "the game skips them, as with no host"}) {
        EXPECT_TRUE(mentions(lacking, named)) << named << "\n" << lacking.output;
    }
    EXPECT_FALSE(mentions(lacking, "getActivity()")) << "the lookups it has are not named\n" << lacking.output;

    // The full host lacks nothing.
    GameRun full = runGame("--host-classpath '" + testing_support::hostJar() + "'");
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_FALSE(mentions(full, "lacks")) << full.output;
}
