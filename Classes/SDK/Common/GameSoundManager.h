#pragma once

#include "SDK/Common/GameSound.h"

#include <map>
#include <string>

namespace engine {
class AudioEngine;
}

// Plays the game's background music and sound effects by small integer ids over the engine's audio engine,
// and holds the two player switches (music on, effects on). The start-up screen registers every id with its
// file once per process (kGameSoundFiles). Effects are asked for with playEffect, which plays one only with the
// sound switch on; the lower calls below never look at the switches.
// Music ids are 1 to 4; effect ids are any int. An id without a registered file plays nothing.
// Main thread only.
class GameSoundManager {
public:
    // Created on first use: reads the switches "isOpenMusicSwitch" and "isOpenSoundSwitch" (default true) from
    // the stored settings and takes the audio engine.
    static GameSoundManager* getInstance();
    // Deletes the manager, which ends the audio engine.
    static void releaseInstance();

    // In-memory switches; storing them is the caller's job.
    bool isOpenMusicSwitch() const { return openMusicSwitch; }
    void setOpenMusicSwitch(bool on) { openMusicSwitch = on; }
    bool isOpenSoundSwitch() const { return openSoundSwitch; }
    void setOpenSoundSwitch(bool on) { openSoundSwitch = on; }

    // Registers (or replaces) the file of an id and preloads it.
    void setBgMusic(int id, const std::string& path);
    void setSoundEff(int id, const std::string& path);
    // Registers the whole table, kGameSoundFiles, in its order: the start-up screen's registration.
    void registerGameSounds();

    // Ids outside 1 to 4 are ignored. Otherwise the id becomes the playing music and its file, when one is
    // registered, is played.
    void playBgMusic(int id, bool loop);
    // The playing id becomes 0; `release` also frees the music's data.
    void stopBgMusic(bool release);
    bool isBgMusicPlaying();
    // The music id last started, 0 before any and after stopBgMusic.
    int getPlayingBgMusic() const { return playingBgMusic; }
    // The menu screens' music rule, which every menu screen follows when its entry has finished: with the music
    // switch on, music 1 (the menus') is started looping unless music 1 is the one playing now. So the music runs
    // on from one menu screen to the next and comes back after a battle or a stop.
    void playMenuMusic();
    void pauseBgMusic();
    void resumeBgMusic();
    void setBgMusicVolume(float volume);
    float getBgMusicVolume();

    // The one way the game plays a sound effect: once, and only when the sound switch is on; NONE plays nothing.
    static void playEffect(GameSound::Id id);
    // Plays the effect of `id` at pitch 1, pan 0, gain 1 and answers the engine's handle; 0 (and nothing
    // played) for an id without a file.
    unsigned int playSoundEff(int id, bool loop);
    void stopSoundEff(unsigned int handle);
    void stopAllSoundEff();
    void setEffectsVolume(float volume);
    float getEffectsVolume();

    virtual ~GameSoundManager();

private:
    GameSoundManager();
    // The registered file of an id, or null; never adds an entry.
    static const std::string* fileOf(const std::map<int, std::string>& files, int id);

    bool openMusicSwitch = true;
    bool openSoundSwitch = true;
    int playingBgMusic = 0;
    std::map<int, std::string> bgMusicFiles;
    std::map<int, std::string> soundEffFiles;
    engine::AudioEngine* audioEngine = nullptr;

    static GameSoundManager* sm_pGameSoundManager;
};
