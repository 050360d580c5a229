#pragma once

#include "BaseLayer.h"
#include "Classes/Main/ProgressTestSupport.h"
#include "Main/ScreenHeader/ScreenHeader.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "support/RecordingAudioEngine.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace progress_test {

// A screen test: the game data of ProgressDataTest, the shipped resources (layouts, sheets, texts), a recording
// audio engine with every sound id registered as "Sound/<id>.mp3", and a coin shop that is an empty scene with
// the shop's tag 8 (the shop screen belongs to another part of the game).
class ScreenTest : public ProgressDataTest {
protected:
    static constexpr int kShopTag = 8;

    void SetUp() override {
        ProgressDataTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        engine::FileSystem::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
        GameConfigManager::releaseInstance();
        GameSoundManager::releaseInstance();
        audio = engine::RecordingAudioEngine::install();
        GameSoundManager* sound = GameSoundManager::getInstance();
        for (int id = GameSound::CLICK_CUSTOM_BUTTON; id <= GameSound::OPEN_LUCK_BOX; ++id)
            sound->setSoundEff(id, "Sound/" + std::to_string(id) + ".mp3");
        sound->setBgMusic(GameSound::HALL_BG, "Sound/music1.mp3");
        ScreenHeader::setCoinShopFactory([] {
            engine::Scene* shop = engine::Scene::create();
            shop->setTag(kShopTag);
            return shop;
        });
        hostCalls();
        audio->calls.clear();
    }
    void TearDown() override {
        ScreenHeader::setCoinShopFactory(nullptr);
        ProgressDataTest::TearDown();
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director().step(engine::Director::FIXED_DT);
    }
    static float seconds(int frames) { return frames * engine::Director::FIXED_DT; }
    // Frames in `s` seconds of game time (rounded up).
    static int framesOf(float s) { return static_cast<int>(s * 60.0f + 0.999f); }

    // Runs the scene and steps until its entry has finished.
    template <class Layer> Layer* run(engine::Scene* scene) {
        director().runWithScene(scene);
        step(2);
        return screen<Layer>();
    }
    template <class Layer> static Layer* screen() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Layer*>(scene->getChildren()[0]);
    }
    static int sceneTag() {
        engine::Scene* scene = director().getRunningScene();
        return scene ? scene->getTag() : -1;
    }
    template <class T = engine::Node> static T* find(const std::string& name, engine::Node* root = nullptr) {
        return dynamic_cast<T*>(seekNodeByName(root ? root : director().getRunningScene(), name));
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2.0f, node->getContentSize().height / 2.0f));
    }

    static void touch(engine::TouchPhase phase, const engine::Vec2& at) {
        director().getEventDispatcher().queueTouch(phase, at);
        step();
    }
    static void tap(const engine::Vec2& at) {
        touch(engine::TouchPhase::BEGAN, at);
        touch(engine::TouchPhase::ENDED, at);
    }
    static void tap(engine::Node* node) { tap(centreOf(node)); }
    // A drag in `moves` steps of one frame each.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int moves = 10) {
        touch(engine::TouchPhase::BEGAN, from);
        for (int k = 1; k <= moves; ++k)
            touch(engine::TouchPhase::MOVED, from + (to - from) * (float(k) / moves));
        touch(engine::TouchPhase::ENDED, to);
    }
    static void pressBack() {
        director().getEventDispatcher().queueKey(engine::KeyCode::BACK, true);
        director().getEventDispatcher().queueKey(engine::KeyCode::BACK, false);
        step();
    }

    // The sound effect ids played since the last call.
    std::vector<GameSound::Id> effects() {
        std::vector<GameSound::Id> ids;
        for (const std::string& call : audio->calls) {
            const std::string prefix = "playEffect Sound/";
            if (call.rfind(prefix, 0) == 0)
                ids.push_back(static_cast<GameSound::Id>(std::atoi(call.c_str() + prefix.size())));
        }
        audio->calls.clear();
        return ids;
    }
    // The event values of an analytics event name since the last take of the host calls.
    static std::vector<std::string> events(const std::vector<std::string>& calls, const std::string& name) {
        std::vector<std::string> values;
        const std::string prefix = "uploadUMengEvent " + name + ",";
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) values.push_back(call.substr(prefix.size()));
        }
        return values;
    }
    static bool shown(engine::Node* node) { return node && node->isVisibleInTree(); }

    engine::RecordingAudioEngine* audio = nullptr;
};

} // namespace progress_test
