#pragma once

#include "engine/scene/Node.h"
#include "engine/studio/Timeline.h"

#include <string>

namespace engine::studio {

// Makes nodes from node-tree files (docs/csb-format.md) and their timelines. Sprites, buttons and other
// pictures take their frames from the sprite-frame cache, so the screen loads its sheets first.
// Every node made from a file passes its opacity down to its children (popups fade as a whole).
//
// A file that cannot be read, does not parse, names an unknown node type, or uses a picture, frame or font
// that cannot be found answers null; the error (file and node path) is logged and kept for getLastError().
class NodeTreeLoader {
public:
    // Most nested node-tree files inside each other.
    static constexpr int kMaxNesting = 16;

    static Node* createNode(const std::string& file);
    // The file's timeline, ready to run on the node made from the same file. Null when the file is bad.
    static Timeline* createTimeline(const std::string& file);
    // The message of the last failure ("" after a success).
    static const std::string& getLastError();
    // Forgets parsed files. A file is read and parsed once (the node tree and the timeline from the same reading)
    // and kept, since screens load the same trees again and again; it is read again when its size or time of
    // change on disk differs.
    static void clearCache();
};

} // namespace engine::studio
