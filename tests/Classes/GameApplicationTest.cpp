/*
 * Drives the application object through launch, background, foreground and destruction, and checks
 * what each leaves in the shared engine services. Each test builds its own application, launches
 * it and steps a frame before looking at the scene or playing sounds. Sound goes to a recording
 * engine whose call list stands in for real playback, and the order of teardown is read from the
 * log. Director, sound manager and notification centre are process-wide, so the fixture's setup
 * has to come before any of this.
 */
#include "GameApplication.h"

#include "SDK/Common/GameAnimManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/studio/ArmatureRegistry.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

using engine::RecordingAudioEngine;

namespace {

class GameApplicationTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base setup only returns from that function, so it is checked here
        // before the recorder is installed on a half-built environment.
        if (!HasFatalFailure()) audio = RecordingAudioEngine::install();
    }
    RecordingAudioEngine* audio = nullptr;
};

} // namespace

TEST_F(GameApplicationTest, LaunchMakesTheWindowAndRunsTheFirstScene) {
    GameApplication application;
    application.initSurfaceAttributes();
    const engine::SurfaceAttributes& surface = engine::Application::getSurfaceAttributes();
    EXPECT_EQ(
        (std::vector<int>{surface.red, surface.green, surface.blue, surface.alpha, surface.depth, surface.stencil}),
        (std::vector<int>{8, 8, 8, 8, 24, 8}));

    // With no view set, the launch has to create one; otherwise the title and size checks below
    // would look at a view it did not make.
    director().setView(nullptr);
    ASSERT_TRUE(application.onLaunched());
    step();
    ASSERT_NE(director().getView(), nullptr);
    EXPECT_EQ(director().getView()->getTitle(), "Ostrovel");
    EXPECT_EQ(director().getView()->getDesignResolutionSize(), engine::Size(1280, 720));
    EXPECT_EQ(director().getView()->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getTag(), 1);
}

TEST_F(GameApplicationTest, ALaunchKeepsAViewThatExists) {
    engine::RefPtr<engine::View> existing = engine::View::create("host window");
    existing->setDesignResolutionSize(800, 600, engine::ResolutionPolicy::EXACT_FIT);
    director().setView(existing.get());
    // The placeholder scene carries tag 7, so finding tag 1 after the launch shows that it was
    // replaced.
    engine::Scene* before = runEmptyScene(7);

    GameApplication application;
    application.onLaunched();
    step();
    EXPECT_EQ(director().getView(), existing.get());
    EXPECT_EQ(existing->getTitle(), "host window") << "no title is set on a view that exists";
    EXPECT_EQ(existing->getDesignResolutionSize(), engine::Size(1280, 720));
    EXPECT_NE(director().getRunningScene(), before);
    EXPECT_EQ(director().getRunningScene()->getTag(), 1) << "a new start-up scene runs";
}

TEST_F(GameApplicationTest, BackgroundStopsFramesAndPausesOnlyTheMusic) {
    GameApplication application;
    application.onLaunched();
    step();
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->setBgMusic(GameSound::HALL_BG, "Sound/HallBg.mp3");
    sound->setSoundEff(GameSound::SOLDIER_DEAD, "Sound/SoldierDead.mp3");
    sound->playBgMusic(GameSound::HALL_BG, true);
    sound->playSoundEff(GameSound::SOLDIER_DEAD, true);
    // Drops the calls made while starting the music and the effect, so the exact lists below hold
    // only what the background and foreground switches caused.
    audio->calls.clear();

    application.onEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_FALSE(sound->isBgMusicPlaying());
    EXPECT_EQ(audio->playingEffects.size(), 1u) << "effects are not paused";
    EXPECT_EQ(audio->calls, std::vector<std::string>{"pauseBackgroundMusic"});

    application.onEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_TRUE(sound->isBgMusicPlaying()) << "the music goes on where it was paused";
    // The list was not cleared in between, so the earlier pause still stands before the resume.
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"pauseBackgroundMusic", "resumeBackgroundMusic"}));
    EXPECT_EQ(sound->getPlayingBgMusic(), 1);
}

TEST_F(GameApplicationTest, TeardownReleasesTheServicesInOrder) {
    std::vector<std::string> steps;
    // Starts at a value other than the expected 0, so the check fails if a second teardown line
    // never arrives.
    size_t observersAtFirstRelease = 99;
    auto previousLevel = engine::setShownLogLevel(engine::LogLevel::DEBUG);
    // Keeps only lines that begin with "teardown: " and cuts those 10 characters, so "teardown:
    // AdsManager" is stored as "AdsManager". The observer count is taken at the second line, when
    // the notification centre's step has already been logged.
    auto previousSink = engine::setLogSink([&](const std::string& line) {
        if (line.rfind("teardown: ", 0) != 0) return;
        steps.push_back(line.substr(10));
        if (steps.size() == 2) observersAtFirstRelease = engine::NotificationCenter::getInstance().observerCount();
    });
    {
        // Lives in an inner block so that its destructor runs while the sink is still installed.
        GameApplication application;
        application.onLaunched();
        int target = 0;
        // Gives the centre an observer to lose; without one a count of 0 would prove nothing.
        engine::NotificationCenter::getInstance().addObserver(
            &target, [] {}, "GameBuySuccessed");
        GameSoundManager::getInstance();
        GameAnimManager::getInstance()->preLoadRes(std::string(OSTROVEL_FIXTURES_DIR) + "/anim/knight.skeleton");
        // Resets the ended flag, so that finding it set later can only come from the teardown.
        RecordingAudioEngine::clearEnded();
    }
    // The sink holds references to this test's locals and must be taken out before they go out of
    // scope.
    engine::setLogSink(previousSink);
    engine::setShownLogLevel(previousLevel);
    EXPECT_EQ(steps, (std::vector<std::string>{"NotificationCenter", "AdsManager", "GameDataManager",
                                               "GameConfigManager", "GameDataBaseManager", "GameAnimManager",
                                               "GameSoundManager", "JsonUtils", "HostCallbacks", "GameUtils"}));
    EXPECT_EQ(observersAtFirstRelease, 0u) << "the notification centre goes before the first singleton";
    EXPECT_FALSE(engine::ArmatureRegistry::hasInstance());
    EXPECT_TRUE(RecordingAudioEngine::wasEnded()) << "releasing the sound manager ends the audio engine";
    EXPECT_FALSE(engine::AudioEngine::hasInstance());
}
