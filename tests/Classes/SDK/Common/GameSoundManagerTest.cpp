/*
 * Checks the sound manager against a recording audio engine that turns each engine call into a
 * line of text, so a test compares exact call lists instead of listening. A typical test registers
 * the sound table, clears the recorded calls, acts and then reads the list. The manager is a
 * singleton that keeps its table, its playing music id and its two switches between calls, so the
 * order of statements within a test matters. The last test leaves the manager out and sends the
 * files of the same table through the real mixer.
 */
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/sdl/MixerAudioEngine.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>

using engine::RecordingAudioEngine;

namespace {

class GameSoundManagerTest : public testing_support::GameTest {
protected:
    // A fatal failure inside the base SetUp returns only from that function, so it has to be asked
    // for here before going on. The recorder is installed before a test body first asks for the
    // manager.
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
        audio = RecordingAudioEngine::install();
    }
    RecordingAudioEngine* audio = nullptr;
};

// The real mixer on the shipped resources.
class SoundFiles : public testing_support::GameTest {};

} // namespace

TEST_F(GameSoundManagerTest, RegistrationPreloadsAndIdsPlayTheirFiles) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->registerGameSounds();
    // This is an ASSERT because the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(audio->calls.size(), 62u); // 4 music ids and 58 effect ids
    EXPECT_EQ(audio->calls.front(), "preloadBackgroundMusic Sound/HallBg.mp3");
    EXPECT_EQ(audio->calls[3], "preloadBackgroundMusic Sound/GameBg3.mp3");
    EXPECT_EQ(audio->calls[4], "preloadEffect Sound/ClickCustomButton.mp3");
    EXPECT_EQ(audio->calls.back(), "preloadEffect Sound/OpenLuckBox.mp3");
    // Music 1 to 4, then every effect id from 100 to 158 in order but 143.
    std::vector<int> ids, expected = {1, 2, 3, 4};
    for (const GameSoundFile& file : kGameSoundFiles)
        ids.push_back(file.id);
    // 100 to 158 is 59 ids; without 143 that leaves 58, and the four music ids bring it to the 62
    // preloads counted above. Comparing whole vectors also catches a duplicate or a wrong order.
    for (int id = 100; id <= 158; ++id)
        if (id != 143) expected.push_back(id);
    EXPECT_EQ(ids, expected);

    audio->calls.clear();
    // Two ids may share one file, so both attacks record the same line. A result of 0 would mean
    // that nothing was played.
    EXPECT_NE(sound->playSoundEff(GameSound::BERSERKER_ATTACK_1, false), 0u);
    EXPECT_NE(sound->playSoundEff(GameSound::BERSERKER_ATTACK_2, false), 0u);
    sound->playBgMusic(GameSound::GAME_BG_1, true);
    EXPECT_EQ(audio->calls,
              (std::vector<std::string>{"playEffect Sound/BerserkerAttack1.mp3 once pitch=1.00 pan=0.00 gain=1.00",
                                        "playEffect Sound/BerserkerAttack1.mp3 once pitch=1.00 pan=0.00 gain=1.00",
                                        "playBackgroundMusic Sound/GameBg1.mp3 loop"}));
    EXPECT_EQ(sound->getPlayingBgMusic(), GameSound::GAME_BG_1);
    EXPECT_TRUE(sound->isBgMusicPlaying());

    sound->setSoundEff(GameSound::CLICK_CUSTOM_BUTTON,
                       "Sound/ClickBattleButton.mp3"); // a later registration replaces the file
    audio->calls.clear();
    sound->playSoundEff(GameSound::CLICK_CUSTOM_BUTTON, false);
    // rfind with position 0 can match only at the start, so this is a prefix test that ignores the
    // playing options after the path.
    EXPECT_EQ(audio->calls.back().rfind("playEffect Sound/ClickBattleButton.mp3", 0), 0u);
}

TEST_F(GameSoundManagerTest, PlayEffectPlaysOnceOnlyWithTheSoundSwitchOn) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->registerGameSounds();
    audio->calls.clear();
    // Of these three ids only SOLDIER_DEAD leaves a record: NONE and SELECT_CARD_TICK have no file
    // after registration and are passed over without an engine call.
    GameSoundManager::playEffect(GameSound::SOLDIER_DEAD);
    GameSoundManager::playEffect(GameSound::NONE);
    GameSoundManager::playEffect(GameSound::SELECT_CARD_TICK);
    EXPECT_EQ(audio->calls,
              std::vector<std::string>{"playEffect Sound/SoldierDead.mp3 once pitch=1.00 pan=0.00 gain=1.00"});
    sound->setOpenSoundSwitch(false);
    GameSoundManager::playEffect(GameSound::SOLDIER_DEAD);
    // The list was not cleared, so the one line is still the play from before the switch went off.
    EXPECT_EQ(audio->calls.size(), 1u);
}

TEST_F(GameSoundManagerTest, IdsWithoutAFileOrOutOfRangePlayNothing) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playBgMusic(GameSound::HALL_BG, true); // the start-up screen asks before the table is registered
    // The requested id is remembered although no file could be started, so the playing id alone
    // does not prove that music is heard.
    EXPECT_EQ(sound->getPlayingBgMusic(), GameSound::HALL_BG);
    EXPECT_FALSE(sound->isBgMusicPlaying());
    EXPECT_TRUE(audio->calls.empty()) << "no request with an empty path";

    sound->registerGameSounds();
    audio->calls.clear();
    EXPECT_EQ(sound->playSoundEff(GameSound::SELECT_CARD_TICK, false), 0u);
    EXPECT_EQ(sound->playSoundEff(GameSound::SELECT_CARD_TICK, false), 0u);
    EXPECT_EQ(sound->playSoundEff(-5, false), 0u);
    // 0 and 5 lie just outside the music ids 1 to 4.
    sound->playBgMusic(0, true);
    sound->playBgMusic(5, true);
    EXPECT_TRUE(audio->calls.empty());
    EXPECT_EQ(sound->getPlayingBgMusic(), GameSound::HALL_BG) << "ignored ids leave the playing id alone";

    sound->setSoundEff(GameSound::SELECT_CARD_TICK,
                       "Sound/SelectCardTimer.mp3"); // the lookups above added no entry to replace
    EXPECT_NE(sound->playSoundEff(GameSound::SELECT_CARD_TICK, false), 0u);
}

TEST_F(GameSoundManagerTest, MenuMusicRuleRestartsOnlyAfterAStop) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->registerGameSounds();
    // The rule every menu screen follows when its entry has finished.
    auto enterMenu = [&] { sound->playMenuMusic(); };
    audio->calls.clear();
    // The first entry starts the hall music; the second finds it playing and must not start it
    // again from the beginning.
    enterMenu();
    enterMenu();
    EXPECT_EQ(audio->calls, std::vector<std::string>{"playBackgroundMusic Sound/HallBg.mp3 loop"})
        << "music runs on from one menu screen to the next";

    // A stop sets the playing id back to 0, unlike a pause, and the next menu entry has to start
    // the loop anew.
    sound->stopBgMusic(false);
    EXPECT_EQ(sound->getPlayingBgMusic(), 0);
    EXPECT_FALSE(sound->isBgMusicPlaying());
    enterMenu();
    EXPECT_EQ(audio->calls.back(), "playBackgroundMusic Sound/HallBg.mp3 loop");

    // Battle music playing: the menus bring their own back. With the switch off nothing starts.
    sound->playBgMusic(GameSound::GAME_BG_2, true);
    audio->calls.clear();
    enterMenu();
    EXPECT_EQ(audio->calls, std::vector<std::string>{"playBackgroundMusic Sound/HallBg.mp3 loop"});
    sound->stopBgMusic(true);
    sound->setOpenMusicSwitch(false);
    audio->calls.clear();
    enterMenu();
    EXPECT_TRUE(audio->calls.empty());
    // Music is started again here so that the pause and resume below have something to act on.
    sound->setOpenMusicSwitch(true);
    enterMenu();

    sound->pauseBgMusic();
    EXPECT_FALSE(sound->isBgMusicPlaying());
    sound->resumeBgMusic();
    EXPECT_TRUE(sound->isBgMusicPlaying());

    // Switching effects off in the settings stops every playing effect; the music switch changes memory only.
    sound->playSoundEff(GameSound::SOLDIER_DEAD, false);
    sound->setOpenSoundSwitch(false);
    sound->stopAllSoundEff();
    EXPECT_TRUE(audio->playingEffects.empty());
    sound->setOpenMusicSwitch(false);
    EXPECT_TRUE(sound->isBgMusicPlaying());
}

TEST_F(GameSoundManagerTest, SwitchesComeFromTheStoreOnceAndTheEngineEndsWithTheManager) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    EXPECT_TRUE(sound->isOpenMusicSwitch());
    EXPECT_TRUE(sound->isOpenSoundSwitch());
    sound->setOpenMusicSwitch(false);
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("isOpenMusicSwitch", true)) << "setters do not store";
    // The values are stored directly, and before the release, because only a newly made manager
    // reads them.
    GameDataManager::getInstance()->setBoolForKey("isOpenMusicSwitch", false);
    GameDataManager::getInstance()->setBoolForKey("isOpenSoundSwitch", false);

    // The ended flag is static and could be left over from an earlier test, so it is cleared
    // before the release that should set it.
    RecordingAudioEngine::clearEnded();
    GameSoundManager::releaseInstance();
    EXPECT_TRUE(RecordingAudioEngine::wasEnded());

    // A restart reads the stored switches.
    GameDataManager::releaseInstance();
    // The settings store is dropped along with the data manager, so the new manager cannot be
    // answered from the instances that took the values.
    engine::SettingsStore::destroyInstance();
    sound = GameSoundManager::getInstance();
    EXPECT_FALSE(sound->isOpenMusicSwitch());
    EXPECT_FALSE(sound->isOpenSoundSwitch());
}

// The shipped sound files: every file of the table exists and decodes.
TEST_F(SoundFiles, EveryRegisteredFileLoadsAndPlays) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local list, so the previous sink must be back in place
    // before this function returns.
    auto previousSink = engine::setLogSink([&](const std::string& line) {
        if (line.find("cannot") != std::string::npos) logged.push_back(line);
    });
    {
        // The inner scope destroys the mixer while the sink is still installed, so messages from
        // its shutdown are caught too.
        engine::MixerAudioEngine audio;
        for (const GameSoundFile& file : kGameSoundFiles) {
            const std::string path = std::string("Sound/") + file.name + ".mp3";
            // The music ids come first in the numbering and end at GAME_BG_3; every later id is an
            // effect and takes the other engine path.
            if (file.id <= GameSound::GAME_BG_3) {
                audio.playBackgroundMusic(path, true);
                EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << path;
                audio.stopBackgroundMusic(true);
            } else {
                EXPECT_NE(audio.playEffect(path, false, 1.0f, 0.0f, 1.0f), 0u) << path;
                // Stopping after each file keeps voices from piling up over the 58 effects.
                audio.stopAllEffects();
            }
        }
    }
    engine::setLogSink(previousSink);
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(logged.empty()) << logged.front();
}
