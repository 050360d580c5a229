// `cmake --install` into a prefix of the test's own: the program, its resources, the desktop entry and the icons
// land where a desktop looks for them, and the installed program plays from any working directory with the
// resources installed beside it (unless --resources names others).
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

class InstallTest : public ::testing::Test {
protected:
    Outcome shell(const std::string& command) {
        Outcome run;
        run.exitCode = testing_support::runCommand(command, tmp.file("output.txt"), run.output);
        return run;
    }
    // The installed program, started in a working directory of its own, headless for 300 frames (the start-up
    // loads the game data in them).
    Outcome play(const std::string& extra = "") {
        fs::create_directories(tmp.file("elsewhere"));
        return shell("cd '" + tmp.file("elsewhere") + "' && '" + prefix() + "bin/ostrovel' --headless --frames 300 " +
                     "--data-dir '" + tmp.file("data") + "' " + extra);
    }
    std::string prefix() const { return tmp.file("prefix/"); }
    std::string read(const std::string& path) { return testing_support::readFile(path); }

    testing_support::TempDir tmp;
};

} // namespace

TEST_F(InstallTest, TheInstalledGameRunsWithItsOwnResourcesFromAnyWorkingDirectory) {
    Outcome install = shell("'" + std::string(OSTROVEL_CMAKE_COMMAND) + "' --install '" + OSTROVEL_BUILD_DIR +
                            "' --prefix '" + prefix() + "'");
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string resources = prefix() + "share/ostrovel/resources/";
    EXPECT_TRUE(fs::is_regular_file(prefix() + "bin/ostrovel"));
    EXPECT_TRUE(fs::is_regular_file(resources + "KelvarinDB2.db")) << "the shipped database the build made";
    EXPECT_TRUE(fs::is_regular_file(resources + "fonts/English.ttf"));
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::is_regular_file(prefix() + "share/icons/hicolor/" + size + "/apps/ostrovel.png")) << size;
    const std::string entry = read(prefix() + "share/applications/ostrovel.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    for (const std::string& line :
         std::vector<std::string>{"Type=Application\n", "Name=Ostrovel\n", "Icon=ostrovel\n",
                                  "Exec=" + prefix() + "bin/ostrovel\n", "Categories=Game;StrategyGame;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;

    Outcome played = play();
    EXPECT_EQ(played.exitCode, 0) << played.output;

    // Without its installed shipped database the installed game says so: it reads the installed resources, not
    // the build's. The flag still wins.
    fs::remove(resources + "KelvarinDB2.db");
    fs::remove_all(tmp.file("data"));
    Outcome broken = play();
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find(resources + "KelvarinDB2.db is missing"), std::string::npos) << broken.output;
    Outcome flagged = play("--resources '" + std::string(OSTROVEL_BUILD_DIR) + "/resources'");
    EXPECT_EQ(flagged.exitCode, 0) << flagged.output;
}
