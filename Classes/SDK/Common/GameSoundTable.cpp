/*
 * Holds two constant tables that pair sound ids with file paths, and a function that hands each
 * row to the sound manager. Music rows go through setBgMusic and effect rows through setSoundEff.
 * Registration has to come before playing, because the manager finds a file by its id.
 */
#include "SDK/Common/GameSoundTable.h"

#include "SDK/Common/GameSoundManager.h"

// The ids must stay within 1 to 4, since playBgMusic ignores others. The array size is repeated in
// the header's declaration, and both have to change together.
const GameSoundFile kGameMusicFiles[4] = {
    {1, "Sound/HallBg.mp3"},
    {2, "Sound/GameBg1.mp3"},
    {3, "Sound/GameBg2.mp3"},
    {4, "Sound/GameBg3.mp3"},
};

// The size is the 59 ids from 100 to 158 less the unused 143. When rows are removed, lower it here
// and in the header: missing rows would be filled with null paths, from which no std::string may
// be built.
const GameSoundFile kGameEffectFiles[58] = {
    {100, "Sound/ClickCustomButton.mp3"},
    {101, "Sound/ClickBattleButton.mp3"},
    {102, "Sound/ClickAchieveLevelButton.mp3"},
    {103, "Sound/UpgradeTowerSuccess.mp3"},
    {104, "Sound/UpgradeTowerFailure.mp3"},
    {105, "Sound/ClickSelectHero.mp3"},
    {106, "Sound/ClickDeselectHero.mp3"},
    {107, "Sound/BuyHeroSuccess.mp3"},
    {108, "Sound/ClickTalentItem.mp3"},
    {109, "Sound/ClickLearnTalent.mp3"},
    {110, "Sound/ClickCompleteTask.mp3"},
    {111, "Sound/TaskRewardHint.mp3"},
    {112, "Sound/BuyCoinSuccess.mp3"},
    {113, "Sound/ClickHeroIcon.mp3"},
    {114, "Sound/ClickDestAddr.mp3"},
    {115, "Sound/DestAddrError.mp3"},
    {116, "Sound/FireAttack.mp3"},
    {117, "Sound/FreezeAttack.mp3"},
    {118, "Sound/FreezeAttackEnd.mp3"},
    {119, "Sound/ThunderAttack.mp3"},
    {120, "Sound/ThunderAttackEnd.mp3"},
    {121, "Sound/ClarionAttack.mp3"},
    {122, "Sound/TowerDestoried.mp3"},
    {123, "Sound/GameStart.mp3"},
    {124, "Sound/HeroRebackBlood.mp3"},
    {125, "Sound/HeroUpgradeLevel.mp3"},
    {126, "Sound/KnightAttack1.mp3"},
    {127, "Sound/KnightAttack2.mp3"},
    {128, "Sound/KnightSkillAttack1.mp3"},
    {129, "Sound/KnightSkillAttack2.mp3"},
    {130, "Sound/KnightIdle.mp3"},
    {131, "Sound/BerserkerAttack1.mp3"},
    {132, "Sound/BerserkerAttack1.mp3"},
    {133, "Sound/BerserkerSkillAttack1.mp3"},
    {134, "Sound/BerserkerSkillAttack2.mp3"},
    {135, "Sound/AssassinatorAttack1.mp3"},
    {136, "Sound/AssassinatorAttack2.mp3"},
    {137, "Sound/AssassinatorSkillAttack1.mp3"},
    {138, "Sound/AssassinatorSkillAttack2.mp3"},
    {139, "Sound/SoldierDead.mp3"},
    {140, "Sound/WinStar1.mp3"},
    {141, "Sound/WinStar2.mp3"},
    {142, "Sound/WinStar3.mp3"},
    {144, "Sound/WinCoin.mp3"},
    {145, "Sound/SelectCardTimer.mp3"},
    {146, "Sound/SelectCard.mp3"},
    {147, "Sound/RewardCard.mp3"},
    {148, "Sound/GameWin.mp3"},
    {149, "Sound/GameLost.mp3"},
    {150, "Sound/HeroDead.mp3"},
    {151, "Sound/HeroRelive.mp3"},
    {152, "Sound/BuyPropSuccess.mp3"},
    {153, "Sound/GameStartHint.mp3"},
    {154, "Sound/ResultGuideButtonClicked.mp3"},
    {155, "Sound/ResultGuideMessage.mp3"},
    {156, "Sound/PropRoll.mp3"},
    {157, "Sound/ClickDailyReward.mp3"},
    {158, "Sound/OpenLuckBox.mp3"},
};

void registerGameSoundTable(GameSoundManager* sound) {
    // Without a manager nothing is registered. Otherwise it stores its own copies of the paths,
    // and as the ids are distinct, the order affects only the preloading.
    if (!sound) return;
    for (const GameSoundFile& music : kGameMusicFiles)
        sound->setBgMusic(music.id, music.path);
    for (const GameSoundFile& effect : kGameEffectFiles)
        sound->setSoundEff(effect.id, effect.path);
}
