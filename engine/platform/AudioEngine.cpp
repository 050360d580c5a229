/*
 * Holds the one current audio engine, made at the first getInstance() by the installed factory or,
 * with none set, as a MixerAudioEngine. A new factory takes effect only once end() has dropped the
 * engine in use.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/platform/MixerAudioEngine.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

AudioEngine::Factory& factory() {
    static AudioEngine::Factory made;
    return made;
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!current()) current() = factory() ? factory()() : std::make_unique<MixerAudioEngine>();
    return current().get();
}

void AudioEngine::end() { current().reset(); }

bool AudioEngine::hasInstance() { return current() != nullptr; }

void AudioEngine::setFactory(Factory made) { factory() = std::move(made); }

} // namespace engine
