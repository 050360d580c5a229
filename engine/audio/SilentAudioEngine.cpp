/*
 * Tracks music and effects as plain state without producing sound, so queries answer from what was
 * last requested.
 */
#include "SilentAudioEngine.h"

#include <algorithm>

namespace engine {

void SilentAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    musicPath = path;
    musicPlaying = !path.empty();
    musicPaused = false;
}

void SilentAudioEngine::stopBackgroundMusic(bool releaseData) {
    musicPlaying = false;
    musicPaused = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
    if (musicPlaying) musicPaused = true;
}

void SilentAudioEngine::resumeBackgroundMusic() { musicPaused = false; }

unsigned int SilentAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (path.empty()) return 0;
    // Handles count up from 1, because 0 is the answer for nothing playing.
    unsigned int handle = m_nextHandle++;
    playingEffects.push_back(handle);
    return handle;
}

void SilentAudioEngine::stopEffect(unsigned int handle) {
    // remove() shifts the kept handles forward and erase() cuts off the tail; with no match that
    // tail is empty.
    playingEffects.erase(std::remove(playingEffects.begin(), playingEffects.end(), handle), playingEffects.end());
}

} // namespace engine
