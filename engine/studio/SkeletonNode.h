#pragma once

#include "engine/scene/Node.h"

namespace engine::studio {

// The root of a figure made of parts (the heroes): a plain container whose children are the body parts that
// the file's timeline moves. Its own type lets game code tell a figure from other nodes.
class SkeletonNode : public Node {
public:
    static SkeletonNode* create();

    SkeletonNode() = default;
};

} // namespace engine::studio
