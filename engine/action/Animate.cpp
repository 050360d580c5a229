#include "Animate.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) { return createObject<Animate>(animation); }

Animate::Animate() {
    m_idleClock = &m_elapsed;
    m_idleUntil = &m_idleBound;
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    m_animation = animation;
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    m_sprite = dynamic_cast<Sprite*>(target);
    beginRound(target);
}

void Animate::restart() { beginRound(m_target); }

void Animate::beginRound(Node* target) {
    GradualAction::startWithTarget(target);
    m_shown = -1;
    setStillUntil(-1.0);
    m_originalFrame = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
}

void Animate::step(float dt) {
    // Before the next picture is due update() would change nothing: the time alone goes on.
    if (m_elapsed + dt < m_stillUntil) {
        m_elapsed += dt;
        return;
    }
    setStillUntil(-1.0);
    GradualAction::step(dt); // update() keeps the picture's number
    const auto& frames = m_animation->getFrames();
    if (frames.empty() || m_shown < 0) return;
    const double total = double(frames.size() * std::max(1u, m_animation->getLoops()));
    if (double(m_index) + 1.0 >= total) {
        setStillUntil(HUGE_VAL); // the last picture stays until the action starts again
        return;
    }
    // The number grows with the time and reaches the next at about duration * (index + 1) / total: a little
    // earlier is asked, far beyond the rounding of the progress (a float) and of the sum in update(), and
    // before the progress jumps to 1 near the end.
    const double next = double(m_duration) * (double(m_index) + 1.0 - 1e-6) / total * (1.0 - 1e-5);
    setStillUntil(std::min(next, double(m_duration) - 2.0 * kActionTimeEpsilon));
}

void Animate::setStillUntil(double until) {
    m_stillUntil = until;
    // Below the end by twice the tolerance, so that an idle step never reaches isDone().
    m_idleBound = std::min(until, double(m_duration) - 2.0 * kActionTimeEpsilon);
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
    m_index = index;
    int frame = int(index % count);
    if (frame == m_shown) return;
    m_shown = frame;
    sprite->setSpriteFrame(frames[size_t(frame)].get());
}

void Animate::stop() {
    auto* sprite = m_target == m_sprite ? m_sprite : dynamic_cast<Sprite*>(m_target);
    if (sprite && m_animation->getRestoreOriginalFrame() && m_originalFrame)
        sprite->setSpriteFrame(m_originalFrame.get());
    GradualAction::stop();
}

} // namespace engine
