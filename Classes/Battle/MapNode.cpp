/*
 * Teardown of a graph vertex, which drops its road maps but deletes no road.
 */
#include "Battle/MapNode.h"

MapNode::~MapNode() {
    inMapRoads.clear();
    outMapRoads.clear();
}
