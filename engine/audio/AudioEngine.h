#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The simple audio engine: one background-music channel and any number of short effects, addressed by file
// path (a relative path is looked up among the packaged resources). Main thread only.
//
// The SDL layer installs its engine's factory at start: it plays through SDL2_mixer, and when no audio device can
// be opened it plays silently on SDL's dummy driver, so every query (is the music playing, has it finished)
// answers exactly as with sound; when not even that works it keeps the same state by itself. A missing or damaged
// file is logged and skipped: nothing plays and nothing fails. Without a factory the engine is a
// SilentAudioEngine.
//
// Tests install a factory (RecordingAudioEngine) before the first getInstance() to see every request.
class AudioEngine {
public:
    // The engine in use, created on first use by the installed factory.
    static AudioEngine* getInstance();
    // Ends the engine: stops everything, frees every loaded sound and closes the device. The next
    // getInstance() makes a new one.
    static void end();
    // Whether an engine exists right now (getInstance() would not create one).
    static bool hasInstance();
    using Factory = std::function<std::unique_ptr<AudioEngine>()>;
    // Replaces the factory (an empty one restores the platform's); affects the next engine made.
    static void setFactory(Factory factory);
    // The platform's factory, used while no other is set (the SDL layer installs its engine's; an empty one: a
    // SilentAudioEngine).
    static void setPlatformFactory(Factory factory);

    virtual ~AudioEngine() = default;

    // Background music. Loading happens at preload or at the first play; an empty path plays nothing.
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    // Replaces any playing music. `loop` repeats it until stopped.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // Stops the music; `releaseData` also frees the loaded file.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    // Continues paused music where it stopped.
    virtual void resumeBackgroundMusic() = 0;
    // True while music has been started and has neither finished, been stopped nor been paused.
    virtual bool isBackgroundMusicPlaying() = 0;
    // 0 (silent) to 1 (full).
    virtual float getBackgroundMusicVolume() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // Effects. `pitch` 1 is the recorded speed (2 an octave up), `pan` -1 left to 1 right, `gain` 0 to 1 on top
    // of the effects volume. Answers the handle of the playing effect, 0 when nothing plays.
    virtual void preloadEffect(const std::string& path) = 0;
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops the effect of a handle; a finished or unknown handle changes nothing.
    virtual void stopEffect(unsigned int handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual float getEffectsVolume() = 0;
    virtual void setEffectsVolume(float volume) = 0;

protected:
    AudioEngine() = default;
};

} // namespace engine
