#pragma once

#include "Battle/DispatchInfo.h"
#include "Battle/TowerConfigInfo.h"
#include "Data/GameDataInfo.h"
#include "engine/scene/Node.h"

#include <deque>
#include <map>
#include <vector>

class BattleWorld;

namespace engine {
class Sprite;
}

// The common base of the four towers of a battle (one class per side, see MeTower, AiTower, ThirdTower,
// FourthTower). A tower stands on a road node of the map, holds a garrison of idle soldiers, is hit by enemy
// soldiers and heroes and is captured when its garrison runs out.
//
// The battle's counts are the authority: every change of the tower's idle or moving soldiers is reported
// to it as a delta, and it writes its count (floored at 0) back with setCurrIdleSoldierCount and
// setCurrMoveSoldierCount. While on stage the tower adds its capacity to its side's soldier limit. Without a
// battle a tower neither counts nor reports anything.
class Tower : public engine::Node {
public:
    // Longest queue of help requests a tower keeps; a request beyond it pushes out the oldest.
    static constexpr size_t kMaxRequests = 32;
    // A safe level the battle has not computed yet; larger than any real one.
    static constexpr int kUnknownSafeLevel = 0xFFFFFFF;

    Tower();
    ~Tower() override;
    void onEnter() override;
    void onExit() override;
    void pause() override;
    void resume() override;

    using engine::Node::init; // the plain init stays callable beside the battle's own
    // Takes the record and the battle (its BattleWorld, not owned) and loads the statistics of the record's side.
    virtual bool init(TowerConfigInfo& info, BattleWorld* world);
    bool isPause() const { return paused; }

    // Tear-down after a capture (the side is not used): update stopped, flag and prop effects removed, prop
    // flags cleared, ready for removal and hidden.
    virtual void setAttackedBySoldier(int side);
    // A soldier's hit. Of the tower's own side it joins the garrison (false). Otherwise `killed` is the part of
    // the garrison the attack removes and the answer is whether the tower is captured: the garrison is smaller
    // than the attack (a garrison exactly equal falls to 0 and holds).
    virtual bool isAttackedBySoldier(int attackerSide, int attackerTowerId, int attack, int& killed);
    virtual void setAttackedByHero(int side);
    // A hero's hit: nothing for a hero of the own side; otherwise the hit effect and the soldier arithmetic.
    virtual bool isAttackedByHero(int heroSide, int attack, int& killed);
    // Queues a help request towards `requesterId` and passes it on to linked safer towers of side 1.
    virtual void saveRequestTower(int requesterId);
    virtual void addHitedEffectByHero();
    // Both speed factors: 0.5 while the horn acts (twice the pace), 1.0 otherwise.
    virtual void setGameMode(float factor);

    int getID() const { return id; }
    virtual void setID(int value) { id = value; }
    int getUserID() const { return userID; }
    virtual void setUserID(int value) { userID = value; }
    virtual int getSafeLevel() const { return safeLevel; }
    virtual void setSafeLevel(int value) { safeLevel = value; }
    virtual void setCurrSoldierCountLimit(int value) { currSoldierCountLimit = value; }
    virtual int getCurrSoldierCountLimit() const { return currSoldierCountLimit; }
    virtual void setCurrIdleSoldierCount(int value) { currIdleSoldierCount = value; }
    virtual int getCurrIdleSoldierCount() const { return currIdleSoldierCount; }
    virtual void setCurrMoveSoldierCount(int value) { currMoveSoldierCount = value; }
    virtual int getCurrMoveSoldierCount() const { return currMoveSoldierCount; }
    virtual void setCurrAttackTower(int value) { currAttackTower = value; }
    virtual int getCurrAttackTower() const { return currAttackTower; }
    virtual void setCurrAttackUser(int value) { currAttackUser = value; }
    virtual int getCurrAttackUser() const { return currAttackUser; }
    virtual bool isDeadRemove() const { return deadRemove; }
    virtual void setDeadRemove(bool value) { deadRemove = value; }
    bool isActive() const { return active; }
    virtual void setActive(bool value) { active = value; }
    // Prop ids 0 fire, 1 freeze, 2 lightning, 3 horn; any other id answers false and is ignored.
    virtual bool isPropAttacked(int propId) const;
    virtual void setPropAttacked(int propId, bool attacked);
    virtual bool isRecruitSoldierEnabled() const { return recruitSoldierEnabled; }
    virtual void setRecruitSoldierEnabled(bool value) { recruitSoldierEnabled = value; }
    virtual bool isDispatchSoldierEnabled() const { return dispatchSoldierEnabled; }
    virtual void setDispatchSoldierEnabled(bool value) { dispatchSoldierEnabled = value; }
    // The player's keep-sending switch (side 0).
    virtual bool isDispatchSoldier() const { return dispatchSoldierOn; }
    virtual void setDispatchSoldier(bool value) { dispatchSoldierOn = value; }
    // The current order itself (the player's stream, or the help request a side-1 tower answers).
    virtual DispatchInfo& getCurrDispatchInfo() { return currDispatchInfo; }
    virtual void setCurrDispatchInfo(DispatchInfo& info) { currDispatchInfo = info; }
    // Orders received from other towers, by sender (nothing in the game sends them). The getter answers a copy
    // of the first live order from that sender, or a default order.
    virtual DispatchInfo getCurrRecvDispatchInfo(int unused, int fromTowerId) const;
    virtual void setCurrRecvDispatchInfo(DispatchInfo& info);
    virtual void delCurrRecvDispatchInfo(int unused, int fromTowerId);
    virtual const TowerConfigInfo& getTowerConfigInfo() const { return towerConfigInfo; }
    // Copies the record, sizes the tower to its rect and loads the statistics of the record's side.
    virtual void setTowerConfigInfo(const TowerConfigInfo& info);
    virtual CurrTowerInfo getCurrTowerInfo() const { return currTowerInfo; }
    virtual void setCurrTowerInfo(CurrTowerInfo info) { currTowerInfo = info; }
    virtual const CurrSoldierInfo& getCurrSoldierInfo() const { return currSoldierInfo; }
    // The same without a copy, and the record's road position (the collision pass reads them for every contact).
    const CurrSoldierInfo& soldierInfo() const { return currSoldierInfo; }
    const engine::Vec2& getRoadPosition() const { return towerConfigInfo.position; }
    virtual void setCurrSoldierInfo(CurrSoldierInfo info) { currSoldierInfo = info; }
    // The hit box: the side's picture box moved by the tower's position (map node space).
    virtual engine::Rect getInjuryRect() const;
    virtual void setInjuryRect(engine::Rect) {}
    // Files a prop's effect node under a key (the caster's side), replacing an earlier one; other ids ignored.
    virtual void setPropAction(int propId, int key, engine::Node* node);
    // The main-city flag of sides 0 (blue) and 1 (red) at a point of the tower; once only.
    virtual void addMainTowerFlag(int side, const engine::Vec2& point);
    virtual void addMeMainTowerFlag(const engine::Vec2& point);
    virtual void addAiMainTowerFlag(const engine::Vec2& point);

    // Read access for tests and the headless dump.
    const std::deque<DispatchInfo>& getRequestQueue() const { return requestQueue; }
    float getRecruitInterval() const { return recruitInterval; }
    float getDispatchInterval() const { return dispatchInterval; }
    float getRecruitTimer() const { return recruitTimer; }
    float getDispatchTimer() const { return dispatchTimer; }
    float getRequestTimer() const { return requestTimer; }
    float getRecruitSpeedFactor() const { return recruitSpeedFactor; }
    float getDispatchSpeedFactor() const { return dispatchSpeedFactor; }
    engine::Node* getFlagEffect() const { return flagEffect; }
    engine::Sprite* getTowerSprite() const { return towerSprite; }
    BattleWorld* getBattleWorld() const { return battleWorld; }
    int getMapID() const { return mapID; }

protected:
    // The tower's capacity: soldierTotal, plus the learned talent 7 for the player's towers.
    int computeSoldierCountLimit() const;
    // The garrison a side tower starts with when it enters (set-up or later).
    void reportStartingGarrison(int garrison);
    void removeFlagEffect();
    // The three tower talents of the player's side, when learned.
    void applyTowerTalents();
    // Adds the side's tower sheet unless the tower's own picture (frameFormat with its tower type) is there
    // already: towers are made again at every capture, and a sheet is read from its file each time it is added.
    void loadSheet(const char* sheetFile, const char* frameFormat);
    // A sprite of a side's tower picture at the tower's lower-left corner; null (logged) when the frame is missing.
    engine::Sprite* makeTowerSprite(const char* frameFormat);
    engine::Node* makeFlagEffect(const char* file, const engine::Vec2& point);
    // The recruit timer of one frame (with a battle, while recruiting is enabled): it gathers time while
    // the side is below its limit and restarts from 0 at the limit. True when a soldier is due; the timer then
    // restarts from 0 (the rest of the frame is dropped: at most one soldier per frame).
    bool advanceRecruitTimer(float dt);
    // The dispatch timer of one frame while `canSend`: true when a soldier is due (the timer restarts).
    // Without `canSend` it restarts from 0.
    bool advanceDispatchTimer(float dt, bool canSend);
    // One idle soldier becomes one on the way, reported to the battle.
    void moveOneSoldierOut();

    int mapID = 0;
    int id = -1;
    int userID = -1;
    int safeLevel = kUnknownSafeLevel;
    int currSoldierCountLimit = 0;
    int currIdleSoldierCount = 0;
    int currMoveSoldierCount = 0;
    int currAttackTower = -1;
    int currAttackUser = -1; // written by every computer dispatch before anything reads it
    float recruitTimer = 0.0f;
    float dispatchTimer = 0.0f;
    float requestTimer = 0.0f;
    float recruitSpeedFactor = 1.0f;
    float dispatchSpeedFactor = 1.0f;
    float recruitInterval = 0.0f;  // seconds per recruited soldier, from entering the stage
    float dispatchInterval = 0.0f; // seconds per dispatched soldier, from entering the stage
    bool paused = false;
    bool deadRemove = false;
    bool active = true;
    bool propAttacked[4] = {};
    bool recruitSoldierEnabled = true;
    bool dispatchSoldierEnabled = true;
    bool dispatchSoldierOn = false; // the keep-sending switch ("dispatchSoldier" names the sending itself)
    CurrTowerInfo currTowerInfo;
    CurrSoldierInfo currSoldierInfo;
    TowerConfigInfo towerConfigInfo;
    DispatchInfo currDispatchInfo;
    std::vector<DispatchInfo> recvDispatchInfos;
    std::deque<DispatchInfo> requestQueue;
    engine::Sprite* towerSprite = nullptr;
    BattleWorld* battleWorld = nullptr;
    // Effect nodes of the props acting on the tower, by prop id, then by the caster's side.
    std::map<int, engine::Node*> propEffects[4];
    engine::Node* flagEffect = nullptr;
    // The capacity this tower added to its side's limit while on stage (what leaving takes away again).
    int registeredLimit = 0;
    bool limitRegistered = false;
};
