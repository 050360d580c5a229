/*
 * Shows an effect under a parent node and, when it plays once, reports its end and takes the node
 * away. The end comes from the timeline's last-frame callback or, when the file cannot be loaded,
 * from a timed action of the same length, so the caller's follow-up runs either way.
 */
#include "Battle/BattleEffect.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/TimelinePlayhead.h"

#include <algorithm>

using engine::Node;
using engine::studio::NodeTreeLoader;
using engine::studio::Timeline;

float BattleEffect::durationOf(int start, int end) {
    // Both end frames count: 0 to 29 is 30 frames, or 0.5 seconds. An end before the start can
    // give no less than 0.
    return float(std::max(0, end - start + 1)) / float(engine::studio::TimelinePlayhead::kFramesPerSecond);
}

Node* BattleEffect::play(Node* parent, const std::string& file, const engine::Vec2& position, int z, int start, int end,
                         bool loop, std::function<void()> finished, int tag) {
    if (!parent) return nullptr;
    Node* node = NodeTreeLoader::createNode(file);
    Timeline* timeline = node ? NodeTreeLoader::createTimeline(file) : nullptr;
    if (!node || !timeline) {
        engine::logWarning("battle effect %s cannot be shown: %s", file.c_str(),
                           NodeTreeLoader::getLastError().c_str());
        // An empty node stands in, so the caller still gets a node it can place, tag and remove.
        node = Node::create();
        timeline = nullptr;
    }
    node->setPosition(position);
    if (tag != -1) node->setTag(tag);
    parent->addChild(node, z);
    if (!timeline) {
        if (!loop) {
            node->runAction(engine::Sequence::create(
                {engine::Wait::create(durationOf(start, end)), engine::Invoke::create([node, finished] {
                     if (finished) finished();
                     node->removeFromParent();
                 })}));
        }
        return node;
    }
    node->runAction(timeline);
    if (!loop) {
        timeline->setLastFrameCallback([node, finished] {
            // The follow-up runs before the removal, which may release the node together with the
            // timeline that holds this callback.
            if (finished) finished();
            node->removeFromParent();
        });
    }
    timeline->gotoFrameAndPlay(start, end, loop);
    return node;
}
