#pragma once

#include <map>
#include <string>
#include <vector>

// Checks that a battle map file is playable: it loads, has the right size, its road network is sound, every
// tower can be touched and hit wherever soldiers arrive, roads keep clear of other towers, the sides have the
// main cities that let a battle end, and the guided maps (ids 0 to 4) hold what their tutorials point at.
// Every problem is one line that names the map file and the object.
namespace map_validator {

// One map of content/campaign.json.
struct CampaignMap {
    int id = -1;
    int width = 0;             // design units
    int towers = 0;            // towers in all
    std::vector<int> sides;    // non-player sides present (1, 2, 3)
    std::map<int, int> heroes; // computer side -> hero id
};

// Reads the campaign file; answers false with `error` naming the file and the fault.
bool readCampaign(const std::string& path, std::vector<CampaignMap>& maps, std::string& error);

// The map id in a name of the form ".../tiledmap_NNN.tmx", or -1.
int mapIdFromFileName(const std::string& path);

// Every problem of the map file at `path`; empty when it is playable. `mapId` (0..4) adds the needs of that
// map's tutorial; `campaign`, when given, is the map's campaign entry that the file must agree with.
std::vector<std::string> validateMap(const std::string& path, int mapId, const CampaignMap* campaign);

} // namespace map_validator
