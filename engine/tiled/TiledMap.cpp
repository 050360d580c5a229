#include "TiledMap.h"

#include "engine/base/Log.h"
#include "engine/tiled/TiledMapReader.h"

namespace engine {

TiledMap* TiledMap::create(const std::string& tmxFile) {
    return createObject<TiledMap>(tmxFile);
}

bool TiledMap::init(const std::string& tmxFile) {
    std::string error;
    if (!TiledMapReader::readFile(tmxFile, m_info, error)) {
        logLine("TiledMap: " + error);
        return false;
    }
    return true;
}

} // namespace engine
