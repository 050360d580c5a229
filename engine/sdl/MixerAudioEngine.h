#pragma once

#include "engine/audio/AudioEngine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The audio engine over SDL2_mixer (the SDL types stay inside the .cpp). Opens the system's audio device, or
// SDL's silent dummy driver when there is none; with neither it keeps the state of music and effects itself.
class MixerAudioEngine : public AudioEngine {
public:
    MixerAudioEngine();
    ~MixerAudioEngine() override;

    // "device", "silent" (dummy driver: real timing, no sound) or "none" (no mixer at all).
    const char* outputKind() const;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    float getBackgroundMusicVolume() override;
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
