#pragma once

#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/time/Action.h"

namespace engine {

class Sprite;

// Plays an Animation on a Sprite: frame i of a pass shows from i * delay to (i + 1) * delay, over
// loops * frames * delay seconds. At its end (or when stopped early) the sprite shows the frame it had before
// when the animation restores the original frame, else it keeps the last frame shown. On a node that is not a
// sprite, or with no frames, it only takes its time.
class Animate : public GradualAction {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animate();

    void startWithTarget(Node* target) override;
    // The next round on the same sprite: what the target is was found when the action started.
    void restart() override;
    // As a gradual action steps, but without working out the picture while it cannot have changed.
    void step(float dt) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    Sprite* m_sprite = nullptr; // the target as a sprite, found when the action starts (null: not a sprite)
    int m_shown = -1;
    // The picture's number across all passes at the last update, and the elapsed time before which stepping
    // cannot reach the next one (the number only grows with the time).
    size_t m_index = 0;
    double m_stillUntil = -1.0;
    // The bound of the idle steps: before the next picture and before the end (m_idleClock is the elapsed time).
    double m_idleBound = -1.0;
    void setStillUntil(double until);
    // A start on `target` whose sprite (m_sprite) is known: the time, the picture shown and the one to restore.
    void beginRound(Node* target);
};

} // namespace engine
