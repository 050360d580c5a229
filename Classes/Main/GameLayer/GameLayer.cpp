/*
 * Holds a battle's field together: it makes the towers, their badges and the soldiers, keeps the
 * soldier counts of each side, answers questions about towers and turns a drag into a standing
 * order. The frame runs five passes in a fixed order over one view of the soldiers. The object
 * maps hold plain pointers to nodes that the map layer owns, so an entry has to leave its map when
 * its node is removed. A drag passes through two remembered towers: beginTowerDrag sets the start,
 * dispatchByDrag picks the end, and stopDispatchSoldier acts on the start.
 */
#include "Main/GameLayer/GameLayer.h"

#include "Battle/AiSoldier.h"
#include "Battle/AiTower.h"
#include "Battle/BattleEffect.h"
#include "Battle/FourthSoldier.h"
#include "Battle/FourthTower.h"
#include "Battle/Hero.h"
#include "Battle/MeSoldier.h"
#include "Battle/MeTower.h"
#include "Battle/RoadNode.h"
#include "Battle/Soldier.h"
#include "Battle/ThirdSoldier.h"
#include "Battle/ThirdTower.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/GameLayer/SoldierGrid.h"
#include "Main/GameLayer/TowerGrid.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace gamelayer;

namespace {

// Starting bounds of the nearest-tower searches. They also act as limits: a tower farther than
// 10000 units is never the answer, and findMoreSoldierCount passes over one with more than 10000
// idle soldiers.
constexpr float kFarDistance = 10000.0f;
constexpr int kFarCount = 10000;
constexpr int kBadgeZOrder = 1000;

// Degrees counter-clockwise from the x axis, in single precision as the drag measures them.
float angleOf(const engine::Vec2& from, const engine::Vec2& to) {
    // The factor turns radians into degrees, so the result lies between -180 and 180; a drag that
    // has not moved measures 0.
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

// Whether a drag at angle d lies within 15 degrees of a tower at angle t, across the wrap at +-180 too.
bool isWithinDragWindow(float t, float d) {
    // Near the left-pointing axis the window is cut in two, because angles jump from 180 to -180
    // there. For a tower at 170 the window is 155 to 185: a drag at -178 passes the second test,
    // since 185 - 360 is -175 and -178 lies below it.
    const float lo = t - 15.0f, hi = t + 15.0f;
    if (t >= 165.0f && t <= 180.0f) return (lo <= d && d <= 180.0f) || (-180.0f <= d && d <= hi - 360.0f);
    if (t >= -180.0f && t <= -165.0f) return (-180.0f <= d && d <= hi) || (lo + 360.0f <= d && d <= 180.0f);
    return lo <= d && d <= hi;
}

} // namespace

// A linear search by id; null when no record has it. The pointer leads into the vector itself, so
// it must not be kept across a change of the vector's size.
const TowerConfigInfo* gamelayer::recordOf(const std::vector<TowerConfigInfo>& records, int towerId) {
    for (const TowerConfigInfo& info : records) {
        if (info.id == towerId) return &info;
    }
    return nullptr;
}

// The highlight is cleared whatever the other states are, so a button that was held down when its
// state changed does not stay drawn as pressed.
void gamelayer::setButtonState(engine::ui::Button* button, bool enabled, bool touchEnabled, bool bright, bool visible) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setTouchEnabled(touchEnabled);
    button->setBright(bright);
    button->setHighlighted(false);
    button->setVisible(visible);
}

// --- Life cycle and the frame --------------------------------------------------------------------------------

GameLayer::GameLayer()
    : m_pSoldierGrid(std::make_unique<SoldierGrid>()), m_pTowerGrid(std::make_unique<TowerGrid>()),
      m_pMapLayer(engine::Node::create()) {
    // A side's index is its user id, which is also the key of the tower, soldier and count maps;
    // side 0 is the player.
    for (int side = 0; side < 4; ++side)
        m_userInfo[side].userID = side;
}

GameLayer::~GameLayer() = default;

void GameLayer::onExitTransitionDidStart() { BaseLayer::onExitTransitionDidStart(); }

// The pause comes after the base class's exit and reaches the units through the object maps, so
// those maps must still point at live nodes here. Side 0 as the winner reports the level as
// finished; any other value of the winner's id reports it as failed.
void GameLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    setPause(true);
    unscheduleUpdate();
    m_roads.releaseGraph();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideBanner();
    ads->hideNativeAd();
    if (m_nWinUserID == 0)
        ads->finishLevel(m_nMapID);
    else
        ads->failLevel(m_nMapID);
}

void GameLayer::update(float dt) {
    // Leaving here also stops the battle clock and the cooldowns, so neither moves on during a
    // pause or after the end.
    if (m_isGameOver || m_isPause) return;
    if (m_isGameTimeRunning) m_dtGameTime += dt;
    // Inside the frame the soldiers stand still: one view of them serves every pass.
    m_isInFrame = true;
    // Soldiers have moved since the last frame, so the old view is dropped once, before the first
    // pass. Dropping it again between passes would only cost a rebuild.
    m_pSoldierGrid->invalidate();
    updateActiveProp(dt);
    updateReliveHero(dt);
    updateCollision(dt);
    updateHeroAction(dt);
    updatePropAttack(dt);
    m_isInFrame = false;
}

void GameLayer::updateActiveProp(float dt) {
    if (m_isPause) return;
    for (int side = 0; side < 4; ++side) {
        for (int prop = 0; prop < 4; ++prop) {
            if (!m_isPropCoolDown[side][prop]) continue;
            // Time left, not time passed. With a length of 20 and 5 left, a frame of 0.5 leaves
            // 4.5, and the bar stands at 22.5 percent; the clamp at zero keeps a long frame from
            // giving a negative percentage.
            float& left = m_dtPropCurrWaitTime[side][prop];
            left = std::max(0.0f, left - dt);
            const float length = m_dtPropWaitTime[side][prop];
            // A cooldown of no length (the talent that shortens them at 100 % or more) is over at once, rather
            // than a division by zero that would never count down.
            const float percent = length > 0.0f ? left / length * 100.0f : 0.0f;
            // The icon bars belong to the player's props alone; the other sides count down in the
            // same way without a picture.
            if (side == 0 && m_pPropIconBar[prop]) {
                m_pPropIconBar[prop]->setPercent(percent);
                m_pPropIconBar[prop]->setVisible(percent > 0.0f);
            }
            if (percent <= 0.0f) {
                // The time left goes back to the full length rather than staying at zero, and the
                // two flags swap. From then on the loop skips this prop until startPropCoolDown is
                // called again.
                left = length;
                m_isPropReady[side][prop] = true;
                m_isPropCoolDown[side][prop] = false;
            }
        }
    }
}

// --- Battlefield objects -------------------------------------------------------------------------------------

void GameLayer::addTower(TowerConfigInfo& info) {
    // Each side has its own tower class, chosen by the record's user id. An id outside 0 to 3 adds
    // nothing and logs nothing, whereas a failed creation is logged.
    Tower* tower = nullptr;
    switch (info.userId) {
    case 0:
        tower = MeTower::create(info, this);
        break;
    case 1:
        tower = AiTower::create(info, this);
        break;
    case 2:
        tower = ThirdTower::create(info, this);
        break;
    case 3:
        tower = FourthTower::create(info, this);
        break;
    default:
        return;
    }
    if (!tower) {
        engine::logWarning("battle map %d: tower %d of side %d cannot be made", m_nMapID, info.id, info.userId);
        return;
    }
    // The anchor is the lower left corner so that the node covers exactly the record's rectangle
    // when placed at its origin.
    tower->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    tower->setPosition(info.rect.origin);
    m_pMapLayer->addChild(tower, info.orderId);
    // Registered only after the map layer has taken the tower, which keeps it alive while the map
    // holds a plain pointer. The tower grid is invalidated because its view of the towers no
    // longer matches the map.
    m_mapTower[info.userId][info.id] = tower;
    m_pTowerGrid->invalidate();
    addTowerRebuildAnim(tower);
}

void GameLayer::addTowerRebuildAnim(Tower* tower) {
    // The effect is drawn one z-order below the tower, so the tower covers its middle. It needs
    // the tower's final z-order, and therefore runs after the tower has been added to the map
    // layer.
    if (!tower) return;
    BattleEffect::play(m_pMapLayer.get(), "GameEffect/effect_switch.csb", tower->getTowerConfigInfo().position,
                       tower->getLocalZOrder() - 1, 0, 15, false);
}

void GameLayer::addTowerSoldierNum(const TowerConfigInfo& info) {
    // One badge per tower id, whichever side owns it: the old badge goes first, so a captured
    // tower does not show two. If the new one cannot be made, the tower is left without a badge
    // and later count changes skip it.
    auto old = m_mapTowerSoldierNum.find(info.id);
    if (old != m_mapTowerSoldierNum.end()) {
        old->second->removeFromParent();
        m_mapTowerSoldierNum.erase(old);
    }
    TowerSoldierNum* badge = TowerSoldierNum::create(info.userId);
    if (!badge) return;
    const engine::Rect& r = info.rect;
    badge->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // Two thirds of the way across and up the tower's rectangle: with an origin of 100 and a width
    // of 90, x is 100 + 180 / 3 = 160.
    badge->setPosition(r.origin.x + (r.size.width + r.size.width) / 3,
                       r.origin.y + (r.size.height + r.size.height) / 3);
    badge->setCurrentSoldierCount(0);
    // The offset of 1000 lifts badges above the towers and soldiers, whose orders stay near the
    // record's own, while the badges keep the towers' order among themselves.
    m_pMapLayer->addChild(badge, info.orderId + kBadgeZOrder);
    m_mapTowerSoldierNum[info.id] = badge;
}

void GameLayer::addTowerStarNum(const TowerConfigInfo& info) {
    auto old = m_mapTowerStarNum.find(info.id);
    if (old != m_mapTowerStarNum.end()) {
        old->second->removeFromParent();
        m_mapTowerStarNum.erase(old);
    }
    TowerStarNum* badge = TowerStarNum::create(info.userId);
    if (!badge) return;
    const engine::Rect& r = info.rect;
    badge->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    badge->setPosition(r.origin.x + r.size.width / 2, r.origin.y + (r.size.height + r.size.height) / 3);
    badge->setStarNum(info.starNum);
    m_pMapLayer->addChild(badge, info.orderId + kBadgeZOrder);
    m_mapTowerStarNum[info.id] = badge;
}

void GameLayer::delTowerSoldierNum(int side, int towerId) {
    auto it = m_mapTowerSoldierNum.find(towerId);
    // The side must match because the map is keyed by tower id alone. When a tower has changed
    // hands and has its new badge, a late removal for the old side leaves that badge in place.
    if (it == m_mapTowerSoldierNum.end() || it->second->getUserID() != side) return;
    it->second->removeFromParent();
    m_mapTowerSoldierNum.erase(it);
}

void GameLayer::delTowerStarNum(int side, int towerId) {
    auto it = m_mapTowerStarNum.find(towerId);
    if (it == m_mapTowerStarNum.end() || it->second->getUserID() != side) return;
    it->second->removeFromParent();
    m_mapTowerStarNum.erase(it);
}

void GameLayer::addSoldier(int side, int towerId, int targetSide, int targetTowerId) {
    (void)targetSide;
    // The source must still stand on the given side. A tower lost before the call sends nobody,
    // and no soldier id is used up.
    Tower* source = getTower(side, towerId);
    if (!source) return;
    SoldierConfigInfo info;
    // The id is taken before the soldier is made, so a failed creation leaves a gap. Ids are
    // unique across all sides, and the roster's order depends on their only growing.
    info.id = m_nSoldierID++;
    info.userId = side;
    info.bodySize = engine::Size(20, 20);
    const TowerConfigInfo* from = recordOf(m_vecTowerConfigInfo, towerId);
    Soldier* soldier = nullptr;
    switch (side) {
    case 0:
        soldier = MeSoldier::create(towerId, info, this);
        break;
    case 1:
        soldier = AiSoldier::create(towerId, info, this);
        break;
    case 2:
        soldier = ThirdSoldier::create(towerId, info, this);
        break;
    case 3:
        soldier = FourthSoldier::create(towerId, info, this);
        break;
    default:
        return;
    }
    if (!soldier) return;
    soldier->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    soldier->setPosition(from ? from->position : engine::Vec2::ZERO);
    soldier->setOpacity(0);
    // One order above the source tower, so the soldier is drawn over the tower it leaves; it
    // starts fully transparent.
    m_pMapLayer->addChild(soldier, source->getLocalZOrder() + 1);
    m_mapSoldier[side][info.id] = soldier;
    // Ids only grow: a new soldier goes at the end of its side's run.
    const auto at =
        std::upper_bound(m_vecSoldierRoster.begin(), m_vecSoldierRoster.end(), std::make_pair(side, info.id),
                         [](const std::pair<int, int>& key, const FieldSoldier& field) {
                             return key < std::make_pair(field.side, field.id);
                         });
    // The roster is sorted by side and then id. With (0,3), (0,9) and (1,4) present, a new (0,12)
    // goes in before (1,4). The map and the roster point at the same soldier, so both entries must
    // go when it leaves the field.
    m_vecSoldierRoster.insert(at, {side, info.id, soldier});
    // The walk starts last, when the soldier is already placed, on the map layer and registered.
    // The target is looked up by id alone, so its side does not matter here.
    if (const TowerConfigInfo* target = recordOf(m_vecTowerConfigInfo, targetTowerId))
        soldier->startMove(target->position);
}

std::map<int, Tower*> GameLayer::getTower(int side) const {
    // The result is a copy, so a caller can walk it while towers are added to or taken from the
    // real map; the pointers in it are only as good as the towers they lead to.
    auto it = m_mapTower.find(side);
    return it == m_mapTower.end() ? std::map<int, Tower*>() : it->second;
}

Tower* GameLayer::getTower(int side, int towerId) const {
    auto it = m_mapTower.find(side);
    if (it == m_mapTower.end()) return nullptr;
    auto tower = it->second.find(towerId);
    return tower == it->second.end() ? nullptr : tower->second;
}

// --- Queries -------------------------------------------------------------------------------------------------

bool GameLayer::isExistTower(int side, int safeLevel, std::vector<int> towerIds, std::vector<int>& out) const {
    // Matches are appended to the caller's list, which is not cleared first. The level must be
    // strictly greater: with a safe level of 2, a tower at 2 does not count.
    bool found = false;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->getSafeLevel() > safeLevel) {
            out.push_back(tower->getID());
            found = true;
        }
    }
    return found;
}

bool GameLayer::isExistSafeTower(int side, int safeLevel, int excludedId, std::vector<int> towerIds,
                                 std::vector<int>& out) const {
    bool found = false;
    for (int id : towerIds) {
        // The excluded tower is left out by id, and unlike isExistTower this search also demands
        // that a tower is active.
        if (id == excludedId) continue;
        Tower* tower = getTower(side, id);
        if (tower && tower->isActive() && tower->getSafeLevel() > safeLevel) {
            out.push_back(tower->getID());
            found = true;
        }
    }
    return found;
}

bool GameLayer::isMoreSoldierCount(int count, int side, std::vector<int> towerIds) const {
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        // Strictly more here, but at most in isLessSoldierCount. A tower with exactly the given
        // count therefore answers only the second question, and the two cannot both be true of one
        // tower.
        if (tower && tower->getCurrIdleSoldierCount() > count) return true;
    }
    return false;
}

bool GameLayer::isLessSoldierCount(int count, int side, std::vector<int> towerIds) const {
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (tower && tower->getCurrIdleSoldierCount() <= count) return true;
    }
    return false;
}

int GameLayer::findLessSoldierCount(const engine::Vec2& position, int count, int side,
                                    std::vector<int> towerIds) const {
    // Both bounds tighten with each hit, so a later tower must be no worse in count and in
    // distance at once. After a tower with 5 idle at distance 100, one with 3 idle at 200 is
    // passed over, though listed first it would have been taken. The order of the ids is thus part
    // of the result.
    int bound = count;
    float bestDistance = kFarDistance;
    int answer = -1;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (!tower) continue;
        const int idle = tower->getCurrIdleSoldierCount();
        const float distance = position.distance(tower->getPosition());
        if (idle <= bound && distance <= bestDistance) {
            answer = tower->getID();
            bestDistance = distance;
            bound = idle;
        }
    }
    return answer;
}

int GameLayer::findMoreSoldierCount(const engine::Vec2& position, int count, int side,
                                    std::vector<int> towerIds) const {
    // The same double tightening, with the given count as a floor. For a floor of 10, towers of 8,
    // 30 and 12 idle at equal distance give the one with 12: the first is too small, and 12
    // replaces 30. Without a match the answer is -1.
    int bound = kFarCount;
    float bestDistance = kFarDistance;
    int answer = -1;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        if (!tower) continue;
        const int idle = tower->getCurrIdleSoldierCount();
        const float distance = position.distance(tower->getPosition());
        if (idle >= count && idle <= bound && distance <= bestDistance) {
            answer = tower->getID();
            bestDistance = distance;
            bound = idle;
        }
    }
    return answer;
}

bool GameLayer::isTouchTower(const engine::Vec2& point, engine::Vec2& out) const {
    // Sides and then ids ascend, so where two injury rectangles overlap the lower side, then the
    // lower id, is hit. On a miss the output point is left as it was.
    for (const auto& [side, towers] : m_mapTower) {
        for (const auto& [id, tower] : towers) {
            if (tower && tower->getInjuryRect().containsPoint(point)) {
                out = tower->getTowerConfigInfo().position;
                return true;
            }
        }
    }
    return false;
}

bool GameLayer::isTouchRoad(const engine::Vec2& point, engine::Vec2& out) const {
    return m_roads.isTouchRoad(point, out);
}

bool GameLayer::isTouchAttackTower(const engine::Vec2& point, engine::Vec2& out) {
    auto own = m_mapTower.find(0);
    if (own == m_mapTower.end()) return false;
    for (const auto& [id, tower] : own->second) {
        if (!tower || !tower->isActive() || !tower->getInjuryRect().containsPoint(point)) continue;
        // The start tower is remembered even when it may not send at the moment; the return value
        // alone tells whether soldiers may be dispatched from it.
        m_pTouchBeganTower = tower;
        out = tower->getTowerConfigInfo().position;
        return tower->isDispatchSoldierEnabled();
    }
    return false;
}

bool GameLayer::isTouchAttackTargetTower(const engine::Vec2& point, engine::Vec2& out) {
    if (!m_pTouchBeganTower) return false;
    for (const auto& [side, towers] : m_mapTower) {
        for (const auto& [id, tower] : towers) {
            if (!tower || tower->getID() == m_pTouchBeganTower->getID()) continue;
            if (!tower->getInjuryRect().containsPoint(point)) continue;
            m_pTouchEndedTower = tower;
            out = tower->getTowerConfigInfo().position;
            return true;
        }
    }
    // A point off every tower clears the end tower, so an earlier hover does not linger. Without a
    // start tower the method has returned above and leaves the end tower alone.
    m_pTouchEndedTower = nullptr;
    return false;
}

bool GameLayer::isConnectAttackTower(int towerId) const {
    if (!m_pTouchBeganTower) return false;
    const std::vector<int> links = m_pTouchBeganTower->getTowerConfigInfo().connIds;
    return std::find(links.begin(), links.end(), towerId) != links.end();
}

bool GameLayer::isCurrDispatchSoldier() const {
    if (!m_pTouchBeganTower || !m_pTouchEndedTower) return false;
    // False only while the end tower's own order points back at the start tower, the case in which
    // two towers would send to each other.
    return m_pTouchEndedTower->getCurrDispatchInfo().toTowerId != m_pTouchBeganTower->getID();
}

int GameLayer::getMainTower(int side) const {
    auto it = m_mapTower.find(side);
    if (it == m_mapTower.end()) return -1;
    // Ids ascend, so the lowest id marked as a main city is returned, or -1 when the side has
    // none.
    for (const auto& [id, tower] : it->second) {
        if (tower && tower->getTowerConfigInfo().isMainCity) return id;
    }
    return -1;
}

int GameLayer::getCurrZorder(HeroDirection direction, const engine::Vec2& point, int defaultOrder) const {
    const RoadNode* node = m_roads.findRoadEnd(point);
    if (!node) return defaultOrder;
    // A hero heading up goes two orders below the road node's and otherwise two above: at a node
    // of order 50 that is 48 or 52. Away from a road end the caller's default holds.
    const bool away = direction == HeroDirection::UpLeft || direction == HeroDirection::UpRight;
    return node->getNodeConfigInfo().orderId + (away ? -2 : 2);
}

// --- Counts, limits, dispatch, help --------------------------------------------------------------------------

void GameLayer::setCurrIdleSoldierCount(int side, int towerId, int delta) {
    // An unknown side or tower starts at zero. The sum is taken in a wider type so that it cannot
    // overflow, and then held at zero or more. The side's total takes the change that really
    // happened: a count of 3 with a delta of -5 becomes 0 and lowers the total by 3, not 5, which
    // keeps the total equal to the sum of its counts.
    int& count = m_mapIdleSoldierCount[side][towerId];
    const int before = count;
    count = std::max(0, int(std::clamp<long long>((long long)count + delta, INT_MIN, INT_MAX)));
    totalSoldierCountOf(side) += (long long)count - before;
    if (Tower* tower = getTower(side, towerId)) tower->setCurrIdleSoldierCount(count);
    // The badge map is keyed by tower id alone; after a capture a late change for the old side must not write
    // that side's count onto the new owner's badge.
    auto badge = m_mapTowerSoldierNum.find(towerId);
    if (badge != m_mapTowerSoldierNum.end() && badge->second->getUserID() == side)
        badge->second->setCurrentSoldierCount(count);
    if (side == 0) refreshSoldierNum();
}

void GameLayer::setCurrMoveSoldierCount(int side, int towerId, int delta) {
    int& count = m_mapMoveSoldierCount[side][towerId];
    const int before = count;
    count = std::max(0, int(std::clamp<long long>((long long)count + delta, INT_MIN, INT_MAX)));
    totalSoldierCountOf(side) += (long long)count - before;
    if (Tower* tower = getTower(side, towerId)) tower->setCurrMoveSoldierCount(count);
    // The badge shows the idle count here too: soldiers on the way count towards the side's total
    // but not towards the number on the tower.
    auto badge = m_mapTowerSoldierNum.find(towerId);
    if (badge != m_mapTowerSoldierNum.end() && badge->second->getUserID() == side)
        badge->second->setCurrentSoldierCount(m_mapIdleSoldierCount[side][towerId]);
    if (side == 0) refreshSoldierNum();
}

// Reading through the map's index operator creates a zero entry for an unknown tower, which is why
// this getter and the next are not const.
int GameLayer::getCurrIdleSoldierCount(int side, int towerId) { return m_mapIdleSoldierCount[side][towerId]; }

int GameLayer::getCurrMoveSoldierCount(int side, int towerId) { return m_mapMoveSoldierCount[side][towerId]; }

long long& GameLayer::totalSoldierCountOf(int side) {
    return isSide(side) ? m_sideTotalSoldierCount[side] : m_mapTotalSoldierCount[side];
}

int GameLayer::getCurrTotalSoldierCount(int side) const {
    // Kept up to date by the two count changes, which are the only writers of the counts. Every tower asks for
    // its side's count in every frame: the four sides' counts are in an array.
    long long total = 0;
    if (isSide(side)) {
        total = m_sideTotalSoldierCount[side];
    } else {
        auto it = m_mapTotalSoldierCount.find(side);
        if (it != m_mapTotalSoldierCount.end()) total = it->second;
    }
    return int(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

int GameLayer::getCurrTotalSoldierCountLimit(int side) const {
    if (isSide(side)) return m_sideSoldierCountLimit[side];
    auto it = m_mapSoldierCountLimit.find(side);
    return it == m_mapSoldierCountLimit.end() ? 0 : it->second;
}

void GameLayer::setCurrTotalSoldierCountLimit(int side, int delta) {
    // The map holds the limit for any side and the array mirrors it for the four regular ones.
    // Since the getter reads only the array for those, a change to one without the other would go
    // unseen.
    const int limit = m_mapSoldierCountLimit[side] += delta;
    if (isSide(side)) m_sideSoldierCountLimit[side] = limit;
    if (side == 0) refreshSoldierNum();
}

void GameLayer::refreshSoldierNum() {
    if (!m_pSoldierNum) return;
    // The player's total, soldiers on the way included, over the limit, such as 12/40.
    m_pSoldierNum->setString(GameUtils::int2string(getCurrTotalSoldierCount(0)) + "/" +
                             GameUtils::int2string(getCurrTotalSoldierCountLimit(0)));
    m_pSoldierNum->setVisible(true);
}

std::string GameLayer::getSoldierNumText() const { return m_pSoldierNum ? m_pSoldierNum->getString() : ""; }

void GameLayer::onDispatchSoldier(int side, int towerId, int targetSide, int targetTowerId, int count) {
    for (const TowerConfigInfo& info : m_vecTowerConfigInfo) {
        // Only a tower with a record sends. The loop does not stop at the first match, so a record
        // id that occurred twice would send the soldiers twice; ids have to be unique.
        if (info.id != towerId) continue;
        for (int i = 0; i < count; ++i)
            addSoldier(side, towerId, targetSide, targetTowerId);
    }
}

void GameLayer::onRequestSoldier(int side, int requesterId, std::vector<int> towerIds) {
    if (!m_mapTower.count(side)) return;
    for (int id : towerIds) {
        Tower* tower = getTower(side, id);
        // A request is only noted on each active helper; no soldier is sent from here.
        if (tower && tower->isActive()) tower->saveRequestTower(requesterId);
    }
}

void GameLayer::onTransformRequestSoldier(int side, int relayId, int excludedId, std::vector<int> towerIds) {
    if (!m_mapTower.count(side)) return;
    for (int id : towerIds) {
        if (id == excludedId) continue;
        Tower* tower = getTower(side, id);
        // The helpers note the relaying tower as the one that asks. The excluded id keeps one
        // tower out of the round, so that a request need not return to where it came from.
        if (tower && tower->isActive()) tower->saveRequestTower(relayId);
    }
}

// --- Services of the units -----------------------------------------------------------------------------------

const SoldierFrames* GameLayer::getSoldierFrames(int soldierKind) {
    auto it = m_mapSoldierFrames.find(soldierKind);
    if (it == m_mapSoldierFrames.end()) {
        // The entry is made before loading, so each kind is loaded once at most: a kind without
        // frames leaves an empty entry, and later calls return null without trying again. Entries
        // of a map do not move, so pointers handed out earlier survive new kinds.
        it = m_mapSoldierFrames.emplace(soldierKind, SoldierFrames()).first;
        Soldier::loadFrames(soldierKind, it->second);
    }
    return it->second.empty() ? nullptr : &it->second;
}

std::map<int, std::map<int, std::map<int, engine::Node*>>>& GameLayer::getPropEffectNodes(int propId) {
    // The id is clamped to keep the index inside the array; an id of 7 gets the nodes of prop 3.
    return m_mapPropEffectNode[std::clamp(propId, 0, 3)];
}

void GameLayer::cleanPropAttackEffect(int propId, int casterSide, engine::Node* node) {
    if (propId < 0 || propId > 3 || casterSide < 0 || !node) return;
    auto caster = m_mapPropEffectNode[propId].find(casterSide);
    if (caster == m_mapPropEffectNode[propId].end()) return;
    for (auto& [towerSide, towers] : caster->second) {
        for (auto it = towers.begin(); it != towers.end();) {
            if (it->second != node) {
                ++it;
                continue;
            }
            node->stopAllActions();
            node->removeFromParentAndCleanup(true);
            // Erasing yields the next valid position, so the walk goes on after a removal. The
            // entry is dropped along with its node, or setPause would later call into a node that
            // is gone.
            it = towers.erase(it);
        }
    }
}

// --- Orders --------------------------------------------------------------------------------------------------

bool GameLayer::beginTowerDrag(const engine::Vec2& point) {
    if (m_isGameOver) return false; // a decided battle takes no orders
    // Both ends are cleared before the search, so a press beside the player's towers does not
    // leave the last drag's towers in force.
    m_pTouchBeganTower = nullptr;
    m_pTouchEndedTower = nullptr;
    return isTouchAttackTower(point, m_touchBeganPoint);
}

bool GameLayer::dispatchByDrag(const engine::Vec2& point) {
    Tower* source = m_pTouchBeganTower;
    m_pTouchEndedTower = nullptr;
    if (!source || m_isGameOver) return false;
    const engine::Vec2 start = m_touchBeganPoint;
    const float drag = angleOf(start, point);
    // Starts at the largest difference possible, so a tower across the wrap can still win when it
    // is alone: a tower at 170 and a drag at -178 differ by 348. Among plain cases the closest
    // wins: for a drag at 40, a tower at 48 beats one at 30.
    float best = 360.0f;
    for (int link : source->getTowerConfigInfo().connIds) {
        for (const auto& [side, towers] : m_mapTower) {
            for (const auto& [id, tower] : towers) {
                if (!tower || !tower->isActive() || tower->getID() != link) continue;
                const engine::Vec2 at = tower->getTowerConfigInfo().position;
                if (!isInGuideDestRect(at)) continue; // a guided drag aims only inside the guide's target
                const float direction = angleOf(start, at);
                // The closeness is the plain difference: a tower accepted across the wrap loses to any other.
                const float diff = std::fabs(direction - drag);
                if (isWithinDragWindow(direction, drag) && diff <= best) {
                    best = diff;
                    m_pTouchEndedTower = tower;
                }
            }
        }
    }
    Tower* target = m_pTouchEndedTower;
    // Two own towers do not send to each other.
    if (target && target->getUserID() == source->getUserID() &&
        target->getCurrDispatchInfo().toTowerId == source->getID())
        target = m_pTouchEndedTower = nullptr;
    if (!target) return false;
    DispatchInfo order;
    // Type 1 is an order to a tower of the same side, type 2 one to a tower of another side.
    order.dispatchType = target->getUserID() == source->getUserID() ? 1 : 2;
    order.fromTowerId = source->getID();
    order.toTowerId = target->getID();
    // The order is stored first, so the tower already has its target when sending is switched on.
    source->setCurrDispatchInfo(order);
    source->setDispatchSoldier(true);
    return true;
}

void GameLayer::stopDispatchSoldier() {
    if (!m_pTouchBeganTower) return;
    // An order in its default state replaces the old one before sending is switched off, so the
    // tower no longer names a target that isCurrDispatchSoldier could match.
    DispatchInfo none;
    m_pTouchBeganTower->setCurrDispatchInfo(none);
    m_pTouchBeganTower->setDispatchSoldier(false);
}

// --- Pause, music and the prop timers ------------------------------------------------------------------------

void GameLayer::setPause(bool isPause) {
    // The flag stops the frame, while the walk below stops or resumes what the nodes run by
    // themselves. Only objects registered at this moment are reached, and null entries are
    // skipped.
    m_isPause = isPause;
    auto apply = [isPause](engine::Node* node) {
        if (!node) return;
        if (isPause)
            node->pause();
        else
            node->resume();
    };
    apply(this);
    for (auto& byCaster : m_mapPropEffectNode) {
        for (auto& [caster, bySide] : byCaster) {
            for (auto& [towerSide, byTower] : bySide) {
                for (auto& [towerId, node] : byTower)
                    apply(node);
            }
        }
    }
    for (auto& [side, hero] : m_mapHero)
        apply(hero);
    for (auto& [side, soldiers] : m_mapSoldier) {
        for (auto& [id, soldier] : soldiers)
            apply(soldier);
    }
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers)
            apply(tower);
    }
}

void GameLayer::playBgMusic() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (!sound->isOpenMusicSwitch()) return;
    if (m_nMapID < 0 || m_nMapID > 44) return;
    // Fifteen maps share a track: maps 0 to 14 take the first, 15 to 29 the second and 30 to 44
    // the third, so map 31 gives 31 / 15 = 2. This relies on the three track ids being
    // consecutive.
    const int track = GameSound::GAME_BG_1 + m_nMapID / 15;
    if (!sound->isBgMusicPlaying()) {
        sound->playBgMusic(track, true);
        return;
    }
    const int playing = sound->getPlayingBgMusic();
    // Music is replaced only when it is a hall or battle track other than the wanted one; the
    // right track plays on without starting over, and a track outside that range is left alone.
    if (playing >= GameSound::HALL_BG && playing <= GameSound::GAME_BG_3 && playing != track)
        sound->playBgMusic(track, true);
}

float GameLayer::getPropWaitTime(int side, int propId) const {
    // The side check serves for the prop id as well, because both dimensions of the array have
    // four entries. An index out of range reads as zero here and as false in the two queries
    // below.
    return isSide(side) && isSide(propId) ? m_dtPropWaitTime[side][propId] : 0.0f;
}

float GameLayer::getPropCurrWaitTime(int side, int propId) const {
    return isSide(side) && isSide(propId) ? m_dtPropCurrWaitTime[side][propId] : 0.0f;
}

bool GameLayer::isPropReady(int side, int propId) const {
    return isSide(side) && isSide(propId) && m_isPropReady[side][propId];
}

bool GameLayer::isPropCoolDown(int side, int propId) const {
    return isSide(side) && isSide(propId) && m_isPropCoolDown[side][propId];
}

void GameLayer::startPropCoolDown(int side, int propId) {
    if (!isSide(side) || !isSide(propId)) return;
    // Starts the countdown that updateActiveProp carries on each frame. A call during a running
    // cooldown begins it again at the full length.
    m_isPropCoolDown[side][propId] = true;
    m_isPropReady[side][propId] = false;
    m_dtPropCurrWaitTime[side][propId] = m_dtPropWaitTime[side][propId];
}
