#include "Main/GameLayer/BattleAutoPlayer.h"

#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kPlayer = 0;
constexpr int kNeutral = 2;

// What the player knows of a tower when it decides.
struct TowerView {
    Tower* tower = nullptr;
    int side = -1;
    int idle = 0;
    // Garrison soldiers that enemy soldiers walking toward the tower will kill, by the tower they come from.
    std::map<int, int> threatFrom;
    int threat = 0;
    // Own soldiers walking toward it.
    int ownComing = 0;
};

// Soldiers needed to take a garrison of `idle` with soldiers of attack `attack`: the garrison must fall below 0.
int soldiersToTake(int idle, int attack) { return std::max(1, idle / std::max(1, attack) + 1); }

} // namespace

BattleAutoPlayer::BattleAutoPlayer(GameLayer* layer, unsigned long thinkFrames)
    : m_layer(layer), m_thinkFrames(std::max(1ul, thinkFrames)) {}

void BattleAutoPlayer::update() {
    GameLayer* layer = m_layer.get();
    const unsigned long frame = m_frame++;
    if (!layer || layer->isGameOver() || frame % m_thinkFrames != 0) return;
    decide(*layer);
}

void BattleAutoPlayer::drag(GameLayer& layer, Tower* from, Tower* to) {
    if (!layer.beginTowerDrag(from->getTowerConfigInfo().position)) return;
    if (layer.dispatchByDrag(to->getTowerConfigInfo().position))
        m_orders.push_back({m_frame - 1, from->getID(), to->getID()});
}

void BattleAutoPlayer::stop(GameLayer& layer, Tower* from) {
    // A tap on the tower (it becomes the drag source) and the popup's stop.
    layer.beginTowerDrag(from->getTowerConfigInfo().position);
    if (layer.getTouchBeganTower() != from) return;
    layer.stopDispatchSoldier();
    m_orders.push_back({m_frame - 1, from->getID(), -1});
}

void BattleAutoPlayer::decide(GameLayer& layer) {
    std::map<int, TowerView> view; // by tower id: the active tower standing there
    // The views by the place of their tower (the last tower counted at a place holds it); a few towers, so a list.
    struct Place {
        engine::Vec2 at;
        TowerView* view;
    };
    std::vector<Place> byPlace;
    for (const auto& [side, towers] : layer.getTowers()) {
        for (const auto& [id, tower] : towers) {
            if (!tower || !tower->isActive()) continue;
            TowerView& v = view[id];
            v.tower = tower;
            v.side = side;
            v.idle = tower->getCurrIdleSoldierCount();
            const engine::Vec2 at = tower->getTowerConfigInfo().position;
            auto same = std::find_if(byPlace.begin(), byPlace.end(), [&](const Place& p) { return p.at == at; });
            if (same != byPlace.end())
                same->view = &v;
            else
                byPlace.push_back({at, &v});
        }
    }
    for (const FieldSoldier& field : layer.getSoldierRoster()) {
        const Soldier* soldier = field.soldier;
        if (!soldier->isActive()) continue;
        const engine::Vec2 to = soldier->getMovePoint();
        auto place = std::find_if(byPlace.begin(), byPlace.end(), [&](const Place& p) { return p.at == to; });
        if (place == byPlace.end()) continue;
        TowerView& target = *place->view;
        if (field.side == kPlayer) {
            ++target.ownComing;
        } else if (target.side != field.side) {
            const int attack = soldier->soldierInfo().soldierAttack;
            target.threatFrom[soldier->getTowerID()] += attack;
            target.threat += attack;
        }
    }
    const bool atLimit = layer.getCurrTotalSoldierCount(kPlayer) >= layer.getCurrTotalSoldierCountLimit(kPlayer);
    for (auto& [id, mine] : view) {
        if (mine.side != kPlayer) continue;
        Tower* tower = mine.tower;
        // Held by reference: the order given at the end of this tower's turn changes neither record.
        const CurrSoldierInfo& soldier = tower->soldierInfo();
        const engine::Vec2 from = tower->getTowerConfigInfo().position;
        const std::vector<int>& links = tower->getTowerConfigInfo().connIds;
        bool front = false;
        for (int link : links) {
            auto other = view.find(link);
            if (other != view.end() && other->second.side != kPlayer) front = true;
        }
        Tower* target = nullptr;
        // Attack. Soldiers sent at a tower meet on the road the soldiers it sends back, so only the soldiers coming
        // from elsewhere call for a reserve.
        int bestRank = INT_MAX, bestNeed = INT_MAX;
        for (int link : links) {
            auto other = view.find(link);
            if (other == view.end() || other->second.side == kPlayer) continue;
            const TowerView& enemy = other->second;
            auto sameRoad = mine.threatFrom.find(link);
            const int reserve = mine.threat - (sameRoad == mine.threatFrom.end() ? 0 : sameRoad->second) + 1;
            const int spare = mine.idle - reserve;
            if (spare <= 0) continue;
            // The garrison also grows while the soldiers walk there.
            const engine::Vec2 to = enemy.tower->getTowerConfigInfo().position;
            const float walk = Soldier::walkDuration(from.distance(to), soldier.soldierSpeed);
            const float recruit = enemy.tower->getRecruitInterval();
            const int growth = enemy.side == kNeutral || !(recruit > 0.0f) ? 0 : int(walk / recruit) + 1;
            const int need = soldiersToTake(enemy.idle + growth, soldier.soldierAttack) - enemy.ownComing;
            int rank;
            if (need <= spare)
                rank = enemy.tower->getTowerConfigInfo().isMainCity ? 0 : 1;
            else if (enemy.side == kNeutral)
                rank = 2; // a neutral garrison never grows back: wear it down
            else if (atLimit)
                rank = 3; // no tower recruits at the limit: soldiers kept at home are soldiers lost
            else
                continue;
            if (rank < bestRank || (rank == bestRank && need < bestNeed)) {
                bestRank = rank;
                bestNeed = need;
                target = enemy.tower;
            }
        }
        const int surplus = mine.idle - (front ? mine.threat + 1 : 0);
        // Reinforce a linked own tower that the soldiers coming at it would take.
        if (!target && surplus > 0 && mine.threat == 0) {
            int worst = 0;
            for (int link : links) {
                auto other = view.find(link);
                if (other == view.end() || other->second.side != kPlayer) continue;
                const TowerView& friendTower = other->second;
                const int shortfall = friendTower.threat - friendTower.idle - friendTower.ownComing;
                if (shortfall >= 0 && shortfall + 1 > worst) {
                    worst = shortfall + 1;
                    target = friendTower.tower;
                }
            }
        }
        // Away from the front: toward the linked own tower nearest to the enemy.
        if (!target && surplus > 0 && !front) {
            int nearest = tower->getSafeLevel();
            for (int link : links) {
                auto other = view.find(link);
                if (other == view.end() || other->second.side != kPlayer) continue;
                if (other->second.tower->getSafeLevel() < nearest) {
                    nearest = other->second.tower->getSafeLevel();
                    target = other->second.tower;
                }
            }
        }
        const DispatchInfo& order = tower->getCurrDispatchInfo();
        if (target) {
            if (!tower->isDispatchSoldier() || order.toTowerId != target->getID()) drag(layer, tower, target);
        } else if (tower->isDispatchSoldier()) {
            stop(layer, tower);
        }
    }
}
