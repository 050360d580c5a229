// Combat: the two collision passes of each frame (every soldier, then every hero, against what it meets), the
// contacts they resolve, the arrival of a soldier whose walk ended, and the removal of the dead.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/GameLayer/SoldierGrid.h"
#include "Main/GameLayer/TowerGrid.h"
#include "Main/TaskLayer/TaskRules.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <climits>

using namespace gamelayer;

namespace {

bool isActiveSoldier(Soldier* soldier) { return soldier->isActive(); }
bool isActiveUnpausedSoldier(Soldier* soldier) { return soldier->isActive() && !soldier->isPause(); }

// The common conditions of a soldier's tests.
bool isTesting(const Soldier* soldier, bool isGameOver) {
    return !isGameOver && soldier && soldier->isActive() && !soldier->isPause();
}

// The common conditions of a striking hero's tests.
bool isStriking(const Hero* hero, int side, bool isGameOver) {
    return !isGameOver && hero && hero->isActive() && !hero->isPause() && hero->getUserID() != side && hero->isAttack();
}

} // namespace

// --- The passes ----------------------------------------------------------------------------------------------

void GameLayer::updateCollision(float dt) {
    collisionSoldier(dt);
    collisionHero(dt);
}

const SoldierGrid& GameLayer::soldierGrid() {
    if (!m_isInFrame || !m_pSoldierGrid->isValid()) m_pSoldierGrid->build(m_vecSoldierRoster);
    return *m_pSoldierGrid;
}

const TowerGrid& GameLayer::towerGrid() {
    // Soldier boxes are 20 x 20 (the battle makes them so); a larger one found later builds the grid again.
    const engine::Vec2 reach(std::max(10.0f, m_pSoldierGrid->getReach().x),
                             std::max(10.0f, m_pSoldierGrid->getReach().y));
    if (!m_pTowerGrid->isValid() || reach.x > m_pTowerGrid->getReach().x || reach.y > m_pTowerGrid->getReach().y)
        m_pTowerGrid->build(m_mapTower, reach);
    return *m_pTowerGrid;
}

void GameLayer::collisionSoldier(float dt) {
    if (m_isGameOver || m_isPause) return;
    m_pSoldierGrid->build(m_vecSoldierRoster);
    // Outside a frame (a direct call) the pass keeps this view too: nothing moves during it.
    const bool inFrame = m_isInFrame;
    m_isInFrame = true;
    m_nHeroSides = 0;
    for (int side = 0; side < 4; ++side) {
        m_heroBox[side] = heroBoxOf(side);
        if (m_heroBox[side].hero) m_nHeroSides |= 1u << unsigned(side);
    }
    m_isHeroBoxValid = true;
    towerGrid();
    // The grid holds every soldier in the battle's order (sides, then ids) with its box; the passes below only
    // ever make soldiers inactive, so its list stays the one to walk.
    for (const SoldierGrid::Entry& entry : m_pSoldierGrid->entries()) {
        Soldier* soldier = entry.soldier;
        const int soldierSide = entry.side;
        if (!soldier || !soldier->isActive() || soldier->isPause()) continue;
        const engine::Rect& body = entry.box;
        if (soldier->getOpacity() != 255) revealSoldier(soldier, body);
        const SoldierProbe probe = probeOf(soldier, body);
        // What can meet it at all: soldiers of other sides in its cells, a tower's box, another side's hero. The
        // cells are looked at only with another side about.
        const unsigned own = 1u << unsigned(soldierSide);
        SoldierGrid::Range cells;
        unsigned others = 0;
        if (m_pSoldierGrid->sidesAround(entry) & ~own) {
            cells = m_pSoldierGrid->rangeOf(body);
            others = m_pSoldierGrid->sidesNear(cells) & ~own;
        }
        const bool anything = others != 0 || probe.metCount != 0 || probe.heroes != 0;
        bool contact = false;
        // A soldier with nothing about it tests no side.
        if (anything) {
            for (int side : m_vecUserID) {
                if (m_isGameOver) break;
                int attack = 0, dealt = 0, taken = 0;
                const bool soldiersThere = side >= 0 && side < 4 && (others & (1u << unsigned(side)));
                if (soldiersThere && soldierMeetsSoldier(probe, cells, side, attack, dealt)) {
                    if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                    if (soldier->isDead(attack, taken)) killSoldierLater(soldier);
                } else if (soldierMeetsHero(probe, side, attack, dealt)) {
                    if (soldier->isDead(attack, taken)) killSoldierLater(soldier);
                } else if (soldierMeetsTower(probe, side, attack, dealt)) {
                    if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                    // A soldier that survives its tower is spent all the same: it leaves the field.
                    if (soldier->isDead(attack, taken))
                        killSoldierLater(soldier);
                    else
                        retireSoldier(soldier);
                } else {
                    continue;
                }
                contact = true;
                break; // one contact of its own per soldier and frame
            }
        }
        // A walk that ended without meeting its tower would leave the soldier standing for ever, counted as on
        // the way: it is taken as an arrival at the tower where it stands.
        if (!contact && !m_isGameOver && soldier->isActive() && soldier->getPosition() == soldier->getMovePoint()) {
            int attack = 0;
            if (resolveArrival(soldier, attack)) {
                int taken = 0;
                if (soldierSide == 0) addCount(m_nKillSoldierCount, 1);
                if (soldier->isDead(attack, taken))
                    killSoldierLater(soldier);
                else
                    retireSoldier(soldier);
            } else {
                retireSoldier(soldier);
            }
        }
    }
    m_isInFrame = inFrame;
    m_isHeroBoxValid = false;
    cleanDeadSoldier(dt);
    cleanDeadHero(dt);
    cleanDeadTower(dt);
}

void GameLayer::collisionHero(float dt) {
    if (m_isGameOver || m_isPause) return;
    for (auto& [heroSide, hero] : m_mapHero) {
        if (!hero || !hero->isActive() || hero->isPause()) continue;
        int attack = 0, dealt = 0;
        bool contact = false;
        for (int side : m_vecUserID) {
            attack = dealt = 0;
            if (isCollisionHeroWithSoldier(hero, side, attack, dealt)) {
                if (heroSide == 0) {
                    addCount(m_nKillSoldierCount, 1);
                    updateHeroKillSoldiers(hero, 1);
                }
            } else if (isCollisionHeroWithHero(hero, side, attack, dealt)) {
                if (heroSide == 0) updateHeroKillHeros(hero, 1);
            } else if (isCollisionHeroWithTower(hero, side, attack, dealt)) {
                if (heroSide == 0) {
                    addCount(m_nKillSoldierCount, dealt);
                    updateHeroKillSoldiers(hero, dealt);
                }
            } else {
                continue;
            }
            contact = true;
            break;
        }
        if (!contact) continue;
        int taken = 0;
        if (hero->isDead(attack, taken)) {
            onHeroDeath(heroSide);
            hero->setDead();
            m_vecDeadHero.push_back(hero);
        }
    }
    cleanDeadSoldier(dt);
    cleanDeadHero(dt);
    cleanDeadTower(dt);
}

// --- A soldier's tests ---------------------------------------------------------------------------------------

bool GameLayer::isCollisionSoldierWithSoldier(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    const engine::Rect body = soldier->getAttackRect();
    return soldierMeetsSoldier(probeOf(soldier, body), soldierGrid().rangeOf(body), side, attack, dealt);
}

bool GameLayer::isCollisionSoldierWithHero(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    return soldierMeetsHero(probeOf(soldier, soldier->getAttackRect()), side, attack, dealt);
}

bool GameLayer::isCollisionSoldierWithTower(Soldier* soldier, int side, int& attack, int& dealt) {
    if (!isTesting(soldier, m_isGameOver)) return false;
    const engine::Rect body = soldier->getAttackRect();
    if (side == soldier->getUserID() && soldier->getOpacity() != 255) revealSoldier(soldier, body);
    return soldierMeetsTower(probeOf(soldier, body), side, attack, dealt);
}

// Inlined into the soldier pass, which asks it for every soldier in every frame.
[[gnu::always_inline]] inline GameLayer::SoldierProbe GameLayer::probeOf(Soldier* soldier, const engine::Rect& body) {
    SoldierProbe probe;
    probe.soldier = soldier;
    probe.body = body;
    probe.side = soldier->getUserID();
    probe.source = soldier->getTowerID();
    probe.towers = nullptr;
    probe.metCount = -1;
    probe.heroesKnown = false;
    probe.heroes = 0;
    // Inside the soldier pass the grid is ready (a capture renews it at once) and made for every soldier's box;
    // outside it, both are checked.
    const bool inPass = m_isHeroBoxValid && m_pTowerGrid->isValid();
    const TowerGrid& grid = inPass ? *m_pTowerGrid : towerGrid();
    // The towers near the soldier; without cells (or for a soldier larger than the grid was made for) its tests
    // ask every tower of the side.
    if (grid.hasCells() &&
        (inPass || (body.size.width / 2 <= grid.getReach().x && body.size.height / 2 <= grid.getReach().y))) {
        probe.towers = &grid.near(engine::Vec2(body.getMidX(), body.getMidY()));
        probe.metCount = 0;
        for (int index : *probe.towers) {
            const TowerGrid::Box& entry = grid.boxes()[size_t(index)];
            if (entry.side == probe.side && entry.id == probe.source) continue; // its own tower
            if (!body.intersectsRect(entry.box)) continue;
            if (probe.metCount == SoldierProbe::kMostMet) {
                probe.metCount = -1;
                break;
            }
            probe.met[probe.metCount++] = index;
        }
    }
    if (m_isHeroBoxValid) {
        probe.heroesKnown = true;
        for (unsigned sides = m_nHeroSides & ~(1u << unsigned(probe.side)); sides; sides &= sides - 1) {
            const int side = __builtin_ctz(sides);
            if (body.intersectsRect(m_heroBox[side].box)) probe.heroes |= 1u << unsigned(side);
        }
    }
    return probe;
}

bool GameLayer::soldierMeetsSoldier(const SoldierProbe& probe, const SoldierGrid::Range& cells, int side, int& attack,
                                    int& dealt) {
    if (probe.side == side) return false;
    Soldier* other = soldierGrid().findFirst(side, probe.body, cells, isActiveSoldier);
    if (!other) return false;
    attack = other->soldierInfo().soldierAttack;
    if (other->isDead(probe.soldier->soldierInfo().soldierAttack, dealt)) killSoldierLater(other);
    return true;
}

GameLayer::HeroBox GameLayer::heroBoxOf(int side) const {
    HeroBox found;
    auto it = m_mapHero.find(side);
    if (it == m_mapHero.end() || !it->second || it->second->isPause()) return found;
    found.hero = it->second;
    // A hero using skill A fights with its whole reach.
    found.box =
        found.hero->getStatus() == HeroStatus::SkillA ? found.hero->getAttackRect() : found.hero->getInjuryRect();
    return found;
}

bool GameLayer::soldierMeetsHero(const SoldierProbe& probe, int side, int& attack, int& dealt) {
    if (probe.side == side) return false;
    if (probe.heroesKnown && !(isSide(side) && (probe.heroes & (1u << unsigned(side))))) return false;
    // Inside the soldier pass the heroes' boxes are taken once (nothing moves there); outside it, afresh.
    const HeroBox found = m_isHeroBoxValid && isSide(side) ? m_heroBox[side] : heroBoxOf(side);
    Hero* hero = found.hero;
    if (!hero || !hero->isActive() || !probe.body.intersectsRect(found.box)) return false;
    attack = heroDamage(hero);
    if (hero->isDead(probe.soldier->soldierInfo().soldierAttack, dealt)) {
        onHeroDeath(side);
        killHeroLater(hero);
    }
    if (side == 0) updateHeroKillSoldiers(hero, dealt);
    return true;
}

void GameLayer::revealSoldier(Soldier* soldier, const engine::Rect& body) {
    // Inside the soldier pass the tower grid holds every tower with its box (towers never move).
    if (m_isHeroBoxValid && m_pTowerGrid->isValid()) {
        const TowerGrid::Box* source = m_pTowerGrid->find(soldier->getUserID(), soldier->getTowerID());
        if (source && source->tower->isActive() && !source->tower->isPause() && !body.intersectsRect(source->box))
            soldier->setOpacity(255);
        return;
    }
    Tower* source = getTower(soldier->getUserID(), soldier->getTowerID());
    if (source && source->isActive() && !source->isPause() && !body.intersectsRect(source->getInjuryRect()))
        soldier->setOpacity(255);
}

bool GameLayer::soldierMeetsTower(const SoldierProbe& probe, int side, int& attack, int& dealt) {
    const TowerGrid& grid = *m_pTowerGrid;
    if (probe.metCount >= 0) {
        for (int k = 0; k < probe.metCount; ++k) {
            const TowerGrid::Box& entry = grid.boxes()[size_t(probe.met[k])];
            if (entry.side != side || !entry.tower->isActive() || entry.tower->isPause()) continue;
            return strikeTowerWithSoldier(probe.soldier, entry.tower, attack, dealt);
        }
        return false;
    }
    const bool ownSide = side == probe.side;
    for (int index : probe.towers ? *probe.towers : grid.bySide(side)) {
        const TowerGrid::Box& entry = grid.boxes()[size_t(index)];
        if (entry.side != side) continue;
        if (ownSide && entry.id == probe.source) continue; // its own tower
        if (!probe.body.intersectsRect(entry.box)) continue;
        if (!entry.tower->isActive() || entry.tower->isPause()) continue;
        return strikeTowerWithSoldier(probe.soldier, entry.tower, attack, dealt);
    }
    return false;
}

bool GameLayer::strikeTowerWithSoldier(Soldier* soldier, Tower* tower, int& attack, int& dealt) {
    const int taker = soldier->getUserID();
    if (taker == tower->getUserID()) {
        attack = 0;
    } else {
        const long long answer = (long long)tower->getCurrIdleSoldierCount() * tower->soldierInfo().soldierAttack;
        attack = static_cast<int>(std::clamp<long long>(answer, 0, INT_MAX));
    }
    const bool captured =
        tower->isAttackedBySoldier(taker, soldier->getTowerID(), soldier->soldierInfo().soldierAttack, dealt);
    if (captured) captureTower(tower, taker, true);
    return true;
}

bool GameLayer::resolveArrival(Soldier* soldier, int& attack) {
    const engine::Vec2 end = soldier->getMovePoint();
    for (int side : m_vecUserID) {
        auto towers = m_mapTower.find(side);
        if (towers == m_mapTower.end()) continue;
        for (const auto& [id, tower] : towers->second) {
            if (!tower || !tower->isActive() || tower->isPause()) continue;
            if (tower->getTowerConfigInfo().position != end) continue;
            if (side == soldier->getUserID() && id == soldier->getTowerID()) continue; // its own source
            int dealt = 0;
            return strikeTowerWithSoldier(soldier, tower, attack, dealt);
        }
    }
    return false;
}

// --- A hero's tests ------------------------------------------------------------------------------------------

bool GameLayer::isCollisionHeroWithSoldier(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto soldiers = m_mapSoldier.find(side);
    if (soldiers == m_mapSoldier.end() || soldiers->second.empty()) return false;
    Soldier* soldier = soldierGrid().findFirst(side, hero->getAttackRect(), isActiveUnpausedSoldier);
    if (!soldier) return false;
    attack = soldier->soldierInfo().soldierAttack;
    if (soldier->isDead(heroDamage(hero), dealt)) killSoldierLater(soldier);
    hero->setAttack(false); // one blow, one target
    return true;
}

bool GameLayer::isCollisionHeroWithHero(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto it = m_mapHero.find(side);
    if (it == m_mapHero.end()) return false;
    Hero* other = it->second;
    if (!other || !other->isActive() || other->isPause()) return false;
    if (!other->getInjuryRect().intersectsRect(hero->getAttackRect())) return false;
    attack = heroDamage(other);
    if (other->isDead(heroDamage(hero), dealt)) {
        onHeroDeath(side);
        killHeroLater(other);
    }
    hero->setAttack(false);
    return true;
}

bool GameLayer::isCollisionHeroWithTower(Hero* hero, int side, int& attack, int& dealt) {
    if (!isStriking(hero, side, m_isGameOver)) return false;
    auto towers = m_mapTower.find(side);
    if (towers == m_mapTower.end()) return false;
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [id, tower] : towers->second) {
        if (!tower || !tower->isActive() || tower->isPause() || !tower->getInjuryRect().intersectsRect(reach)) continue;
        attack = 0;
        hero->setAttack(false);
        if (tower->isAttackedByHero(hero->getUserID(), heroDamage(hero), dealt))
            captureTower(tower, hero->getUserID(), false); // the map of this side is not walked any further
        return true;
    }
    return false;
}

int GameLayer::heroDamage(const Hero* hero) {
    const CurrHeroInfo& info = hero->heroInfo();
    if (hero->getStatus() == HeroStatus::SkillA) return static_cast<int>(info.skills[0].skillValidValue);
    return info.attackValue;
}

// --- Deaths and the removal of the dead ----------------------------------------------------------------------

// The soldier's own actions run only while it lives: their closures may name it plainly.
void GameLayer::killSoldierLater(Soldier* soldier) {
    soldier->runAction(engine::Sequence::create(
        {engine::Wait::create(0.1f), engine::Invoke::create([soldier] { soldier->setDead(true); })}));
    m_vecDeadSoldier.push_back(soldier);
}

void GameLayer::retireSoldier(Soldier* soldier) {
    soldier->setActive(false);
    soldier->runAction(engine::Sequence::create(
        {engine::FadeOut::create(0.1f), engine::Invoke::create([soldier] { soldier->setDead(false); })}));
    m_vecDeadSoldier.push_back(soldier);
}

void GameLayer::killHeroLater(Hero* hero) {
    engine::WeakRef<Hero> weak(hero);
    hero->runAction(engine::Sequence::create({engine::Wait::create(0.1f), engine::Invoke::create([weak] {
                                                  if (Hero* h = weak.get()) h->setDead();
                                              })}));
    m_vecDeadHero.push_back(hero);
}

void GameLayer::onHeroDeath(int side) {
    if (side == 0) {
        m_isHeroMoveMode = false;
        setButtonState(m_pHeroIconButton, false, false, true, true);
    }
    if (isSide(side)) m_isHeroDead[side] = true;
}

void GameLayer::cleanDeadSoldier(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadSoldier.size(); ++i) {
        Soldier* soldier = m_vecDeadSoldier[i];
        if (soldier->isActive() || !soldier->isDeadRemove()) {
            m_vecDeadSoldier[kept++] = soldier;
            continue;
        }
        auto side = m_mapSoldier.find(soldier->getUserID());
        if (side != m_mapSoldier.end()) {
            auto entry = side->second.find(soldier->getID());
            if (entry != side->second.end() && entry->second == soldier) {
                side->second.erase(entry);
                forgetInRoster(soldier);
            }
        }
        // The frame's view of the soldiers forgets it (it is about to go) rather than being made again.
        m_pSoldierGrid->forget(soldier);
        soldier->removeFromParentAndCleanup(true);
    }
    m_vecDeadSoldier.resize(kept);
}

void GameLayer::forgetInRoster(const Soldier* soldier) {
    // The roster is in side, then id order, filed as the map files it.
    const std::pair<int, int> key(soldier->getUserID(), soldier->getID());
    const auto it = std::lower_bound(m_vecSoldierRoster.begin(), m_vecSoldierRoster.end(), key,
                                     [](const FieldSoldier& field, const std::pair<int, int>& k) {
                                         return std::make_pair(field.side, field.id) < k;
                                     });
    if (it != m_vecSoldierRoster.end() && it->soldier == soldier) m_vecSoldierRoster.erase(it);
}

void GameLayer::cleanDeadHero(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadHero.size(); ++i) {
        Hero* hero = m_vecDeadHero[i];
        if (hero->isActive() || !hero->isDeadRemove()) {
            m_vecDeadHero[kept++] = hero;
            continue;
        }
        // A hero revived before its dead one was removed holds the entry now: it stays.
        auto entry = m_mapHero.find(hero->getUserID());
        if (entry != m_mapHero.end() && entry->second == hero) m_mapHero.erase(entry);
        hero->removeFromParentAndCleanup(true);
    }
    m_vecDeadHero.resize(kept);
}

void GameLayer::cleanDeadTower(float) {
    size_t kept = 0;
    for (size_t i = 0; i < m_vecDeadTower.size(); ++i) {
        Tower* tower = m_vecDeadTower[i];
        const bool propActs = tower->isPropAttacked(0) || tower->isPropAttacked(1) || tower->isPropAttacked(2) ||
                              tower->isPropAttacked(3);
        if (tower->isActive() || !tower->isDeadRemove() || propActs) {
            m_vecDeadTower[kept++] = tower;
            continue;
        }
        // A tower taken back by its old side in the same pass holds the entry now: it stays.
        auto side = m_mapTower.find(tower->getUserID());
        if (side != m_mapTower.end()) {
            auto entry = side->second.find(tower->getID());
            if (entry != side->second.end() && entry->second == tower) side->second.erase(entry);
        }
        tower->removeFromParentAndCleanup(true);
        m_pTowerGrid->invalidate();
    }
    m_vecDeadTower.resize(kept);
}

void GameLayer::addCount(int& counter, int amount) { counter = TaskRules::addSaturated(counter, amount); }
