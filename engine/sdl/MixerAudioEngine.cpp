/*
 * Plays one music and up to 32 overlapping effects through SDL_mixer, and keeps its own record of
 * them so that it can answer without a mixer too. The constructor opens a device or falls back,
 * which settles `output` until destruction. File names are resolved to full paths, which key the
 * caches of loaded music and decoded effects. Playing an effect finds or makes a chunk of the
 * wanted pitch, takes a free channel and returns a handle that can stop it later. The caches own
 * what the mixer plays from, so a sound must be halted before its data is freed.
 */
#include "engine/sdl/MixerAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kChannelCount = 32;
constexpr int kSampleRate = 44100;
// Samples per buffer: about 23 ms on a device, 6 ms on the silent driver.
constexpr int kChunkSamples = 1024;
constexpr int kSilentChunkSamples = 256;

enum class Output { DEVICE, SILENT, NONE };
enum class MusicState { STOPPED, PLAYING, PAUSED };

// Maps 0 to 1 onto the mixer's 0 to 128, rounded, so 0.5 gives 64. Values outside the range are
// clamped.
int toMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A sound of one pitch: the mixer's chunk and, for a resampled copy, the samples it plays from.
struct PitchedChunk {
    // For a resampled copy the chunk only points into `samples`, so that buffer must not be
    // resized or released while the chunk can still be played.
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> samples;
};

struct EffectSound {
    Mix_Chunk* original = nullptr;
    std::map<int, PitchedChunk> pitched; // by pitch in hundredths
};

} // namespace

struct MixerAudioEngine::Impl {
    // With NONE both caches stay empty, because music() and effect() are reached only when a mixer
    // is open.
    Output output = Output::NONE;
    // Whether close() has an SDL_InitSubSystem call to balance.
    bool audioSubsystem = false;
    // These three are overwritten with what the mixer really opened. Loaded effects are converted
    // to that format, so chunkAtPitch reads their samples by it.
    int frequency = kSampleRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;

    std::map<std::string, Mix_Music*> musics; // by full path
    std::string musicPath;
    MusicState musicState = MusicState::STOPPED;
    float musicVolume = 1.0f;

    std::map<std::string, EffectSound> effects; // by full path
    // The handle last started on each channel, 0 for none. An effect that ends by itself leaves
    // its handle here until the channel is used again or the handle is stopped.
    std::vector<unsigned int> channelHandle = std::vector<unsigned int>(kChannelCount, 0);
    // Each effect's own gain, kept so that a change of the overall volume can be applied to
    // effects already playing.
    std::vector<float> channelGain = std::vector<float>(kChannelCount, 1.0f);
    unsigned int nextHandle = 1;
    float effectsVolume = 1.0f;

    void open();
    bool openMixer();
    void close();
    Mix_Music* music(const std::string& fullPath);
    EffectSound* effect(const std::string& fullPath);
    Mix_Chunk* chunkAtPitch(EffectSound& sound, float pitch);
};

bool MixerAudioEngine::Impl::openMixer() {
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // The silent driver's audio thread sleeps a buffer's length between buffers, and closing waits for it to
    // wake: a short buffer there keeps the close short (no sound means no latency to trade), though not so short
    // that the thread's waking (every millisecond at 64 samples) costs the still home hub a fifth of its time.
    const char* driver = SDL_GetCurrentAudioDriver();
    bool silent = driver && std::strcmp(driver, "dummy") == 0;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, silent ? kSilentChunkSamples : kChunkSamples) != 0)
        return false;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannelCount);
    return true;
}

void MixerAudioEngine::Impl::open() {
    audioSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audioSubsystem && openMixer()) {
        const char* driver = SDL_GetCurrentAudioDriver();
        output = (driver && std::strcmp(driver, "dummy") == 0) ? Output::SILENT : Output::DEVICE;
        return;
    }
    logWarning("AudioEngine: no audio device (%s); playing silently", SDL_GetError());
    // SDL picks its driver when the subsystem starts, so the failed one is shut down before the
    // hint can take effect.
    if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The silent driver, whatever the environment asks for; the hint is dropped again once it is open.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audioSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool opened = audioSubsystem && openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (opened) {
        output = Output::SILENT;
        return;
    }
    logWarning("AudioEngine: the silent driver failed too (%s); keeping the state only", SDL_GetError());
    output = Output::NONE;
}

void MixerAudioEngine::Impl::close() {
    if (output != Output::NONE) {
        // Everything is halted first, then chunks and musics are freed while the mixer is still
        // open, and only then is it closed. The maps are cleared last because they hold the
        // samples that the pitched chunks point to.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, sound] : effects) {
            for (auto& [pitch, copy] : sound.pitched)
                Mix_FreeChunk(copy.chunk);
            if (sound.original) Mix_FreeChunk(sound.original);
        }
        for (auto& [path, loaded] : musics)
            Mix_FreeMusic(loaded);
        Mix_CloseAudio();
        Mix_Quit();
    }
    effects.clear();
    musics.clear();
    if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem = false;
    output = Output::NONE;
}

// Loads a music once and returns the cached one afterwards. A failed load is not remembered, so
// the next call tries again.
Mix_Music* MixerAudioEngine::Impl::music(const std::string& fullPath) {
    auto it = musics.find(fullPath);
    if (it != musics.end()) return it->second;
    Mix_Music* loaded = Mix_LoadMUS(fullPath.c_str());
    if (!loaded) {
        logWarning("AudioEngine: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    musics[fullPath] = loaded;
    return loaded;
}

// The returned pointer stays valid while other effects are added, since a std::map doesn't move
// its elements; only unloadEffect or close() ends it.
EffectSound* MixerAudioEngine::Impl::effect(const std::string& fullPath) {
    auto it = effects.find(fullPath);
    if (it != effects.end()) return &it->second;
    Mix_Chunk* loaded = Mix_LoadWAV(fullPath.c_str());
    if (!loaded) {
        logWarning("AudioEngine: cannot load effect %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    EffectSound& sound = effects[fullPath];
    sound.original = loaded;
    return &sound;
}

// A copy of the sound played `pitch` times faster (linear interpolation of 16-bit frames), made once per
// pitch. Other sample formats keep their recorded pitch.
Mix_Chunk* MixerAudioEngine::Impl::chunkAtPitch(EffectSound& sound, float pitch) {
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    // Rounding to hundredths lets near pitches share one copy: 1.004 gives 100 and plays the
    // original. After the clamp the key lies between 25 and 400, so the step below is never zero.
    int key = static_cast<int>(std::lround(pitch * 100.0f));
    if (key == 100 || format != AUDIO_S16SYS || channels <= 0) return sound.original;
    auto it = sound.pitched.find(key);
    if (it != sound.pitched.end()) return it->second.chunk;

    const auto* source = reinterpret_cast<const Sint16*>(sound.original->abuf);
    size_t sourceFrames = sound.original->alen / (sizeof(Sint16) * static_cast<size_t>(channels));
    double step = key / 100.0;
    // A pitch of 1.5 has step 1.5, so 3000 source frames become 2000, and target frame 1 reads
    // position 1.5, halfway between source frames 1 and 2.
    size_t frames = static_cast<size_t>(static_cast<double>(sourceFrames) / step);
    PitchedChunk copy;
    copy.samples.resize(frames * channels * sizeof(Sint16));
    auto* target = reinterpret_cast<Sint16*>(copy.samples.data());
    for (size_t f = 0; f < frames; ++f) {
        double at = static_cast<double>(f) * step;
        size_t i = static_cast<size_t>(at);
        // At the end there may be no right-hand neighbour; the last frame is then used twice so
        // that the read stays inside the source.
        size_t j = std::min(i + 1, sourceFrames - 1);
        double t = at - static_cast<double>(i);
        for (int c = 0; c < channels; ++c) {
            double a = source[i * channels + c], b = source[j * channels + c];
            target[f * channels + c] = static_cast<Sint16>(a + (b - a) * t);
        }
    }
    copy.chunk = Mix_QuickLoad_RAW(copy.samples.data(), static_cast<Uint32>(copy.samples.size()));
    if (!copy.chunk) return sound.original;
    // Moving the copy into the map keeps the vector's buffer at the same address, so the chunk's
    // pointer into it still holds.
    return sound.pitched.emplace(key, std::move(copy)).first->second.chunk;
}

MixerAudioEngine::MixerAudioEngine() : m_impl(std::make_unique<Impl>()) { m_impl->open(); }

MixerAudioEngine::~MixerAudioEngine() { m_impl->close(); }

const char* MixerAudioEngine::outputKind() const {
    switch (m_impl->output) {
    case Output::DEVICE:
        return "device";
    case Output::SILENT:
        return "silent";
    case Output::NONE:
        break;
    }
    return "none";
}

void MixerAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (path.empty()) return;
    std::string full = FileSystem::getInstance().fullPathForFilename(path);
    if (m_impl->output == Output::NONE) {
        if (!FileSystem::getInstance().isFileExist(full)) logWarning("AudioEngine: no music file %s", full.c_str());
        return;
    }
    m_impl->music(full);
}

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Impl& s = *m_impl;
    // The old music stops and its state is cleared before anything can fail, so each early return
    // below leaves the engine stopped with no current path.
    if (s.output != Output::NONE) Mix_HaltMusic();
    s.musicState = MusicState::STOPPED;
    s.musicPath.clear();
    if (path.empty()) return;
    std::string full = FileSystem::getInstance().fullPathForFilename(path);
    if (s.output == Output::NONE) {
        if (!FileSystem::getInstance().isFileExist(full)) {
            logWarning("AudioEngine: no music file %s", full.c_str());
            return;
        }
    } else {
        Mix_Music* loaded = s.music(full);
        if (!loaded) return;
        // The stored volume is applied at each start, which covers a volume set earlier.
        Mix_VolumeMusic(toMixerVolume(s.musicVolume));
        if (Mix_PlayMusic(loaded, loop ? -1 : 0) != 0) {
            logWarning("AudioEngine: cannot play %s: %s", full.c_str(), Mix_GetError());
            return;
        }
    }
    s.musicPath = full;
    s.musicState = MusicState::PLAYING;
}

void MixerAudioEngine::stopBackgroundMusic(bool releaseData) {
    Impl& s = *m_impl;
    if (s.output != Output::NONE) {
        Mix_HaltMusic();
        // The path outlives a stop, so a music stopped without release can still be freed by a
        // later call with `releaseData`.
        auto it = s.musics.find(s.musicPath);
        if (releaseData && it != s.musics.end()) {
            Mix_FreeMusic(it->second);
            s.musics.erase(it);
        }
    }
    s.musicState = MusicState::STOPPED;
}

void MixerAudioEngine::pauseBackgroundMusic() {
    Impl& s = *m_impl;
    if (s.musicState != MusicState::PLAYING) return;
    if (s.output != Output::NONE) Mix_PauseMusic();
    s.musicState = MusicState::PAUSED;
}

void MixerAudioEngine::resumeBackgroundMusic() {
    Impl& s = *m_impl;
    if (s.musicState != MusicState::PAUSED) return;
    if (s.output != Output::NONE) Mix_ResumeMusic();
    s.musicState = MusicState::PLAYING;
}

bool MixerAudioEngine::isBackgroundMusicPlaying() {
    Impl& s = *m_impl;
    if (s.musicState != MusicState::PLAYING) return false;
    // Without a mixer nothing reports the end of a track, so it counts as playing until it is
    // paused or stopped.
    if (s.output == Output::NONE) return true;
    if (Mix_PlayingMusic()) return true;
    s.musicState = MusicState::STOPPED; // a music played once has finished
    return false;
}

float MixerAudioEngine::getBackgroundMusicVolume() { return m_impl->musicVolume; }

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    m_impl->musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_impl->output != Output::NONE) Mix_VolumeMusic(toMixerVolume(m_impl->musicVolume));
}

void MixerAudioEngine::preloadEffect(const std::string& path) {
    if (path.empty()) return;
    // An effect is decoded when it is first played: sixty of them decoded at once would stall a frame, and most
    // wait long for their first play, some for ever. A missing file is told now.
    std::string full = FileSystem::getInstance().fullPathForFilename(path);
    if (!FileSystem::getInstance().isFileExist(full)) logWarning("AudioEngine: no effect file %s", full.c_str());
}

// Returns a handle for stopEffect, or 0 when nothing was started. Pitch, pan and gain are clamped
// to their ranges, not refused.
unsigned int MixerAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Impl& s = *m_impl;
    if (path.empty()) return 0;
    std::string full = FileSystem::getInstance().fullPathForFilename(path);
    if (s.output == Output::NONE) {
        if (!FileSystem::getInstance().isFileExist(full)) {
            logWarning("AudioEngine: no effect file %s", full.c_str());
            return 0;
        }
        return s.nextHandle++;
    }
    EffectSound* sound = s.effect(full);
    if (!sound) return 0;
    int channel = Mix_PlayChannel(-1, s.chunkAtPitch(*sound, pitch), loop ? -1 : 0);
    if (channel < 0 || channel >= kChannelCount) return 0; // every channel busy: the effect is dropped
    unsigned int handle = s.nextHandle++;
    // Zero marks failure and empty channels, so the counter skips it when it wraps around.
    if (s.nextHandle == 0) s.nextHandle = 1;
    s.channelHandle[channel] = handle;
    s.channelGain[channel] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, toMixerVolume(s.channelGain[channel] * s.effectsVolume));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 gives 255 and 255, while 0.5 gives 128 on the left and
    // 255 on the right.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    return handle;
}

void MixerAudioEngine::stopEffect(unsigned int handle) {
    Impl& s = *m_impl;
    if (handle == 0 || s.output == Output::NONE) return;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (s.channelHandle[channel] == handle) {
            // The channel may have finished already, and then only the stale handle is cleared. A
            // handle whose channel has since been reused matches nothing, so the newer effect
            // plays on.
            if (Mix_Playing(channel)) Mix_HaltChannel(channel);
            s.channelHandle[channel] = 0;
        }
    }
}

void MixerAudioEngine::stopAllEffects() {
    if (m_impl->output != Output::NONE) Mix_HaltChannel(-1);
    std::fill(m_impl->channelHandle.begin(), m_impl->channelHandle.end(), 0u);
}

void MixerAudioEngine::unloadEffect(const std::string& path) {
    Impl& s = *m_impl;
    std::string full = FileSystem::getInstance().fullPathForFilename(path);
    auto it = s.effects.find(full);
    if (it == s.effects.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // The mixer remembers a channel's last chunk even after it has ended, so a match alone
        // doesn't mean it is playing. Pitched copies are compared too, since they are freed along
        // with the original.
        Mix_Chunk* playing = Mix_GetChunk(channel);
        bool ours = playing == it->second.original;
        for (auto& [pitch, copy] : it->second.pitched)
            ours = ours || playing == copy.chunk;
        if (ours && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
    for (auto& [pitch, copy] : it->second.pitched)
        Mix_FreeChunk(copy.chunk);
    Mix_FreeChunk(it->second.original);
    s.effects.erase(it);
}

float MixerAudioEngine::getEffectsVolume() { return m_impl->effectsVolume; }

void MixerAudioEngine::setEffectsVolume(float volume) {
    Impl& s = *m_impl;
    s.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (s.output == Output::NONE) return;
    // Gain and overall volume multiply: 0.5 and 0.5 give 0.25, which is 32 of 128.
    for (int channel = 0; channel < kChannelCount; ++channel)
        Mix_Volume(channel, toMixerVolume(s.channelGain[channel] * s.effectsVolume));
}

} // namespace engine
