#pragma once

#include "engine/studio/NodeTreeDescription.h"

#include <string>

namespace engine::studio {

// Reads node-tree files (JSON, docs/csb-format.md) into their plain description. Strict: a document that does
// not parse, an unknown node type, a key the format does not have (a misspelt one), a wrong value type, an out-of-range
// number, a timeline track naming a node that does not exist or a clip outside the timeline is an error whose message
// names the file and the node path ("HomeScene.csb: Root/ButtonMain: ...").
class NodeTreeReader {
public:
    // Most nodes in one file and deepest nesting accepted.
    static constexpr int kMaxNodes = 20000;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxFrame = 1000000;

    static bool parse(const std::string& text, const std::string& fileName, NodeTreeDocument& out, std::string* error);
    // Reads the file through FileSystem (relative names against the resource root).
    static bool readFile(const std::string& fileName, NodeTreeDocument& out, std::string* error);
};

} // namespace engine::studio
