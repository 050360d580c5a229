#pragma once

#include "engine/base/Ref.h"

#include <vector>

class GameLayer;
class Tower;

// A simple, deterministic player for the player's side (0), for headless battles, balance checks and the
// script's autoplay. It looks at the field every few frames (four times a second unless told otherwise; a slower
// player stands in for a person who plays less sharply) and gives its orders exactly as a finger would:
// a touch-down on an own tower and a drag released over the linked tower it wants (GameLayer::beginTowerDrag,
// GameLayer::dispatchByDrag, whose 15-degree window chooses the target as for a drag), and the cancel-dispatch
// popup's stop (GameLayer::stopDispatchSoldier). It never touches counts or units itself.
//
// Its policy, for each own tower in id order:
// - it keeps a reserve against the enemy soldiers walking toward the tower (and one more at the front line);
// - with soldiers to spare it streams them to the weakest linked enemy or neutral tower it can take (a main
//   city first, then the one that needs the fewest soldiers beyond those already on the way), and wears neutral
//   garrisons down even when it cannot take them yet, since they never grow back;
// - otherwise it reinforces a linked own tower that the soldiers coming at it would take;
// - a tower away from the front sends what it has toward the linked own tower nearest to the enemy;
// - a tower with nothing to spare stops sending.
class BattleAutoPlayer {
public:
    // Frames between two looks at the field, unless the player is made with another interval.
    static constexpr unsigned long kDecisionFrames = 15;

    // An order as it was given: before frame `frame` of the battle, a drag from tower `from` to tower `to`, or
    // the stop of `from`'s stream when `to` is -1.
    struct Order {
        unsigned long frame;
        int from;
        int to;
    };

    // `thinkFrames` (at least 1): frames between two looks at the field.
    explicit BattleAutoPlayer(GameLayer* layer, unsigned long thinkFrames = kDecisionFrames);

    // Called once before each frame of the battle; looks at the field on every thinkFrames-th call (the first one
    // included). Nothing once the battle is decided or gone.
    void update();
    // Every order given so far, in order.
    const std::vector<Order>& getOrders() const { return m_orders; }
    unsigned long getFrame() const { return m_frame; }

private:
    void decide(GameLayer& layer);
    void drag(GameLayer& layer, Tower* from, Tower* to);
    void stop(GameLayer& layer, Tower* from);

    engine::WeakRef<GameLayer> m_layer;
    unsigned long m_thinkFrames;
    unsigned long m_frame = 0;
    std::vector<Order> m_orders;
};
