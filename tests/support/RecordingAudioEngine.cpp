/*
 * Turns each audio request into a text line in calls, and passes the requests that change playback
 * or volume on to the silent base class, which keeps the state. The constructor and destructor
 * maintain two file-wide variables, the current recorder and a flag that one was destroyed, and
 * install relies on the first to tell a recorder from another engine.
 */
#include "support/RecordingAudioEngine.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
RecordingAudioEngine* g_current = nullptr;
bool g_ended = false;
} // namespace

RecordingAudioEngine* RecordingAudioEngine::install() {
    // An instance without g_current is another kind of engine and must go, or getInstance would go
    // on answering it. A recorder already in use is kept, along with its recorded calls.
    if (AudioEngine::hasInstance() && !g_current) AudioEngine::end();
    AudioEngine::setFactory([] { return std::make_unique<RecordingAudioEngine>(); });
    // The cast holds because the instance is either the recorder g_current marks or one made by
    // the factory set just above.
    return static_cast<RecordingAudioEngine*>(AudioEngine::getInstance());
}

RecordingAudioEngine* RecordingAudioEngine::current() { return g_current; }

bool RecordingAudioEngine::wasEnded() { return g_ended; }
void RecordingAudioEngine::clearEnded() { g_ended = false; }

RecordingAudioEngine::RecordingAudioEngine() { g_current = this; }

RecordingAudioEngine::~RecordingAudioEngine() {
    // If a newer recorder has registered meanwhile, its pointer must survive this one's
    // destruction.
    if (g_current == this) g_current = nullptr;
    g_ended = true;
}

// Preloading is only recorded, with nothing passed to the base; preloadEffect and unloadEffect do
// the same.
void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path) {
    calls.push_back("preloadBackgroundMusic " + path);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    calls.push_back("playBackgroundMusic " + path + (loop ? " loop" : " once"));
    SilentAudioEngine::playBackgroundMusic(path, loop);
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    calls.push_back(std::string("stopBackgroundMusic") + (releaseData ? " release" : ""));
    SilentAudioEngine::stopBackgroundMusic(releaseData);
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    calls.push_back("pauseBackgroundMusic");
    SilentAudioEngine::pauseBackgroundMusic();
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    calls.push_back("resumeBackgroundMusic");
    SilentAudioEngine::resumeBackgroundMusic();
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    // Two decimals keep the text stable for comparison: 0.256 is recorded as 0.26.
    calls.push_back(formatString("setBackgroundMusicVolume %.2f", volume));
    SilentAudioEngine::setBackgroundMusicVolume(volume);
}

void RecordingAudioEngine::preloadEffect(const std::string& path) { calls.push_back("preloadEffect " + path); }

unsigned int RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    calls.push_back(formatString("playEffect %s %s pitch=%.2f pan=%.2f gain=%.2f", path.c_str(), loop ? "loop" : "once",
                                 pitch, pan, gain));
    return SilentAudioEngine::playEffect(path, loop, pitch, pan, gain);
}

void RecordingAudioEngine::stopEffect(unsigned int handle) {
    calls.push_back(formatString("stopEffect %u", handle));
    SilentAudioEngine::stopEffect(handle);
}

void RecordingAudioEngine::stopAllEffects() {
    calls.push_back("stopAllEffects");
    SilentAudioEngine::stopAllEffects();
}

void RecordingAudioEngine::unloadEffect(const std::string& path) { calls.push_back("unloadEffect " + path); }

void RecordingAudioEngine::setEffectsVolume(float volume) {
    calls.push_back(formatString("setEffectsVolume %.2f", volume));
    SilentAudioEngine::setEffectsVolume(volume);
}

} // namespace engine
