#pragma once

#include "engine/time/Action.h"

namespace engine {

// Runs an inner action with its progress reshaped by an easing curve; same duration.
class ActionEase : public GradualAction {
public:
    bool init(GradualAction* inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    virtual float ease(float t) const = 0;

    RefPtr<GradualAction> m_inner;
};

// Starts slowly: 1 - cos(t * pi / 2).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(GradualAction* inner);

protected:
    float ease(float t) const override;
};

// Ends slowly: sin(t * pi / 2).
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(GradualAction* inner);

protected:
    float ease(float t) const override;
};

// Slow at both ends: (1 - cos(t * pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(GradualAction* inner);

protected:
    float ease(float t) const override;
};

} // namespace engine
