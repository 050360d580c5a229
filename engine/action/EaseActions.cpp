/*
 * Bends the progress of another action: the wrapper takes the inner action's duration, keeps the
 * time itself, and passes each t through a sine curve into the inner update(). The inner action is
 * started and stopped along with the wrapper, but its own step() is not called here.
 */
#include "EaseActions.h"

#include "engine/base/Log.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

template <class T> T* createEase(GradualAction* inner) {
    if (!inner) {
        logWarning("easing: no action to ease");
        return nullptr;
    }
    auto* ease = new T();
    ease->init(inner);
    ease->autorelease();
    return ease;
}
} // namespace

bool ActionEase::init(GradualAction* inner) {
    m_inner = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// The end skips the curve, because a rounded sine or cosine could fall just short of 1 and the
// inner action would miss its exact end value.
void ActionEase::update(float t) { m_inner->update(t >= 1.0f ? 1.0f : ease(t)); }

void ActionEase::stop() {
    if (!m_stopped) m_inner->stop();
    GradualAction::stop();
}

EaseSineIn* EaseSineIn::create(GradualAction* inner) { return createEase<EaseSineIn>(inner); }
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kHalfPi); }

EaseSineOut* EaseSineOut::create(GradualAction* inner) { return createEase<EaseSineOut>(inner); }
float EaseSineOut::ease(float t) const { return std::sin(t * kHalfPi); }

EaseSineInOut* EaseSineInOut::create(GradualAction* inner) { return createEase<EaseSineInOut>(inner); }
float EaseSineInOut::ease(float t) const { return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi)); }

} // namespace engine
