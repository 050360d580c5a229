/*
 * Carries its own copy of a road node's record, so later changes to the caller's record do not
 * reach it.
 */
#include "Battle/RoadNode.h"

RoadNode* RoadNode::create(const NodeConfigInfo& info) { return engine::createObject<RoadNode>(info); }

bool RoadNode::init(const NodeConfigInfo& info) {
    if (!engine::Node::init()) return false;
    nodeConfigInfo = info;
    initLayer();
    return true;
}

void RoadNode::onEnter() { engine::Node::onEnter(); }

void RoadNode::onExit() { engine::Node::onExit(); }
