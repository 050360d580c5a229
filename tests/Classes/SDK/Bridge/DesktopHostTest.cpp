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
    std::string output; // standard output and error, with the dynamic loader's report of the files it opened
};

class DesktopHostTest : public ::testing::Test {
protected:
    GameRun runGame(const std::string& args) {
        std::string outFile = tmp.file("output.txt");
        std::string command = "cd '" + tmp.path() + "' && LD_DEBUG=files '" + OSTROVEL_BUILD_DIR +
                              "/ostrovel' --headless --frames 30 --data-dir '" + tmp.file("data") + "' " + args +
                              " > '" + outFile + "' 2>&1";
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
};

} // namespace

TEST_F(DesktopHostTest, TheGameLoadsJavaOnlyWhenAHostIsAskedFor) {
    GameRun plain = runGame("");
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_FALSE(mentions(plain, "libjvm")) << "no Java VM without --host-classpath";

    GameRun hosted = runGame("--host-classpath '" + testing_support::hostJar() + "'");
    EXPECT_EQ(hosted.exitCode, 0) << hosted.output;
    EXPECT_TRUE(mentions(hosted, "libjvm.so")) << hosted.output;
    EXPECT_TRUE(mentions(hosted, "host: deliver onGameSignInSuccessed(true) on main"))
        << "the host was launched and called the game's sign-in entry point\n"
        << hosted.output;
    EXPECT_FALSE(mentions(hosted, "undelivered")) << "the entry points are bound\n" << hosted.output;
}

TEST_F(DesktopHostTest, AClassPathWithoutTheHostIsAClearError) {
    GameRun missing = runGame("--host-classpath '" + tmp.file("nothing.jar") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(mentions(missing, "--host-classpath: no such file or directory")) << missing.output;

    GameRun probe = runGame("--host-classpath '" + testing_support::javaJar("ostrovel-probe.jar") + "'");
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_TRUE(mentions(probe, "no host activity org/vexmora/cpp/AppActivity")) << probe.output;
}
