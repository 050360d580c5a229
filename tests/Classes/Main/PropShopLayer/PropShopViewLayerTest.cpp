// The card carousel of the battle's prop shop: the opening order, the places' scale, z-order and live button,
// turns by tapping, drags and their settles, the wrap-around, the 500 ms rule, and a prop table of another size.
#include "Classes/Main/PropShopLayer/PropShopTestSupport.h"

using namespace propshop_test;
using engine::TouchPhase;

namespace {

class PropShopViewLayerTest : public PropShopTest {
protected:
    // Opens the shop on `propID` and lets more than 500 ms pass, so the first touch-down is taken.
    void openRested(int propID) {
        ASSERT_NE(openShop(propID), nullptr);
        ASSERT_NE(view(), nullptr);
        ASSERT_EQ(view()->getPropItems().size(), 4u);
        nowMs += 1000;
    }
    void expectRing(const std::vector<float>& x, const std::vector<float>& scale, const std::vector<int>& z,
                    const std::vector<bool>& buttons, int current, const std::string& when) {
        EXPECT_EQ(xs(), x) << when;
        EXPECT_EQ(scales(), scale) << when;
        EXPECT_EQ(zs(), z) << when;
        EXPECT_EQ(live(), buttons) << when;
        EXPECT_EQ(view()->getCurrPropID(), current) << when;
    }
    int rejectedTouches() const {
        return int(std::count_if(debug().begin(), debug().end(),
                                 [](const std::string& line) { return line.rfind("nCurrMilliSecond = ", 0) == 0; }));
    }
};

} // namespace

TEST_F(PropShopViewLayerTest, TheChosenPropOpensInTheCentreWithTheOneBeforeItOnTheLeft) {
    const struct {
        int prop;
        std::vector<int> order;
    } cases[] = {{0, {3, 0, 1, 2}}, {1, {0, 1, 2, 3}}, {2, {1, 2, 3, 0}}, {3, {2, 3, 0, 1}}};
    for (const auto& c : cases) {
        openRested(c.prop);
        step(2);
        EXPECT_EQ(order(), c.order) << "prop " << c.prop;
        expectRing({kS0, kS1, kS2, kS3}, {0.8f, 1.0f, 0.8f, 0.6f}, {9, 10, 9, 8}, {false, true, false, false}, c.prop,
                   "opened on prop " + std::to_string(c.prop));
        EXPECT_EQ(view()->getSlotPositions().front(), engine::Vec2(kS0, 210)) << "slots at half the card's height";
        EXPECT_TRUE(takeSounds().empty()) << "opening turns nothing";
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopViewLayerTest, TapsOnTheSideCardsTurnTheRingOnePlace) {
    openRested(0); // 3, 0, 1, 2
    tapAt(window(kS2));
    EXPECT_EQ(view()->getItemDirections(), (std::vector<int>{1, 1, 1, 1})) << "the right card turns the ring left";
    settle();
    expectRing({kS0 - kCardWidth, kS0, kS1, kS2}, {0.6f, 0.8f, 1.0f, 0.8f}, {8, 9, 10, 9}, {false, false, true, false},
               1, "after a tap on the right card");
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"PropRoll.mp3"}) << "the new centre card rolls in";

    // The back card on the left side goes round to s3 at once and comes in from the right.
    nowMs += 600;
    tapAt(window(kS2));
    EXPECT_NEAR(card(3)->getPositionX(), kS3 - kCardWidth / 6, 0.01f) << "a frame into its move from s3";
    settle();
    expectRing({kS2, kS0 - kCardWidth, kS0, kS1}, {0.8f, 0.6f, 0.8f, 1.0f}, {9, 8, 9, 10}, {false, false, false, true},
               2, "after a second tap on the right card");

    // The left card turns it back the other way.
    nowMs += 600;
    tapAt(window(kS0));
    EXPECT_EQ(view()->getItemDirections(), (std::vector<int>{2, 2, 2, 2}));
    settle();
    expectRing({kS3, kS0, kS1, kS2}, {0.6f, 0.8f, 1.0f, 0.8f}, {8, 9, 10, 9}, {false, false, true, false}, 1,
               "after a tap on the left card");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"PropRoll.mp3", "PropRoll.mp3"}));
}

TEST_F(PropShopViewLayerTest, ABackCardOnTheRightComesRoundToTheLeftWhenTheRingTurnsRight) {
    openRested(0); // 3, 0, 1, 2 with prop 2 at s3
    tapAt(window(kS0));
    EXPECT_NEAR(card(2)->getPositionX(), kS0 - kCardWidth + kCardWidth / 6, 0.01f)
        << "a frame into its move from s0 - w";
    settle();
    expectRing({kS1, kS2, kS3, kS0}, {1.0f, 0.8f, 0.6f, 0.8f}, {10, 9, 8, 9}, {true, false, false, false}, 3,
               "after a tap on the left card");
}

TEST_F(PropShopViewLayerTest, ATapOnTheCentreCardOrBesideTheCardsTurnsNothing) {
    openRested(1);
    const engine::Vec2 taps[] = {window(kS1), window(kS1, 500), engine::Vec2(640, 40), engine::Vec2(1230, 300)};
    for (const engine::Vec2& at : taps) {
        tapAt(at);
        settle();
        expectRing({kS0, kS1, kS2, kS3}, {0.8f, 1.0f, 0.8f, 0.6f}, {9, 10, 9, 8}, {false, true, false, false}, 1,
                   "after a tap at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        nowMs += 600;
    }
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(PropShopViewLayerTest, ATouchDownIsTakenAtMostOnceEvery500Milliseconds) {
    ASSERT_NE(openShop(0), nullptr);
    const struct {
        int64_t wait; // milliseconds since the previous step
        bool turns;
    } steps[] = {
        {499, false}, // the carousel was made 499 ms ago
        {1, true},    // 500 ms after it was made
        {300, false}, // 300 ms after the accepted tap
        {199, false}, // 499 ms after it: a rejected touch does not move the mark
        {1, true},
    };
    int turns = 0, rejected = 0;
    for (const auto& s : steps) {
        nowMs += s.wait;
        const int before = view()->getCurrPropID();
        tapAt(window(kS2));
        settle();
        turns += s.turns;
        rejected += !s.turns;
        EXPECT_EQ(view()->getCurrPropID() != before, s.turns) << "after " << s.wait << " ms";
        EXPECT_EQ(rejectedTouches(), rejected) << "each rejected touch-down is logged";
    }
    EXPECT_EQ(view()->getCurrPropID(), 2) << turns << " turns from prop 0";
    const std::string expected =
        "nCurrMilliSecond = 1000800, m_nCurrMilliSecond = 1000500, "
        "nCurrMilliSecond - m_nCurrMilliSecond = 300";
    EXPECT_NE(std::find(debug().begin(), debug().end(), expected), debug().end());
}

TEST_F(PropShopViewLayerTest, ADragStartsAfterMoreThanEightPointsAndIgnoresMovesOf100OrMore) {
    // Opened on prop 1: 0, 1, 2, 3 at s0..s3. A drag to the right pushes the back card past s3, round to the
    // left side, and the settle leaves it on the left back place.
    const std::vector<float> still = {kS0, kS1, kS2, kS3}, backLeft = {kS0, kS1, kS2, kS0 - kCardWidth};
    const struct {
        std::vector<float> moves;
        bool drags;
        float moved; // how far the cards went with the finger
        std::vector<float> settled;
    } cases[] = {
        {{8.0f}, false, 0.0f, still},
        {{8.5f}, true, 8.5f, backLeft},
        {{8.0f, 8.5f}, true, 8.5f, backLeft}, // the first move, too short, is lost
        {{-9.0f}, true, -9.0f, still},
        {{100.0f}, false, 0.0f, still}, // one step of 100 is ignored entirely
        {{20.0f, -100.0f, 30.0f}, true, 50.0f, backLeft},
    };
    for (const auto& c : cases) {
        openRested(1);
        const std::string name = "moves starting with " + std::to_string(c.moves.front());
        engine::Vec2 at = window(kS1, 450);
        touch(TouchPhase::BEGAN, at);
        for (float dx : c.moves) {
            at.x += dx;
            touch(TouchPhase::MOVED, at);
        }
        EXPECT_EQ(view()->isDragging(), c.drags) << name;
        EXPECT_EQ(card(1)->getPositionX(), kS1 + c.moved) << name;
        touch(TouchPhase::ENDED, at);
        settle();
        EXPECT_FALSE(view()->isDragging()) << name;
        EXPECT_EQ(xs(), c.settled) << name;
        EXPECT_EQ(view()->getCurrPropID(), 1) << name;
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopViewLayerTest, ACardHalfWayBetweenTwoPlacesSettlesAgainstTheDrag) {
    // The centre card dragged exactly half a card to the right; the last move decides the drag's direction.
    const struct {
        std::vector<float> moves;
        int current;
        std::vector<float> x, scale;
    } cases[] = {
        {{70.0f, 70.0f}, 1, {kS0, kS1, kS2, kS0 - kCardWidth}, {0.8f, 1.0f, 0.8f, 0.6f}}, // going right: back to s1
        {{80.0f, 70.0f, -10.0f}, 0, {kS1, kS2, kS3, kS0}, {1.0f, 0.8f, 0.6f, 0.8f}},      // going left: on to s2
        {{-70.0f, -70.0f}, 1, {kS0, kS1, kS2, kS3}, {0.8f, 1.0f, 0.8f, 0.6f}},            // going left: back to s1
        {{-80.0f, -70.0f, 10.0f}, 2, {kS0 - kCardWidth, kS0, kS1, kS2}, {0.6f, 0.8f, 1.0f, 0.8f}}, // on to s0
    };
    for (const auto& c : cases) {
        openRested(1); // 0, 1, 2, 3
        drag(window(kS1, 450), c.moves);
        settle();
        const std::string name =
            "moves " + std::to_string(c.moves.size()) + " ending " + std::to_string(c.moves.back());
        EXPECT_EQ(view()->getCurrPropID(), c.current) << name;
        EXPECT_EQ(xs(), c.x) << name;
        EXPECT_EQ(scales(), c.scale) << name;
        std::vector<bool> buttons;
        for (float scale : c.scale)
            buttons.push_back(scale == 1.0f);
        EXPECT_EQ(live(), buttons) << name;
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopViewLayerTest, OnTheWayTheCardsGrowShrinkAndReorderByWhereTheyAre) {
    // A quarter of a card's width changes the scale by 0.05 and the z-order by a quarter, truncated.
    const struct {
        float dx;
        std::vector<float> x, scale;
        std::vector<int> z;
    } cases[] = {
        // Moving right, the back card has come round to the left side.
        {70.0f, {kS0 + 70, kS1 + 70, kS2 + 70, kS0 - kCardWidth + 70}, {0.85f, 0.95f, 0.75f, 0.65f}, {9, 9, 8, 8}},
        {-70.0f, {kS0 - 70, kS1 - 70, kS2 - 70, kS3 - 70}, {0.75f, 0.95f, 0.85f, 0.65f}, {8, 9, 9, 8}},
    };
    for (const auto& c : cases) {
        openRested(1); // 0, 1, 2, 3
        engine::Vec2 at = window(kS1, 450);
        touch(TouchPhase::BEGAN, at);
        at.x += c.dx;
        touch(TouchPhase::MOVED, at);
        step();
        EXPECT_EQ(xs(), c.x) << c.dx;
        EXPECT_EQ(scales(), c.scale) << c.dx;
        EXPECT_EQ(zs(), c.z) << c.dx;
        EXPECT_EQ(live(), (std::vector<bool>{false, true, false, false})) << "no card has reached the centre";
        touch(TouchPhase::ENDED, at);
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopViewLayerTest, ACardPushedPastAnEndComesBackAtTheOtherKeepingItsOvershoot) {
    openRested(0); // 3, 0, 1, 2: prop 2 at s3, prop 3 at s0
    engine::Vec2 at = window(kS1, 450);
    touch(TouchPhase::BEGAN, at);
    at.x += 50;
    touch(TouchPhase::MOVED, at);
    EXPECT_EQ(card(2)->getPositionX(), kS0 - kCardWidth + 50) << "past s3 by 50: at s0 - w + 50 in the next frame";
    for (float dx : {-90.0f, -90.0f, -90.0f, -90.0f}) {
        at.x += dx;
        touch(TouchPhase::MOVED, at);
    }
    // Net 310 to the left: prop 3 went from s0 to -170, 30 past s0 - w.
    EXPECT_EQ(card(3)->getPositionX(), kS3 - 30) << "back at s3 less its overshoot";
    touch(TouchPhase::ENDED, at);
    settle();
    for (float x : xs())
        EXPECT_TRUE(x == kS0 - kCardWidth || x == kS0 || x == kS1 || x == kS2 || x == kS3) << x;
}

TEST_F(PropShopViewLayerTest, ADragWhoseLastMoveWasStraightUpStillSettles) {
    openRested(1);
    engine::Vec2 at = window(kS1, 450);
    touch(TouchPhase::BEGAN, at);
    at.x += 60;
    touch(TouchPhase::MOVED, at);
    at.y -= 20;
    touch(TouchPhase::MOVED, at);
    EXPECT_EQ(view()->getDirection(), 0) << "the last move had no sideways part";
    touch(TouchPhase::ENDED, at);
    settle();
    // The back card went past s3 with the drag and settles on the left back place.
    EXPECT_EQ(xs(), (std::vector<float>{kS0, kS1, kS2, kS0 - kCardWidth}))
        << "the cards do not stay between the places";
    EXPECT_EQ(scales(), (std::vector<float>{0.8f, 1.0f, 0.8f, 0.6f}));
    EXPECT_EQ(live(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(PropShopViewLayerTest, ARingIsBuiltOnlyForAPropTableOfFourRows) {
    for (int rows : {3, 0}) {
        GameDataBaseManager::getInstance()->setPropBaseInfoCount(rows);
        ASSERT_NE(openShop(0), nullptr);
        EXPECT_TRUE(view()->getPropItems().empty()) << rows << " rows";
        EXPECT_TRUE(view()->getSlotPositions().empty());
        nowMs += 1000;
        tapAt(window(kS2));
        drag(window(kS1, 450), {30.0f, 30.0f});
        settle();
        EXPECT_TRUE(view()->getPropItems().empty());
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopViewLayerTest, OnlyTheCentreCardsButtonIsLiveAndItRestsHalfASecondAfterATap) {
    openRested(1);
    PropShopItemLayer* centre = card(1);
    tapAt(kCentreBuy);
    for (int frame = 1; frame <= 28; ++frame) {
        step();
        ASSERT_FALSE(centre->getButtonBuyItem()->isEnabled()) << "frame " << frame << " of the rest";
        ASSERT_FALSE(centre->getButtonBuyItem()->isTouchEnabled()) << "frame " << frame << " of the rest";
    }
    step(3);
    EXPECT_EQ(live(), (std::vector<bool>{false, true, false, false})) << "the rest is over";

    // A turn during the rest: the card leaving the centre stays off when the rest ends.
    tapAt(kCentreBuy);
    nowMs += 600;
    tapAt(window(kS2));
    step(40);
    EXPECT_EQ(view()->getCurrPropID(), 2);
    EXPECT_EQ(live(), (std::vector<bool>{false, false, true, false}));
}
