/*
 * Maps integer ids to sound files, music and effects in separate maps, and passes play, stop,
 * pause and volume requests on to the audio engine. An id must be registered before it can be
 * heard; registration also preloads the file, and playing looks the path up through fileOf.
 * playMenuMusic and playEffect ask the player's switches before they reach the lower play calls,
 * which do not. The engine pointer is taken once in the constructor, and engine work is skipped
 * while it is null.
 */
#include "SDK/Common/GameSoundManager.h"

#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

GameSoundManager* GameSoundManager::sm_pGameSoundManager = nullptr;

namespace {
// Both ends belong to the range. playBgMusic rejects ids outside it, and registerGameSounds uses
// the upper end to tell music from effects.
constexpr int kFirstMusicId = GameSound::HALL_BG;
constexpr int kLastMusicId = GameSound::GAME_BG_3;
} // namespace

GameSoundManager* GameSoundManager::getInstance() {
    if (!sm_pGameSoundManager) sm_pGameSoundManager = new GameSoundManager();
    return sm_pGameSoundManager;
}

void GameSoundManager::releaseInstance() {
    delete sm_pGameSoundManager;
    sm_pGameSoundManager = nullptr;
}

GameSoundManager::GameSoundManager() {
    // This creates the GameDataManager if none exists yet, and with it runs the daily login
    // bookkeeping.
    openMusicSwitch = GameDataManager::getInstance()->getBoolForKey("isOpenMusicSwitch", true);
    openSoundSwitch = GameDataManager::getInstance()->getBoolForKey("isOpenSoundSwitch", true);
    audioEngine = engine::AudioEngine::getInstance();
}

GameSoundManager::~GameSoundManager() {
    if (audioEngine) {
        engine::AudioEngine::end();
        audioEngine = nullptr;
    }
    bgMusicFiles.clear();
    soundEffFiles.clear();
}

const std::string* GameSoundManager::fileOf(const std::map<int, std::string>& files, int id) {
    auto it = files.find(id);
    // An empty path counts as not registered. The pointer leads into the map, so it holds only
    // until that entry is replaced or the map is cleared.
    return it == files.end() || it->second.empty() ? nullptr : &it->second;
}

void GameSoundManager::setBgMusic(int id, const std::string& path) {
    // The path is remembered even without an audio engine; only the preloading is left out.
    bgMusicFiles[id] = path;
    if (audioEngine) audioEngine->preloadBackgroundMusic(path);
}

void GameSoundManager::setSoundEff(int id, const std::string& path) {
    soundEffFiles[id] = path;
    if (audioEngine) audioEngine->preloadEffect(path);
}

void GameSoundManager::registerGameSounds() {
    for (const GameSoundFile& file : kGameSoundFiles) {
        const std::string path = std::string("Sound/") + file.name + ".mp3";
        // This sorting needs every effect id to lie above the last music id.
        if (file.id <= kLastMusicId)
            setBgMusic(file.id, path);
        else
            setSoundEff(file.id, path);
    }
}

void GameSoundManager::playBgMusic(int id, bool loop) {
    if (id < kFirstMusicId || id > kLastMusicId || !audioEngine) return;
    // Recorded before the file is looked up, so getPlayingBgMusic() also answers an id that has no
    // file.
    playingBgMusic = id;
    const std::string* path = fileOf(bgMusicFiles, id);
    if (!path) {
        engine::logDebug("GameSoundManager: music %d has no file yet", id);
        return;
    }
    audioEngine->playBackgroundMusic(*path, loop);
}

void GameSoundManager::stopBgMusic(bool release) {
    playingBgMusic = 0;
    if (audioEngine) audioEngine->stopBackgroundMusic(release);
}

bool GameSoundManager::isBgMusicPlaying() { return audioEngine && audioEngine->isBackgroundMusicPlaying(); }

void GameSoundManager::playMenuMusic() {
    if (!openMusicSwitch) return;
    // Both tests are needed: the id stays set when a music ends by itself, and the engine may be
    // playing a different music.
    if (isBgMusicPlaying() && playingBgMusic == GameSound::HALL_BG) return;
    playBgMusic(GameSound::HALL_BG, true);
}

void GameSoundManager::pauseBgMusic() {
    if (audioEngine) audioEngine->pauseBackgroundMusic();
}

void GameSoundManager::resumeBgMusic() {
    if (audioEngine) audioEngine->resumeBackgroundMusic();
}

void GameSoundManager::setBgMusicVolume(float volume) {
    if (audioEngine) audioEngine->setBackgroundMusicVolume(volume);
}

float GameSoundManager::getBgMusicVolume() { return audioEngine ? audioEngine->getBackgroundMusicVolume() : 0.0f; }

void GameSoundManager::playEffect(GameSound::Id id) {
    // Tested first, so that NONE does not create the manager.
    if (id == GameSound::NONE) return;
    GameSoundManager* sound = getInstance();
    if (sound->isOpenSoundSwitch()) sound->playSoundEff(id, false);
}

// The handle is not kept here, so whoever loops an effect must hold on to it to stop that one
// alone.
unsigned int GameSoundManager::playSoundEff(int id, bool loop) {
    if (!audioEngine) return 0;
    const std::string* path = fileOf(soundEffFiles, id);
    if (!path) {
        engine::logDebug("GameSoundManager: effect %d has no file", id);
        return 0;
    }
    return audioEngine->playEffect(*path, loop, 1.0f, 0.0f, 1.0f);
}

void GameSoundManager::stopSoundEff(unsigned int handle) {
    if (audioEngine) audioEngine->stopEffect(handle);
}

void GameSoundManager::stopAllSoundEff() {
    if (audioEngine) audioEngine->stopAllEffects();
}

void GameSoundManager::setEffectsVolume(float volume) {
    if (audioEngine) audioEngine->setEffectsVolume(volume);
}

float GameSoundManager::getEffectsVolume() { return audioEngine ? audioEngine->getEffectsVolume() : 0.0f; }
