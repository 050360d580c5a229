#include "Animate.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) { return createObject<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    m_animation = animation;
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_shown = -1;
    m_sprite = dynamic_cast<Sprite*>(target);
    m_originalFrame = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    // Found once at the start: an animation updates its sprite every frame.
    Sprite* sprite = m_target == m_sprite ? m_sprite : dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    size_t count = frames.size();
    size_t total = count * std::max(1u, m_animation->getLoops());
    // Frame number across all passes; t = 1 shows the last frame.
    size_t index = std::min(total - 1, size_t(std::floor(double(t) * double(total) + 1e-6)));
    int frame = int(index % count);
    if (frame == m_shown) return;
    m_shown = frame;
    sprite->setSpriteFrame(frames[size_t(frame)].get());
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (sprite && m_animation->getRestoreOriginalFrame() && m_originalFrame)
        sprite->setSpriteFrame(m_originalFrame.get());
    GradualAction::stop();
}

} // namespace engine
