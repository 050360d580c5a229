/*
 * Creates the figure's container node through the engine's shared object factory.
 */
#include "SkeletonNode.h"

namespace engine::studio {

SkeletonNode* SkeletonNode::create() { return createObject<SkeletonNode>(); }

} // namespace engine::studio
