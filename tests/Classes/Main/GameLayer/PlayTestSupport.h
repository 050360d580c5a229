#pragma once

#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "support/BattleTest.h"
#include "support/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace play_test {

using engine::Vec2;

// A battle driven by the player's input: touches (any finger) and the Back key injected into the engine's event
// dispatcher, each delivered in the next frame, which is stepped. The game's sounds are registered under their
// file names (see BattleTest::played).
class PlayTest : public testing_support::BattleTest {
protected:
    static engine::EventDispatcher& input() { return director().getEventDispatcher(); }
    static void touch(engine::TouchPhase phase, const Vec2& at, int finger = 0) {
        input().queueTouch(phase, at, finger);
        step();
    }
    static void down(const Vec2& at, int finger = 0) { touch(engine::TouchPhase::BEGAN, at, finger); }
    static void move(const Vec2& at, int finger = 0) { touch(engine::TouchPhase::MOVED, at, finger); }
    static void up(const Vec2& at, int finger = 0) { touch(engine::TouchPhase::ENDED, at, finger); }
    // Down at `from`, `moves` moves along the line, up at `to`; a frame for each.
    static void drag(const Vec2& from, const Vec2& to, int moves = 5, int finger = 0) {
        down(from, finger);
        for (int i = 1; i <= moves; ++i)
            move(from + (to - from) * (float(i) / float(moves)), finger);
        up(to, finger);
    }
    // A point at `distance` from `from` in the direction of `degrees` (counter-clockwise from the x axis).
    static Vec2 toward(const Vec2& from, float degrees, float distance) {
        const double r = double(degrees) * 3.14159265358979323846 / 180.0;
        return Vec2(float(from.x + distance * std::cos(r)), float(from.y + distance * std::sin(r)));
    }
    // The window point of a point of the map node.
    Vec2 onWindow(const Vec2& mapPoint) const { return battle()->getMapLayer()->convertToWorldSpace(mapPoint); }
    Vec2 nodeOnWindow(int nodeId) const { return onWindow(nodePosition(nodeId)); }

    // The signs on the map node whose picture is `frame` ("gamelayer_flag.png", "gamelayer_unknow.png").
    int signs(const char* frame) const {
        engine::SpriteFrame* picture = engine::FrameCatalog::getInstance().getSpriteFrameByName(frame);
        int count = 0;
        for (engine::Node* child : battle()->getMapLayer()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            count += sprite && picture && sprite->getSpriteFrame() == picture;
        }
        return count;
    }
    // A tower's order as (to, sending).
    static std::pair<int, bool> order(Tower* tower) {
        return {tower->getCurrDispatchInfo().toTowerId, tower->isDispatchSoldier()};
    }
    static void clearOrder(Tower* tower) {
        DispatchInfo none;
        tower->setCurrDispatchInfo(none);
        tower->setDispatchSoldier(false);
    }
    engine::Node* cancelPopup() const { return battle()->getMapLayer()->getChildByTag(GameLayer::kCancleDispatchTag); }
};

} // namespace play_test
