// Node-tree files (".csb", JSON) with their timelines; a damaged one must only fail, with a message.
#include "engine/studio/NodeTreeReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::studio::NodeTreeDocument document;
    std::string error;
    bool ok = engine::studio::NodeTreeReader::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.csb",
                                                    document, &error);
    if (!ok && error.empty()) __builtin_trap(); // every failure explains itself
    return 0;
}
