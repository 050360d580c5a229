#pragma once

#include "Battle/BattleWorld.h"
#include "Battle/SoldierConfigInfo.h"
#include "Data/GameDataInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <map>
#include <string>

namespace engine {
class Animation;
class Sprite;
} // namespace engine

// A soldier that a tower sends to another tower: it walks in a straight line to the target's position, takes
// hits from what it touches, and is removed after a short death sequence. The battle decides everything else
// (collisions, arrivals); the soldier walks, animates, keeps its blood and answers hits. One class per side
// (MeSoldier, AiSoldier, ThirdSoldier, FourthSoldier); the four share this behaviour and differ in their
// pictures.
//
// The soldier counts as "on the way" for its source tower from its spawn until it stops being on the way -
// killed, or spent at a tower - and it reports that end exactly once (setCurrMoveSoldierCount(side, tower, -1)),
// however many hits it takes before.
class Soldier : public engine::Node {
public:
    // Seconds per frame of the walk and death animations.
    static constexpr float kFrameDelay = 0.1f;
    // Seconds from the start of the death to the soldier being removable.
    static constexpr float kDeathTime = 0.5f;
    // A walk takes distance / speed times this.
    static constexpr double kWalkTimeFactor = 1.2;

    Soldier();
    ~Soldier() override;
    void onEnter() override;
    void onExit() override;
    void pause() override;
    void resume() override;

    using engine::Node::init; // the plain init stays callable beside the battle's own
    // Takes the record, the source tower and the battle (its BattleWorld, not owned); loads the statistics of the side.
    virtual bool init(int towerID, const SoldierConfigInfo& info, BattleWorld* world);
    bool isPause() const { return paused; }
    // Stops the walk where it is and plays the death (with the death frames when `animate`).
    virtual void setDead(bool animate);
    // A hit: blood -= damage; `dealt` is the damage, or the blood it had when the hit takes it to 0 or below,
    // which kills it (inactive, answer true). Sound 139 on every hit.
    virtual bool isDead(int damage, int& dealt);
    virtual void addHitedEffectByHero();
    // Walks straight to `target` in distance / soldierSpeed x 1.2 seconds with the walk frames of its facing.
    virtual void startMove(const engine::Vec2& target);
    virtual void showDeadAnim(bool animate);

    virtual void setID(int value) { id = value; }
    int getID() const { return id; }
    virtual void setUserID(int value) { userID = value; }
    int getUserID() const { return userID; }
    virtual void setTowerID(int value) { towerID = value; }
    int getTowerID() const { return towerID; }
    bool isActive() const { return active; }
    // Turning a soldier inactive (spent at a tower, killed) ends its time on the way: its source tower's count
    // of soldiers on the way drops by one, once.
    virtual void setActive(bool value);
    virtual bool isDeadRemove() const { return deadRemove; }
    virtual void setDeadRemove(bool value) { deadRemove = value; }
    virtual int getCurrBlood() const { return currBlood; }
    virtual void setCurrBlood(int value) { currBlood = value; }
    engine::Vec2 getMovePoint() const { return movePoint; }
    virtual void setMovePoint(engine::Vec2 point) { movePoint = point; }
    virtual void setSoldierConfigInfo(const SoldierConfigInfo& info);
    virtual SoldierConfigInfo getSoldierConfigInfo() const { return soldierConfigInfo; }
    // Replaces the statistics without touching the blood.
    virtual void setCurrSoldierInfo(const CurrSoldierInfo& info) { currSoldierInfo = info; }
    virtual const CurrSoldierInfo& getCurrSoldierInfo() const { return currSoldierInfo; }
    // Its statistics without a copy (the collision pass reads them for every contact).
    const CurrSoldierInfo& soldierInfo() const { return currSoldierInfo; }
    // The hit box: bodySize centred on the soldier (map node space).
    virtual engine::Rect getAttackRect() const;
    // The same box, without the virtual call (the collision pass files every soldier by it in every frame).
    engine::Rect bodyRect() const {
        const engine::Size& body = soldierConfigInfo.bodySize;
        return engine::Rect(getPositionX() - body.width / 2, getPositionY() - body.height / 2, body.width, body.height);
    }

    engine::Sprite* getSoldierSprite() const { return soldierSprite; }
    // Whether the soldier still counts as on the way for its tower.
    bool isOnTheWay() const { return onTheWay; }
    // Seconds of the walk last started (0 before any).
    float getMoveDuration() const { return moveDuration; }
    // The walk duration for a distance at a speed: distance / speed x 1.2 (float division, widened and
    // narrowed as the game does). A speed of 0 or below, or a result that is not finite, gives 0 (logged):
    // such a soldier arrives at once instead of standing for ever.
    static float walkDuration(float distance, float speed);
    // Reads the sheet of a soldier kind ("GameLayer/soldier_%03d.plist") into the frame cache and takes every
    // soldier frame it declares into `out`. False (logged) when the sheet cannot be read.
    static bool loadFrames(int soldierKind, SoldierFrames& out);

protected:
    // Frame names and counts of a side's pictures.
    struct Look {
        const char* prefix; // "mesoldier", "aisoldier", ...
        int walkFrames;
        int deathFrames;
    };
    // The walk and the death as the sides do them, with the side's frames.
    void walkWith(const engine::Vec2& target, const Look& look);
    void dieWith(bool animate, const Look& look);
    // The pictures of the soldier's kind: the battle's set of that kind; without a battle, the sheet is added to
    // the frame cache unless it is the sheet read last and its frames are still there.
    void loadSheet();
    // The frames of a side's walk or death ("move", "dead") in a facing ("face", "back"), from the kind's set.
    std::vector<engine::SpriteFrame*> framesOf(const char* prefix, const char* facing, const char* action,
                                               int count) const;
    // The side's walk (the stride forward and back, repeated; back to the first picture when stopped) or death
    // (stays on its last picture) in a facing; null when the kind has none of its pictures. Made once per kind,
    // side and facing in a battle and shared by its soldiers; made anew each time without a battle.
    engine::Animation* readyAnimation(const Look& look, bool away, bool death) const;
    // Makes the picture from the side's first frame, at the bottom centre of the body.
    void makeSprite(const char* firstFrame);
    // The look of the sides whose frame counts follow the soldier kind (sides 1 to 3).
    static Look lookByKind(const char* prefix, int soldierKind);
    // Ends the time on the way once: reports one soldier fewer on the way for the source tower.
    void leaveTheWay();

    int id = 0;
    int userID = 0;
    int mapID = 0;
    int towerID = 0;
    int currBlood = 0;
    bool paused = false;
    bool active = true;
    bool deadRemove = false;
    bool onTheWay = true;
    SoldierConfigInfo soldierConfigInfo;
    engine::Vec2 movePoint;
    float moveDuration = 0.0f;
    engine::Sprite* soldierSprite = nullptr;
    BattleWorld* battleWorld = nullptr;
    const SoldierFrames* frames = nullptr; // the battle's set of the soldier's kind; null: the frame cache
    // Last: the fields above lie next to the node's position, where every frame's collision pass reads them;
    // the statistics, with their texts, are read only at a contact.
    CurrSoldierInfo currSoldierInfo;
};
