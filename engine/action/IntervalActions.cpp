/*
 * Changes one property of a node over time. The end value or the change is stored at creation, the
 * start value is read from the node in startWithTarget(), and update() works out the property from
 * these and the progress alone. Nothing adds up from frame to frame, so a skipped frame does no
 * harm, but a change made to the same property from elsewhere is overwritten at the next update.
 */
#include "IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float lerp(float from, float to, float t) { return from + (to - from) * t; }
} // namespace

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createObject<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    m_end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // At the end the target itself is set, as from + (to - from) can differ from it by rounding.
    m_target->setPosition(t >= 1.0f ? m_end : Vec2(lerp(m_start.x, m_end.x, t), lerp(m_start.y, m_end.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createObject<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    // Measured from the position at the start: from x = 10 with a delta of 100, t = 0.25 gives 35.
    // Each new start reads the position again, so runs in a row add up.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return createObject<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f)
        m_target->setScale(m_endX, m_endY);
    else
        m_target->setScale(lerp(m_startX, m_endX, t), lerp(m_startY, m_endY, t));
}

RotateTo* RotateTo::create(float duration, float degrees) { return createObject<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    m_end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t) {
    // The plain numbers are blended, not the shorter way round: from 350 to 10 degrees the node
    // turns back through 180.
    if (m_target) m_target->setRotation(t >= 1.0f ? m_end : lerp(m_start, m_end, t));
}

FadeTo* FadeTo::create(float duration, unsigned char opacity) { return createObject<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, unsigned char opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    float value = std::clamp(lerp(m_from, m_to, t), 0.0f, 255.0f);
    // Rounded, not cut off: halfway from 255 to 0 is 127.5, which becomes 128.
    m_target->setOpacity(static_cast<unsigned char>(std::lround(value)));
}

// Fades from the opacity the node has at the start, not from 0, so a node already at 255 shows no
// change.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, 0);
    action->autorelease();
    return action;
}

Blink* Blink::create(float duration, int times) { return createObject<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    m_times = std::max(1, times);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each blink is hidden for its first half and shown for its second. With 2 blinks a slice is
    // 0.5: t = 0.1 hides the node, 0.3 shows it and 0.6 hides it again.
    float slice = 1.0f / static_cast<float>(m_times);
    float phase = std::fmod(t, slice);
    m_target->setVisible(phase >= slice * 0.5f);
}

void Blink::stop() {
    // Stopped in a hidden half, the node would otherwise stay invisible.
    if (m_target) m_target->setVisible(m_originalVisible);
    GradualAction::stop();
}

Wait* Wait::create(float duration) { return createObject<Wait>(duration); }

} // namespace engine
