// validate_maps: checks battle map files and prints every problem, one per line.
//
//   validate_maps [--campaign content/campaign.json] MAP.tmx...
//
// A file named tiledmap_NNN.tmx is checked as map NNN: with the tutorial needs of maps 0 to 4 and, when a
// campaign file is given, against that map's campaign entry. Exit status 0 when every map is playable, 1 when
// any has a problem, 2 on bad usage.
#include "MapValidator.h"

#include "engine/sdl/SdlPlatform.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Tileset pictures are decoded as the game decodes them.
    engine::installSdlPlatform();
    std::vector<map_validator::CampaignMap> campaign;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            std::string error;
            if (!map_validator::readCampaign(argv[++i], campaign, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-') {
            std::fprintf(stderr, "usage: validate_maps [--campaign FILE] MAP.tmx...\n");
            return 2;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: validate_maps [--campaign FILE] MAP.tmx...\n");
        return 2;
    }
    int bad = 0;
    for (const std::string& file : files) {
        int id = map_validator::mapIdFromFileName(file);
        const map_validator::CampaignMap* entry = nullptr;
        for (const auto& m : campaign)
            if (m.id == id) entry = &m;
        if (!campaign.empty() && id >= 0 && !entry)
            std::printf("%s: map %d is not in the campaign\n", file.c_str(), id), ++bad;
        auto problems = map_validator::validateMap(file, id, entry);
        for (const std::string& p : problems)
            std::printf("%s\n", p.c_str());
        bad += problems.empty() ? 0 : 1;
    }
    std::printf("%zu maps checked, %d with problems\n", files.size(), bad);
    return bad ? 1 : 0;
}
