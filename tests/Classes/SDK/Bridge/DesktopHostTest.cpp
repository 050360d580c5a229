// The desktop game with and without the Java host, run as a child process.

#include "Classes/SDK/Bridge/HostForTest.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output; // standard output and error
};

class DesktopHostTest : public ::testing::Test {
protected:
    // With traceLibraries the dynamic loader also reports every library it opens.
    GameRun runGame(const std::string& args, bool traceLibraries = false) {
        std::string outFile = tmp.file("output.txt");
        std::string command = "cd '" + tmp.path() + "' && " + (traceLibraries ? "LD_DEBUG=files '" : "'") +
                              OSTROVEL_BUILD_DIR + "/ostrovel' --headless --frames 120 --data-dir '" +
                              tmp.file("data" + std::to_string(++m_runs)) + "' " + args + " > '" + outFile + "' 2>&1";
        int status = std::system(command.c_str());
        GameRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(outFile);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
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

TEST_F(DesktopHostTest, AClassPathWithoutTheHostIsAClearError) {
    GameRun missing = runGame("--host-classpath '" + tmp.file("nothing.jar") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(mentions(missing, "--host-classpath: no such file or directory")) << missing.output;

    GameRun probe = runGame("--host-classpath '" + testing_support::javaJar("ostrovel-probe.jar") + "'");
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_TRUE(mentions(probe, "no host activity org/vexmora/cpp/AppActivity")) << probe.output;
}
