/*
 * Drives the SDL mixer audio engine through the AudioEngine interface, with sound files the
 * fixture writes into a temporary directory. The fixture makes two tones and one damaged file, and
 * swaps in a log sink so that a test can ask which file names were reported. Music is judged by
 * isBackgroundMusicPlaying, effects by the handle playEffect returns, where 0 means nothing was
 * started. The current engine, its factory, the log sink and SDL_AUDIODRIVER belong to the whole
 * process, so a test that replaces one has to put it back.
 */
#include "engine/sdl/MixerAudioEngine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "support/EngineTest.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// A mono 16-bit sine tone as a WAV file.
void writeTone(const std::string& path, double seconds, double frequency) {
    const uint32_t rate = 22050;
    // The cast cuts off a partial frame: 0.15 s at 22050 Hz is 3307.5, so 3307 frames and 6614
    // bytes of samples.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the bytes as they lie in memory, which matches WAV's little-endian layout
    // only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 2 bytes per sample.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format tag 1 is plain PCM; the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // The peak of 8000 stays well inside 16 bits. Going through int16_t first keeps the bit
    // pattern of negative samples.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * frequency * 6.2831853 / rate))));
}

// Polls until `done` holds or a generous limit passes; the dummy driver plays in real time.
template <class Pred> bool eventually(Pred done, double limitSeconds = 5.0) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, since the final sleep may have run past the limit while the condition came
    // true.
    return done();
}

class MixerAudioEngineTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked for here.
        if (HasFatalFailure()) return;
        writeTone(dir.file("short.wav"), 0.15, 440);
        writeTone(dir.file("long.wav"), 1.0, 330);
        std::ofstream(dir.file("broken.mp3")) << "this is not an mp3 file at all, only text";
        // The sink captures this fixture, so it must not stay installed once the fixture is gone;
        // TearDown puts the old one back.
        previousSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The base is torn down first, so lines logged during its shutdown still reach a living
        // `logged`.
        EngineTest::TearDown();
        setLogSink(previousSink);
    }
    // The first setting is the temporary directory, which is why the tests can name their files
    // without a path.
    engine::EngineServices::Settings services() override { return {dir.path(), "", {}}; }
    bool loggedAbout(const std::string& what) const {
        for (const auto& line : logged)
            if (line.find(what) != std::string::npos) return true;
        return false;
    }
    testing_support::TempDir dir;
    LogSink previousSink;
    std::vector<std::string> logged;
};

} // namespace

// Walks one engine through the whole life of a music. The looped tone cannot run out between two
// checks, so each change of state comes from the call just before it; only the last part depends
// on time.
TEST_F(MixerAudioEngineTest, MusicStateFollowsPlayPauseResumeStopAndTheEndOfAOnceMusic) {
    AudioEngine* audio = AudioEngine::getInstance();
    // The cast is unchecked and holds only while the current engine is the mixer one, which is why
    // the factory test clears its factory at the end.
    ASSERT_STREQ(static_cast<MixerAudioEngine*>(audio)->outputKind(), "silent") << "tests run on the dummy driver";

    audio->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "resume does not restart a stopped music";

    // At 0.15 s this tone ends long before the 5 s limit of eventually, yet lasts long enough for
    // the check that directly follows.
    audio->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(eventually([&] { return !audio->isBackgroundMusicPlaying(); })) << "a music played once ends";
}

TEST_F(MixerAudioEngineTest, MissingDamagedAndEmptyFilesAreLoggedSkips) {
    AudioEngine* audio = AudioEngine::getInstance();
    // A music must be playing first, otherwise the false below would not show that the failed
    // request stopped it.
    audio->playBackgroundMusic("long.wav", true);
    audio->playBackgroundMusic("Sound/Missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the new request replaced the old music, and failed";
    EXPECT_TRUE(loggedAbout("Sound/Missing.mp3"));

    // Preloading a damaged file must simply return; the log check below accepts a report from
    // either the preload or the play.
    audio->preloadBackgroundMusic("broken.mp3");
    audio->playBackgroundMusic("broken.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(loggedAbout("broken.mp3"));

    // Starts the log afresh, so the check at the end sees only what the following calls report.
    logged.clear();
    audio->playBackgroundMusic("", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The numbers after the loop flag are pitch, pan and gain; 1, 0, 1 plays the file unchanged.
    EXPECT_EQ(audio->playEffect("", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("nothere.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("broken.mp3", false, 1, 0, 1), 0u);
    EXPECT_TRUE(loggedAbout("nothere.wav"));
}

TEST_F(MixerAudioEngineTest, EffectsGetDistinctHandlesAtAnyPitchPanAndGain) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadEffect("short.wav");
    unsigned first = audio->playEffect("short.wav", false, 1.0f, 0.0f, 1.0f);
    unsigned higher = audio->playEffect("short.wav", false, 2.0f, -1.0f, 0.5f);
    unsigned looped = audio->playEffect("long.wav", true, 0.5f, 1.0f, 0.2f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(higher, 0u);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(first, higher);
    EXPECT_NE(higher, looped);
    // The second stop names a handle already stopped, and 123456 one that was never returned here.
    // Neither has a result to check: the calls only have to come back without harm.
    audio->stopEffect(looped);
    audio->stopEffect(looped);
    audio->stopEffect(123456);
    audio->stopAllEffects();
    // Dropping the preloaded sound must not make its name unusable, so the next play has to load
    // the file again.
    audio->unloadEffect("short.wav");
    EXPECT_NE(audio->playEffect("short.wav", false, 1.0f, 0.0f, 1.0f), 0u) << "an unloaded effect loads again";

    // Volumes are clamped to the range 0 to 1: 3 reads back as 1 and -1 as 0. The value 0.25 is
    // exact in binary, so comparing with equality is fine.
    audio->setEffectsVolume(3.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    audio->setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
}

TEST_F(MixerAudioEngineTest, NoDeviceMeansSilentPlayWithTheSameState) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv may invalidate the pointer from getenv; afterwards
    // `previous` only tells whether the variable was set at all.
    std::string kept = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "nosuchdevice", 1);
    {
        // A separate engine, not the shared instance, made while the variable names a driver that
        // does not exist. The inner block destroys it before the variable is restored.
        MixerAudioEngine audio;
        EXPECT_STREQ(audio.outputKind(), "silent");
        audio.playBackgroundMusic("long.wav", true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        EXPECT_NE(audio.playEffect("short.wav", false, 1, 0, 1), 0u);
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(MixerAudioEngineTest, FactoryAndEndMakeAFreshEngine) {
    RecordingAudioEngine* fake = RecordingAudioEngine::install();
    // From here getInstance hands out the recorder, so the calls below reach no mixer.
    EXPECT_EQ(AudioEngine::getInstance(), fake);
    fake->playBackgroundMusic("a.mp3", true);
    fake->pauseBackgroundMusic();
    EXPECT_FALSE(fake->isBackgroundMusicPlaying());
    fake->resumeBackgroundMusic();
    EXPECT_TRUE(fake->isBackgroundMusicPlaying());
    // The list is compared whole, so it also shows that the two isBackgroundMusicPlaying queries
    // leave no entry.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"playBackgroundMusic a.mp3 loop", "pauseBackgroundMusic",
                                                     "resumeBackgroundMusic"}));
    // The ended flag is static and outlives any recorder; clearing it first ties the true below to
    // this very end().
    RecordingAudioEngine::clearEnded();
    AudioEngine::end();
    EXPECT_TRUE(RecordingAudioEngine::wasEnded());
    EXPECT_FALSE(AudioEngine::hasInstance());
    EXPECT_EQ(RecordingAudioEngine::current(), nullptr);
    // An empty factory takes the recorder out of play, so later tests that cast the instance to
    // MixerAudioEngine get the real type.
    AudioEngine::setFactory({});
}
