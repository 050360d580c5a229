#pragma once

#include "engine/time/Action.h"

namespace engine {

// Runs an inner action with its progress reshaped by an easing curve; same duration.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> m_inner;
};

// Starts slowly: 1 - cos(t * pi / 2).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);

protected:
    float ease(float t) const override;
};

// Ends slowly: sin(t * pi / 2).
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);

protected:
    float ease(float t) const override;
};

// Slow at both ends: (1 - cos(t * pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);

protected:
    float ease(float t) const override;
};

} // namespace engine
