/*
 * Carries the tower behaviour the sides share, from set-up to capture. Set-up stores the battle
 * and the record and loads the side's statistics; entering the stage turns these into a capacity
 * and two intervals and registers the capacity, which leaving withdraws. The timer methods tell
 * their caller when a soldier is due, and a separate step books the departure. A hit lowers the
 * garrison and clears the active flag when it falls, while the tear-down is a call of its own.
 * Hits and departures change the tower's counts first and then reach the battle as deltas.
 */
#include "Battle/Tower.h"

#include "Battle/BattleEffect.h"
#include "Battle/BattleWorld.h"
#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"

#include <algorithm>

namespace {

constexpr int kFlagFrames = 5;
constexpr int kHitFrames = 10;

// Guards the indexing of propAttacked and propEffects, which both have four slots.
bool isPropId(int propId) { return propId >= 0 && propId < 4; }

// The learned value of a talent, or nothing.
bool learnedTalent(int talentID, int& value) {
    TalentBaseInfo talent = GameDataBaseManager::getInstance()->getTalentBaseInfo(talentID);
    value = talent.talentValue;
    return talent.learnState == 1;
}

} // namespace

Tower::Tower() {
    setCascadeOpacityEnabled(true);
    // Read here because setTowerConfigInfo, called from init, looks up the statistics of sides
    // other than 0 by this map.
    mapID = GameDataBaseManager::getInstance()->getUserInfo().currMapID;
}

Tower::~Tower() = default;

bool Tower::init(TowerConfigInfo& info, BattleWorld* world) {
    if (!engine::Node::init()) return false;
    battleWorld = world;
    setID(info.id);
    setUserID(info.userId);
    setTowerConfigInfo(info);
    return true;
}

void Tower::setTowerConfigInfo(const TowerConfigInfo& info) {
    towerConfigInfo = info;
    setContentSize(info.rect.size);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // The side is taken from the record, not from userID, so a later setUserID alone does not
    // reload the statistics. Sides other than 0 get tower and soldier from the map's
    // configuration; side 0 gets them from the user's current tower type and level, and the
    // soldier is then looked up by the id and level that tower names.
    if (info.userId != 0) {
        currTowerInfo = data->getMapConfigBaseInfo(mapID, info.userId).tower;
        currSoldierInfo = currTowerInfo.soldier;
    } else {
        UserInfo user = data->getUserInfo();
        currTowerInfo = data->getCurrTowerInfo(user.towerID, user.towerLevel);
        currSoldierInfo = data->getCurrSoldierInfo(currTowerInfo.soldier.soldierID, currTowerInfo.soldier.soldierLevel);
    }
}

int Tower::computeSoldierCountLimit() const {
    int limit = currTowerInfo.soldierTotal;
    int value = 0;
    // The talent adds soldiers, not a percentage: a total of 20 with a value of 5 gives 25.
    if (userID == 0 && learnedTalent(7, value)) limit += value;
    return limit;
}

// The values are signed percentages of the interval: with -20, an interval of 2.0 becomes 2.0 +
// 2.0 * -0.2 = 1.6. The intervals must hold their base values when this runs, since each call
// scales what it finds.
void Tower::applyTowerTalents() {
    int value = 0;
    if (learnedTalent(8, value)) recruitInterval = recruitInterval + recruitInterval * (float(value) / 100.0f);
    if (learnedTalent(9, value)) dispatchInterval = dispatchInterval + dispatchInterval * (float(value) / 100.0f);
}

void Tower::onEnter() {
    engine::Node::onEnter();
    std::fill(std::begin(propAttacked), std::end(propAttacked), false);
    if (!battleWorld) return;
    currSoldierCountLimit = computeSoldierCountLimit();
    // Both intervals are reloaded from the statistics before the talents scale them, so entering
    // the stage again does not apply a talent twice.
    recruitInterval = currTowerInfo.soldierRecruitSpeed;
    dispatchInterval = currTowerInfo.soldierDispatchSpeed;
    if (userID == 0) applyTowerTalents();
    // What is added here is what leaving takes away, so the side's limit never drifts.
    registeredLimit = currSoldierCountLimit;
    limitRegistered = true;
    battleWorld->setCurrTotalSoldierCountLimit(userID, registeredLimit);
}

void Tower::onExit() {
    engine::Node::onExit();
    removeFlagEffect();
    // The flag pairs each withdrawal with one registration: a tower that entered without a battle
    // withdraws nothing, and a second exit does not subtract again.
    if (battleWorld && limitRegistered) {
        limitRegistered = false;
        battleWorld->setCurrTotalSoldierCountLimit(userID, -registeredLimit);
    }
}

// Needs a battle, which is used here without a check. The garrison goes out as a delta, so it adds
// to whatever the battle already counts under this id.
void Tower::reportStartingGarrison(int garrison) {
    currIdleSoldierCount = garrison;
    // Soldiers of this side that left an earlier tower of this id (before it was lost) may still walk; the battle
    // counts them under the id, and so does the tower that takes the id back.
    currMoveSoldierCount = battleWorld->getCurrMoveSoldierCount(userID, id);
    battleWorld->setCurrIdleSoldierCount(userID, id, garrison);
    battleWorld->setCurrMoveSoldierCount(userID, id, 0);
}

void Tower::removeFlagEffect() {
    // Clearing the pointer makes a repeated call do nothing, which matters because both the
    // tear-down and onExit come here.
    if (!flagEffect) return;
    flagEffect->stopAllActions();
    flagEffect->removeFromParentAndCleanup(true);
    flagEffect = nullptr;
}

bool Tower::isAttackedBySoldier(int attackerSide, int attackerTowerId, int attack, int& killed) {
    (void)attackerTowerId;
    if (attackerSide == userID) {
        killed = 0;
        currIdleSoldierCount += 1;
        if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, 1);
        return false;
    }
    int before = currIdleSoldierCount;
    // Only soldiers that were present count as killed. Garrison 5 against attack 8: killed is 5,
    // the count goes to -3, is set to 0 and the tower is captured. Garrison 8 against 8: killed is
    // 8 and the tower holds at 0. An empty garrison falls to an attack of 1 with killed 0.
    killed = before >= attack ? attack : (before > 0 ? before : 0);
    currIdleSoldierCount -= attack;
    bool captured = false;
    if (currIdleSoldierCount < 0) {
        currIdleSoldierCount = 0;
        active = false;
        captured = true;
    }
    // The report uses killed rather than attack, so the battle's count never loses more soldiers
    // than the tower had.
    if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, -killed);
    return captured;
}

bool Tower::isAttackedByHero(int heroSide, int attack, int& killed) {
    // Returns before killed is written, so for a hero of the own side the caller's variable keeps
    // its old value.
    if (heroSide == userID) return false;
    addHitedEffectByHero();
    int before = currIdleSoldierCount;
    killed = before >= attack ? attack : (before > 0 ? before : 0);
    currIdleSoldierCount -= attack;
    bool captured = false;
    if (currIdleSoldierCount < 0) {
        currIdleSoldierCount = 0;
        active = false;
        captured = true;
    }
    if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, -killed);
    return captured;
}

void Tower::setAttackedBySoldier(int side) {
    (void)side;
    unscheduleUpdate();
    removeFlagEffect();
    for (int prop = 0; prop < 4; ++prop) {
        for (auto& [key, node] : propEffects[prop]) {
            if (!node) continue;
            // The battle cleans up the effect node; without a battle the pointer is merely
            // dropped. Clearing the map afterwards leaves no entry that refers to a removed node.
            if (battleWorld) battleWorld->cleanPropAttackEffect(prop, key, node);
            node = nullptr;
        }
        propEffects[prop].clear();
    }
    for (int prop = 0; prop < 4; ++prop)
        setPropAttacked(prop, false);
    setDeadRemove(true);
    setVisible(false);
}

void Tower::setAttackedByHero(int side) { setAttackedBySoldier(side); }

void Tower::saveRequestTower(int requesterId) {
    DispatchInfo request;
    request.dispatchType = 1;
    // The direction is that of the soldiers, not of the request: they would leave this tower and
    // walk to the requester.
    request.fromTowerId = id;
    request.toTowerId = requesterId;
    // A tower that is asked again and again while it has other targets would otherwise queue without end.
    if (requestQueue.size() >= kMaxRequests) requestQueue.pop_front();
    requestQueue.push_back(request);
    if (!battleWorld) return;
    std::vector<int> safer;
    // The request is already queued at this point, so it stays with this tower even when it is
    // also passed on.
    if (battleWorld->isExistSafeTower(1, safeLevel, requesterId, towerConfigInfo.connIds, safer))
        battleWorld->onTransformRequestSoldier(userID, id, requesterId, safer);
}

bool Tower::isPropAttacked(int propId) const { return isPropId(propId) && propAttacked[propId]; }

void Tower::setPropAttacked(int propId, bool attacked) {
    if (isPropId(propId)) propAttacked[propId] = attacked;
}

void Tower::setPropAction(int propId, int key, engine::Node* node) {
    if (isPropId(propId)) propEffects[propId][key] = node;
}

void Tower::setGameMode(float factor) {
    // The factors multiply the intervals at each timer check, so a change also affects a wait
    // already running: an interval of 2.0 with factor 0.5 is due after 1.0 second.
    recruitSpeedFactor = factor;
    dispatchSpeedFactor = factor;
}

engine::Rect Tower::getInjuryRect() const {
    const engine::Rect& box = towerConfigInfo.sideRect;
    // Computed from the current position on every call. A box at (10, 20) on a tower at (100, 200)
    // answers (110, 220) with its size unchanged.
    return engine::Rect(box.origin.x + getPositionX(), box.origin.y + getPositionY(), box.size.width, box.size.height);
}

void Tower::addMainTowerFlag(int side, const engine::Vec2& point) {
    if (side == 0) addMeMainTowerFlag(point);
    if (side == 1) addAiMainTowerFlag(point);
}

void Tower::addMeMainTowerFlag(const engine::Vec2& point) {
    // Both colours share one pointer, so a flag already in place also blocks the other side's flag
    // until removeFlagEffect clears it.
    if (!flagEffect) flagEffect = makeFlagEffect("GameEffect/effect_baoshi_blue.csb", point);
}

void Tower::addAiMainTowerFlag(const engine::Vec2& point) {
    if (!flagEffect) flagEffect = makeFlagEffect("GameEffect/effect_baoshi_red.csb", point);
}

engine::Node* Tower::makeFlagEffect(const char* file, const engine::Vec2& point) {
    return BattleEffect::play(this, file, point, 0, 0, kFlagFrames, true);
}

void Tower::addHitedEffectByHero() {
    engine::Vec2 at(towerConfigInfo.rect.size.width / 2,
                    towerConfigInfo.sideRect.origin.y + towerConfigInfo.sideRect.size.height / 2);
    BattleEffect::play(this, "GameEffect/effect_hit.csb", at, 1, 0, kHitFrames, false);
}

void Tower::loadSheet(const char* sheetFile, const char* frameFormat) {
    char name[32];
    std::snprintf(name, sizeof name, frameFormat, currTowerInfo.towerID);
    engine::FrameCatalog& cache = engine::FrameCatalog::getInstance();
    // The picture's own frame stands for the whole sheet. makeTowerSprite builds its name the same
    // way, so both need the same format: "thirdtower_%02d.png" with type 3 gives
    // thirdtower_03.png.
    if (!cache.hasSpriteFrame(name)) cache.addSpriteFramesWithFile(sheetFile);
}

engine::Sprite* Tower::makeTowerSprite(const char* frameFormat) {
    char name[32];
    std::snprintf(name, sizeof name, frameFormat, currTowerInfo.towerID);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        engine::logWarning("tower %d of side %d has no picture: frame %s is missing", id, userID, name);
        return nullptr;
    }
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(engine::Vec2::ZERO);
    addChild(sprite);
    return sprite;
}

void Tower::pause() {
    engine::Node::pause();
    if (flagEffect) flagEffect->pause();
    paused = true;
}

void Tower::resume() {
    engine::Node::resume();
    if (flagEffect) flagEffect->resume();
    paused = false;
}

DispatchInfo Tower::getCurrRecvDispatchInfo(int unused, int fromTowerId) const {
    (void)unused;
    for (const DispatchInfo& order : recvDispatchInfos) {
        // Orders of type 0 count as not live and are passed over, here and in the two methods
        // below.
        if (order.dispatchType != 0 && order.fromTowerId == fromTowerId) return order;
    }
    return DispatchInfo();
}

void Tower::setCurrRecvDispatchInfo(DispatchInfo& info) {
    for (const DispatchInfo& order : recvDispatchInfos) {
        // The first live order of a sender wins; to replace it, delete it before setting the new
        // one.
        if (order.dispatchType != 0 && order.fromTowerId == info.fromTowerId) return;
    }
    recvDispatchInfos.push_back(info);
}

void Tower::delCurrRecvDispatchInfo(int unused, int fromTowerId) {
    (void)unused;
    auto it = std::find_if(recvDispatchInfos.begin(), recvDispatchInfos.end(), [&](const DispatchInfo& order) {
        return order.dispatchType != 0 && order.fromTowerId == fromTowerId;
    });
    if (it != recvDispatchInfos.end()) recvDispatchInfos.erase(it);
}

bool Tower::advanceRecruitTimer(float dt) {
    // The test uses the whole side's soldiers, so a full side stops this tower even when its own
    // garrison is small.
    if (battleWorld->getCurrTotalSoldierCount(userID) < battleWorld->getCurrTotalSoldierCountLimit(userID)) {
        recruitTimer += dt;
        // With interval 2.0 and factor 0.5, a timer at 0.9 and a frame of 0.3 reach 1.2, which
        // passes 1.0: one soldier is due and the extra 0.2 is lost.
        if (recruitTimer >= recruitInterval * recruitSpeedFactor) {
            recruitTimer = 0.0f;
            return true;
        }
        return false;
    }
    recruitTimer = 0.0f;
    return false;
}

bool Tower::advanceDispatchTimer(float dt, bool canSend) {
    // One frame without permission discards all the time gathered, so the next soldier needs a
    // full interval again.
    if (!canSend) {
        dispatchTimer = 0.0f;
        return false;
    }
    dispatchTimer += dt;
    if (dispatchTimer >= dispatchInterval * dispatchSpeedFactor) {
        dispatchTimer = 0.0f;
        return true;
    }
    return false;
}

// Does not check the garrison, so the caller must know that an idle soldier is there. The two
// deltas cancel out, which keeps the number of idle and moving soldiers together unchanged.
void Tower::moveOneSoldierOut() {
    currIdleSoldierCount -= 1;
    currMoveSoldierCount += 1;
    battleWorld->setCurrIdleSoldierCount(userID, id, -1);
    battleWorld->setCurrMoveSoldierCount(userID, id, 1);
}
