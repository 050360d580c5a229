#pragma once

#include "engine/scene/Animation.h"

#include <map>
#include <string>

namespace engine {

// Animations kept by name. The cache holds one reference to each.
class AnimationCache {
public:
    static AnimationCache& getInstance();
    // Drops every animation (the game calls this when it leaves a screen).
    static void destroyInstance();

    // Adds or replaces.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace engine
