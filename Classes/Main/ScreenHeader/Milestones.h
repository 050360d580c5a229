#pragma once

#include <array>

// One-time analytics milestones kept in the stored settings: the coins spent on purchases (five spending bands),
// the task rewards claimed and the visits of the hero and tower screens. Each milestone has a stored flag and an
// event token of six lowercase letters and digits; the first time it is reached the flag is set and the token is
// sent with AdsManager::uploadAdjustEvent, never again. Counters and flags persist and are never reset. Main
// thread only.
class Milestones {
public:
    Milestones() = delete;

    // ---- spending ----

    // After a purchase with coins (a hero, a tower level, a talent, a prop on the prop screen or in the battle's
    // prop shop): adds the price to the stored total "UseCoinCount" (in 64 bits, stopping at the int maximum) and
    // reports the band the new total lands in. Answers the new total.
    static int addUseCoinCount(int price);
    // Stores `total` under "UseCoinCount" and reports its band once. Only the band that holds the total is
    // looked at: a purchase that jumps over a band never reports the band it passed.
    static void uploadUseCoinCount(int total);
    // The spending band of a total: 0 for 1999 or less, 1 above 1999, 2 above 19999, 3 above 49999, 4 above
    // 99999, 5 above 199999.
    static int getUseCoinBand(int total);

    // ---- counted milestones ----

    // One claim on the task screen (the claim chain does not count): "GetTaskRewardCount" + 1, milestones at 5,
    // 20, 50 and 100 claims. Answers the new count.
    static int countGetTaskReward();
    static void uploadGetTaskRewardCount(int count);
    // One finished entry of the hero screen: "EnterHeroLayerCount" + 1, milestones at 5, 20 and 50.
    static int countEnterHeroLayer();
    static void uploadEnterHeroLayerCount(int count);
    // One finished entry of the tower screen: "EnterTowerLayerCount" + 1, milestones at 5, 20 and 50.
    static int countEnterTowerLayer();
    static void uploadEnterTowerLayerCount(int count);

    // A milestone: reached at `count` (or, for a spending band, the band number), its flag and its token.
    struct Milestone {
        int count;
        const char* flag;
        const char* token;
    };

    static constexpr const char* kUseCoinCount = "UseCoinCount";
    static constexpr const char* kGetTaskRewardCount = "GetTaskRewardCount";
    static constexpr const char* kEnterHeroLayerCount = "EnterHeroLayerCount";
    static constexpr const char* kEnterTowerLayerCount = "EnterTowerLayerCount";

    // One token per spending band, the same on every screen that sells for coins.
    static constexpr std::array<Milestone, 5> kSpendingBands = {{
        {1, "UploadUseCoinCount_002000+", "y3km8d"},
        {2, "UploadUseCoinCount_020000+", "n6jk0a"},
        {3, "UploadUseCoinCount_050000+", "u2zt6w"},
        {4, "UploadUseCoinCount_100000+", "f4hs0e"},
        {5, "UploadUseCoinCount_200000+", "s2pu9g"},
    }};
    static constexpr std::array<Milestone, 4> kTaskRewards = {{
        {5, "UploadGetTaskRewardCount_005", "t3g7pn"},
        {20, "UploadGetTaskRewardCount_020", "w8d2lk"},
        {50, "UploadGetTaskRewardCount_050", "h1s6qc"},
        {100, "UploadGetTaskRewardCount_100", "z5e9mr"},
    }};
    static constexpr std::array<Milestone, 3> kHeroVisits = {{
        {5, "UploadEnterHeroLayerCount_005", "a4v8nj"},
        {20, "UploadEnterHeroLayerCount_020", "k2p6fx"},
        {50, "UploadEnterHeroLayerCount_050", "y7c3ub"},
    }};
    static constexpr std::array<Milestone, 3> kTowerVisits = {{
        {5, "UploadEnterTowerLayerCount_005", "g9w1et"},
        {20, "UploadEnterTowerLayerCount_020", "n6h4qo"},
        {50, "UploadEnterTowerLayerCount_050", "f3m7ri"},
    }};
};
