// The committed battle maps are real TMX: the tiled-map editor's renderer opens each and draws the whole field,
// as wide as the campaign says and 720 high.
#include "MapValidator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::string kSource = OSTROVEL_SOURCE_DIR;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ShippedMaps, EachOpensInTheEditorsRendererAtTheCampaignsWidth) {
    std::vector<map_validator::CampaignMap> maps;
    std::string error;
    ASSERT_TRUE(map_validator::readCampaign(kSource + "/content/campaign.json", maps, error)) << error;
    ASSERT_EQ(maps.size(), 45u);
    testing_support::TempDir dir;
    for (const map_validator::CampaignMap& entry : maps) {
        char name[64];
        std::snprintf(name, sizeof name, "/resources/GameLayer/tiledmaps/tiledmap_%03d.tmx", entry.id);
        const std::string map = kSource + name;
        const std::string png = dir.file(std::to_string(entry.id) + ".png");
        const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path() +
                                    " tmxrasterizer --hide-layer nodeLayer --hide-layer towerLayer '" + map + "' '" +
                                    png + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << map;
        // PNG header: width and height, big-endian, at bytes 16 and 20.
        const std::string bytes = slurp(png);
        ASSERT_GT(bytes.size(), 24u);
        auto word = [&](size_t at) {
            return (unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                   (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3];
        };
        EXPECT_EQ(word(16), entry.width) << entry.id;
        EXPECT_GE(word(20), 720) << entry.id;
    }
}
