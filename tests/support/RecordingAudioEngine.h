#pragma once

#include "engine/audio/SilentAudioEngine.h"

#include <string>
#include <vector>

namespace engine {

// An audio engine for tests: plays nothing, keeps the state a real engine would (SilentAudioEngine) and records
// every request as one line, e.g. "playBackgroundMusic Sound/HallBg.mp3 loop" or
// "playEffect Sound/ClickCustomButton.mp3 once pitch=1.00 pan=0.00 gain=1.00".
class RecordingAudioEngine : public SilentAudioEngine {
public:
    // Installs a factory that makes RecordingAudioEngines and answers the engine in use as one (ending a real
    // engine first). The pointer stays valid until AudioEngine::end().
    static RecordingAudioEngine* install();
    // The recording engine in use, or null when the engine in use is another kind or there is none.
    static RecordingAudioEngine* current();

    RecordingAudioEngine();
    ~RecordingAudioEngine() override;

    std::vector<std::string> calls;
    // Whether a recording engine was destroyed (AudioEngine::end()) since the last clearEnded().
    static bool wasEnded();
    static void clearEnded();

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
};

} // namespace engine
