/*
 * Fits a new scene to the host's design size, read once at init; later size changes are not
 * followed here.
 */
#include "Scene.h"

#include "engine/scene/NodeHost.h"

namespace engine {

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(NodeHost::get().getDesignSize());
    return true;
}

} // namespace engine
