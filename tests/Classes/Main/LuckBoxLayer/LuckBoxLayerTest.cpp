// The luck box: the video requested once at the chest's frame event, the reward after the next touch, the close
// 2 s later, the owner called exactly once whether the box closes itself or the Back key closes it, and a chest
// without its frame events (or without its file) that still gets the player the reward.
#include "Main/LuckBoxLayer/LuckBoxLayer.h"

#include "Classes/Main/PopupTestSupport.h"
#include "SDK/Common/GameDataManager.h"

#include <climits>
#include <filesystem>
#include <fstream>

using engine::Vec2;
using popup_test::PopupTest;
using popup_test::RecordingOwner;

namespace {

// A point away from the middle of the stage: the box takes a touch anywhere, not only on the
// chest.
const Vec2 kAnywhere(900, 200);
// Both ends count: 110 - 50 + 1 = 61. The event comes 30 frames into the clip.
constexpr int kAppearFrames = 61;    // "appear" is frames 50 to 110, its event at 80
// Likewise 190 - 120 + 1 = 71 frames.
constexpr int kDisappearFrames = 71; // "disappear" is frames 120 to 190

// The fixture opens the box over a recording owner, plays the battle's part for the Back key, and
// can swap the chest file for a changed one. Tests move through the box by stepping whole clip
// lengths.
class LuckBoxLayerTest : public PopupTest {
protected:
    LuckBoxLayer* open() {
        LuckBoxLayer* box = LuckBoxLayer::create();
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(Vec2(0, 0));
        box->setCallBack(owner.get(), &RecordingOwner::callbackLuckBoxLayer);
        // Empties the recorded host calls just before the box enters, so the next read holds only
        // what the box itself asked for.
        hostCalls();
        scene->addChild(box, 1000, 1013);
        return box;
    }
    // Ids 0 to 3 are the props the box can give, so the index in the result is the prop id.
    std::vector<int> propCounts() {
        std::vector<int> counts;
        for (int id = 0; id < 4; ++id)
            counts.push_back(manager->getPropBaseInfo(id).currCount);
        return counts;
    }
    // What the battle's Back key does with the box open.
    void pressBackAsTheBattle(LuckBoxLayer* box) {
        // The box itself says when it may be closed. Past that gate the owner is told first, with
        // a null sender, and then the box is removed; the sender shows in the record as "luck box
        // (null)".
        if (!box || !box->isValidKeyBack()) return;
        owner->callbackLuckBoxLayer(nullptr);
        box->removeFromParentAndCleanup(true);
    }
    // The luck box's files in a resource root of their own, with `change` applied to the English chest.
    void useChestChangedBy(const std::function<void(std::string&)>& change) {
        namespace fs = std::filesystem;
        const std::string from = OSTROVEL_RESOURCES_DIR;
        for (const char* dir : {"GameAnimation", "GameEffect", "common", "fonts"})
            fs::copy(from + "/" + dir, resources.path() + dir, fs::copy_options::recursive);
        std::string chest = data_test::readText(from + "/GameAnimation/EN_baoxiang.csb");
        change(chest);
        // Overwrites the copied chest. The temporary stream closes with the statement, so the file
        // is complete before the resource root is switched.
        std::ofstream(resources.file("GameAnimation/EN_baoxiang.csb"), std::ios::trunc) << chest;
        engine::FileSystem::getInstance().setResourceRoot(resources.path());
    }

    // A member, not a local of the helper, because the resource root still points into the
    // directory while the test runs.
    testing_support::TempDir resources;
};

} // namespace

TEST_F(LuckBoxLayerTest, TheVideoIsAskedForOnceThenATouchOpensTheChestAndTheBoxClosesTwoSecondsLater) {
    int* below = listenBelow();
    // Starts above zero so that the one video used shows as a step from 3 to 2.
    GameDataManager::getInstance()->setCurrVideoTime(3);
    const std::vector<int> before = propCounts();
    engine::WeakRef<LuckBoxLayer> box = open();
    // 20 frames are short of the event at frame 30 of the clip, so this tap comes too early to
    // count.
    step(20);
    tap(kAnywhere);
    EXPECT_FALSE(box->isVideoRequested()) << "the chest is still coming up";
    step(kAppearFrames);
    EXPECT_TRUE(box->isVideoRequested());
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showVideo 2"});
    EXPECT_FALSE(box->isRewarded()) << "a touch before the request does nothing";

    tap(kAnywhere);
    step(20);
    tap(kAnywhere); // a second touch while the chest opens restarts the opening; the reward still comes once
    // The full clip length is counted from the second touch, since that one started the opening
    // anew.
    step(kDisappearFrames);
    ASSERT_TRUE(box->isRewarded());
    const int prop = box->getRewardPropID();
    ASSERT_GE(prop, 0);
    ASSERT_LE(prop, 3);
    std::vector<int> expected = before;
    // Exactly one of the four counts goes up by one; comparing the whole list also catches a
    // second prop being credited.
    expected[prop] += 1;
    EXPECT_EQ(propCounts(), expected);
    EXPECT_EQ(storedInt("SELECT currCount FROM Prop WHERE propID = " + std::to_string(prop)), expected[prop]);
    EXPECT_EQ(GameDataManager::getInstance()->getCurrVideoTime(), 2);
    const int price = manager->getPropBaseInfo(prop).salePrice;
    // A prop 2 would give "uploadRewardInfo 2,1," followed by its sale price with ".0,7".
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"uploadRewardInfo " + std::to_string(prop) + ",1," +
                                                    std::to_string(price) + ".0,7"});
    EXPECT_EQ(plays(GameSound::OPEN_LUCK_BOX), 1u);
    EXPECT_TRUE(box->isValidKeyBack());

    tap(kAnywhere);
    EXPECT_EQ(propCounts(), expected) << "touches after the reward do nothing";
    // 1.9 s and then 0.2 s bracket the 2 s close: nothing yet at the first check, done at the
    // second.
    seconds(1.9f);
    EXPECT_TRUE(owner->calls.empty());
    seconds(0.2f);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"luck box"});
    EXPECT_FALSE(box);
    seconds(3.0f);
    EXPECT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(*below, 0) << "no touch reached the battle";
}

TEST_F(LuckBoxLayerTest, WithTheClockPinnedThePropIsTheOneTheReseededStreamPicks) {
    for (int64_t second : {1800000000LL, 1800000003LL}) {
        SCOPED_TRACE(second);
        // The clock gives milliseconds. The extra 900 checks that the seed is the whole second cut
        // off, as rounding would seed with the next one.
        GameDataManager::setClock([second] { return second * 1000 + 900; });
        // Seeds the stream as the box is expected to do and draws once, which gives the prop to
        // compare with.
        GameUtils::seedRandom(second);
        const int expected = GameUtils::randomNum(0, 3);
        GameUtils::seedRandom(777); // the box must reseed itself
        LuckBoxLayer* box = open();
        step(kAppearFrames + 5);
        tap(kAnywhere);
        step(kDisappearFrames);
        ASSERT_TRUE(box->isRewarded());
        EXPECT_EQ(box->getRewardPropID(), expected);
        // Removed by hand before its own close is due, so the next pass starts with no box on the
        // stage.
        box->removeFromParentAndCleanup(true);
        step();
    }
}

TEST_F(LuckBoxLayerTest, TheBackKeyClosesTheBoxOnlyAfterTheRewardAndTheOwnerHearsOnce) {
    engine::WeakRef<LuckBoxLayer> box = open();
    step(kAppearFrames + 5);
    pressBackAsTheBattle(box.get());
    EXPECT_TRUE(box) << "before the reward the Back key is ignored";
    tap(kAnywhere);
    step(kDisappearFrames);
    ASSERT_TRUE(box->isRewarded());
    // Halfway through the 2 s wait, so the box's own close is still pending when the Back key
    // comes.
    seconds(1.0f);
    pressBackAsTheBattle(box.get());
    EXPECT_FALSE(box);
    // Runs well past the moment of the pending close; a second entry in the owner's list would
    // show that it still fired.
    seconds(3.0f);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"luck box (null)"})
        << "the close the box had scheduled was cancelled when it left the stage";
}

TEST_F(LuckBoxLayerTest, TheDayCountStopsAtZeroAndAPropAtItsLimitStillGainsOne) {
    // With no videos left the count must stay 0 and not fall to -1.
    GameDataManager::getInstance()->setCurrVideoTime(0);
    // All four props are filled, since which one the box draws is not known beforehand.
    for (int id = 0; id < 4; ++id)
        manager->setPropBaseInfo(id, "currCount", manager->getPropBaseInfo(id).upperLimit);
    const std::vector<int> before = propCounts();
    LuckBoxLayer* box = open();
    step(kAppearFrames + 5);
    tap(kAnywhere);
    step(kDisappearFrames);
    ASSERT_TRUE(box->isRewarded());
    EXPECT_EQ(GameDataManager::getInstance()->getCurrVideoTime(), 0);
    const int prop = box->getRewardPropID();
    EXPECT_EQ(propCounts()[prop], before[prop] + 1) << "the upper limit is not applied";
}

TEST_F(LuckBoxLayerTest, AChestWithoutFrameEventsOrWithoutItsFileStillGivesTheReward) {
    const std::pair<const char*, std::function<void(std::string&)>> cases[] = {
        {"no frame events",
         [](std::string& chest) {
             size_t at = chest.find("\"events\"");
             ASSERT_NE(at, std::string::npos);
             // 8 is the length of the key with its quotes. Renamed, the event list is no longer
             // found under its key while the rest of the chest stays as it was.
             chest.replace(at, 8, "\"unused\"");
         }},
        {"no chest file", [](std::string& chest) { chest = "not a node tree"; }},
    };
    for (const auto& [label, change] : cases) {
        SCOPED_TRACE(label);
        // The directory is emptied for each case, because copying onto files that already exist
        // would throw.
        std::filesystem::remove_all(resources.path());
        std::filesystem::create_directories(resources.path());
        useChestChangedBy(change);
        engine::WeakRef<LuckBoxLayer> box = open();
        // One frame more than the clip, as the request now comes from the clip's end and not from
        // the event at its middle.
        step(kAppearFrames + 1);
        EXPECT_TRUE(box->isVideoRequested()) << "asked for at the clip's end at the latest";
        EXPECT_EQ(hostCalls(), std::vector<std::string>{"showVideo 2"});
        tap(kAnywhere);
        step(kDisappearFrames + 1);
        EXPECT_TRUE(box->isRewarded());
        seconds(2.1f);
        EXPECT_FALSE(box);
        EXPECT_EQ(owner->calls, std::vector<std::string>{"luck box"});
        // Both cases share one owner, so its list is cleared for the next comparison.
        owner->calls.clear();
    }
}
