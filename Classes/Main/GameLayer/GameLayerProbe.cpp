/*
 * Starts a battle by map id, writes the state of the running one as JSON text, and lets an
 * automatic player take part in it. Starting runs through a chain of checks and loading steps,
 * each of which can stop it with an error text, before the new scene replaces the running one. The
 * description and the autoplay both find the battle by searching the running scene's direct
 * children, so they have nothing to work on while another screen is shown. The description only
 * reads the layer; the autoplay keeps one player per battle layer and makes a new one when the
 * layer changes.
 */
#include "Main/GameLayer/GameLayerProbe.h"

#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/InitLayer/InitLayer.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"

#include <set>

namespace {

// Two decimals at most, without trailing zeros: 3.50 gives "3.5", and 100.00 gives "100", because
// the loop stops at the point and cannot eat the whole number's zeros. A tiny negative such as
// -0.001 prints as "-0.00", shrinks to "-0" and is written as "0".
std::string number(float value) {
    std::string text = engine::formatString("%.2f", double(value));
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string point(const engine::Vec2& p) { return "[" + number(p.x) + ", " + number(p.y) + "]"; }

const char* boolean(bool value) { return value ? "true" : "false"; }

} // namespace

// On false, `error` holds the reason; on true it is left untouched. The failures before
// setCurrMapID leave the stored map as it was, and every failure leaves the running scene in
// place.
bool GameLayerProbe::startBattle(int mapID, std::string& error) {
    const std::string file = GameLayer::getTiledMapFileName(mapID);
    if (!engine::FileSystem::getInstance().isFileExist(file)) {
        error = "there is no map file " + file;
        return false;
    }
    // Skipped once the data is loaded, so only the first battle of a run may have to pay for it.
    if (!HostCallbacks::isGameDataLoaded()) {
        // The start-up screen's own loading step: the game data, then the sounds.
        InitLayer* loader = InitLayer::create();
        if (!loader) {
            error = "the start-up screen cannot be made to load the game data";
            return false;
        }
        loader->loadDataBase();
        if (loader->isLoadFailed()) {
            error = "the game data cannot be loaded: " + GameDataBaseManager::getInstance()->getLoadError();
            return false;
        }
        loader->loadSound();
    }
    // Asked before the scene is made: a map without towers or a main city would give a battle with
    // no outcome to wait for.
    const std::string endless = GameLayer::whyBattleCannotEnd(mapID);
    if (!endless.empty()) {
        error = endless + ", so its battle could never end";
        return false;
    }
    // createScene takes no map id, so the id has to be stored first.
    GameDataBaseManager::getInstance()->setCurrMapID(mapID);
    engine::Scene* battle = GameLayer::createScene();
    // A scene without children counts as a failure too, as runningBattle could find no battle
    // layer in it.
    if (!battle || battle->getChildrenCount() == 0) {
        error = "the battle of map " + std::to_string(mapID) + " cannot be made (see the warnings above)";
        return false;
    }
    engine::Director::getInstance().replaceScene(battle);
    return true;
}

// Returns the first direct child that is a GameLayer, or null with no scene or on another screen.
// The caller does not own it and should ask again rather than keep it across scenes.
GameLayer* GameLayerProbe::runningBattle() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// Empty text, not an empty object, when no battle is running.
std::string GameLayerProbe::describeRunning() {
    GameLayer* layer = runningBattle();
    return layer ? describe(*layer) : std::string();
}

std::string GameLayerProbe::describe(const GameLayer& layer) {
    std::string out = "{\n    \"map\": " + std::to_string(layer.getMapID()) +
                      ", \"clock\": " + number(layer.getGameTime()) + ", \"over\": " + boolean(layer.isGameOver()) +
                      ", \"winner\": " + std::to_string(layer.getWinUserID()) +
                      ", \"paused\": " + boolean(layer.isPause()) +
                      ", \"guideRunning\": " + boolean(layer.isGuideRunning()) + ",\n    \"towers\": [";
    // `first` picks the separator and is cleared only after an entry is written, so a skipped null
    // tower leaves no stray comma.
    bool first = true;
    for (const auto& [side, towers] : layer.getTowers()) {
        for (const auto& [id, tower] : towers) {
            if (!tower) continue;
            auto move = layer.getMoveSoldierCounts().find(side);
            int onTheWay = 0;
            // The count is checked first because at() throws on a missing key; a tower without an
            // entry reports 0.
            if (move != layer.getMoveSoldierCounts().end() && move->second.count(id)) onTheWay = move->second.at(id);
            // "sendsTo" is -1 while the tower is not dispatching.
            out += std::string(first ? "\n" : ",\n") + "      {\"id\": " + std::to_string(id) +
                   ", \"side\": " + std::to_string(side) +
                   ", \"idle\": " + std::to_string(tower->getCurrIdleSoldierCount()) +
                   ", \"onTheWay\": " + std::to_string(onTheWay) +
                   ", \"level\": " + std::to_string(tower->getCurrTowerInfo().towerLevel) +
                   ", \"safeLevel\": " + std::to_string(tower->getSafeLevel()) +
                   ", \"active\": " + boolean(tower->isActive()) + ", \"sendsTo\": " +
                   std::to_string(tower->isDispatchSoldier() ? tower->getCurrDispatchInfo().toTowerId : -1) +
                   ", \"position\": " + point(tower->getTowerConfigInfo().position) + "}";
            first = false;
        }
    }
    out += "\n    ],\n    \"sides\": [";
    // The sides present on the map, and any other that keeps counts (a side that lost its last tower).
    std::set<int> sides(layer.getUserIDs().begin(), layer.getUserIDs().end());
    // The set drops repeats and sorts: sides {1, 0} on the map and counts for 0 and 2 are written
    // as 0, 1, 2.
    for (const auto& [side, counts] : layer.getMoveSoldierCounts())
        sides.insert(side);
    first = true;
    for (int side : sides) {
        // "onTheWay" sums the layer's counts per tower, while "walking" and "soldiers" are counted
        // from the soldier objects themselves, so the two sources can be compared. A side missing
        // from either gives zeros there.
        int moving = 0, walking = 0, soldiers = 0;
        auto counts = layer.getMoveSoldierCounts().find(side);
        if (counts != layer.getMoveSoldierCounts().end()) {
            for (const auto& [id, count] : counts->second)
                moving += count;
        }
        auto onField = layer.getSoldiers().find(side);
        if (onField != layer.getSoldiers().end()) {
            for (const auto& [id, soldier] : onField->second) {
                if (!soldier) continue;
                ++soldiers;
                walking += soldier->isOnTheWay();
            }
        }
        out += std::string(first ? "\n" : ",\n") + "      {\"side\": " + std::to_string(side) +
               ", \"inPlay\": " + std::to_string(layer.getCurrTotalSoldierCount(side)) +
               ", \"limit\": " + std::to_string(layer.getCurrTotalSoldierCountLimit(side)) +
               ", \"onTheWay\": " + std::to_string(moving) + ", \"walking\": " + std::to_string(walking) +
               ", \"soldiers\": " + std::to_string(soldiers) + "}";
        first = false;
    }
    out += "\n    ],\n    \"soldiers\": [";
    first = true;
    for (const auto& [side, soldiers] : layer.getSoldiers()) {
        for (const auto& [id, soldier] : soldiers) {
            if (!soldier) continue;
            out += std::string(first ? "\n" : ",\n") + "      {\"id\": " + std::to_string(id) +
                   ", \"side\": " + std::to_string(side) + ", \"from\": " + std::to_string(soldier->getTowerID()) +
                   ", \"walking\": " + boolean(soldier->isOnTheWay()) +
                   ", \"position\": " + point(soldier->getPosition()) +
                   ", \"target\": " + point(soldier->getMovePoint()) + "}";
            first = false;
        }
    }
    out += "\n    ],\n    \"heroes\": [";
    first = true;
    for (const auto& [side, hero] : layer.getHeroes()) {
        if (!hero) continue;
        out += std::string(first ? "\n" : ",\n") + "      {\"side\": " + std::to_string(side) +
               ", \"kind\": " + std::to_string(hero->getID()) +
               ", \"status\": " + std::to_string(int(hero->getStatus())) +
               ", \"blood\": " + std::to_string(hero->getCurrBlood()) +
               ", \"initBlood\": " + std::to_string(hero->getInitBlood()) +
               ", \"position\": " + point(hero->getPosition()) + "}";
        first = false;
    }
    out += "\n    ],\n    \"props\": [";
    // The player's props: the stored stock and the cooldown.
    const PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
    // At most four rows, whatever the count says. No row is skipped here, so the row number itself
    // can decide the comma.
    for (int row = 0; row < props.count && row < 4; ++row) {
        const int id = props.items[row].propID;
        out += std::string(row ? ",\n" : "\n") + "      {\"id\": " + std::to_string(id) +
               ", \"count\": " + std::to_string(props.items[row].currCount) +
               ", \"ready\": " + boolean(layer.isPropReady(0, id)) +
               ", \"coolDown\": " + boolean(layer.isPropCoolDown(0, id)) +
               ", \"left\": " + number(layer.getPropCurrWaitTime(0, id)) + "}";
    }
    return out + "\n    ]\n  }";
}

// Switching off drops the player and the layer at once; switching on only sets the flag, and the
// next beforeFrame makes the player.
void BattleAutoplay::setOn(bool on) {
    m_on = on;
    if (!on) {
        m_player.reset();
        m_layer = nullptr;
    }
}

void BattleAutoplay::beforeFrame() {
    if (!m_on) return;
    GameLayer* layer = GameLayerProbe::runningBattle();
    if (!layer) {
        m_player.reset();
        m_layer = nullptr;
        return;
    }
    // A new battle, a replay of the same map included, has another layer and needs a fresh player;
    // while the layer stays the same, the player and what it has gathered are kept.
    if (m_layer.get() != layer || !m_player) {
        m_layer = layer;
        m_player = std::make_unique<BattleAutoPlayer>(layer);
    }
    // During a pause or the guide the player is kept but not advanced, so it goes on from the same
    // state afterwards.
    if (layer->isPause() || layer->isGuideRunning()) return;
    m_player->update();
}
