#pragma once

// The game's screens drawn offscreen, in English and in Chinese, on the real resources and the shipped game data
// in a fresh data directory; each one shown is looked at by the layout check, and saved as a PNG when
// OSTROVEL_LAYOUT_SHOTS names a folder (tools/layouts/shoot_layout.sh fills docs/screenshots/layout so).
#include "layout/LayoutCheck.h"

#include "Data/GameDataBaseManager.h"
#include "Main/InitLayer/InitLayer.h"
#include "Main/ScreenHeader/ScreenHeader.h"
#include "Main/ScreenHeader/TipToast.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/OffscreenBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace layout_test {

class LayoutApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

// A screen test in the language of its parameter ("en" or "zh").
class ScreenLayoutTest : public testing_support::GameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        m_application.setCurrentLanguage(chinese() ? engine::Language::CHINESE : engine::Language::ENGLISH);
        GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
        audio = engine::RecordingAudioEngine::install();
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        data->loadAllTables();
        ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
        if (InitLayer* init = InitLayer::create()) init->loadSound();
        std::string error;
        m_backend = engine::OffscreenBackend::create(engine::Size(1280, 720), error);
        ASSERT_TRUE(m_backend) << error;
        director().setBackend(m_backend.get());
    }
    void TearDown() override {
        director().reset();
        director().setBackend(nullptr);
        m_backend.reset();
        GameTest::TearDown();
    }

    bool chinese() const { return std::string(GetParam()) == "zh"; }
    static GameDataBaseManager* data() { return GameDataBaseManager::getInstance(); }
    static GameDataManager* settings() { return GameDataManager::getInstance(); }

    // Runs the scene and steps `frames` frames.
    static engine::Scene* show(engine::Scene* scene, int frames = 30) {
        director().runWithScene(scene);
        step(frames);
        return director().getRunningScene();
    }
    // The screen layer of the running scene (its first child) as T.
    template <class T> static T* screen() {
        engine::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }
    // The first shown node of the name in drawing order, or null.
    template <class T = engine::Node> static T* shown(const std::string& name) {
        engine::Scene* scene = director().getRunningScene();
        return scene ? dynamic_cast<T*>(firstShown(scene, name)) : nullptr;
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A tap on the first shown node of the name; fails the test when there is none.
    static void tapNode(const std::string& name) {
        engine::Node* node = shown(name);
        ASSERT_TRUE(node) << "no shown node " << name;
        tap(centreOf(node));
    }
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int moves = 20) {
        engine::EventDispatcher& input = director().getEventDispatcher();
        input.queueTouch(engine::TouchPhase::BEGAN, from);
        step();
        for (int k = 1; k <= moves; ++k) {
            input.queueTouch(engine::TouchPhase::MOVED, from + (to - from) * (float(k) / float(moves)));
            step();
        }
        input.queueTouch(engine::TouchPhase::ENDED, to);
        step();
    }

    // Looks at what the running scene shows now: every fault of its texts fails the test, named with the screen
    // and the language (the toasts' own texts included). Saves the frame as <screen>_<language>.png when shots are
    // asked for (and `keep`).
    void check(const std::string& name, bool keep = true) {
        engine::Scene* scene = director().getRunningScene();
        ASSERT_TRUE(scene) << name << ": nothing is shown";
        const std::string shot = name + "_" + GetParam();
        if (const char* folder = std::getenv("OSTROVEL_LAYOUT_SHOTS"); keep && folder && *folder) {
            std::filesystem::create_directories(folder);
            std::string error;
            EXPECT_TRUE(m_backend->saveScreenshot(std::string(folder) + "/" + shot + ".png", error)) << error;
        }
        // A tip toast passes over the screen for two seconds: what it covers meanwhile is no fault of the screen.
        layout_check::Options options;
        options.overlays = {TipToast::kName};
        for (const std::string& fault : layout_check::inspect(*scene, options))
            ADD_FAILURE() << shot << ": " << fault;
    }

    engine::RecordingAudioEngine* audio = nullptr;

private:
    static engine::Node* firstShown(engine::Node* node, const std::string& name) {
        if (!node->isVisible()) return nullptr;
        if (node->getName() == name) return node;
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = firstShown(child, name)) return found;
        }
        return nullptr;
    }

    LayoutApplication m_application;
    std::unique_ptr<engine::OffscreenBackend> m_backend;
};

// The parameter's name in the test's name.
inline std::string languageName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

} // namespace layout_test
