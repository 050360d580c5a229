#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

#include <vector>

namespace engine {

// A flip-book: frames shown one after another, each for `delayPerUnit` seconds, the whole run `loops` times.
// With restoreOriginalFrame the sprite goes back to the frame it showed before the animation when it ends or
// is stopped; otherwise it keeps the last frame shown.
class Animation : public Ref {
public:
    // Null frames are left out; an empty list gives an animation that shows nothing and takes no time.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds < 0 ? 0 : seconds; }
    unsigned getLoops() const { return m_loops; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    // Seconds for one pass over the frames.
    float getDuration() const { return m_delayPerUnit * float(m_frames.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnit = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
