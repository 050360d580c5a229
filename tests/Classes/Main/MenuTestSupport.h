#pragma once

// The menu screens on the real resources, the shipped game data in a fresh data directory, a recording audio
// engine and the Java host that records every host call; stepped frame by frame without a display.
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Data/GameDataBaseManager.h"
#include "Main/InitLayer/InitLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Application.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <string>
#include <vector>

namespace menu_test {

// The application object whose language the game asks for.
class TestApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

class MenuTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
        audio = engine::RecordingAudioEngine::install();
        OSTROVEL_START_HOST();
        ASSERT_TRUE(HostCallbacks::registerNatives());
        // The start-up load, as the start-up scene does it (after the test's own changes to the player's file),
        // and the sound table.
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        if (!extraSql().empty()) {
            SQLite::Database(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db",
                             SQLite::OPEN_READWRITE)
                .exec(extraSql());
        }
        data->loadAllTables();
        ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
        HostCallbacks::onGameDataLoaded();
        if (InitLayer* init = InitLayer::create()) init->loadSound();
        LoadingLayer::resetTipCounter();
        testing_support::takeHostCalls();
        audio->calls.clear();
    }

    // SQL run on the player's new database file before the game data are loaded.
    virtual std::string extraSql() const { return ""; }

    static GameDataBaseManager* data() { return GameDataBaseManager::getInstance(); }
    static GameDataManager* settings() { return GameDataManager::getInstance(); }
    static std::string text(const std::string& key) { return GameConfigManager::getInstance()->getStr(key); }
    // One value of the player's database file, read with a connection of its own.
    static int queryInt(const std::string& sql) {
        return SQLite::Database(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db")
            .execAndGet(sql)
            .getInt();
    }

    // Runs `scene` (replacing what runs) and steps one frame, so it has entered.
    static engine::Scene* show(engine::Scene* scene) {
        director().runWithScene(scene);
        step();
        return director().getRunningScene();
    }
    static int sceneTag() {
        engine::Scene* scene = director().getRunningScene();
        return scene ? scene->getTag() : -100;
    }
    // The screen layer of the running scene (its first child) as T.
    template <class T> static T* screen() {
        engine::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }

    // The shown nodes named `name` in the running scene, in drawing order.
    static std::vector<engine::Node*> shown(const std::string& name) {
        std::vector<engine::Node*> out;
        if (engine::Scene* scene = director().getRunningScene()) collect(scene, name, out);
        return out;
    }
    template <class T = engine::Node> static T* node(const std::string& name, size_t n = 1) {
        std::vector<engine::Node*> all;
        if (engine::Scene* scene = director().getRunningScene()) collectAll(scene, name, all);
        return all.size() >= n ? dynamic_cast<T*>(all[n - 1]) : nullptr;
    }
    // The centre of a node's content in window coordinates.
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A tap on the n-th shown node of the name; fails the test when there is none.
    static void tapNode(const std::string& name, size_t n = 1) {
        std::vector<engine::Node*> all = shown(name);
        ASSERT_GE(all.size(), n) << "no shown node " << name;
        tap(centreOf(all[n - 1]));
    }

    // Host calls since the last take, each "method arg,arg" (the signature left out).
    static std::vector<std::string> hostCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : testing_support::takeHostCalls()) {
            size_t open = call.find('(');
            size_t space = call.find(' ');
            calls.push_back(open == std::string::npos || space == std::string::npos || space < open
                                ? call.substr(0, open)
                                : call.substr(0, open) + call.substr(space));
        }
        return calls;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The sound effects played since the last clear, as file names.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const std::string& call : audio->calls) {
            if (call.rfind("playEffect ", 0) == 0) out.push_back(call.substr(11, call.find(' ', 11) - 11));
        }
        return out;
    }

    engine::RecordingAudioEngine* audio = nullptr;

private:
    static void collect(engine::Node* node, const std::string& name, std::vector<engine::Node*>& out) {
        if (!node->isVisible()) return;
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            collect(children[i], name, out);
        if (node->getName() == name) out.push_back(node);
        for (; i < children.size(); ++i)
            collect(children[i], name, out);
    }
    static void collectAll(engine::Node* node, const std::string& name, std::vector<engine::Node*>& out) {
        if (node->getName() == name) out.push_back(node);
        for (engine::Node* child : node->getChildren())
            collectAll(child, name, out);
    }
};

} // namespace menu_test
