#pragma once

#include "engine/base/Geometry.h"
#include "engine/time/Action.h"

namespace engine {

// Moves the node's position to `position`, from where it is when the action starts. Ends exactly there.
class MoveTo : public GradualAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_start, m_end;
};

// Moves the node by `delta` from where it is when the action starts.
class MoveBy : public GradualAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_start, m_delta;
};

// Scales to the given x and y scale from the scale at the start.
class ScaleTo : public GradualAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_startX = 1.0f, m_startY = 1.0f, m_endX = 1.0f, m_endY = 1.0f;
};

// Turns from the rotation at the start straight to `degrees` (clockwise), with no shortest-way folding:
// rotating to 540 from 0 turns one and a half times.
class RotateTo : public GradualAction {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_start = 0.0f, m_end = 0.0f;
};

// Changes the node's own opacity from its value at the start to `opacity`.
class FadeTo : public GradualAction {
public:
    static FadeTo* create(float duration, unsigned char opacity);
    bool init(float duration, unsigned char opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_from = 255.0f, m_to = 255.0f;
};

// FadeTo 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Toggles visibility `times` times over the duration (each blink: hidden half, shown half) and restores the
// visibility the node had at the start when it ends or is stopped.
class Blink : public GradualAction {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int m_times = 1;
    bool m_originalVisible = true;
};

// Waits. A zero delay ends on the next step.
class Wait : public GradualAction {
public:
    static Wait* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

} // namespace engine
