/*
 * Exercises the battle map validator on the shipped maps, on small fixture maps that each carry a
 * known fault, and through its command-line tool. Shipped maps must yield an empty problem list
 * when compared with their campaign entries, while a faulty fixture must yield a line naming the
 * file, the fault and the object at fault. Most tests call validateMap directly and search the
 * text it returns; the last one starts the built tool in a shell and judges its exit status and
 * printed summary. The tests share no state beyond constant paths, so they can run in any order.
 */
#include "MapValidator.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>

using map_validator::CampaignMap;
using map_validator::validateMap;

namespace {

const std::string kFixtures = std::string(OSTROVEL_FIXTURES_DIR) + "/maps/validator/";
const std::string kSource = OSTROVEL_SOURCE_DIR;

// The id is padded to three digits, so 0 gives tiledmap_000.tmx and 44 gives tiledmap_044.tmx, the
// form mapIdFromFileName reads back.
std::string shippedMap(int id) {
    return std::string(OSTROVEL_RESOURCES_DIR) + "/" +
           engine::formatString("GameLayer/tiledmaps/tiledmap_%03d.tmx", id);
}

// Every problem ends in a newline, so a message searched for in the result cannot match across two
// neighbouring problems.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// A failed read is recorded but does not stop the caller, because EXPECT_TRUE is not fatal. A
// caller that loops over the result has to check its size first, or an empty list would pass
// without testing a map.
std::vector<CampaignMap> campaign() {
    std::vector<CampaignMap> maps;
    std::string error;
    EXPECT_TRUE(map_validator::readCampaign(kSource + "/content/campaign.json", maps, error)) << error;
    return maps;
}

// Runs the command through the shell and returns its standard output; error output is not
// captured. Output longer than the buffer arrives in pieces and is put back together by appending.
std::string run(const std::string& command, int& status) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // pclose waits for the command and returns a wait status, not the plain exit code: 0 still
    // means a clean exit with code 0, but other values should only be tested for being non-zero.
    // -1 also covers a pipe that could not be opened.
    status = pipe ? pclose(pipe) : -1;
    return out;
}

} // namespace

TEST(MapValidator, EveryShippedMapIsPlayableAndAgreesWithTheCampaign) {
    const std::vector<CampaignMap> maps = campaign();
    ASSERT_EQ(maps.size(), 45u);
    for (const CampaignMap& entry : maps) {
        const std::string path = shippedMap(entry.id);
        // The command-line tool gets only paths, so the id in each shipped name must agree with
        // the campaign's id.
        EXPECT_EQ(map_validator::mapIdFromFileName(path), entry.id);
        // Passing the entry adds the comparison with the campaign to the checks on the map itself;
        // the fixture tests pass nullptr to leave it out.
        std::vector<std::string> problems = validateMap(path, entry.id, &entry);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

TEST(MapValidator, TheGoodFixturePassesAsAPlainMapAndAsTheFirstTutorials) {
    // -1 stands for a map without a tutorial. 2 and 3 are left out on purpose: those tutorials
    // need at least two and three neutral towers, and the table of faults below expects good.tmx
    // to be reported for both.
    for (int mapId : {-1, 0, 1, 4})
        EXPECT_TRUE(validateMap(kFixtures + "good.tmx", mapId, nullptr).empty())
            << "as map " << mapId << "\n"
            << joined(validateMap(kFixtures + "good.tmx", mapId, nullptr));
}

TEST(MapValidator, EachFaultIsReportedWithTheMapAndTheObject) {
    struct Case {
        const char* file;
        int mapId;
        const char* message; // the report holds one line with the file, this text and...
        const char* object;  // ...this object (empty: a fault of the whole map)
    };
    // A fixture may appear more than once when it breaks several rules: stars_out_of_range.tmx has
    // a tower with 5 stars, which also brings the map's total to 7 instead of 3. The map id
    // matters only where a tutorial's own rule is tested; other rows use -1.
    const Case cases[] = {
        {"not_tmx.tmx", -1, "does not load: ", "not well-formed XML"},
        {"picture_not_decodable.tmx", -1, "does not load: a tileset picture cannot be decoded", ""},
        {"neutral_main_city.tmx", -1, "a neutral tower is a main city", "tower 'tower_3' (id 3)"},
        {"link_piece_not_a_number.tmx", -1, "holds \"1x\", not an id", "node 'node_3' (id 3)"},
        {"tower_box_without_area.tmx", -1, "its box has no area", "tower 'tower_2' (id 2)"},
        {"player_without_towers.tmx", -1, "the player (side 0) has no tower", ""},
        {"height_not_720.tmx", -1, "680 points high; battle maps are exactly 720", ""},
        {"too_narrow.tmx", -1, "1200 points wide; battle maps are at least 1280", ""},
        {"good.tmx", 2, "the tutorial of map 2 needs at least 2 neutral towers", ""},
        {"tower_id_out_of_range.tmx", -1, "id outside 0..255", "tower 'tower_3' (id 300)"},
        {"tower_id_duplicate.tmx", -1, "another tower before it has the same id", "tower 'tower_3' (id 2)"},
        {"tower_without_node.tmx", -1, "stands on no road node", "tower 'tower_3' (id 3)"},
        {"node_id_duplicate.tmx", -1, "another node before it has the same id", "node 'node_9' (id 1)"},
        {"link_to_missing_node.tmx", -1, "links to node 9, which does not exist", "node 'node_2' (id 2)"},
        {"link_list_empty.tmx", -1, "empty link list", "node 'node_3' (id 3)"},
        {"link_list_absent.tmx", -1, "empty link list", "node 'node_3' (id 3)"},
        {"link_list_trailing.tmx", -1, "link list \"1|3|\" has an empty piece", "node 'node_0' (id 0)"},
        {"link_one_way.tmx", -1, "which does not link back", "node 'node_3' (id 3)"},
        {"not_connected.tmx", -1, "the road network is not connected", "node 'node_3' (id 3)"},
        {"node_outside_hit_box.tmx", -1, "lies outside its hit box", "tower 'tower_2' (id 2)"},
        {"node_outside_takers_hit_box.tmx", -1, "lies outside its hit box (612, 455, 56 x 60) once side 0 takes it",
         "tower 'tower_1' (id 1)"},
        {"road_crosses_tower.tmx", -1, "crosses the hit box of tower 'tower_3' (id 3)", "tower 'tower_0' (id 0)"},
        {"player_without_main_city.tmx", -1, "the player (side 0) has no main city", ""},
        {"no_computer_side.tmx", -1, "no computer side (1 or 3) has a tower", ""},
        {"enemy_without_main_city.tmx", -1, "no computer side has a main city", ""},
        {"main_city_text_empty.tmx", -1, "isMainCity must be written \"1\" or \"0\"", "tower 'tower_1' (id 1)"},
        {"box_group_missing.tmx", -1, "has no box group \"ai_tower\"", ""},
        {"stars_out_of_range.tmx", -1, "5 stars", "tower 'tower_1' (id 1)"},
        {"stars_out_of_range.tmx", -1, "its towers carry 7 stars in all; a map's towers carry exactly 3", ""},
        {"stars_not_three.tmx", -1, "its towers carry 4 stars in all; a map's towers carry exactly 3", ""},
        {"side_out_of_range.tmx", -1, "side 7 is not one of 0..3", "tower 'tower_3' (id 3)"},
        {"guide_target_is_main_city.tmx", 0, "sends the player against", "tower 'tower_1' (id 1)"},
        {"guide_target_not_linked.tmx", 0, "needs a road from tower 'tower_0' (id 0) to", "tower 'tower_1' (id 1)"},
        {"good.tmx", 3, "the tutorial of map 3 needs at least 3 neutral towers", ""},
        {"hit_boxes_overlap.tmx", -1, "its hit box overlaps that of tower 'tower_1' (id 1)", "tower 'tower_3' (id 3)"},
        {"draw_order_too_high.tmx", -1, "drawing order 1000 outside 0..999", "node 'node_2' (id 2)"},
        {"guide_main_city_at_window_edge.tmx", 4, "starts exactly at the window's right edge",
         "tower 'tower_2' (id 2)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems = validateMap(kFixtures + c.file, c.mapId, nullptr);
        bool found = false;
        // File, message and object must all be on the same line, so two unrelated problems cannot
        // satisfy a case together. rfind with position 0 matches only at the start of the line,
        // and an empty object is found in any line. Further problems in the report are allowed.
        for (const std::string& line : problems)
            found = found || (line.rfind(std::string(c.file) + ": ", 0) == 0 &&
                              line.find(c.message) != std::string::npos && line.find(c.object) != std::string::npos);
        EXPECT_TRUE(found) << c.file << " as map " << c.mapId << " should report \"" << c.message << "\" for \""
                           << c.object << "\"; it reports:\n"
                           << joined(problems);
    }
}

TEST(MapValidator, AMapThatDisagreesWithItsCampaignEntryIsReported) {
    // The entry contradicts good.tmx in each respect tested: width 1440 against 1280, 5 towers
    // against 4, side 3 listed but absent, side 2 present but unlisted, and hero 2 given to side
    // 3, which has no main city. The messages say map 7 although the map id passed is -1, so that
    // number comes from the entry.
    CampaignMap entry;
    entry.id = 7;
    entry.width = 1440;
    entry.towers = 5;
    entry.sides = {1, 3};
    entry.heroes = {{3, 2}};
    const std::string report = joined(validateMap(kFixtures + "good.tmx", -1, &entry));
    for (const char* message :
         {"side 2 has towers, but the campaign does not list it for map 7",
          "the campaign lists side 3 for map 7, but it has no tower", "4 towers; the campaign gives map 7 5",
          "1280 points wide; the campaign gives map 7 a width of 1440", "side 3 fields hero 2 but has no main city"})
        EXPECT_NE(report.find(message), std::string::npos) << message << "\n" << report;
}

TEST(MapValidator, MapIdsComeFromTheFileName) {
    // Only the last path component counts, and it must be exactly tiledmap_, three decimal digits
    // and .tmx; two digits, a hexadecimal look-alike or a further suffix give -1.
    const std::pair<const char*, int> cases[] = {{"a/tiledmap_000.tmx", 0},    {"tiledmap_044.tmx", 44},
                                                 {"tiledmap_44.tmx", -1},      {"tiledmap_0x1.tmx", -1},
                                                 {"tiledmap_001.tmx.bak", -1}, {"good.tmx", -1}};
    for (const auto& [name, id] : cases)
        EXPECT_EQ(map_validator::mapIdFromFileName(name), id) << name;
}

TEST(MapValidator, TheCommandExitsWithTheVerdict) {
    // The tool is run from the build directory, so it has to be built before this test.
    const std::string tool = std::string(OSTROVEL_BUILD_DIR) + "/tools/maps/validate_maps";
    int status = 0;
    std::string out =
        run(tool + " --campaign " + kSource + "/content/campaign.json " + shippedMap(0) + " " + shippedMap(44), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2 maps checked, 0 with problems"), std::string::npos) << out;
    // One good and one faulty map together show that a single bad map makes the whole run fail,
    // while the summary still counts both.
    out = run(tool + " " + kFixtures + "good.tmx " + kFixtures + "link_one_way.tmx", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("link_one_way.tmx: node 'node_3' (id 3)"), std::string::npos) << out;
    EXPECT_NE(out.find("2 maps checked, 1 with problems"), std::string::npos) << out;
}
