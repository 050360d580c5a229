// The tutorial overlay against a recording fake host: its set-up, the intro of every guide type, the step
// dispatch (kept or passed touches, the tap sound, the inclusive hit, the destination rectangle), the one
// callback target, the highlight holes, the pointers, the ends of the home, map and result guides, and what
// happens when a host forgets a rectangle, a clip is missing or the overlay is removed in its own callback.
#include "GuideTestSupport.h"

#include "engine/ui/Text.h"

#include <filesystem>
#include <fstream>

using namespace guide_test;

namespace {

// Adds nothing to the shared fixture. The separate type gives these tests a suite of their own,
// while MissingClipTest further down extends the same base with a replaced resource root.
class GuideLayerTest : public GuideTest {};

// The other class of host, to show that a selector runs only on a target of its own class.
class OtherHost : public engine::Node {
public:
    static OtherHost* create() { return engine::createObject<OtherHost>(); }
    // Ignores the overlay it is handed and does not remove it, so a test that uses this class as
    // the target has to take the overlay off the stage itself.
    void onCommon(GuideLayer*) { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(GuideLayerTest, ANewOverlayHasNothingUntilItEntersAndLosesItsListenerWhenItLeaves) {
    // The reference keeps the overlay alive after it has been taken from its parent below, so its
    // listener can still be asked for once it has left.
    engine::RefPtr<GuideLayer> guide = GuideLayer::create();
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->hasTouchEventListener());
    EXPECT_EQ(guide->getChildrenCount(), 0u);
    EXPECT_EQ(guide->getCurrStep(), 0);
    EXPECT_EQ(guide->getGuideType(), 0);
    EXPECT_EQ(guide->getDestRect().size.width, 0);
    EXPECT_EQ(guide->getContentSize(), engine::Size(1280, 720));
    EXPECT_FALSE(guide->isIgnoreAnchorPointForPosition()) << "the host places it by its anchor (0, 0)";

    // The type has to be set before addChild, because entering the stage is what builds the
    // display, and what gets built depends on the type.
    guide->setGuideType(GuideLayer::GAME_LOSE_GUIDE);
    host->addChild(guide.get(), 0);
    EXPECT_TRUE(guide->hasTouchEventListener());
    EXPECT_NE(guide->getDimLayer(), nullptr) << "the display is built on entering";
    guide->removeFromParentAndCleanup(true);
    EXPECT_FALSE(guide->hasTouchEventListener());
}

// Each row is checked five steps into "appear" and again once the intro is over. Step 0 marks the
// intro: touches are swallowed wherever they fall, and the end of the clip, not a touch, moves the
// counter to the guide's first step.
TEST_F(GuideLayerTest, EveryGuideKeepsTouchesDuringItsIntroAndStartsWhenAppearEnds) {
    struct Case {
        int type;
        // Game guide 4 is the one row that begins at step 2; the other guides begin at step 1.
        int firstStep;
        bool dimmedDuringIntro; // the dim layer or the board darkens the screen while "appear" plays
        bool holesAfter;        // holes over the targets once the machine runs
        // Compared only when holesAfter is true, so the 0 in the rows without holes is a filler
        // and not an expected threshold.
        float threshold;
        const char* clipAfter; // the clip that plays once "appear" has ended ("appear" when none follows)
        bool arrowAfter;
    };
    const Case cases[] = {
        {GuideLayer::BATTLE_GUIDE, 1, true, true, 0.85f, "appear", false},
        {GuideLayer::MAP_ITEM_GUIDE, 1, true, true, 0.85f, "appear", false},
        {GuideLayer::GAME_GUIDE_1, 1, true, true, 1.0f, "step0101", true},
        {GuideLayer::GAME_GUIDE_2, 1, true, true, 1.0f, "step0201", true},
        {GuideLayer::GAME_GUIDE_3, 1, true, true, 1.0f, "step0301", true},
        {GuideLayer::GAME_GUIDE_4, 2, false, false, 0, "step0401", false},
        {GuideLayer::HERO_GUIDE, 1, false, false, 0, "step0501", false},
        {GuideLayer::GAME_WIN_GUIDE, 1, true, true, 0.85f, "appear", false},
        {GuideLayer::GAME_LOSE_GUIDE, 1, true, false, 0, "appear", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        GuideLayer* guide = open(c.type);
        step(5);
        // The screen can be darkened in two ways: by a visible dim layer, or by the board layer
        // that takes its place once the holes are up. A guide that has no dim layer at all counts
        // as not dimmed, hence the pointer test before the call.
        const bool dimmed = (guide->getDimLayer() && guide->getDimLayer()->isVisible()) || guide->getBoardLayer();
        EXPECT_EQ(dimmed, c.dimmedDuringIntro);
        EXPECT_EQ(clipOf(guide), "appear");
        touch(middle(kOwn[0]));
        touch(kNowhere);
        EXPECT_EQ(guide->getCurrStep(), 0) << "touches during the intro change nothing";
        EXPECT_TRUE(host->touches.empty()) << "and reach no host";
        EXPECT_EQ(taps(), 0u);

        introduce(guide);
        EXPECT_EQ(guide->getCurrStep(), c.firstStep);
        EXPECT_EQ(guide->getCurrSubStep(), 0);
        EXPECT_EQ(clipOf(guide), c.clipAfter);
        EXPECT_FALSE(guide->getDimLayer() && guide->getDimLayer()->isVisible()) << "the dim layer is hidden";
        // This has to be an assertion that stops the test, because the checks below dereference
        // the mask node.
        ASSERT_EQ(guide->getMaskNode() != nullptr, c.holesAfter);
        if (c.holesAfter) {
            EXPECT_FLOAT_EQ(guide->getMaskNode()->getAlphaThreshold(), c.threshold);
            EXPECT_TRUE(guide->getMaskNode()->isInverted());
            EXPECT_NE(guide->getBoardLayer(), nullptr);
        }
        EXPECT_EQ(guide->getArrowNode() != nullptr, c.arrowAfter);
        if (c.arrowAfter) {
            EXPECT_EQ(guide->getArrowNode()->getPosition(), Vec2(1090, 35));
        }
        EXPECT_TRUE(host->calls.empty());
        // The host and the audio recorder are shared by all rows. The old overlay must be off the
        // stage and both records empty before the next row, whose first checks expect no touches
        // and no tap sounds.
        guide->removeFromParentAndCleanup(true);
        host->touches.clear();
        audio->calls.clear();
    }
}

TEST_F(GuideLayerTest, TheGuideTreeIsTheLanguagesAndStandsAtTheBottomMiddle) {
    struct Case {
        engine::Language language;
        int type;
        const char* file;
        Vec2 position;
        const char* font;
    };
    const Case cases[] = {
        {engine::Language::ENGLISH, GuideLayer::BATTLE_GUIDE, "GameAnimation/EN_yindao_main.csb", Vec2(640, 0),
         "fonts/English.ttf"},
        {engine::Language::CHINESE, GuideLayer::BATTLE_GUIDE, "GameAnimation/CN_yindao_main.csb", Vec2(640, 0),
         "fonts/Chinese.ttf"},
        {engine::Language::CHINESE, GuideLayer::MAP_ITEM_GUIDE, "GameAnimation/CN_yindao_checkpoint.csb", Vec2(720, 0),
         "fonts/Chinese.ttf"},
        {engine::Language::ENGLISH, GuideLayer::GAME_GUIDE_1, "GameAnimation/EN_yindao_battle_1.csb", Vec2(640, 0),
         "fonts/English.ttf"},
        {engine::Language::CHINESE, GuideLayer::GAME_LOSE_GUIDE, "GameAnimation/CN_yindao_settlement_fail.csb",
         Vec2(640, 0), "fonts/Chinese.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Lives until the end of this pass. The language must be in place before the overlay
        // opens, since both the tree file and the font of its texts are chosen by it.
        LanguageApplication application(c.language);
        EXPECT_EQ(GuideLayer::getGuideFileName(c.type, c.language == engine::Language::CHINESE), c.file);
        GuideLayer* guide = openRunning(c.type);
        engine::Node* tree = guide->getGuideNode();
        ASSERT_NE(tree, nullptr);
        // With the anchor in the middle and y = 0, the centre of the tree lies on the bottom edge
        // of the window and its lower half hangs below it. x = 640 is the middle of the 1280 wide
        // window; the map guide's tree stands 80 further right.
        EXPECT_EQ(tree->getPosition(), c.position);
        EXPECT_EQ(tree->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(tree->getLocalZOrder(), 1);
        // The tree's texts are in the language's font, and its speech panel is inside the window.
        engine::Node* text =
            tree->findDescendantByName(c.type == GuideLayer::GAME_GUIDE_1 ? "Text_step0101" : "Text_appear");
        ASSERT_NE(text, nullptr);
        auto* label = dynamic_cast<engine::ui::Text*>(text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontName(), c.font);
        // The panel's own position is relative to its parents, so it is converted to window
        // coordinates before it is compared with the window's limits.
        Rect panel = GuideLayer::toWindowRect(tree->findDescendantByName("Panel"));
        EXPECT_GE(panel.getMinX(), 0);
        EXPECT_LE(panel.getMaxX(), 1280);
        EXPECT_GE(panel.getMinY(), 0);
        EXPECT_LT(panel.getMaxY(), 200) << "the speech panel stays along the bottom edge";
        guide->removeFromParentAndCleanup(true);
    }
}

TEST_F(GuideLayerTest, ATapStepPlaysTheSoundForEveryTouchAndHitsOnlyInsideItsRectangleEdgesIncluded) {
    struct Case {
        Vec2 at;
        bool hits;
    };
    const Rect& b = kBattleButton;
    // Two opposite corners and the middle of the left edge must hit, as the borders belong to the
    // rectangle. Half a unit beyond the right edge or below the bottom edge must already miss. A
    // hit test that leaves out one of the borders fails on one of the first rows.
    const Case cases[] = {
        {middle(b), true},
        {Vec2(b.getMinX(), b.getMinY()), true},
        {Vec2(b.getMaxX(), b.getMaxY()), true},
        {Vec2(b.getMinX(), b.getMidY()), true},
        {Vec2(b.getMaxX() + 0.5f, b.getMidY()), false},
        {Vec2(b.getMidX(), b.getMinY() - 0.5f), false},
        {kNowhere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        GuideLayer* guide = openRunning(GuideLayer::BATTLE_GUIDE);
        touch(c.at);
        EXPECT_EQ(taps(), 1u) << "the tap sound plays, hit or not";
        EXPECT_EQ(guide->getCurrStep(), c.hits ? 2 : 1);
        // Compares two truth values: the hand must be gone after a hit and must still be there
        // after a miss.
        EXPECT_EQ(guide->getClickHandNode() == nullptr, c.hits);
        EXPECT_TRUE(host->touches.empty()) << "the home guide keeps every touch";
        guide->removeFromParentAndCleanup(true);
        audio->calls.clear();
    }
}

TEST_F(GuideLayerTest, WithTheSoundSwitchOffTheStepsWorkInSilence) {
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_1);
    // The touch lands on no target and still moves the guide from step 1 to step 2, because this
    // step accepts a touch anywhere. That proves the touch was handled, so the missing sound comes
    // from the switch and not from an ignored touch.
    touch(kNowhere);
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(taps(), 0u);
}

TEST_F(GuideLayerTest, APassedTouchReachesTheHostWithItsMovesAndEndAndLeavesTheStepAndTheDestination) {
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_1);
    touch(kNowhere); // step 1 -> 2
    touch(kNowhere); // step 2 -> 3: the battle hand on the own tower
    ASSERT_EQ(guide->getCurrStep(), 3);
    ASSERT_NE(guide->getBattleHandNode(), nullptr);
    // The destination is still empty at step 3. It is filled in when a touch is passed to the
    // host, not when the step begins, so a host must not read it before the drag has started.
    EXPECT_EQ(guide->getDestRect(), Rect());

    touch(middle(kEnemy[0]));
    EXPECT_TRUE(host->touches.empty()) << "a touch outside the own tower is kept";
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_NE(guide->getBattleHandNode(), nullptr);

    // Starts inside the own tower, at (250, 340), which is what makes the overlay pass it. From
    // then on the host gets the whole gesture, including the moves and the end far outside the
    // rectangle where it began.
    drag(middle(kOwn[0]), middle(kEnemy[0]));
    EXPECT_EQ(host->touches, (std::vector<std::string>{"began 250,340", "moved 660,430", "ended 660,430"}));
    EXPECT_EQ(guide->getCurrStep(), 3) << "the host decides the next step";
    EXPECT_EQ(guide->getDestRect(), kEnemy[0]);
    EXPECT_EQ(guide->getBattleHandNode(), nullptr) << "the pointer goes with the pass";
    // Two touches for steps 1 and 2, one kept touch on the enemy tower and one drag make four. A
    // drag counts once, for its beginning, and a touch that is passed on sounds like one that is
    // kept.
    EXPECT_EQ(taps(), 4u);

    // The argument names the step to run, and the counter then stands one higher, so running step
    // 2 again brings the guide back to step 3, where it waits for a drag from the own tower.
    guide->runStep(2); // the host: the drag failed
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(guide->getDestRect(), kEnemy[0]) << "the destination stays until the next pass";
}

TEST_F(GuideLayerTest, AllSelectorsShareTheLatestTarget) {
    engine::RefPtr<GuideHost> other = GuideHost::create();
    GuideLayer* guide = GuideLayer::create();
    guide->setGuideType(GuideLayer::GAME_LOSE_GUIDE);
    guide->setCallBack(host, &GuideHost::onCommon);
    // Replaces the target given to setCallBack one line earlier. The common selector is kept, but
    // it now runs on this second host, which works because both hosts are of the same class.
    guide->setCallBack09(other.get(), &GuideHost::on09);
    host->addChild(guide, 0);
    introduce(guide);
    touch(kNowhere);
    // Enough steps to play "disappear" to its end, which is when the end selectors are called:
    // first the guide's own selector 9, then the common selector 0.
    step(80);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(other->calls, (std::vector<std::string>{"selector 9 at step 2", "selector 0 at step 2"}))
        << "both selectors run on the target set last";

    // A later target of another class takes both away: its selectors would not fit, so nothing is called.
    engine::RefPtr<OtherHost> stranger = OtherHost::create();
    GuideLayer* second = GuideLayer::create();
    second->setGuideType(GuideLayer::GAME_LOSE_GUIDE);
    second->setCallBack09(host, &GuideHost::on09);
    // The order of the two setters decides the outcome. The target set last is the stranger, so
    // the common selector fits and runs once, while selector 09 belongs to GuideHost and is
    // dropped with a log line instead of being called on the wrong class.
    second->setCallBack(stranger.get(), &OtherHost::onCommon);
    host->addChild(second, 0);
    introduce(second);
    touch(kNowhere);
    step(80);
    EXPECT_EQ(stranger->calls, 1);
    EXPECT_TRUE(host->calls.empty()) << "selector 09 was for the host's class; it is skipped";
    EXPECT_TRUE(loggedSomething("not of the class"));
    // OtherHost only counts its calls, so the overlay is still on the stage here and is taken off
    // by hand.
    second->removeFromParentAndCleanup(true);
}

TEST_F(GuideLayerTest, AGoneTargetOrAnUnsetSelectorIsSkipped) {
    GuideLayer* guide = GuideLayer::create();
    guide->setGuideType(GuideLayer::GAME_LOSE_GUIDE);
    {
        // The only reference held here ends with this block, so the target is gone long before the
        // guide reaches its end. The common selector is never set at all, which covers the second
        // case of the test's name.
        engine::RefPtr<GuideHost> shortLived = GuideHost::create();
        guide->setCallBack09(shortLived.get(), &GuideHost::on09);
    }
    host->addChild(guide, 0);
    introduce(guide);
    touch(kNowhere);
    step(80);
    // The pointer can still be used after the end of the guide, because no callback ran that could
    // have removed the overlay.
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_TRUE(guide->isEnding());
}

TEST_F(GuideLayerTest, RectanglesAreFiledUnderTheTypeSetBeforeThem) {
    GuideLayer* guide = GuideLayer::create();
    // No type has been set yet, so this rectangle is filed under type 0. Setting the type later
    // does not move it, which is why a host has to call setGuideType before it registers its
    // targets.
    guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
    guide->setGuideType(GuideLayer::GAME_GUIDE_2);
    guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[1], 7);
    EXPECT_EQ(guide->getStencilRects(0, GuideLayer::RECT_ME_TOWER), std::vector<Rect>{kOwn[0]});
    EXPECT_EQ(guide->getStencilRects(GuideLayer::GAME_GUIDE_2, GuideLayer::RECT_ME_TOWER), std::vector<Rect>{kOwn[1]});
    EXPECT_TRUE(guide->getStencilRects(GuideLayer::GAME_GUIDE_2, GuideLayer::RECT_AI_TOWER).empty());
    // The last argument of setStencilRect is remembered as the tower sprite number, and the 7 of
    // the second call has replaced the 0 of the first.
    EXPECT_EQ(guide->getTowerSpriteNo(), 7);
}

// resetStencilRect empties the lists of guide type 2 whatever the overlay's type: game guide 2 relies on its own
// start rectangles staying in front of the ones its host registers after a capture.
TEST_F(GuideLayerTest, ResettingEmptiesOnlyTheTowerListsOfGameGuideOne) {
    struct Case {
        int type;
        // For game guide 2 the two own towers from registerTargets survive the reset and the new
        // one makes three. For game guide 1 the list is emptied first, so only the new one is
        // left.
        size_t ownAfter; // own-tower entries of the overlay's type after the reset and one new registration
        Rect secondOwn;  // entry 1 then
    };
    const Case cases[] = {
        {GuideLayer::GAME_GUIDE_2, 3, Rect(kNeutral[0].origin, kOwn[0].size)},
        {GuideLayer::GAME_GUIDE_1, 1, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        GuideLayer* guide = GuideLayer::create();
        guide->setGuideType(c.type);
        registerTargets(guide, c.type);
        // A star is added so that a list of another kind is filled when the reset runs. Its size
        // must still be 1 afterwards, in both rows.
        guide->setStencilRect(GuideLayer::RECT_STAR, kStars[0], 0);
        guide->resetStencilRect();
        guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[1], 0);
        std::vector<Rect> own = guide->getStencilRects(c.type, GuideLayer::RECT_ME_TOWER);
        ASSERT_EQ(own.size(), c.ownAfter);
        // Entry 1 exists only when the list was not emptied; without this test the row of game
        // guide 1 would read past the end of its single entry.
        if (c.ownAfter > 1) {
            EXPECT_EQ(own[1], c.secondOwn);
        }
        EXPECT_EQ(own.back(), kOwn[1]);
        EXPECT_EQ(guide->getStencilRects(c.type, GuideLayer::RECT_STAR).size(), 1u) << "other kinds stay";
        if (c.type == GuideLayer::GAME_GUIDE_1) {
            EXPECT_TRUE(guide->getStencilRects(c.type, GuideLayer::RECT_AI_TOWER).empty());
        } else {
            EXPECT_EQ(guide->getStencilRects(c.type, GuideLayer::RECT_AI_TOWER).size(), 2u);
        }
    }
}

// A hole is anchored at its lower left corner and placed on the rectangle's origin, so the
// rectangle gives only the place and the picture gives the size. The child count is compared too,
// so that a hole beyond the named ones is noticed.
TEST_F(GuideLayerTest, HolesAreNamedPicturesOfTheirOwnSizeOnTheirRectanglesCorners) {
    struct Case {
        int type;
        std::vector<std::string> names;
        std::vector<Rect> rects;
        engine::Size picture;
    };
    const Case cases[] = {
        {GuideLayer::BATTLE_GUIDE, {"BattleStencil"}, {kBattleButton}, {300, 236}},
        {GuideLayer::MAP_ITEM_GUIDE, {"MapItemStencil"}, {kMapCard}, {96, 96}},
        {GuideLayer::GAME_GUIDE_1, {"AiTowerStencil_0", "AiTowerStencil_1"}, {kEnemy[0], kEnemy[1]}, {80, 100}},
        {GuideLayer::GAME_GUIDE_2, {"ThirdTowerStencil_0"}, {kNeutral[0]}, {80, 100}},
        {GuideLayer::GAME_GUIDE_3, {"StarStencil_0", "StarStencil_1"}, {kStars[0], kStars[1]}, {32, 32}},
        {GuideLayer::GAME_WIN_GUIDE,
         {"CardIconStencil_0", "CardIconStencil_1", "CardIconStencil_2", "CardIconStencil_3"},
         {kCards[0], kCards[1], kCards[2], kCards[3]},
         {180, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        GuideLayer* guide = openRunning(c.type);
        ASSERT_NE(guide->getMaskNode(), nullptr);
        EXPECT_EQ(guide->getMaskNode()->getStencil()->getChildrenCount(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            engine::Sprite* hole = guide->getStencil(c.names[i]);
            ASSERT_NE(hole, nullptr) << c.names[i];
            EXPECT_EQ(hole->getAnchorPoint(), Vec2(0, 0));
            EXPECT_EQ(hole->getPosition(), c.rects[i].origin);
            EXPECT_EQ(hole->getContentSize(), c.picture);
        }
        guide->removeFromParentAndCleanup(true);
    }
}

TEST_F(GuideLayerTest, AStencilPictureKeepsItsOwnSizeWhateverTheRectangle) {
    // One rectangle smaller and one larger than the 300 by 236 picture. In both cases the hole
    // must neither shrink nor stretch, and it must stand at (100, 50), the rectangle's origin.
    for (const engine::Size& size : {engine::Size(10, 10), engine::Size(500, 300)}) {
        GuideLayer* guide = open(GuideLayer::BATTLE_GUIDE, [&](GuideLayer* g) {
            g->setStencilRect(GuideLayer::RECT_BATTLE_BUTTON, Rect(Vec2(100, 50), size), 0);
        });
        introduce(guide);
        engine::Sprite* hole = guide->getStencil("BattleStencil");
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->getContentSize(), engine::Size(300, 236));
        EXPECT_EQ(hole->getPosition(), Vec2(100, 50));
        guide->removeFromParentAndCleanup(true);
    }
}

TEST_F(GuideLayerTest, APointerReplacesTheOneOfItsKindAndLoopsItsFrames) {
    GuideLayer* guide = open(GuideLayer::GAME_LOSE_GUIDE);
    // Each row pairs the call that adds a pointer with the getter of the slot it fills. There are
    // four slots: arrow, click hand, battle hand and prop animation. Rows next to each other often
    // share one, so adding a row's pointer also has to push out the tree left there by the row
    // before.
    struct Case {
        std::function<void(const Vec2&)> add;
        std::function<engine::Node*()> shown;
        const char* tree;
        int lastFrame;
    };
    const Case cases[] = {
        {[&](const Vec2& p) { guide->addArrowAction(p); }, [&] { return guide->getArrowNode(); }, "yindao_arrow", 30},
        {[&](const Vec2& p) { guide->addClickAction01(p); }, [&] { return guide->getClickHandNode(); }, "yindao_hand",
         20},
        {[&](const Vec2& p) { guide->addClickAction02(p); }, [&] { return guide->getClickHandNode(); },
         "yindao_hand_checkpoint", 20},
        {[&](const Vec2& p) { guide->addHandAction01(p); }, [&] { return guide->getBattleHandNode(); },
         "yindao_battle_arrow1", 40},
        {[&](const Vec2& p) { guide->addHandAction02(p); }, [&] { return guide->getBattleHandNode(); },
         "yindao_battle_arrow2", 40},
        {[&](const Vec2& p) { guide->addHandAction03(p); }, [&] { return guide->getBattleHandNode(); },
         "yindao_battle_arrow3", 42},
        {[&](const Vec2& p) { guide->addHandAction04(p); }, [&] { return guide->getBattleHandNode(); },
         "yindao_battle_arrow4", 42},
        {[&](const Vec2& p) { guide->addHandAction05(p); }, [&] { return guide->getBattleHandNode(); },
         "yindao_battle_stopattack", 75},
        {[&](const Vec2& p) { guide->addFirePropAnim(p); }, [&] { return guide->getPropAnimNode(); },
         "yindao_battle_firespell", 70},
        {[&](const Vec2& p) { guide->addFreezePropAnim(p); }, [&] { return guide->getPropAnimNode(); },
         "yindao_battle_freezespell", 70},
        {[&](const Vec2& p) { guide->addThunderPropAnim(p); }, [&] { return guide->getPropAnimNode(); },
         "yindao_battle_flashspell", 70},
        {[&](const Vec2& p) { guide->addClarionPropAnim(p); }, [&] { return guide->getPropAnimNode(); },
         "yindao_battle_roarspell", 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        c.add(Vec2(100, 100));
        c.add(Vec2(300, 200)); // a step run twice: still one pointer
        engine::Node* pointer = c.shown();
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->getName(), c.tree);
        EXPECT_EQ(pointer->getPosition(), Vec2(300, 200));
        EXPECT_EQ(pointer->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(pointer->getLocalZOrder(), 2);
        // The getter returns one node and would not reveal a second one left among the children,
        // so the children with this tree's name are counted after the two adds.
        size_t named = std::count_if(guide->getChildren().begin(), guide->getChildren().end(),
                                     [&](engine::Node* child) { return child->getName() == c.tree; });
        EXPECT_EQ(named, 1u);
        auto* timeline = dynamic_cast<engine::studio::Timeline*>(pointer->getActionByTag(GuideLayer::kTimelineTag));
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getStartFrame(), 0);
        EXPECT_EQ(timeline->getEndFrame(), c.lastFrame) << "the tree holds the whole range";
        // Goes five steps past the last frame, for example 35 steps for the arrow that ends at
        // frame 30. A timeline that played only once would have stopped by then.
        step(c.lastFrame + 5);
        EXPECT_TRUE(timeline->isPlaying()) << "it loops";
    }
    // Removing what is not shown does nothing.
    guide->removeArrowAction();
    // The first call took away the arrow left by the table, so this one finds an empty slot. The
    // mask, board and stencil calls below find nothing either, because the lose guide puts up no
    // holes of its own.
    guide->removeArrowAction();
    guide->removeClickAction();
    guide->removeHandAction();
    guide->removePropAction();
    guide->removePropAction();
    guide->removeClipingNode();
    guide->removeBoardLayer();
    guide->removeStencil("BattleStencil");
    EXPECT_EQ(guide->getArrowNode(), nullptr);
    EXPECT_EQ(guide->getPropAnimNode(), nullptr);
}

TEST_F(GuideLayerTest, ASecondMaskNodeOrBoardIsNotAdded) {
    // The lose guide has no mask node of its own, so the first addClipingNode below is really the
    // first and its threshold of 0.5 can be told from the second call's 0.9.
    GuideLayer* guide = open(GuideLayer::GAME_LOSE_GUIDE);
    guide->addClipingNode(0.5f, true);
    guide->addClipingNode(0.9f, false);
    ASSERT_NE(guide->getMaskNode(), nullptr);
    EXPECT_FLOAT_EQ(guide->getMaskNode()->getAlphaThreshold(), 0.5f) << "the first one's threshold stays";
    EXPECT_TRUE(guide->getMaskNode()->isInverted());
    guide->addBoardLayer();
    engine::ColorLayer* board = guide->getBoardLayer();
    guide->addBoardLayer();
    EXPECT_EQ(guide->getBoardLayer(), board);
    // The board is a child of the mask node, which is how the holes get cut into it. Adding it
    // twice must leave one child, since a second layer would darken the screen further.
    EXPECT_EQ(guide->getMaskNode()->getChildrenCount(), 1u);
    EXPECT_EQ(board->getDisplayedOpacity(), GuideLayer::kDimAlpha);
    EXPECT_FALSE(guide->getDimLayer()->isVisible()) << "the board takes the dim layer's place";
    guide->addStencil("GuideLayer/guidelayer_tower.png", Vec2(0, 0), Vec2(10, 20), engine::Size(1, 1), "Hole");
    // Same name, other position: the first picture has to go, or the old hole would stay open at
    // (10, 20) beside the new one at (30, 40).
    guide->addStencil("GuideLayer/guidelayer_tower.png", Vec2(0, 0), Vec2(30, 40), engine::Size(1, 1), "Hole");
    EXPECT_EQ(guide->getMaskNode()->getStencil()->getChildrenCount(), 1u) << "a picture of the name is replaced";
    EXPECT_EQ(guide->getStencil("Hole")->getPosition(), Vec2(30, 40));
    guide->removeBoardLayer();
    EXPECT_EQ(guide->getBoardLayer(), nullptr);
    EXPECT_NE(guide->getMaskNode(), nullptr);
}

// --- Home and map guides ---------------------------------------------------------------------------------------

TEST_F(GuideLayerTest, TheHomeAndMapGuidesEndAfterTheirTapWithTheirSelectorAlone) {
    struct Case {
        int type;
        Rect target;
        const char* hand;
        const char* hole;
        // The one selector the guide calls at its end. The common selector 0 is not called by
        // these two guides, so the recorded calls must hold exactly this entry.
        int selector;
    };
    const Case cases[] = {
        {GuideLayer::BATTLE_GUIDE, kBattleButton, "yindao_hand", "BattleStencil", 1},
        {GuideLayer::MAP_ITEM_GUIDE, kMapCard, "yindao_hand_checkpoint", "MapItemStencil", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        host->calls.clear();
        GuideLayer* guide = openRunning(c.type);
        ASSERT_NE(guide->getClickHandNode(), nullptr);
        EXPECT_EQ(guide->getClickHandNode()->getName(), c.hand);
        EXPECT_EQ(guide->getClickHandNode()->getPosition(), middle(c.target));
        EXPECT_NE(guide->getStencil(c.hole), nullptr);

        touch(middle(c.target));
        EXPECT_EQ(guide->getCurrStep(), 2);
        EXPECT_EQ(clipOf(guide), "disappear");
        // The guide already stands at its end step while "disappear" plays. Even a touch on the
        // target is swallowed now, so the selector cannot be called a second time.
        touch(middle(c.target));
        touch(kNowhere);
        EXPECT_EQ(taps(), 1u) << "touches during the exit do nothing";
        EXPECT_TRUE(host->touches.empty());
        untilGone();
        // The weak reference shows that the overlay has been released, not merely taken off the
        // stage.
        EXPECT_FALSE(weak);
        EXPECT_EQ(host->calls, std::vector<std::string>{"selector " + std::to_string(c.selector) + " at step 2"});
        audio->calls.clear();
    }
}

TEST_F(GuideLayerTest, TheHoleFadesOutOneSecondAfterTheGuidedTap) {
    host->removes = false; // keep the overlay, to watch the fade past the end of "disappear"
    GuideLayer* guide = openRunning(GuideLayer::BATTLE_GUIDE);
    // The mask node is destroyed when the fade is over, so it is watched through a weak reference,
    // which is checked before each use. A plain pointer would dangle.
    engine::WeakRef<engine::MaskNode> clip(guide->getMaskNode());
    touch(middle(kBattleButton));
    // The checks fall 28, 45 and 63 steps after the tap, about 0.47, 0.75 and 1.05 seconds at 60
    // steps a second: still waiting, in the middle of the half-second fade, and gone.
    step(28);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getOpacity(), 255) << "0.5 s of waiting first";
    step(17);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->getOpacity(), 0);
    EXPECT_LT(clip->getOpacity(), 255);
    EXPECT_LT(guide->getBoardLayer()->getDisplayedOpacity(), GuideLayer::kDimAlpha) << "the board fades with it";
    step(18);
    EXPECT_EQ(guide->getMaskNode(), nullptr) << "gone a second after the tap";
    EXPECT_EQ(host->calls, std::vector<std::string>{"selector 1 at step 2"});
}

// --- Result guides ------------------------------------------------------------------------------------------------

TEST_F(GuideLayerTest, TheWinGuidePicksOneCardAndTheHostEndsIt) {
    std::vector<int> picked;
    host->react = [&](int selector, GuideLayer* guide) {
        // The host's hook also runs for the common selector at the very end. Without this return
        // it would record a second pick and run the exit step again.
        if (selector != 8) return;
        picked.push_back(guide->getSelectCardIndex());
        EXPECT_EQ(guide->getCurrStep(), 1) << "the step stays for the host";
        EXPECT_EQ(guide->getMaskNode(), nullptr) << "the holes and the board are gone before";
        // Called from inside the overlay's own callback, while the counter is still 1. The exit
        // step moves it straight to 3, the end step, and starts "disappear".
        guide->runStep(2);
    };
    GuideLayer* guide = openRunning(GuideLayer::GAME_WIN_GUIDE);
    // A touch in the gap between two cards sounds like any other but picks nothing. The index
    // counts cards from 1, so 0 means that no card has been picked.
    touch(Vec2(400, 420)); // between cards 1 and 2
    EXPECT_EQ(guide->getCurrStep(), 1);
    EXPECT_EQ(guide->getSelectCardIndex(), 0);
    EXPECT_EQ(taps(), 1u);
    EXPECT_TRUE(host->calls.empty());

    touch(middle(kCards[2]));
    EXPECT_EQ(picked, std::vector<int>{3});
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(clipOf(guide), "disappear");
    EXPECT_EQ(taps(), 2u) << "the exit the host runs plays no tap sound";
    touch(middle(kCards[1]));
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 8 at step 1", "selector 0 at step 3"}))
        << "the exit calls only the common selector";
    EXPECT_TRUE(host->touches.empty());
}

TEST_F(GuideLayerTest, AnEdgeSharedByTwoCardsPicksTheLowerOneAndASecondPickIsIgnored) {
    // Cards 2 and 3 share the edge x = 600.
    const Rect cards[] = {{100, 300, 200, 240}, {400, 300, 200, 240}, {600, 300, 200, 240}, {900, 300, 200, 240}};
    GuideLayer* guide = open(GuideLayer::GAME_WIN_GUIDE, [&](GuideLayer* g) {
        for (const Rect& card : cards)
            g->setStencilRect(GuideLayer::RECT_REWARD_CARD, card, 0);
    });
    introduce(guide);
    // Card 2 covers x from 400 to 600 and card 3 from 600 to 800. As edges count as inside, x =
    // 600 lies in both, and the cards are tried in the order of their registration, so the lower
    // index wins.
    touch(Vec2(600, 400));
    EXPECT_EQ(guide->getSelectCardIndex(), 2);
    // The step is still 1 here, so the step counter alone would let this touch through. The pick
    // already made is what blocks it: the index stays 2 and selector 8 is not called again.
    touch(middle(cards[3])); // the host has not moved the step on: no second card
    EXPECT_EQ(guide->getSelectCardIndex(), 2);
    EXPECT_EQ(host->calls, std::vector<std::string>{"selector 8 at step 1"});
}

TEST_F(GuideLayerTest, TheLoseGuideShowsItsArrowThroughoutAndEndsOnTheFirstTouch) {
    GuideLayer* guide = open(GuideLayer::GAME_LOSE_GUIDE);
    step();
    EXPECT_NE(guide->getArrowNode(), nullptr) << "from the first frame of the intro";
    EXPECT_TRUE(guide->getDimLayer()->isVisible());
    introduce(guide);
    EXPECT_FALSE(guide->getDimLayer()->isVisible());
    touch(kNowhere);
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(taps(), 1u);
    // Ten steps into the exit clip, long enough to notice an arrow removed at the touch and early
    // enough for the overlay still to be on the stage.
    step(10);
    EXPECT_NE(guide->getArrowNode(), nullptr) << "the arrow stays through \"disappear\"";
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 9 at step 2", "selector 0 at step 2"}));
}

// --- Removal, forgotten rectangles, missing clips ------------------------------------------------------------------

// Every host removes the overlay from inside the overlay's own "disappear" callback: the overlay stays alive until
// the callback has returned (the sanitizer build checks there is no use after free).
TEST_F(GuideLayerTest, TheHostRemovesTheOverlayInsideItsEndCallback) {
    struct Case {
        int type;
        // Either the closing touch or a host call that runs the last step. The counter then reads
        // one more than the argument: runStep(11) leaves game guide 1 at its end step 12.
        std::function<void(GuideLayer*)> finish; // brings the guide to its end
    };
    const Case cases[] = {
        {GuideLayer::BATTLE_GUIDE, [](GuideLayer*) { touch(middle(kBattleButton)); }},
        {GuideLayer::MAP_ITEM_GUIDE, [](GuideLayer*) { touch(middle(kMapCard)); }},
        {GuideLayer::GAME_GUIDE_1, [](GuideLayer* g) { g->runStep(11); }},
        {GuideLayer::GAME_GUIDE_2, [](GuideLayer* g) { g->runStep(6); }},
        {GuideLayer::GAME_GUIDE_3, [](GuideLayer* g) { g->runStep(6); }},
        {GuideLayer::GAME_GUIDE_4, [](GuideLayer* g) { g->runStep(12); }},
        {GuideLayer::HERO_GUIDE, [](GuideLayer* g) { g->runStep(4); }},
        {GuideLayer::GAME_WIN_GUIDE, [](GuideLayer* g) { g->runStep(2); }},
        {GuideLayer::GAME_LOSE_GUIDE, [](GuideLayer*) { touch(kNowhere); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        host->calls.clear();
        GuideLayer* guide = openRunning(c.type);
        c.finish(guide);
        EXPECT_EQ(guide->getCurrStep(), GuideLayer::getEndStep(c.type));
        // The overlay is about to be freed, so the plain pointer is cleared and the weak reference
        // is used from here on.
        guide = nullptr;
        untilGone();
        EXPECT_FALSE(weak) << "removed and released";
        ASSERT_FALSE(host->calls.empty());
        // Searching backwards from position 0 can match only at the very start of the text, so
        // this checks that the last recorded call begins with "selector ".
        EXPECT_EQ(host->calls.back().rfind("selector ", 0), 0u);
        // A few more steps after the release, so that anything still scheduled for the removed
        // overlay would run now and be noticed in this row.
        step(5);
    }
}

TEST_F(GuideLayerTest, AnEndedOverlayThatIsLeftOnStageHidesAndPassesEveryTouch) {
    host->removes = false;
    GuideLayer* guide = openRunning(GuideLayer::GAME_LOSE_GUIDE);
    touch(kNowhere);
    step(80);
    ASSERT_TRUE(weak);
    EXPECT_EQ(host->calls.size(), 2u);
    EXPECT_FALSE(guide->isVisible());
    // Drops what was recorded before, so that the list below holds only the touch made after the
    // end. That touch adds no tap sound: the count stays at the one from the closing touch.
    host->touches.clear();
    touch(Vec2(100, 100));
    EXPECT_EQ(host->touches, (std::vector<std::string>{"began 100,100", "ended 100,100"}))
        << "the host's screen works again";
    EXPECT_EQ(taps(), 1u);
}

TEST_F(GuideLayerTest, AGuideWhoseRectangleIsMissingEndsThroughItsNormalEnd) {
    struct Case {
        const char* what;
        int type;
        std::function<void(GuideLayer*)> registerSome; // what the careless host registered
        std::function<void(GuideLayer*)> play;         // touches and host steps up to the missing rectangle
        std::vector<std::string> calls;
    };
    auto nothing = [](GuideLayer*) {};
    // Each row leaves out one rectangle and expects the same end as a completed guide, so the host
    // is not left waiting under an overlay that keeps its touches. A rectangle of zero size counts
    // as missing. With three reward cards instead of four, no card is offered: selector 8 is
    // absent and only the common selector runs.
    const Case cases[] = {
        {"no battle button", GuideLayer::BATTLE_GUIDE, nothing, nothing, {"selector 1 at step 2"}},
        {"a battle button of no size",
         GuideLayer::BATTLE_GUIDE,
         [](GuideLayer* g) { g->setStencilRect(GuideLayer::RECT_BATTLE_BUTTON, Rect(), 0); },
         nothing,
         {"selector 1 at step 2"}},
        {"no map card", GuideLayer::MAP_ITEM_GUIDE, nothing, nothing, {"selector 2 at step 2"}},
        {"three reward cards",
         GuideLayer::GAME_WIN_GUIDE,
         [](GuideLayer* g) {
             for (int i = 0; i < 3; ++i)
                 g->setStencilRect(GuideLayer::RECT_REWARD_CARD, kCards[i], 0);
         },
         nothing,
         {"selector 0 at step 3"}},
        {"no own tower in the prop guide",
         GuideLayer::GAME_GUIDE_4,
         nothing,
         nothing,
         {"selector 6 at step 13", "selector 0 at step 13"}},
        {"no hero icon", GuideLayer::HERO_GUIDE, nothing, nothing, {"selector 7 at step 5", "selector 0 at step 5"}},
        {"no stop button at step 7 of game guide 1",
         GuideLayer::GAME_GUIDE_1,
         [](GuideLayer* g) { registerTargets(g, GuideLayer::GAME_GUIDE_1); },
         [](GuideLayer* g) { g->runStep(7); },
         {"selector 3 at step 12", "selector 0 at step 12"}},
        {"no enemy tower for the guided attack",
         GuideLayer::GAME_GUIDE_1,
         [](GuideLayer* g) { g->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0); },
         [](GuideLayer*) {
             // These two touches may land anywhere and play steps 1 and 2. The next one starts on
             // the own tower and would be passed to the host, but the pass needs an enemy tower as
             // its destination.
             touch(kNowhere);
             touch(kNowhere);
             touch(middle(kOwn[0]));
         },
         {"selector 3 at step 12", "selector 0 at step 12"}},
        {"no third neutral tower in the prop guide",
         GuideLayer::GAME_GUIDE_4,
         [](GuideLayer* g) {
             // Only the first neutral tower is registered, so the guide can start but has no
             // destination once the own tower is touched.
             g->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
             g->setStencilRect(GuideLayer::RECT_THIRD_TOWER, kNeutral[0], 0);
         },
         [](GuideLayer*) { touch(middle(kOwn[0])); },
         {"selector 6 at step 13", "selector 0 at step 13"}},
        {"no extra own tower in game guide 2",
         GuideLayer::GAME_GUIDE_2,
         [](GuideLayer* g) {
             // One rectangle of each kind is enough for the opening steps, but step 4 needs a
             // second own tower, which a host registers after a capture.
             g->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
             g->setStencilRect(GuideLayer::RECT_THIRD_TOWER, kNeutral[0], 0);
             g->setStencilRect(GuideLayer::RECT_AI_TOWER, kEnemy[0], 0);
         },
         [](GuideLayer* g) { g->runStep(4); },
         {"selector 4 at step 7", "selector 0 at step 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->calls.clear();
        GuideLayer* guide = open(c.type, c.registerSome);
        introduce(guide);
        c.play(guide);
        // Checked before any further step is run: the guide must go into its normal exit at once,
        // with its pointers and its darkening already gone.
        EXPECT_TRUE(guide->isEnding());
        EXPECT_EQ(guide->getCurrStep(), GuideLayer::getEndStep(c.type));
        EXPECT_EQ(guide->getBattleHandNode(), nullptr);
        EXPECT_EQ(guide->getClickHandNode(), nullptr);
        EXPECT_EQ(guide->getMaskNode(), nullptr) << "no darkening is left behind";
        guide = nullptr;
        untilGone();
        EXPECT_FALSE(weak);
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_TRUE(loggedSomething("was not registered"));
        // Clears the log, so that a message from this row cannot satisfy the check of the next
        // one.
        logged.clear();
    }
}

namespace {

// A resource root with the guide trees of the home guide replaced: no file at all, or one without clips.
class MissingClipTest : public GuideTest {
protected:
    // Points the engine at a temporary resource root, which has to happen before the overlay is
    // opened. A null content writes no tree file, but it does not delete one written earlier, so a
    // case without a tree must come before a case with one.
    void useTree(const std::string* content) {
        namespace fs = std::filesystem;
        // Both cases of a test share one directory, and copying onto files that already exist
        // would throw. The path is joined without a separator, so path() has to end with one.
        if (!fs::exists(resources.path() + "fonts")) {
            fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/fonts", resources.path() + "fonts");
            fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/GuideLayer", resources.path() + "GuideLayer");
        }
        fs::create_directories(resources.path() + "GameAnimation");
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the engine reads it.
        if (content) std::ofstream(resources.file("GameAnimation/EN_yindao_main.csb")) << *content;
        engine::FileSystem::getInstance().setResourceRoot(resources.path());
    }
    testing_support::TempDir resources;
};

} // namespace

TEST_F(MissingClipTest, AMissingTreeOrClipDoesNotLeaveAnOverlayThatKeepsEveryTouch) {
    // A valid tree that simply has no clips. With its centre on the bottom edge, its height of
    // 1440 reaches from -720 to 720, so the upper half covers the window.
    const std::string noClips = R"({ "root": { "type": "Node", "name": "Bare", "size": [1280, 1440] } })";
    // The cast gives both elements the same type; a bare nullptr beside a string pointer would not
    // let the list's type be deduced. The order matters as well, because useTree leaves its file
    // in place.
    for (const std::string* content : {static_cast<const std::string*>(nullptr), &noClips}) {
        SCOPED_TRACE(content ? "a tree without clips" : "no tree");
        host->calls.clear();
        useTree(content);
        GuideLayer* guide = open(GuideLayer::BATTLE_GUIDE);
        // With no "appear" to wait for, two steps are enough for the guide to reach step 1 with
        // its hole in place, as after a normal intro.
        step(2);
        EXPECT_EQ(guide->getCurrStep(), 1) << "the machine starts on the next frame";
        EXPECT_NE(guide->getStencil("BattleStencil"), nullptr);
        // Cleared before the touch, because the end callback comes at once and lets the host
        // remove the overlay.
        guide = nullptr;
        touch(middle(kBattleButton)); // the exit: with "disappear" missing, the end callback comes at once
        step(2);
        EXPECT_FALSE(weak) << "the end callback came without \"disappear\"";
        EXPECT_EQ(host->calls, std::vector<std::string>{"selector 1 at step 2"});
        EXPECT_TRUE(loggedSomething(content ? "no clip \"appear\"" : "not found"));
        logged.clear();
    }
}

TEST_F(GuideLayerTest, WindowRectanglesFollowEveryAncestorsPlace) {
    // A map node scrolled left by 160 with a tower in it, and a panel in a bar placed at the top.
    engine::Node* map = engine::Node::create();
    map->setPosition(Vec2(-160, 0));
    scene->addChild(map);
    engine::Node* tower = engine::Node::create();
    tower->setContentSize(engine::Size(80, 100));
    tower->setPosition(Vec2(1400, 300));
    map->addChild(tower);
    // The parent's scroll offset is added to the tower's position: 1400 - 160 = 1240. The height
    // is unchanged, as the map is moved only sideways.
    EXPECT_EQ(GuideLayer::toWindowRect(tower), Rect(1240, 300, 80, 100));

    engine::Node* bar = engine::Node::create();
    bar->setPosition(Vec2(0, 620));
    scene->addChild(bar);
    engine::Node* icon = engine::Node::create();
    icon->setContentSize(engine::Size(72, 72));
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    icon->setPosition(Vec2(100, 50));
    bar->addChild(icon);
    // The icon's centre is at (100, 620 + 50) = (100, 670). Its anchor is in the middle, so half
    // of its 72 is taken off on both axes, which gives the corner (64, 634).
    EXPECT_EQ(GuideLayer::toWindowRect(icon), Rect(64, 634, 72, 72));
    // The second argument is a rectangle in the node's own coordinates, used in place of its whole
    // area: y = 10 inside the bar becomes 620 + 10 = 630.
    EXPECT_EQ(GuideLayer::toWindowRect(bar, Rect(10, 10, 20, 30)), Rect(10, 630, 20, 30));
    // A null node gives an empty rectangle, which a guide treats like one that was not registered,
    // so a host that lacks the node still gets the normal end.
    EXPECT_EQ(GuideLayer::toWindowRect(nullptr), Rect());
}
