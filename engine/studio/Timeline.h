#pragma once

#include "engine/studio/NodeTreeDescription.h"
#include "engine/studio/TimelinePlayhead.h"
#include "engine/time/Action.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

namespace engine::studio {

// The timeline of a node-tree file, run as an action on the tree's root (so it pauses and stops with it).
// Nothing plays until asked: play a named clip or a frame range, once (holding its end frame) or looping.
// Frames run at 60 per second (TimelinePlayhead). Entering a frame poses the animated nodes, then calls the
// frame-event handler for each event of that frame; entering the end frame of the range then calls the
// last-frame callback and, when a named clip is playing, that clip's end callback (each time it gets there,
// also when looping). A play replaced by another never reaches its end. Every callback may start another
// play, replace any callback (the frame-event handler from inside itself) or remove the node.
// The timeline never finishes by itself: it stays on its node for later plays.
class Timeline : public Action {
public:
    struct FrameEvent {
        int frame;
        std::string name;
        Node* node; // the tree's root
    };
    using FrameEventCallback = std::function<void(const FrameEvent&)>;
    using Callback = std::function<void()>;

    static Timeline* create(std::shared_ptr<const TimelineDescription> description);
    bool init(std::shared_ptr<const TimelineDescription> description);

    // Plays frames start..end (clamped to the timeline). Answers false for an empty range.
    bool gotoFrameAndPlay(int start, int end, bool loop);
    // From `start` to the timeline's last frame.
    bool gotoFrameAndPlay(int start, bool loop) { return gotoFrameAndPlay(start, getLastFrame(), loop); }
    // A named clip; an unknown name is logged and plays nothing.
    bool play(const std::string& clipName, bool loop);

    // One handler for the whole timeline: the last one set replaces the earlier; it stays across plays.
    void setFrameEventCallback(FrameEventCallback callback) { m_frameEventCallback = std::move(callback); }
    // Per clip name: called each time that clip plays to its end frame.
    void setAnimationEndCallback(const std::string& clipName, Callback callback);
    // Called when the end frame of the range being played is reached.
    void setLastFrameCallback(Callback callback) { m_lastFrameCallback = std::move(callback); }

    bool isPlaying() const { return m_playhead.isPlaying(); }
    int getCurrentFrame() const { return m_playhead.getCurrentFrame(); }
    int getStartFrame() const { return m_playhead.getStartFrame(); }
    int getEndFrame() const { return m_playhead.getEndFrame(); }
    int getLastFrame() const { return m_description->lastFrame; }
    // "" when a frame range (not a clip) plays.
    const std::string& getCurrentClip() const { return m_clip; }
    const Clip* findClip(const std::string& name) const;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    Timeline() = default;

private:
    struct BoundTrack {
        const TimelineTrack* track;
        WeakRef<Node> node;
        Sprite* sprite; // the node as a sprite (null when it is none), found once when bound
    };
    void enterFrame(int frame, bool isEnd);
    void pose(int frame);
    Node* resolve(const std::string& path) const;

    std::shared_ptr<const TimelineDescription> m_description;
    std::vector<BoundTrack> m_tracks;
    TimelinePlayhead m_playhead;
    std::string m_clip;
    FrameEventCallback m_frameEventCallback;
    Callback m_lastFrameCallback;
    std::map<std::string, Callback> m_endCallbacks;
};

} // namespace engine::studio
