#pragma once

#include "Classes/Main/ProgressTestSupport.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "support/RecordingAudioEngine.h"

#include <algorithm>
#include <string>
#include <vector>

class LevelTipLayer;
class LuckBoxLayer;
class PauseLayer;
class RateLayer;
class ResultLayer;

namespace popup_test {

// The owner a popup reports to, with the callback names the battle layer uses: it writes down each callback it
// receives, in order, and whether the popup was handed over.
class RecordingOwner : public engine::Node {
public:
    static RecordingOwner* create() { return engine::createObject<RecordingOwner>(); }
    void callbackLevelTipLayer(LevelTipLayer* banner) { note("level tip", banner); }
    void callbackPauseReturn(PauseLayer* dialog) { note("pause return", dialog); }
    void callbackPauseReplay(PauseLayer* dialog) { note("pause replay", dialog); }
    void callbackPausePlay(PauseLayer* dialog) { note("pause play", dialog); }
    void callbackCloseRateLayer(RateLayer* prompt) { note("rate closed", prompt); }
    void callbackLuckBoxLayer(LuckBoxLayer* box) { note("luck box", box); }
    void callbackResultBack(ResultLayer* screen) { note("result back", screen); }
    void callbackResultAgain(ResultLayer* screen) { note("result again", screen); }
    void callbackResultNext(ResultLayer* screen) { note("result next", screen); }

    std::vector<std::string> calls;

private:
    void note(const char* name, const void* popup) { calls.push_back(std::string(name) + (popup ? "" : " (null)")); }
};

// A popup test: the shipped game data in a fresh player database (optionally changed by extra SQL), the Java
// host recording what the game tells it, the shipped resources and string table, a recording audio engine, and
// a running scene (the battle's stand-in) holding the recording owner. Frames are stepped by hand, 1/60 s each.
class PopupTest : public progress_test::ProgressDataTest {
protected:
    void SetUp() override {
        ProgressDataTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        engine::FileSystem::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
        GameConfigManager::releaseInstance();
        GameSoundManager::releaseInstance();
        audio = engine::RecordingAudioEngine::install();
        for (GameSound::Id id :
             {GameSound::CLICK_CUSTOM_BUTTON, GameSound::GAME_START, GameSound::WIN_STAR_1, GameSound::WIN_STAR_2,
              GameSound::WIN_STAR_3, GameSound::WIN_COIN, GameSound::SELECT_CARD, GameSound::REWARD_CARD,
              GameSound::GAME_WIN, GameSound::GAME_LOST, GameSound::GAME_START_HINT, GameSound::RESULT_GUIDE_MESSAGE,
              GameSound::OPEN_LUCK_BOX})
            GameSoundManager::getInstance()->setSoundEff(id, "Sound/effect" + std::to_string(id) + ".mp3");
        audio->calls.clear();
        director().reset();
        scene = engine::Scene::create();
        director().runWithScene(scene);
        step();
        owner = RecordingOwner::create();
        scene->addChild(owner.get());
    }
    void TearDown() override {
        owner.reset();
        ProgressDataTest::TearDown(); // the game's services end, the scenes first
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director().step(engine::Director::FIXED_DT);
    }
    // Steps whole seconds of game time.
    static void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    // A touch pressed at `down` and released at `up` (touch 0), delivered in the next frame.
    static void press(engine::Vec2 down, engine::Vec2 up) {
        auto& input = director().getEventDispatcher();
        input.queueTouch(engine::TouchPhase::BEGAN, down);
        if (up != down) input.queueTouch(engine::TouchPhase::MOVED, up);
        input.queueTouch(engine::TouchPhase::ENDED, up);
        step();
    }
    static void tap(engine::Vec2 at) { press(at, at); }

    // Places a popup by its middle at the window centre, as the battle layer places most of them.
    static void centre(engine::Node* popup) {
        popup->setIgnoreAnchorPointForPosition(false);
        popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        popup->setPosition(engine::Vec2(640, 360));
    }

    // How often the sound effect of `id` was played.
    size_t plays(GameSound::Id id) const {
        const std::string prefix = "playEffect Sound/effect" + std::to_string(id) + ".mp3";
        return std::count_if(audio->calls.begin(), audio->calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // A listener below the popup, standing for the battle: the touch-downs it hears.
    int* listenBelow() {
        engine::Node* battle = engine::Node::create();
        scene->addChild(battle, -1);
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, battle);
        return &touchesBelow;
    }

    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    engine::RefPtr<RecordingOwner> owner;
    int touchesBelow = 0;
};

} // namespace popup_test
