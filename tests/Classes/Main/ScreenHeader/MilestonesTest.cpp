// The one-time milestones: spending bands (only the band a total lands in is reported), the claim count and the
// hero and tower visits, each reported once and kept in the stored settings.
#include "Main/ScreenHeader/Milestones.h"

#include "Classes/Main/ProgressTestSupport.h"
#include "SDK/Common/GameDataManager.h"

#include <climits>
#include <set>

using progress_test::ProgressDataTest;
using Calls = std::vector<std::string>;

namespace {
class MilestonesTest : public ProgressDataTest {
protected:
    static std::string token(int band) {
        return "uploadAdjustEvent " + std::string(Milestones::kSpendingBands[band - 1].token);
    }
    static int stored(const char* key) { return GameDataManager::getInstance()->getIntegerForKey(key, -1); }
};
} // namespace

TEST_F(MilestonesTest, SpendingBandsHaveTheirEdges) {
    const std::pair<int, int> edges[] = {{0, 0},     {1999, 0},  {2000, 1},   {19999, 1},  {20000, 2},  {49999, 2},
                                         {50000, 3}, {99999, 3}, {100000, 4}, {199999, 4}, {200000, 5}, {INT_MAX, 5}};
    for (auto [total, band] : edges)
        EXPECT_EQ(Milestones::getUseCoinBand(total), band) << total;
}

TEST_F(MilestonesTest, EachBandIsReportedOnceAndABandJumpedOverNever) {
    struct Step {
        int price;
        int total;
        Calls calls;
    };
    const Step steps[] = {
        {1999, 1999, {}},           // stored, nothing sent
        {1, 2000, {token(1)}},      // band 1 once
        {15000, 17000, {}},         // still band 1
        {40000, 57000, {token(3)}}, // band 2 jumped over: only band 3
        {150000, 207000, {token(5)}},
        {INT_MAX, INT_MAX, {}}, // the total stops at the int maximum
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Milestones::addUseCoinCount(s.price), s.total);
        EXPECT_EQ(stored(Milestones::kUseCoinCount), s.total);
        EXPECT_EQ(hostCalls(), s.calls) << "after spending " << s.price;
    }
    // Band 2's flag was never set, band 1's and 3's were.
    GameDataManager* settings = GameDataManager::getInstance();
    EXPECT_TRUE(settings->getBoolForKey("UploadUseCoinCount_002000+", false));
    EXPECT_FALSE(settings->getBoolForKey("UploadUseCoinCount_020000+", false));
    EXPECT_TRUE(settings->getBoolForKey("UploadUseCoinCount_050000+", false));
    // A smaller total landing in band 2 later (the counter was restored) reports band 2 once.
    Milestones::uploadUseCoinCount(25000);
    Milestones::uploadUseCoinCount(30000);
    EXPECT_EQ(hostCalls(), Calls{token(2)});
}

TEST_F(MilestonesTest, CountedMilestonesAreReportedOnceEach) {
    struct Counter {
        const char* key;
        int (*count)();
        void (*upload)(int);
        std::vector<Milestones::Milestone> table;
    };
    const Counter counters[] = {
        {Milestones::kGetTaskRewardCount,
         Milestones::countGetTaskReward,
         Milestones::uploadGetTaskRewardCount,
         {Milestones::kTaskRewards.begin(), Milestones::kTaskRewards.end()}},
        {Milestones::kEnterHeroLayerCount,
         Milestones::countEnterHeroLayer,
         Milestones::uploadEnterHeroLayerCount,
         {Milestones::kHeroVisits.begin(), Milestones::kHeroVisits.end()}},
        {Milestones::kEnterTowerLayerCount,
         Milestones::countEnterTowerLayer,
         Milestones::uploadEnterTowerLayerCount,
         {Milestones::kTowerVisits.begin(), Milestones::kTowerVisits.end()}},
    };
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.key);
        Calls sent;
        for (int n = 1; n <= 101; ++n) {
            EXPECT_EQ(c.count(), n);
            for (const auto& m : hostCalls())
                sent.push_back(std::to_string(n) + " " + m);
        }
        Calls expected;
        for (const auto& m : c.table)
            expected.push_back(std::to_string(m.count) + " uploadAdjustEvent " + m.token);
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(stored(c.key), 101);
        // Counting the same number again (an older counter restored) sends nothing.
        c.upload(5);
        EXPECT_EQ(hostCalls(), Calls{});
    }
    std::set<std::string> tokens;
    for (const auto* table : {&Milestones::kHeroVisits, &Milestones::kTowerVisits})
        for (const auto& m : *table)
            tokens.insert(m.token);
    for (const auto& m : Milestones::kSpendingBands)
        tokens.insert(m.token);
    for (const auto& m : Milestones::kTaskRewards)
        tokens.insert(m.token);
    EXPECT_EQ(tokens.size(), 15u) << "every milestone has its own token";
    for (const std::string& t : tokens) {
        EXPECT_EQ(t.size(), 6u) << t;
        EXPECT_EQ(t.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << t;
    }
}
