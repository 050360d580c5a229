#pragma once

#include "Battle/HeroConfigInfo.h"
#include "Battle/HeroDirection.h"
#include "Battle/HeroStatus.h"
#include "Data/GameDataInfo.h"
#include "engine/scene/Node.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class BattleWorld;
class RoadNode;

namespace engine {
class Sprite;
namespace studio {
class SkeletonNode;
class Timeline;
} // namespace studio
} // namespace engine

// One side's hero on the battle map: its fighting values, blood, flags and timers, its status and facing, and
// the skeleton whose clips show it. The side classes (MeHero, AiHero, ThirdHero, FourthHero) make the skeleton,
// give the starting status and run the four timers each frame; the battle chooses the hero's actions from the
// ready flags the timers set, and its effects open and close the hero's damage windows.
//
// Facings DownLeft and DownRight play the front clips ("z_" names), UpLeft and UpRight the back clips ("b_");
// the two left facings draw the skeleton mirrored. Dead is final: once a hero's blood reaches 0 its walk stops,
// no other status replaces Dead, and the death clip, the blinking and the removal always follow - also for a
// hero without a skeleton, whose clips then end at once.
class Hero : public engine::Node {
public:
    // Action tags: the walk, and the skill-B effect (a child) with its duration (an action).
    static constexpr int kMoveActionTag = 10000;
    static constexpr int kSkillBTag = 99999;
    // A walk segment takes length / moveSpeed times this.
    static constexpr double kWalkTimeFactor = 1.2;
    // The death blinking: seconds and blinks.
    static constexpr float kDeathBlinkTime = 0.5f;
    static constexpr int kDeathBlinks = 3;

    Hero();
    ~Hero() override;
    void onEnter() override;
    void onExit() override;
    void pause() override;
    void resume() override;
    void update(float dt) override {}

    using engine::Node::init; // the plain init stays callable beside the battle's own
    // Keeps the battle (its BattleWorld, not owned), takes the kind and side and the creation record.
    virtual bool init(HeroConfigInfo info, BattleWorld* world);
    virtual bool isPause() const { return paused; }
    // The damage rule: `taken` is the damage, or the blood left when the hit takes it to 0 or below, which
    // kills the hero (answer true). Hero kind 2 with its skill B in effect loses nothing (false; `taken` is
    // still the damage, which the battle credits as the hero's kills).
    virtual bool isDead(int damage, int& taken);
    // Sound 150 and the Dead status: the death clip, the blinking, then removable and hidden.
    virtual void setDead();
    // One regeneration tick's effect (the blood was raised already).
    virtual void addBloodEffect();

    // Frame events of the clips (the frame is not read).
    virtual void onFrameEventFaceAttackA(int frame);
    virtual void onFrameEventFaceAttackB(int frame);
    virtual void onFrameEventBackAttackA(int frame);
    virtual void onFrameEventBackAttackB(int frame);
    virtual void onFrameEventFaceSkillA1(int frame);
    virtual void onFrameEventFaceSkillA2(int frame);
    virtual void onFrameEventBackSkillA1(int frame);
    virtual void onFrameEventBackSkillA2(int frame);
    virtual void onFrameEventFaceSkillB(int frame);
    virtual void onFrameEventBackSkillB(int frame);

    // The clip of each status.
    virtual void showActionDead();
    virtual void showActionStand();
    virtual void showActionMove();
    virtual void showActionInjury();
    virtual void showActionSkillB();
    virtual void showActionSkillA();
    virtual void showActionAttack();

    // The walk along a road path: `path` from the destination end (first) to the hero's end (last).
    virtual bool isMoveAction() const;
    virtual void stopMoveAction();
    virtual void startMoveAction(const std::vector<RoadNode*>& path, const engine::Vec2& destination);

    virtual int getID() const { return id; }
    virtual void setID(int value) { id = value; }
    virtual int getUserID() const { return userID; }
    virtual void setUserID(int value) { userID = value; }
    virtual int getInitBlood() const { return initBlood; }
    virtual void setInitBlood(int value) { initBlood = value; }
    virtual int getCurrBlood() const { return currBlood; }
    virtual void setCurrBlood(int value) { currBlood = value; }
    virtual int getCurrExp() const { return currExp; }
    virtual void setCurrExp(int value) { currExp = value; }
    virtual bool isDeadRemove() const { return deadRemove; }
    virtual void setDeadRemove(bool value) { deadRemove = value; }
    virtual bool isActive() const { return active; }
    virtual void setActive(bool value) { active = value; }
    virtual bool isMove() const { return move; }
    virtual void setMove(bool value) { move = value; }
    virtual bool isAttack() const { return attack; }
    virtual void setAttack(bool value) { attack = value; }
    virtual bool isSkillAttack1() const { return skillAttack1; }
    virtual void setSkillAttack1(bool value) { skillAttack1 = value; }
    virtual bool isSkillAttack2() const { return skillAttack2; }
    virtual void setSkillAttack2(bool value) { skillAttack2 = value; }
    virtual bool isPauseAddBloodTimer() const { return pauseAddBloodTimer; }
    virtual void setPauseAddBloodTimer(bool value) { pauseAddBloodTimer = value; }
    virtual bool isPauseAttackTimer() const { return pauseAttackTimer; }
    virtual void setPauseAttackTimer(bool value) { pauseAttackTimer = value; }
    virtual bool isAddBloodReady() const { return addBloodReady; }
    // The one-argument form writes addBloodReady (regeneration ticks), not a skill flag.
    virtual void setSkillActionReady(bool value) { addBloodReady = value; }
    virtual bool isAttackActionReady() const { return attackActionReady; }
    virtual void setAttackActionReady(bool value) { attackActionReady = value; }
    // Skill 0 is skill A, 1 skill B; other indices answer false and are ignored.
    virtual bool isSkillActionReady(int skill) const;
    virtual void setSkillActionReady(int skill, bool value);
    virtual bool isArriveEndPoint() const { return arriveEndPoint; }
    virtual void setArriveEndPoint(bool value) { arriveEndPoint = value; }
    virtual bool isCollisionEnabled() const { return collisionEnabled; }
    virtual void setCollisionEnabled(bool value) { collisionEnabled = value; }
    virtual bool isCollisionSuccess() const { return collisionSuccess; }
    virtual void setCollisionSuccess(bool value) { collisionSuccess = value; }
    virtual bool isSelect() const { return select; }
    virtual void setSelect(bool value);
    virtual float getInitAttackWaitTime() const { return initAttackWaitTime; }
    virtual void setInitAttackWaitTime(float value) { initAttackWaitTime = value; }
    virtual float getAttackWaitTime() const { return attackWaitTime; }
    virtual void setAttackWaitTime(float value) { attackWaitTime = value; }
    virtual HeroConfigInfo getHeroConfigInfo() const { return heroConfigInfo; }
    // Stores the record, makes the shadow and the selection ring and takes the values of the hero's side.
    virtual void setHeroConfigInfo(HeroConfigInfo info);
    virtual engine::Rect getInjuryRect() const;
    virtual engine::Rect getAttackRect() const;
    virtual CurrHeroInfo getCurrHeroInfo() const { return currHeroInfo; }
    // The same without a copy (the collision pass reads it for every contact).
    const CurrHeroInfo& heroInfo() const { return currHeroInfo; }
    // New values (a level-up): intervals, full blood and regeneration, with the player's hero talents. The
    // current blood is not changed.
    virtual void setCurrHeroInfo(CurrHeroInfo info);
    virtual HeroStatus getStatus() const { return status; }
    // Changes the status and starts its clip; the current status again changes nothing. Once Dead, nothing
    // else is taken.
    virtual void setStatus(HeroStatus value);
    virtual HeroDirection getDirection() const { return direction; }
    // Changes the facing and the mirroring; the current facing again changes nothing.
    virtual void setDirection(HeroDirection value);
    virtual engine::Vec2 getEndPoint() const { return endPoint; }
    virtual void setEndPoint(engine::Vec2 point) { endPoint = point; }
    virtual std::vector<RoadNode*>& getMovePath() { return movePath; }
    virtual void setMovePath(std::vector<RoadNode*> path) { movePath = path; }

    // Attachments by name (the battle keeps the hero's starting road node under "StartRoadNode").
    std::map<std::string, void*> userData;

    // Read access for the battle layer's rules, tests and the headless dump.
    engine::studio::SkeletonNode* getSkeleton() const { return skeleton; }
    engine::studio::Timeline* getTimeline() const { return timeline; }
    engine::Sprite* getShadowSprite() const { return shadowSprite; }
    engine::Sprite* getSelectedSprite() const { return selectedSprite; }
    BattleWorld* getBattleWorld() const { return battleWorld; }
    // The clip last started ("" before any, or without a timeline).
    const std::string& getCurrentClip() const { return currentClip; }
    float getAttackTimer() const { return attackTimer; }
    float getBloodWaitTimer() const { return bloodWaitTimer; }
    float getBloodTickTimer() const { return bloodTickTimer; }
    float getBloodBackSpeed() const { return bloodBackSpeed; }
    float getBloodBackWaitTime() const { return bloodBackWaitTime; }
    float getSkillTimer(int skill) const { return skill == 0 || skill == 1 ? skillTimer[skill] : 0.0f; }
    bool isPauseSkillTimer(int skill) const { return (skill == 0 || skill == 1) && pauseSkillTimer[skill]; }
    // Seconds a walk segment of that length takes at the hero's move speed; 0 (logged) for a speed of 0 or
    // below or a result that is not finite.
    float segmentDuration(float length) const;
    // The sheet of the skeleton's pictures of a hero kind (1 to 3; null for others).
    static const char* skeletonSheetOf(int kind);

protected:
    // Plays a named clip once; `ended` runs when it reaches its end. Without a timeline the clip "ends" at once
    // for the statuses that lead on (so no hero stays in Attack, Injury or Dead for ever), deferred to the next
    // frame so that a status change never nests inside another.
    void playClip(const std::string& front, const std::string& back, std::function<void()> ended);
    // The clip name for the current facing.
    std::string clipFor(const std::string& front, const std::string& back) const;
    // The blink after the death clip, then removable and hidden.
    void startDeathBlink();
    // Drops the skill-B effect and its duration (without the duration's end step).
    void removeSkillB();
    // A child effect of the hero that plays frames 0..lastFrame once and removes itself.
    engine::Node* addOwnEffect(const char* file, const engine::Vec2& at, int z, int lastFrame, float scaleX,
                               int tag = -1);
    // Seeds the shared generator with the time in whole seconds and draws 0..99: the clip choices.
    static int rollClipChoice();
    // Skill B by the hero's kind: 1 heals by the skill's value, 2 takes no damage and 3 attacks twice as often,
    // each of the last two for the skill's value in seconds.
    void useSkillB(float scaleX);
    void updateWalkZOrder();

    // The skeleton of the hero's kind ("GameAnimation/qishi_Action.csb", "kuangzhanshi_Action.csb", "cike.csb"
    // for kinds 1 to 3, for every side) at (w / 2, h x 3 / 8), running the timeline of the same file, with the
    // pictures of the kind's sheet ("GameAnimation/qishi.plist", ...). A file that cannot be loaded, or whose
    // root is not a skeleton, leaves the hero without one (logged).
    void makeSkeleton();
    static const char* skeletonFileOf(int kind);

    // The timers of one frame, as the side classes run them.
    // Regeneration of the player's hero: after bloodBackWaitTime seconds of standing below full blood, one
    // point every bloodBackSpeed seconds; leaving Stand or reaching full blood restarts the wait.
    void updateRegeneration(float dt);
    // Sets attackActionReady once the timer reaches `threshold`; then stops until the next stand clip.
    void updateAttackTimerWith(float dt, float threshold);
    // The same for skill 0 (A) or 1 (B) with its skillWaitTime.
    void updateSkillTimer(int skill, float dt);

    int id = 0;
    int userID = 0;
    int mapID = 0;
    int initBlood = 100;
    int currBlood = 100;
    int currExp = 0;
    bool paused = false;
    bool deadRemove = false;
    bool active = true;
    bool move = false;
    bool attack = false;
    bool skillAttack1 = false;
    bool skillAttack2 = false;
    bool pauseAddBloodTimer = false;
    bool pauseAttackTimer = false;
    bool pauseSkillTimer[2] = {};
    bool addBloodReady = false;
    bool attackActionReady = false;
    bool skillActionReady[2] = {};
    // A new hero counts as arrived until its first walk starts, so the battle does not walk it anywhere.
    bool arriveEndPoint = true;
    bool collisionEnabled = false;
    bool collisionSuccess = false;
    bool select = false;
    float attackTimer = 0.0f;
    float bloodWaitTimer = 0.0f;
    float bloodTickTimer = 0.0f;
    float bloodBackSpeed = 0.0f;
    float bloodBackWaitTime = 0.0f;
    float attackWaitTime = 0.0f;
    float initAttackWaitTime = 0.0f;
    float skillTimer[2] = {};
    HeroConfigInfo heroConfigInfo;
    CurrHeroInfo currHeroInfo;
    HeroStatus status = HeroStatus::None;
    HeroDirection direction = HeroDirection::None;
    engine::Vec2 endPoint;
    std::vector<RoadNode*> movePath;
    engine::Sprite* selectedSprite = nullptr;
    engine::Sprite* shadowSprite = nullptr;
    engine::studio::SkeletonNode* skeleton = nullptr;
    engine::studio::Timeline* timeline = nullptr; // runs on the skeleton, which holds it
    BattleWorld* battleWorld = nullptr;
    std::string currentClip;
    // Bumped by every clip start, so that a deferred end of a clip without a timeline is dropped when another
    // clip has started since.
    unsigned clipSerial = 0;
};
