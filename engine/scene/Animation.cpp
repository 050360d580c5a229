/*
 * Fills an animation with its frames, in the order given, and its timing.
 */
#include "Animation.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createObject<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    setDelayPerUnit(delayPerUnit);
    m_loops = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Repeats are kept and null frames are not counted: A, null, B, A at 0.1 seconds each lasts
    // 0.3 seconds.
    if (frame) m_frames.emplace_back(frame);
}

} // namespace engine
