/*
 * Animates a node tree from a shared, read-only description. Starting on a target binds each track
 * to its node; from then on step drives the playhead, whose listener enters each due frame by
 * posing the nodes first and calling callbacks afterwards. A callback can start another play in
 * the middle of this, so the playhead's generation is compared after callbacks to drop what is
 * left of the old frame.
 */
#include "Timeline.h"

#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine::studio {

Timeline* Timeline::create(std::shared_ptr<const TimelineDescription> description) {
    return createObject<Timeline>(std::move(description));
}

bool Timeline::init(std::shared_ptr<const TimelineDescription> description) {
    // Refused here because the other methods dereference the description without checking it.
    if (!description) return false;
    m_description = std::move(description);
    m_playhead.setListener([this](int frame, bool isEnd) { enterFrame(frame, isEnd); });
    return true;
}

const Clip* Timeline::findClip(const std::string& name) const {
    for (const Clip& clip : m_description->clips) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

// With last frame 100, a request for 90-150 plays 90-100, while 120-150 is refused and leaves the
// current play and clip name untouched.
bool Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    start = std::max(0, start);
    end = std::min(end, getLastFrame());
    if (end < start) {
        logWarning("timeline: frames %d-%d are outside the timeline (0-%d)", start, end, getLastFrame());
        return false;
    }
    m_clip.clear();
    m_playhead.play(start, end, loop);
    return true;
}

bool Timeline::play(const std::string& clipName, bool loop) {
    const Clip* clip = findClip(clipName);
    if (!clip) {
        logWarning("timeline: no clip named \"%s\"", clipName.c_str());
        return false;
    }
    if (!gotoFrameAndPlay(clip->start, clip->end, loop)) return false;
    // Set after the range has started, since gotoFrameAndPlay clears the clip name.
    m_clip = clipName;
    return true;
}

void Timeline::setAnimationEndCallback(const std::string& clipName, Callback callback) {
    if (callback)
        m_endCallbacks[clipName] = std::move(callback);
    else
        m_endCallbacks.erase(clipName);
}

// Walks the path one child name at a time from the target: "A/B" looks up A, then B inside it. An
// empty path gives the target itself, a missing name gives null.
Node* Timeline::resolve(const std::string& path) const {
    Node* node = m_target;
    size_t start = 0;
    while (node && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* next = node->getChildByName(name);
        // A scroll view keeps its children in its inner container.
        if (!next) {
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(node))
                next = scroll->getInnerContainer()->getChildByName(name);
        }
        node = next;
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return node;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_tracks.clear();
    for (const TimelineTrack& track : m_description->tracks) {
        Node* node = resolve(track.nodePath);
        if (!node) logWarning("timeline: track node %s not found", track.nodePath.c_str());
        // The track pointer leads into the description, which m_description keeps alive. An
        // unresolved node still gets an entry, which pose skips.
        m_tracks.push_back(BoundTrack{&track, WeakRef<Node>(node), dynamic_cast<Sprite*>(node)});
    }
}

void Timeline::step(float dt) {
    if (isStopped()) return;
    // A callback may remove the node and with it the last reference to this action while the
    // playhead is still looping.
    KeepAlive keepSelf(this);
    m_playhead.step(dt);
}

namespace {

// The key pair around a frame: value of the last key at or before it, blended towards the next key.
void sample(const TimelineTrack& track, int frame, float& x, float& y, const std::string*& frameName) {
    // Needs at least one key, sorted by frame. Keys at frames 0 and 10 with x 0 and 50 give, at
    // frame 4, t = 0.4 and x = 20. Before the first key its value holds, after the last key that
    // one's.
    const std::vector<Keyframe>& keys = track.keys;
    auto after =
        std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Keyframe& key) { return f < key.frame; });
    if (after == keys.begin()) {
        x = keys.front().x, y = keys.front().y, frameName = &keys.front().frameName;
        return;
    }
    const Keyframe& from = *(after - 1);
    x = from.x, y = from.y, frameName = &from.frameName;
    bool blends = track.property != TrackProperty::VISIBLE && track.property != TrackProperty::FRAME;
    if (after == keys.end() || !blends) return;
    // Never divides by zero: the next key lies strictly after the frame, the previous one at or
    // before it.
    float t = float(frame - from.frame) / float(after->frame - from.frame);
    x += (after->x - from.x) * t;
    y += (after->y - from.y) * t;
}

} // namespace

void Timeline::pose(int frame) {
    for (const BoundTrack& bound : m_tracks) {
        Node* node = bound.node.get();
        // The node may have been destroyed since binding. This check also guards the raw sprite
        // pointer used below, which is the same object.
        if (!node) continue;
        float x = 0, y = 0;
        const std::string* frameName = nullptr;
        sample(*bound.track, frame, x, y, frameName);
        switch (bound.track->property) {
        case TrackProperty::POSITION:
            node->setPosition(x, y);
            break;
        case TrackProperty::SCALE:
            node->setScale(x, y);
            break;
        case TrackProperty::ROTATION:
            node->setRotation(x);
            break;
        case TrackProperty::OPACITY:
            // Clamped before the narrowing cast so that values outside 0-255 cannot wrap around.
            node->setOpacity(static_cast<unsigned char>(std::lround(std::clamp(x, 0.0f, 255.0f))));
            break;
        case TrackProperty::VISIBLE:
            node->setVisible(x != 0.0f);
            break;
        case TrackProperty::FRAME:
            if (Sprite* sprite = bound.sprite; sprite && sprite->getSpriteFrameName() != *frameName)
                sprite->setSpriteFrame(*frameName);
            break;
        }
    }
}

void Timeline::enterFrame(int frame, bool isEnd) {
    KeepAlive keepTarget(m_target);
    pose(frame);
    // Callbacks may replace the play (the playhead then stops entering) or stop this action; check after each.
    unsigned generation = m_playhead.getGeneration();
    // Asking whether the playhead still plays would not do: a range played once has already
    // stopped when its end frame is entered.
    auto stillHere = [&] { return !isStopped() && m_playhead.getGeneration() == generation; };
    for (const FrameEventDescription& event : m_description->events) {
        if (event.frame != frame || !m_frameEventCallback) continue;
        // Called through a copy, as the handler may replace the member and would otherwise destroy
        // itself while running.
        FrameEventCallback callback = m_frameEventCallback;
        callback(FrameEvent{frame, event.name, m_target});
        if (!stillHere()) return;
    }
    if (!isEnd) return;
    std::string clip = m_clip;
    if (m_lastFrameCallback) {
        Callback callback = m_lastFrameCallback;
        callback();
        if (!stillHere()) return;
    }
    auto found = m_endCallbacks.find(clip);
    if (!clip.empty() && found != m_endCallbacks.end()) {
        Callback callback = found->second;
        callback();
    }
}

} // namespace engine::studio
