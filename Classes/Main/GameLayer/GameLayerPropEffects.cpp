// What a cast prop does to the towers: the target search in the hit area, the two stages of each prop's pictures
// and the changes they bring (soldiers burnt or struck, a tower frozen, towers sped up), the effect tables and
// their clean-up when a tower under a prop is captured.
//
// Every stage node is kept in m_mapPropEffectNode under its key, so it pauses with the battle and goes with a
// captured tower (whose later stages then never come); the lightning's flashes too, which hold the wait before
// their strike. A later stage finds its tower again by side and id and gets the position it plays at from its
// closure, since the caster's next cast of the same prop empties the position table.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/PropEffect.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/TalentLayer/TalentRules.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Layout.h"

namespace {

using Stage = PropEffect::Stage;

// These ids index the prop tables directly and select the case in endPropStage. The horn is the
// one prop that acts on the caster's own towers; the other three act on the towers of other sides.
constexpr int kFire = 0, kFreeze = 1, kLightning = 2, kHorn = 3;
constexpr float kStrikeInterval = 0.1f; // seconds between the lightning's strikes on one side's towers
constexpr float kHornFactor = 0.5f;     // the horn halves the recruit and dispatch intervals

} // namespace

// --- The tables -------------------------------------------------------------------------------------------

engine::Node* GameLayer::getPropEffectNode(int propID, int key) const {
    // propID indexes the table as it stands, so it must be 0 to 3. The inner levels are searched
    // with find, so asking about a tower no prop has touched adds no entry. Null means either that
    // no entry exists or that removePropEffectNode has emptied it.
    const auto& byCaster = m_mapPropEffectNode[propID];
    auto caster = byCaster.find(PropEffect::casterOf(key));
    if (caster == byCaster.end()) return nullptr;
    auto side = caster->second.find(PropEffect::sideOf(key));
    if (side == caster->second.end()) return nullptr;
    auto tower = side->second.find(PropEffect::towerOf(key));
    return tower == side->second.end() ? nullptr : tower->second;
}

// Takes the node off its parent and empties its slot. The [] lookups create a missing slot as
// null, so calling this for a key without a node does no harm. The slot itself stays in the table.
// Callers that still need the key read it from the node before coming here.
void GameLayer::removePropEffectNode(int propID, int key) {
    engine::Node*& node =
        m_mapPropEffectNode[propID][PropEffect::casterOf(key)][PropEffect::sideOf(key)][PropEffect::towerOf(key)];
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}

// Overwrites the slot without removing a node already in it, so the slot must be emptied first:
// bookPropAttackTower does that for a first stage, and each later stage removes its predecessor
// before it stores itself.
void GameLayer::storePropEffectNode(int propID, int key, engine::Node* node) {
    m_mapPropEffectNode[propID][PropEffect::casterOf(key)][PropEffect::sideOf(key)][PropEffect::towerOf(key)] = node;
}

// An id out of range gets the nearest prop's table: -1 reads the fire's, 7 the horn's. The
// reference is to the live table, which the caster's next cast of that prop changes.
const std::map<int, std::map<int, std::map<int, Tower*>>>& GameLayer::getPropEffectTowers(int propId) const {
    return m_mapPropEffectTower[std::clamp(propId, 0, 3)];
}

const std::map<int, std::map<int, std::map<int, engine::Vec2>>>& GameLayer::getPropEffectPoints(int propId) const {
    return m_mapPropEffectPoint[std::clamp(propId, 0, 3)];
}

// --- The cast -----------------------------------------------------------------------------------------------

bool GameLayer::findPropAttackTowers(int propID, int caster, const engine::Vec2& centre, float a, float b,
                                     std::vector<Tower*>& hits) {
    // Emptied before any check, so a false result leaves no towers in the list.
    hits.clear();
    if (caster < 0) return false;
    // The centre comes in window coordinates while the towers' positions are in the map layer's,
    // so it is converted once here for the comparison below.
    const engine::Vec2 mapCentre = m_pMapLayer->convertToNodeSpace(centre);
    // The caster's old entries go before the search, so a cast that finds no tower leaves both
    // tables without any. Entries of other casters stay.
    m_mapPropEffectTower[propID].erase(caster);
    m_mapPropEffectPoint[propID].erase(caster);
    const bool ownSide = propID == kHorn;
    // The mark tested is that of this prop alone: a frozen tower can still be set on fire, but not
    // frozen again until its thaw has ended. It does not depend on the caster, so a tower burning
    // from one side's fire is not free for another side's fire either.
    auto isFree = [&](Tower* tower) {
        if (!tower || !tower->isActive() || tower->isPropAttacked(propID)) return false;
        // The key packs the tower id into 8 bits: a tower outside 0 to 255 (which the maps never hold) would be
        // taken for another one, so no prop acts on it.
        if (PropEffect::packKey(caster, tower->getUserID(), tower->getID()) < 0) {
            engine::logWarning("battle map %d: tower %d of side %d lies outside the ids a prop can act on", m_nMapID,
                               tower->getID(), tower->getUserID());
            return false;
        }
        return true;
    };
    Tower* first = nullptr;
    for (const auto& [side, towers] : m_mapTower) {
        // Skips the sides the prop does not act on. For caster 0 the horn looks at side 0 alone,
        // and the other props look at every side but 0.
        if ((side == caster) != ownSide) continue;
        for (const auto& [id, tower] : towers) {
            if (!isFree(tower)) continue;
            const engine::Vec2 position = tower->getTowerConfigInfo().position;
            if (!isInGuideDestRect(position)) continue; // a game guide of the first maps picks the tower
            if (!isInPropAttackArea(position, mapCentre, a, b)) continue;
            // The first free tower inside the ellipse in table order is taken, even when another
            // one stands nearer to the centre.
            first = tower;
            break;
        }
        if (first) break;
    }
    // Without a tower the cast ends here, before anything is booked: the prop stays ready, its
    // count is unchanged and no cooldown starts.
    if (!first) return false;
    if (propID == kFire || propID == kFreeze) {
        hits.push_back(first);
    } else {
        // Lightning and horn need one tower in the area to choose the side, then act on all free
        // towers of that side wherever they stand. With five free towers on side 1 and one of them
        // in the ellipse, all five are hit. The guide's rectangle is not asked again here.
        for (const auto& [id, tower] : m_mapTower[first->getUserID()]) {
            if (isFree(tower)) hits.push_back(tower);
        }
    }
    for (Tower* tower : hits)
        m_mapPropEffectTower[propID][caster][tower->getUserID()][tower->getID()] = tower;
    return true;
}

// Prepares one hit tower for its first stage and returns the key that every stage node of this
// cast carries. It must run before the new node is stored, since it clears the slot of that key.
// The key is not negative here because the search has already dropped towers whose key would be.
int GameLayer::bookPropAttackTower(int propID, int caster, Tower* tower) {
    if (caster == 0) m_isPropReady[0][propID] = false;
    const int side = tower->getUserID(), id = tower->getID();
    m_mapPropEffectPoint[propID][caster][side][id] = tower->getTowerConfigInfo().position;
    const int key = PropEffect::packKey(caster, side, id);
    removePropEffectNode(propID, key);
    return key;
}

// Runs once for a whole cast, after the loop over the towers, so a lightning that hits five towers
// uses up one prop, not five. Only the player's stock is counted, while the cooldown is marked for
// sides 0 to 3.
void GameLayer::finishPropCast(int propID, int caster) {
    if (caster == 0) setCurrPropCount(propID);
    if (caster >= 0 && caster < 4) m_isPropCoolDown[caster][propID] = true;
}

// The common end of all four props, called by the explosion, the thaw, the strike and the horn. It
// removes the picture and lifts the prop's mark, which makes the tower free for the same prop
// again.
void GameLayer::endPropStage(int propID, engine::Node* node) {
    // The key is read first because the node is taken out of the scene just below, and side and
    // tower id are known only from it.
    const int key = node->getUserData();
    const int caster = PropEffect::casterOf(key), side = PropEffect::sideOf(key), id = PropEffect::towerOf(key);
    removePropEffectNode(propID, key);
    switch (propID) {
    case kFire:
        setCurrTowerAttackedByProp1(side, id, false);
        break;
    case kFreeze:
        setCurrTowerAttackedByProp2(side, id, false);
        break;
    case kLightning:
        setCurrTowerAttackedByProp3(side, id, false);
        break;
    default:
        setCurrTowerAttackedByProp4(side, id, false);
        break;
    }
    // The tower must not keep a pointer to the node that has just been removed.
    setCurrTowerPropAction(propID, caster, side, id, nullptr);
}

// --- Fire -----------------------------------------------------------------------------------------------------

bool GameLayer::showPropAttackEffect1(int caster, const engine::Vec2& centre, float a, float b) {
    std::vector<Tower*> hits;
    if (!findPropAttackTowers(kFire, caster, centre, a, b, hits)) return false;
    for (Tower* tower : hits) {
        const int key = bookPropAttackTower(kFire, caster, tower);
        const engine::Vec2 position = tower->getTowerConfigInfo().position;
        GameSoundManager::playEffect(PropEffect::infoOf(Stage::FIRE_FLY).sound);
        engine::Node* flight =
            PropEffect::create(Stage::FIRE_FLY, m_pMapLayer.get(), position, key,
                               [this, position](engine::Node* node) { showFireExplosion(node, position); });
        // Marked when the flight starts rather than at the explosion, so a second fire cannot pick
        // the tower while the first is still on its way.
        tower->setPropAttacked(kFire, true);
        tower->setPropAction(kFire, caster, flight);
        storePropEffectNode(kFire, key, flight);
    }
    finishPropCast(kFire, caster);
    return true;
}

// Second stage of the fire, started by the flight's callback. The soldiers burn as the explosion
// begins, and the mark stays until the explosion has ended.
void GameLayer::showFireExplosion(engine::Node* flight, const engine::Vec2& position) {
    const int key = flight->getUserData();
    const int caster = PropEffect::casterOf(key), side = PropEffect::sideOf(key), id = PropEffect::towerOf(key);
    removePropEffectNode(kFire, key);
    // The cast to int drops a fraction, so a value of 12.7 burns 12 soldiers before the bonus. The
    // learned talent adds to the player's fire only.
    int kills = static_cast<int>(GameDataBaseManager::getInstance()->getPropBaseInfo(kFire).validValue);
    if (caster == 0) kills = TaskRules::addSaturated(kills, TalentRules::getLearnedValue(TalentId::FireValidValue));
    engine::Node* explosion = PropEffect::create(Stage::FIRE_EXPLOSION, m_pMapLayer.get(), position, key,
                                                 [this](engine::Node* node) { endPropStage(kFire, node); });
    setCurrTowerIdleSoldier(side, id, kills);
    // The tower still points to the flight removed above, so it is given the explosion in its
    // place.
    setCurrTowerPropAction(kFire, caster, side, id, explosion);
    storePropEffectNode(kFire, key, explosion);
}

// --- Freeze ---------------------------------------------------------------------------------------------------

bool GameLayer::showPropAttackEffect2(int caster, const engine::Vec2& centre, float a, float b) {
    std::vector<Tower*> hits;
    if (!findPropAttackTowers(kFreeze, caster, centre, a, b, hits)) return false;
    // Worked out once per cast. The talent changes the duration for the player only; other casters
    // keep the table's value.
    float duration = GameDataBaseManager::getInstance()->getPropBaseInfo(kFreeze).validTime;
    if (caster == 0) duration = TalentRules::getFreezeValidTime(duration);
    for (Tower* tower : hits) {
        const int key = bookPropAttackTower(kFreeze, caster, tower);
        const engine::Vec2 position = tower->getTowerConfigInfo().position;
        GameSoundManager::playEffect(PropEffect::infoOf(Stage::ICE).sound);
        engine::Node* ice = PropEffect::create(Stage::ICE, m_pMapLayer.get(), position, key);
        // The ice gets no callback of its own in create: this timer on the node ends the stage and
        // starts the thaw.
        PropEffect::after(ice, duration, [this, position](engine::Node* node) { showFreezeThaw(node, position); });
        tower->setRecruitSoldierEnabled(false);
        tower->setDispatchSoldierEnabled(false);
        tower->setPropAttacked(kFreeze, true);
        tower->setPropAction(kFreeze, caster, ice);
        storePropEffectNode(kFreeze, key, ice);
    }
    finishPropCast(kFreeze, caster);
    return true;
}

// Changes only the picture. Recruiting and dispatching stay off while the thaw plays and come back
// in endPropStage, so the tower is held for the ice's duration plus the length of the thaw.
void GameLayer::showFreezeThaw(engine::Node* ice, const engine::Vec2& position) {
    const int key = ice->getUserData();
    const int caster = PropEffect::casterOf(key), side = PropEffect::sideOf(key), id = PropEffect::towerOf(key);
    removePropEffectNode(kFreeze, key);
    GameSoundManager::playEffect(PropEffect::infoOf(Stage::ICE_THAW).sound);
    engine::Node* thaw = PropEffect::create(Stage::ICE_THAW, m_pMapLayer.get(), position, key,
                                            [this](engine::Node* node) { endPropStage(kFreeze, node); });
    setCurrTowerPropAction(kFreeze, caster, side, id, thaw);
    storePropEffectNode(kFreeze, key, thaw);
}

// --- Lightning ------------------------------------------------------------------------------------------------

bool GameLayer::showPropAttackEffect3(int caster, const engine::Vec2& centre, float a, float b) {
    std::vector<Tower*> hits;
    if (!findPropAttackTowers(kLightning, caster, centre, a, b, hits)) return false;
    const engine::Size window = engine::Director::getInstance().getWinSize();
    // "PropLayer" covers the window; a layer made without its layout shows the flashes on itself.
    engine::Node* sky = m_pPropLayer ? static_cast<engine::Node*>(m_pPropLayer) : this;
    // All flashes start together, and each holds its own wait. Three towers are struck after 0,
    // 0.1 and 0.2 seconds, in the order of the hit list.
    float delay = 0.0f;
    for (Tower* tower : hits) {
        const int key = bookPropAttackTower(kLightning, caster, tower);
        const engine::Vec2 position = tower->getTowerConfigInfo().position;
        GameSoundManager::playEffect(PropEffect::infoOf(Stage::LIGHTNING_FLASH).sound);
        // The flash stands in the middle of the window, not at its tower, so the strike cannot
        // take its place from this node and gets the tower's position from the closure below.
        engine::Node* flash = PropEffect::create(Stage::LIGHTNING_FLASH, sky,
                                                 engine::Vec2(window.width / 2.0f, window.height / 2.0f), key);
        PropEffect::after(flash, delay, [this, position](engine::Node* node) { showLightningStrike(node, position); });
        tower->setPropAttacked(kLightning, true);
        tower->setPropAction(kLightning, caster, flash);
        // Kept in the table like every first stage: the flash (and the wait for its strike) pauses with the
        // battle and goes with a tower captured before its strike, which then never comes.
        storePropEffectNode(kLightning, key, flash);
        delay += kStrikeInterval;
    }
    finishPropCast(kLightning, caster);
    return true;
}

// Second stage of the lightning, run once for each tower when its wait is over. Every tower hit
// can lose the full number of soldiers; the number is not shared out among them.
void GameLayer::showLightningStrike(engine::Node* flash, const engine::Vec2& position) {
    const int key = flash->getUserData();
    const int caster = PropEffect::casterOf(key), side = PropEffect::sideOf(key), id = PropEffect::towerOf(key);
    removePropEffectNode(kLightning, key);
    int kills = static_cast<int>(GameDataBaseManager::getInstance()->getPropBaseInfo(kLightning).validValue);
    if (caster == 0) kills = TaskRules::addSaturated(kills, TalentRules::getLearnedValue(TalentId::ThunderValidValue));
    GameSoundManager::playEffect(PropEffect::infoOf(Stage::LIGHTNING_STRIKE).sound);
    engine::Node* strike = PropEffect::create(Stage::LIGHTNING_STRIKE, m_pMapLayer.get(), position, key,
                                              [this](engine::Node* node) { endPropStage(kLightning, node); });
    setCurrTowerIdleSoldier(side, id, kills);
    setCurrTowerPropAction(kLightning, caster, side, id, strike);
    storePropEffectNode(kLightning, key, strike);
}

// --- Horn -----------------------------------------------------------------------------------------------------

bool GameLayer::showPropAttackEffect4(int caster, const engine::Vec2& centre, float a, float b) {
    std::vector<Tower*> hits;
    if (!findPropAttackTowers(kHorn, caster, centre, a, b, hits)) return false;
    float duration = GameDataBaseManager::getInstance()->getPropBaseInfo(kHorn).validTime;
    if (caster == 0) duration = TalentRules::getClarionValidTime(duration);
    for (Tower* tower : hits) {
        const int key = bookPropAttackTower(kHorn, caster, tower);
        GameSoundManager::playEffect(PropEffect::infoOf(Stage::HORN).sound);
        engine::Node* horn =
            PropEffect::create(Stage::HORN, m_pMapLayer.get(), tower->getTowerConfigInfo().position, key);
        // The horn has a single stage, so its timer leads straight to endPropStage, which also
        // sets the tower's pace back to normal.
        PropEffect::after(horn, duration, [this](engine::Node* node) { endPropStage(kHorn, node); });
        tower->setGameMode(kHornFactor);
        tower->setPropAttacked(kHorn, true);
        tower->setPropAction(kHorn, caster, horn);
        storePropEffectNode(kHorn, key, horn);
    }
    finishPropCast(kHorn, caster);
    return true;
}

// --- The towers' state ----------------------------------------------------------------------------------------

void GameLayer::setCurrTowerIdleSoldier(int side, int towerId, int count) {
    // A stage can come after the tower has left this side; the lookup then finds nothing and no
    // soldiers are taken.
    Tower* tower = getTower(side, towerId);
    if (!tower) return;
    const int idle = tower->getCurrIdleSoldierCount();
    // A prop value below 0 (a damaged row) kills nobody rather than adding soldiers.
    int killed = 0;
    // A tower cannot lose more than it holds: with a count of 20, a tower of 30 loses 20 and keeps
    // 10, while a tower of 12 loses 12 and is left with 0. An idle count below 0 gives no kills
    // and is raised to 0 on the next line.
    if (count > 0) killed = idle >= count ? count : std::max(idle, 0);
    tower->setCurrIdleSoldierCount(std::max(idle - killed, 0));
    // Passes on the loss that really happened, -12 in the second example and not -20, so that it
    // matches what the tower lost.
    setCurrIdleSoldierCount(side, towerId, -killed);
}

void GameLayer::setCurrTowerAttackedByProp1(int side, int towerId, bool isAttacked) {
    if (Tower* tower = getTower(side, towerId)) tower->setPropAttacked(kFire, isAttacked);
}

void GameLayer::setCurrTowerAttackedByProp2(int side, int towerId, bool isAttacked) {
    Tower* tower = getTower(side, towerId);
    if (!tower) return;
    // Both switches follow the mark in reverse: lifting the freeze turns recruiting and
    // dispatching on again together.
    tower->setRecruitSoldierEnabled(!isAttacked);
    tower->setDispatchSoldierEnabled(!isAttacked);
    tower->setPropAttacked(kFreeze, isAttacked);
}

void GameLayer::setCurrTowerAttackedByProp3(int side, int towerId, bool isAttacked) {
    if (Tower* tower = getTower(side, towerId)) tower->setPropAttacked(kLightning, isAttacked);
}

void GameLayer::setCurrTowerAttackedByProp4(int side, int towerId, bool isAttacked) {
    Tower* tower = getTower(side, towerId);
    if (!tower) return;
    // A factor of 1 ends the speed-up that the cast set with kHornFactor.
    tower->setGameMode(1.0f);
    tower->setPropAttacked(kHorn, isAttacked);
}

// Records which node now shows the prop on the tower, kept by prop and caster; null means that
// none does. A tower no longer found under this side and id is left alone.
void GameLayer::setCurrTowerPropAction(int propID, int caster, int side, int towerId, engine::Node* node) {
    if (Tower* tower = getTower(side, towerId)) tower->setPropAction(propID, caster, node);
}
