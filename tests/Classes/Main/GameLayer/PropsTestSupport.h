#pragma once

// A battle for the props' tests: the fixture battle with the prop sounds registered, no enemy schedule unless a
// test gives one, and helpers to set and read the stock in the player's database file, find the HUD's prop
// icons and carry a prop from its icon with real touches.
#include "Battle/PropAttackRange.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "support/BattleTest.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testing_support {

class PropsTest : public BattleTest {
protected:
    static constexpr int kMap = kFixtureMap;

    void SetUp() override {
        BattleTest::SetUp();
        if (HasFatalFailure()) return;
        // The computer side casts nothing unless a test gives it a schedule.
        sql("UPDATE Map SET propTime = '0', propMinRate = '1', propMaxRate = '100' WHERE mapID = " +
            std::to_string(kMap) + ";");
    }

    // Statements on the player's database file; the game data are read again from it.
    void sql(const std::string& statements) {
        reloadIfChanged();
        {
            SQLite::Database db(database(), SQLite::OPEN_READWRITE);
            db.exec(statements);
        }
        GameDataBaseManager::releaseInstance();
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        data->loadAllTables();
        ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
    }
    void setStock(int propID, int count) {
        sql("UPDATE Prop SET currCount = " + std::to_string(count) + " WHERE propID = " + std::to_string(propID) + ";");
    }
    void setStocks(int fire, int freeze, int lightning, int horn) {
        const int counts[] = {fire, freeze, lightning, horn};
        std::string statements;
        for (int id = 0; id < 4; ++id)
            statements += "UPDATE Prop SET currCount = " + std::to_string(counts[id]) +
                          " WHERE propID = " + std::to_string(id) + ";";
        sql(statements);
    }
    // The enemy's schedule of the fixture map: battle seconds and the roll windows by prop id ("1,61", "60,100").
    void setSchedule(const std::string& times, const std::string& mins, const std::string& maxs) {
        sql("UPDATE Map SET propTime = '" + times + "', propMinRate = '" + mins + "', propMaxRate = '" + maxs +
            "' WHERE mapID = " + std::to_string(kMap) + ";");
    }
    // What the file holds, read past the game's own tables.
    int storedStock(int propID) const {
        SQLite::Database db(database());
        return db.execAndGet("SELECT currCount FROM Prop WHERE propID = " + std::to_string(propID)).getInt();
    }
    int storedPropTask() const {
        SQLite::Database db(database());
        return db.execAndGet("SELECT currCount FROM TaskList5 WHERE taskID = 0").getInt();
    }
    static std::string database() { return engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db"; }

    template <class T = engine::Node> T* hud(const std::string& name) const {
        return dynamic_cast<T*>(seekNodeByName(battle(), name));
    }
    engine::Sprite* icon(int propID) const { return hud<engine::Sprite>("PropIcon_" + std::to_string(propID)); }
    // The window point at the middle of a prop's HUD icon.
    engine::Vec2 iconAt(int propID) const {
        engine::Sprite* sprite = icon(propID);
        return sprite->getParent()->convertToWorldSpace(sprite->getPosition());
    }
    // A map point (a tower's position) as a window point.
    engine::Vec2 windowOf(const engine::Vec2& mapPoint) const {
        return battle()->getMapLayer()->convertToWorldSpace(mapPoint);
    }
    engine::Vec2 towerAt(int side, int id) const { return tower(side, id)->getTowerConfigInfo().position; }

    // One touch event, delivered in a frame that is stepped.
    void touch(engine::TouchPhase phase, const engine::Vec2& at) {
        director().getEventDispatcher().queueTouch(phase, at);
        step();
    }
    // A prop carried from its icon to a window point with real touches (down, one move, up): three frames.
    void carry(int propID, const engine::Vec2& to) {
        touch(engine::TouchPhase::BEGAN, iconAt(propID));
        touch(engine::TouchPhase::MOVED, to);
        touch(engine::TouchPhase::ENDED, to);
    }
    // Steps until `done` answers true, at most `limit` frames; answers the frames stepped (limit + 1 when it
    // never did).
    static int stepsUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (done()) return frames;
        }
        return limit + 1;
    }
    // The effect nodes of a stage on a parent (by the tree's root name, "effect_prop_fire_fly" and so on).
    static std::vector<engine::Node*> effects(engine::Node* parent, const std::string& name) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : parent->getChildren())
            if (child->getName() == name) found.push_back(child);
        return found;
    }
};

} // namespace testing_support
