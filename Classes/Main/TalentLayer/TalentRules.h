#pragma once

#include "Data/GameDataInfo.h"

// The talent categories (talentType of a Talent row).
namespace TalentType {
enum : int {
    Hero = 0,  // ids 1 to 6
    Tower = 1, // ids 7 to 10
    Prop = 2,  // ids 11 to 16
};
constexpr int kCount = 3;
} // namespace TalentType

// The sixteen talents by id; v is the row's talentValue.
namespace TalentId {
enum : int {
    HeroAttackWaitTime = 1,    // hero attack interval less v percent, not below 0
    HeroKillExp = 2,           // 1 + v experience per soldier the hero kills
    HeroBloodCount = 3,        // hero blood + v
    HeroBloodBackWaitTime = 4, // wait before the hero heals, less v percent, not below 0
    HeroBloodBackSpeed = 5,    // seconds per healed blood point, less v percent, not below 0
    HeroReliveWaitTime = 6,    // revival wait less v percent, not below 0
    TowerSoldierTotal = 7,     // each own tower's capacity + v
    TowerRecruitSpeed = 8,     // recruit interval + interval * v / 100 (a negative v shortens it), not below 0
    TowerDispatchSpeed = 9,    // dispatch interval + interval * v / 100, not below 0
    TowerCaptureSoldier = 10,  // a tower the player captures starts with v soldiers instead of 1
    PropWaitTime = 11,         // each prop's cool-down less v percent, not below 0
    FireValidValue = 12,       // fire takes v more soldiers per tower
    FreezeValidTime = 13,      // freeze lasts (1 + v / 100) times as long
    ThunderValidValue = 14,    // lightning's whole-number value + v
    ClarionValidTime = 15,     // the horn lasts (1 + v / 100) times as long
    PropLuckyUse = 16,         // a used prop comes back (count + 1 instead of - 1) on a roll of 5 or less in 100
};
} // namespace TalentId

// The outcome of a learn.
enum class LearnResult {
    Learned,      // paid and learned
    CoinsShort,   // the coins do not cover the price: nothing changed (the screen opens the coin shop)
    NotLearnable, // no such talent, still locked, or learned already: nothing changed
    NotStored,    // the change could not be written (reported): nothing changed
};

// The talent catalogue: categories and their items, the learn step, the red-tip rule of the talent screen and
// the effect of each learned talent on the player's side in battle. A talent is locked (unlockState 0), unlocked
// by an achievement level-up (TaskRules), then learned for coins here; neither state goes back. Effects act only
// when learnState is exactly 1 and only for side 0; the battle reads them as it plays, so a talent learned
// between battles acts from the next battle on. Main thread only; the game data must be loaded.
class TalentRules {
public:
    TalentRules() = delete;

    // Items of a category on the talent screen: 6 hero, 4 tower, 6 prop; 0 for any other type.
    static int getItemCount(int talentType);
    // The category's bar: learned / items x 100 percent (0 for a category without items).
    static float getCategoryPercent(int learnedCount, int talentType);
    // The red tip of an item: unlocked, not learned, and the player's achievement level reaches its unlock level.
    // The coins play no part.
    static bool isRedTip(const TalentBaseInfo& talent, int achieveLevel);
    // Unlocked and not learned: the learn button is offered.
    static bool isLearnable(const TalentBaseInfo& talent);

    // The learn step's data side: re-checks that the talent is unlocked and not learned, checks the coins (equal
    // coins are enough), then takes the price, stores learnState 1, adds the price to the spending milestones and
    // brings the talent tasks to the number of learned talents, all in one change (GameDataChange), and once it is
    // stored sends "TalentEvent" "TalentId_NN_Learn".
    static LearnResult learnTalent(int talentID);

    // Whether the talent is learned (learnState exactly 1); an absent id reads as not learned.
    static bool isLearned(int talentID);
    // Its talentValue when learned, else 0.
    static int getLearnedValue(int talentID);

    // ---- effects on the player's side; each answers the value unchanged when its talent is not learned ----
    static float getHeroAttackWaitTime(float seconds);
    static int getHeroKillExp(); // experience per kill: 1, or 1 + v
    static int getHeroBloodCount(int blood);
    static float getHeroBloodBackWaitTime(float seconds);
    static float getHeroBloodBackSpeed(float secondsPerPoint);
    static float getHeroReliveWaitTime(float seconds);
    static int getTowerSoldierTotal(int capacity);
    static float getTowerRecruitSpeed(float seconds);
    static float getTowerDispatchSpeed(float seconds);
    // Idle soldiers of a tower the player captures: v when learned, else 1.
    static int getCapturedTowerSoldiers();
    static float getPropWaitTime(float seconds);
    static float getFireValidValue(float soldiers);
    static float getFreezeValidTime(float seconds);
    static float getThunderValidValue(float soldiers);
    static float getClarionValidTime(float seconds);
    // The prop count after the player uses one: count - 1, or count + 1 with talent 16 learned and a roll (1 to
    // 100, GameUtils::randomNum(1, 100)) of 5 or less.
    static int getPropCountAfterUse(int count, int roll);

    // The arithmetic, given v.
    static float reduceByPercent(float value, int percent); // value - value * v / 100, not below 0
    static float addPercent(float value, int percent);      // value + value * v / 100, not below 0
    static float scaleByPercent(float value, int percent);  // value * (1 + v / 100)

    static constexpr int kLuckyRoll = 5;
};
