#pragma once

#include "Data/GameDataInfo.h"

// Task types: the number of the task table "TaskList0" to "TaskList8" a row lives in.
namespace TaskType {
enum : int {
    AchieveLevel = 0, // the achievement level reached; no tab on the task screen
    TowerLevel = 1,   // the player's tower level
    MapLevel = 2,     // stars of the last win on the map named by targetCondition
    Hero = 3,         // hero feats, by taskID (HeroTask)
    Talent = 4,       // talents learned
    Prop = 5,         // props used in battle
    DestroyTower = 6, // towers taken in won battles, running total
    KillSoldier = 7,  // soldiers killed in all battles, running total
    MapModule = 8,    // 1 once the module named by targetCondition is cleared
};
constexpr int kCount = 9;
} // namespace TaskType

// The rows of the hero task table (type 3), by taskID.
namespace HeroTask {
enum : int {
    OwnHero1 = 0, // hero 1 owned (ids 0 to 2: heroes 1 to 3)
    OwnHero2 = 1,
    OwnHero3 = 2,
    HeroLevel5 = 3, // the battle hero reached level 5 in a battle
    HeroWins = 4,   // battles won with a battle hero
    HeroKills = 5,  // soldiers killed by the player's hero, running total (ids 5 and 6)
    HeroKillsMore = 6,
};
} // namespace HeroTask

// What a task pays when it is claimed.
namespace TaskRewardType {
enum : int {
    Coin = 0,    // rewardCoins
    Exp = 1,     // rewardPoint achievement points
    CoinExp = 2, // both
};
} // namespace TaskRewardType

// A task's state; it only ever moves forward: 0 -> 1 -> 2, or 0 -> 2 for the achievement-level rows that the
// login gift and the result cards complete.
namespace FinishStatus {
enum : int {
    Unfinished = 0,
    Finished = 1, // claimable
    Received = 2,
};
} // namespace FinishStatus

// How an achievement level-up counts and what it does with the achievement-level tasks it completes.
enum class AchieveRise {
    // The task screen's claim: every consecutive level from the current one (up to 14) whose nextAchievePoint the
    // points reach is gained, so one claim may raise several levels; a completed achievement-level task becomes
    // claimable (Finished) and is received later by the claim chain, which pays its coins.
    TaskClaim,
    // The login gift and the result screen's reward cards: at most one level, gained when the points reach the
    // next level's currAchievePoint; a completed achievement-level task is received at once, without its coins.
    OneLevel,
};

// What adding achievement points did.
struct AchieveChange {
    bool pointsAdded = false; // false at level 15 (the points are dropped) or for a non-positive amount
    int levelsGained = 0;
    int level = 0; // the achievement level afterwards
    // Set by a TaskClaim level-up that gained a level: the task screen then runs its claim chain.
    bool chainFlag = false;
};

// What claiming a task did.
struct TaskClaimResult {
    bool claimed = false; // false when the row was not claimable: nothing was changed or sent
    TaskBaseInfo task;    // the row as stored afterwards (finishStatus Received)
    int coins = 0;        // coins credited
    AchieveChange achieve;
};

// One step of the claim chain: an achievement-level task received with its coins.
struct ChainStep {
    bool received = false; // false: no finished achievement-level task was left
    TaskBaseInfo task;     // the row as stored afterwards (finishStatus Received)
    // Another finished achievement-level task is left for the next step.
    bool next = false;
};

// The task rules: the one implementation of the counter rule that every writer of task progress follows, the
// claim and the crediting of its reward, the achievement level-up with its talent unlocks, and the claim chain of
// the achievement-level tasks. Every operation reads fresh copies through GameDataBaseManager and writes each
// change at once through its field setters (memory and database together); every finished task sends "TaskEvent"
// "Task_TT_II_Finish", every received one "Task_TT_II_Receive". Sums of coins, points and counts are taken in 64
// bits and stop at the int maximum. Main thread only; the game data must be loaded.
class TaskRules {
public:
    TaskRules() = delete;

    // ---- the counter rule ----

    // Writes `count` into the row (type, taskID) when it is still unfinished, and finishes it when the count
    // reaches its targetCount (a target of 0 or less is reached by any write). A finished or received row, or an
    // absent one, is left alone. Answers whether the row was written.
    static bool updateTaskRow(int type, int taskID, int count);

    // Tower screen, after an upgrade: every unfinished tower-level task gets the new level.
    static void calculateTowerLevelTask(int level);
    // Battle, on a win: every unfinished star task of the map gets the stars of this win.
    static void calculateLevelTask(int mapID, int stars);
    // Battle, on winning the last map of a module: every unfinished task of the module gets 1.
    static void calculateModuleTask(int module);
    // Battle, at each prop the player casts: every unfinished props-used task gets its own count + 1.
    static void calculatePropTask();
    // Hero screen (a purchase) and result screen (the free first hero): the ownership task of hero 1, 2 or 3 gets
    // 1 and is finished when 1 reaches its target. It is written whatever its state, but its finishStatus never
    // moves back: a received row stays received, so a hero handed out twice is never paid twice. Other ids: none.
    static void calculateHeroOwnedTask(int heroID);
    // Battle, when the battle hero reaches level 5: the hero-level task gets 1.
    static void calculateHeroLevelTask();
    // Battle, on a win with a battle hero: the hero-wins task gets its count + 1.
    static void calculateHeroWinTask();
    // Talent screen, after a learn: every unfinished talent task gets the number of learned talents (all kinds).
    static void calculateTalentTask();

    // Running totals live in the rows themselves: the total is the currCount of the first unfinished row (0 when
    // none is left), and a new total is written into every unfinished row, so a finished row keeps the count it
    // finished with. Hero kills: type 3, rows 5 and 6; soldier kills: type 7; towers destroyed: type 6.
    static int getHeroKillSoldiers();
    static void setHeroKillSoldiers(int total);
    static int getTotalKillSoldiers();
    static void setTotalKillSoldiers(int total);
    static int getDestroyTowerTotalCount();
    static void setDestroyTowerTotalCount(int total);
    // The battle's amounts added to the totals (a non-positive amount writes nothing).
    static void addHeroKillSoldiers(int kills);
    static void addTotalKillSoldiers(int kills);
    static void addDestroyTowers(int towers);

    // ---- achievement points and level ----

    // Adds achievement points while the level is 14 or below (at 15 they are dropped) and runs the level-up of
    // `rise`: the new level is stored and reported to the host, the achievement-level tasks are brought to it and
    // the talents whose unlock level has been reached are unlocked. A level missing from the Achieve table stops
    // the count: a gap in the data never gives a level for free.
    static AchieveChange addAchievePoint(int points, AchieveRise rise);
    // Unlocks every talent whose unlockCondition is at most `level` and that is not unlocked yet (TaskClaim: an
    // unlockState below 1; OneLevel: any unlockState other than 1), each with "TalentEvent" "TalentId_NN_Unlock".
    static void unlockTalents(int level, AchieveRise rise);

    // ---- claiming ----

    // Claims a finished task (finishStatus 1) and credits it, in one step: the row becomes received ("Receive"
    // event), then by rewardType 2 the points and then the coins, 1 the points, any other value the coins. Points
    // run a TaskClaim level-up; coins are reported to the host as a task reward. A row that is not claimable
    // changes nothing.
    static TaskClaimResult claimTask(int type, int taskID);

    // Whether a row of the type is finished and claimable.
    static bool hasFinishedTask(int type);

    // The claim chain's step: receives the first finished achievement-level task in position order and pays its
    // rewardCoins (never its points, no host report). `next` tells whether another finished one is left, wherever
    // it stands, so no finished row is ever stranded.
    static ChainStep receiveNextAchieveTask();

    // value + amount in 64 bits, kept within the int range.
    static int addSaturated(int value, long long amount);
};
