#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace engine {

// Plays nothing and keeps the state a real engine would: looping music plays until it is stopped or paused,
// effects hold a handle until stopped (they never end by themselves), volumes are remembered. The engine of a
// program that has no sound layer installed.
class SilentAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& path) override {}
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override { return musicPlaying && !musicPaused; }
    float getBackgroundMusicVolume() override { return musicVolume; }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }

    void preloadEffect(const std::string& path) override {}
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int handle) override;
    void stopAllEffects() override { playingEffects.clear(); }
    void unloadEffect(const std::string& path) override {}
    float getEffectsVolume() override { return effectsVolume; }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }

    std::string musicPath;
    bool musicPlaying = false;
    bool musicPaused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::vector<unsigned int> playingEffects; // handles not stopped yet

private:
    unsigned int m_nextHandle = 1;
};

} // namespace engine
