// Feeds arbitrary bytes to the string-table reader and asks for a few keys.
#include "SDK/Common/GameConfigManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameConfigManager* strings = GameConfigManager::getInstance();
    strings->addText(reinterpret_cast<const char*>(data), size, "fuzz.xml");
    strings->getStr("");
    strings->getStr("STR_WARNBOXLAYER_TITLE");
    strings->getStr("STR_WARNBOXLAYER_TITLE", "%d%s%x", 7, "seven");
    return 0;
}
