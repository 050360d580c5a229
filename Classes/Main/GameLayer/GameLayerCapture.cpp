// Capture: a tower taken by soldiers or a hero gives way to a tower of the taker's class with new badges, and
// every tower's safe level (its distance by road from the front line) is worked out again.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/GameLayer/TowerGrid.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <vector>

using namespace gamelayer;

namespace {

// A safe level no reachable enemy tower gives.
constexpr int kUnreachedScore = 0xFFFFFFF;

} // namespace

// --- Capture -------------------------------------------------------------------------------------------------

void GameLayer::captureTower(Tower* tower, int taker, bool bySoldier) {
    GameSoundManager::playEffect(GameSound::TOWER_DESTROYED);
    if (bySoldier)
        tower->setAttackedBySoldier(taker);
    else
        tower->setAttackedByHero(taker);
    m_vecDeadTower.push_back(tower);
    if (m_pTouchBeganTower == tower) m_pTouchBeganTower = nullptr;
    if (m_pTouchEndedTower == tower) m_pTouchEndedTower = nullptr;
    const TowerConfigInfo old = tower->getTowerConfigInfo();
    TowerConfigInfo record;
    const bool hasFirst = std::any_of(m_vecTowerConfigInfo.begin(), m_vecTowerConfigInfo.end(),
                                      [taker](const TowerConfigInfo& info) { return info.userId == taker; });
    if (hasFirst) {
        // The taker's art box and hit box on the captured tower's place, links and stars.
        record = getTowerConfigInfo(taker);
        record.id = old.id;
        record.orderId = old.orderId;
        record.starNum = old.starNum;
        record.isMainCity = old.isMainCity;
        record.position = old.position;
        record.rect.origin = old.rect.origin;
        record.connIds = old.connIds;
    } else {
        // A side without a starting tower (which the maps do not have): the captured tower's own record with the
        // taker as its owner and the taker's hit box, never a default record that would belong to the player.
        engine::logWarning("battle map %d: side %d takes tower %d but starts with no tower of its own", m_nMapID, taker,
                           old.id);
        record = old;
        record.userId = taker;
        readTowerConfigInfo(record);
    }
    addTowerSoldierNum(record);
    addTower(record);
    addTowerStarNum(record);
    m_pTowerGrid->invalidate();
    updateSafeLevel();
    if (bySoldier) onGuideTowerCaptured();
    if (record.isMainCity) setResultInfo(taker);
}

// --- Safe levels ---------------------------------------------------------------------------------------------

void GameLayer::updateSafeLevel(Tower* tower) {
    if (!tower || !tower->isActive()) return;
    const int side = tower->getUserID();
    const engine::Vec2 position = tower->getTowerConfigInfo().position;
    int best = kUnreachedScore;
    bool found = false;
    for (const auto& [otherSide, towers] : m_mapTower) {
        if (otherSide == side) continue;
        for (const auto& [id, other] : towers) {
            if (!other || !other->isActive() || other->getUserID() == side) continue;
            const int length = m_roads.routeLength(position, other->getTowerConfigInfo().position);
            // A tower that no road reaches is not the front line: only reachable ones count.
            if (length == 0) continue;
            if (length < best) {
                best = length;
                found = true;
            }
        }
    }
    if (found) tower->setSafeLevel(best);
}

void GameLayer::updateSafeLevel() {
    for (auto& [side, towers] : m_mapTower) {
        for (auto& [id, tower] : towers) {
            if (tower && tower->isActive()) updateSafeLevel(tower);
        }
    }
}
