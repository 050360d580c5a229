#pragma once

#include "Battle/HeroDirection.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Animation.h"

#include <map>
#include <string>
#include <vector>

class Hero;

namespace engine {
class Node;
class SpriteFrame;
} // namespace engine

// The pictures of one soldier kind by frame name ("mesoldier_facemove_00.png", ...). Every kind's sheet names
// its frames alike, so the frame cache can hold one kind at a time; a battle keeps each kind's frames in a set of
// its own (getSoldierFrames below), read from the sheet once, and its soldiers draw from their kind's set.
struct SoldierFrames {
    std::map<std::string, engine::RefPtr<engine::SpriteFrame>> byName;
    // A soldier of the kind, side and facing always walks and dies with the same pictures: its soldiers make
    // each walk and death once, on first use, and share it (Soldier::readyAnimation).
    struct Ready {
        bool made = false;
        int count = 0;                               // the pictures asked for
        engine::RefPtr<engine::Animation> animation; // null: none of them is in the set
    };
    static constexpr int kSides = 4;
    mutable Ready ready[kSides][2][2]; // side, facing (front, back), action (walk, death)

    bool empty() const { return byName.empty(); }
};

// What the units (towers, soldiers, heroes) may ask of the battle they stand in, and nothing more: the battle
// layer implements it (GameLayer), and a unit keeps a plain pointer to it. The battle is the authority on soldier
// counts: a tower reports every change as a delta and gets the count back, floored at 0.
//
// A side is an int 0 to 3 (0 the player, 1 the first computer side, 2 the neutral side, 3 the second computer
// side); positions are in the map node's space (design units, origin lower left, y up).
class BattleWorld {
public:
    virtual ~BattleWorld() = default;

    // True while the battle is being set up: a tower entering then starts with its initial garrison, a tower
    // placed later (a capture) with the small one.
    virtual bool isGameInit() const = 0;

    // --- Soldier counts and limits ---
    // Add the delta to a tower's idle soldiers (respectively its soldiers on the way) and write the new count,
    // floored at 0, back into the tower.
    virtual void setCurrIdleSoldierCount(int side, int towerId, int delta) = 0;
    virtual void setCurrMoveSoldierCount(int side, int towerId, int delta) = 0;
    virtual int getCurrMoveSoldierCount(int side, int towerId) = 0;
    // Idle plus on-the-way soldiers of all the side's towers, and the side's limit (the sum of the capacities
    // its towers registered with setCurrTotalSoldierCountLimit).
    virtual int getCurrTotalSoldierCount(int side) const = 0;
    virtual int getCurrTotalSoldierCountLimit(int side) const = 0;
    virtual void setCurrTotalSoldierCountLimit(int side, int delta) = 0;

    // --- Dispatch and help requests ---
    // Spawns `count` soldiers of the side at its tower, each walking to the target tower.
    virtual void onDispatchSoldier(int side, int towerId, int targetSide, int targetTowerId, int count) = 0;
    // Every listed active tower of the side queues a help request towards `requesterId`.
    virtual void onRequestSoldier(int side, int requesterId, std::vector<int> towerIds) = 0;
    // A relay: the listed active towers other than `excludedId` queue a request towards `relayId`.
    virtual void onTransformRequestSoldier(int side, int relayId, int excludedId, std::vector<int> towerIds) = 0;

    // --- Battlefield queries (the computer towers' choices, a walking hero's draw order) ---
    // Listed ids of the side's towers whose safe level is greater than `safeLevel` are appended to `out`; the
    // second one looks at active towers only and leaves out `excludedId`.
    virtual bool isExistTower(int side, int safeLevel, std::vector<int> towerIds, std::vector<int>& out) const = 0;
    virtual bool isExistSafeTower(int side, int safeLevel, int excludedId, std::vector<int> towerIds,
                                  std::vector<int>& out) const = 0;
    // Some listed tower of the side holds more idle soldiers than `count`.
    virtual bool isMoreSoldierCount(int count, int side, std::vector<int> towerIds) const = 0;
    // The weaker (respectively stronger) listed tower of the side nearest to `position`; -1 when none.
    virtual int findLessSoldierCount(const engine::Vec2& position, int count, int side,
                                     std::vector<int> towerIds) const = 0;
    virtual int findMoreSoldierCount(const engine::Vec2& position, int count, int side,
                                     std::vector<int> towerIds) const = 0;
    // The draw order of a walker facing `direction` at a road node exactly at the point; `defaultOrder`
    // anywhere else.
    virtual int getCurrZorder(HeroDirection direction, const engine::Vec2& point, int defaultOrder) const = 0;

    // --- Services ---
    // The pictures of a soldier kind, shared by the battle's soldiers of that kind; null when its sheet cannot
    // be read.
    virtual const SoldierFrames* getSoldierFrames(int soldierKind) = 0;
    // A prop effect node a captured tower hands back: the battle forgets and removes it.
    virtual void cleanPropAttackEffect(int propId, int casterSide, engine::Node* node) = 0;
    // The side's hero changed its blood: the battle refreshes what shows it.
    virtual void updateHeroBlood(int side) = 0;
    // The hero's attack and skill-A effects, facing the viewer or turned away; they open and close the hero's
    // damage windows.
    virtual void showFaceAttackA(Hero* hero) = 0;
    virtual void showFaceAttackB(Hero* hero) = 0;
    virtual void showBackAttackA(Hero* hero) = 0;
    virtual void showBackAttackB(Hero* hero) = 0;
    virtual void showFaceSkillAttackA1(Hero* hero) = 0;
    virtual void showFaceSkillAttackA2(Hero* hero) = 0;
    virtual void showBackSkillAttackA1(Hero* hero) = 0;
    virtual void showBackSkillAttackA2(Hero* hero) = 0;
};
