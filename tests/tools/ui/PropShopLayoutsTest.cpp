// The committed node trees of the battle's prop shop are exactly what their tool writes.
#include "engine/files/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Runs the layout script into a temporary directory and compares each file it writes, byte for
// byte, with the one at the same relative path under resources. It needs python3 at /usr/bin and
// stops at once if the script exits with an error.
TEST(PropShopLayouts, CommittedTreesMatchTheTool) {
    testing_support::TempDir out;
    const std::string source = OSTROVEL_SOURCE_DIR;
    const std::string command =
        "/usr/bin/python3 " + source + "/tools/ui/make_propshop_layouts.py " + out.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t compared = 0;
    engine::FileSystem& files = engine::FileSystem::getInstance();
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), out.path()).string();
        const std::string committed = files.getStringFromFile(source + "/resources/" + relative);
        EXPECT_FALSE(committed.empty()) << relative << " is not committed";
        EXPECT_EQ(files.getStringFromFile(entry.path().string()), committed)
            << relative << " differs from tools/ui/make_propshop_layouts.py's output: run the tool and commit";
        ++compared;
    }
    // Guards the loop itself: had the script written nothing, no comparison would have run and the
    // test would pass.
    EXPECT_EQ(compared, 3u) << "the shop, the carousel and the card";
}
