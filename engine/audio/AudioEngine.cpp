/*
 * Holds the one current audio engine and the two factories that can make it; getInstance() builds
 * it lazily, and end() drops it while leaving the factories set.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioEngine.h"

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

AudioEngine::Factory& platformFactory() {
    static AudioEngine::Factory made;
    return made;
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!current()) {
        // A factory set by setFactory() wins over the platform's. If the chosen one returns null,
        // this call returns null and the next one tries again.
        if (factory())
            current() = factory()();
        else if (platformFactory())
            current() = platformFactory()();
        else
            current() = std::make_unique<SilentAudioEngine>();
    }
    return current().get();
}

void AudioEngine::end() { current().reset(); }

bool AudioEngine::hasInstance() { return current() != nullptr; }

void AudioEngine::setFactory(Factory made) { factory() = std::move(made); }

void AudioEngine::setPlatformFactory(Factory made) { platformFactory() = std::move(made); }

} // namespace engine
