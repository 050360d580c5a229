/*
 * Keeps animations by name in one process-wide map.
 */
#include "AnimationCache.h"

namespace engine {

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

// Only empties the map; the instance stays and can be filled again.
void AnimationCache::destroyInstance() { getInstance().m_animations.clear(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored and leaves an existing entry of that name in place.
    if (animation) m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

} // namespace engine
