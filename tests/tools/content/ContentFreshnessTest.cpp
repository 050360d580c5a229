// Every generated file that is committed is exactly what its generator writes today: each generator runs into a
// folder of its own, and every file it writes must equal the committed one. A failure names the file and the
// generator to run.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kSource = OSTROVEL_SOURCE_DIR;

struct Generator {
    const char* name;
    // The generator and its arguments, from the source root; OUT stands for the folder it writes into.
    const char* command;
    // The committed folder its output mirrors, from the source root.
    const char* committed;
    // How many files it writes, or at least (for the art, which grows with every screen).
    size_t files;
    bool atLeast;
    // The committed folder holds this generator's files and nothing else, so a file it no longer writes is found.
    bool wholeFolder;
};

const Generator kGenerators[] = {
    {"art", "tools/art/make_art.py --sheets-only --jobs 4 OUT", "resources", 145, true, false},
    {"maps", "tools/maps/generate.py --out OUT", "resources/GameLayer/tiledmaps", 1 + 2 * 45, false, true},
    {"menu_trees", "tools/trees/make_layouts.py OUT", "resources", 18, false, false},
    {"progress_trees", "tools/trees/make_progress_layouts.py OUT", "resources", 17, false, false},
    {"propshop_trees", "tools/trees/make_propshop_layouts.py OUT", "resources", 3, false, false},
    {"battle_popup_trees", "tools/trees/make_battle_popups.py OUT", "resources", 13, false, false},
    {"battle_play_trees", "tools/trees/make_battle_play_layouts.py OUT", "resources", 1, false, false},
    {"battle_trees", "tools/trees/make_battle_trees.py OUT", "resources", 33, false, false},
    {"guide_trees", "tools/trees/make_guide_trees.py OUT", "resources", 30, false, false},
    {"strings", "tools/strings/make_string_tables.py OUT", "resources", 2, false, false},
    {"content_sql", "content/sql/generate_content.py OUT10-content.sql", "content/sql", 1, false, false},
    {"sounds", "tools/sound/make_sounds.py OUT", "resources/Sound", 61, false, true},
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), root).string());
    return found;
}

class ContentFreshness : public testing::TestWithParam<Generator> {};

} // namespace

TEST_P(ContentFreshness, CommittedFilesAreTheGeneratorsOutput) {
    const Generator& generator = GetParam();
    testing_support::TempDir scratch;
    const std::string out = scratch.file("out/");
    fs::create_directories(out);
    std::string command = generator.command;
    command.replace(command.find("OUT"), 3, out);
    const std::string log = scratch.file("log.txt");
    const std::string line = "cd " + kSource + " && /usr/bin/python3 " + command + " > " + log + " 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line << "\n" << slurp(log);

    const fs::path committed = fs::path(kSource) / generator.committed;
    const std::set<std::string> made = filesUnder(out);
    for (const std::string& relative : made) {
        ASSERT_TRUE(fs::is_regular_file(committed / relative))
            << generator.committed << "/" << relative << " is not committed: run " << generator.command;
        EXPECT_TRUE(slurp(fs::path(out) / relative) == slurp(committed / relative))
            << generator.committed << "/" << relative << " differs from what " << generator.command
            << " writes: run it and commit the result";
    }
    if (generator.atLeast)
        EXPECT_GE(made.size(), generator.files) << "files written by " << generator.command;
    else
        EXPECT_EQ(made.size(), generator.files) << "files written by " << generator.command;
    if (generator.wholeFolder) {
        for (const std::string& relative : filesUnder(committed))
            EXPECT_TRUE(made.count(relative)) << generator.committed << "/" << relative << " is committed, but "
                                              << generator.command << " no longer writes it: remove it";
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, ContentFreshness, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<Generator>& info) { return std::string(info.param.name); });
