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
    if (frame) m_frames.emplace_back(frame);
}

Animation* Animation::reversed() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
        frames.push_back(it->get());
    Animation* animation = createWithSpriteFrames(frames, m_delayPerUnit, m_loops);
    animation->setRestoreOriginalFrame(m_restoreOriginalFrame);
    return animation;
}

} // namespace engine
