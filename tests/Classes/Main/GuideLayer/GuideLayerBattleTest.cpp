// The battle guides (types 2 to 6) step by step against a fake battle host that reports what the battle would:
// a guided drag that worked or not, a capture, a prop cast or not, a hero sent or not, and the timed steps.
// Every path of the step tables is walked, the failures included.
#include "GuideTestSupport.h"

using namespace guide_test;

namespace {

// Where a battle hand stands on a tower: the middle of its bottom edge, raised by 37.
Vec2 handPoint(const Rect& tower) { return Vec2(tower.getMidX(), tower.getMinY() + 37); }

class GuideLayerBattleTest : public GuideTest {
protected:
    // A guided touch: it must reach the host (passed) and leave the destination the host checks against.
    void pass(GuideLayer* guide, const Vec2& from, const Vec2& to, const Rect& dest) {
        host->touches.clear();
        drag(from, to);
        ASSERT_FALSE(host->touches.empty()) << "the touch is passed to the host";
        EXPECT_EQ(guide->getDestRect(), dest);
    }
    void kept(const Vec2& at) {
        host->touches.clear();
        touch(at);
        EXPECT_TRUE(host->touches.empty()) << "the touch is kept";
    }
    static std::string pointerName(engine::Node* pointer) { return pointer ? pointer->getName() : "(none)"; }
};

} // namespace

TEST_F(GuideLayerBattleTest, GameGuideOneFromTheEnemysTowersToTheSecondAttack) {
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_1);
    ASSERT_EQ(guide->getCurrStep(), 1);
    EXPECT_NE(guide->getStencil("AiTowerStencil_1"), nullptr);

    kept(kNowhere); // step 1: the own towers' turn
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(guide->getStencil("AiTowerStencil_0"), nullptr);
    EXPECT_NE(guide->getStencil("MeTowerStencil_0"), nullptr);
    EXPECT_NE(guide->getBoardLayer(), nullptr);
    EXPECT_EQ(clipOf(guide), "step0102");
    EXPECT_NE(guide->getArrowNode(), nullptr);

    kept(kNowhere); // step 2: the darkening goes, the hand shows the drag
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(guide->getMaskNode(), nullptr);
    EXPECT_EQ(guide->getArrowNode(), nullptr);
    EXPECT_EQ(clipOf(guide), "step0103");
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow1");
    EXPECT_EQ(guide->getBattleHandNode()->getPosition(), handPoint(kOwn[0]));
    EXPECT_EQ(taps(), 2u);

    kept(middle(kEnemy[0])); // not on the own tower
    EXPECT_EQ(guide->getCurrStep(), 3);
    pass(guide, middle(kOwn[0]), Vec2(100, 600), kEnemy[0]);
    guide->runStep(2); // the battle: no enemy tower aimed at, a failure
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(clipOf(guide), "step0103") << "the failure replays the step before";
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow1");
    EXPECT_EQ(taps(), 5u) << "the replayed tap step plays the tap sound";

    pass(guide, middle(kOwn[0]), middle(kEnemy[0]), kEnemy[0]);
    int pauses = 0;
    guide->runStep(4); // success: the battle runs, 3 s later it pauses for step 5
    guide->runStepAfter(host, 3.0f, 4, 5, [&] { ++pauses; });
    EXPECT_EQ(clipOf(guide), "step0104");
    step(10);
    const int frameBefore = guide->getGuideTimeline()->getCurrentFrame();
    kept(kNowhere); // step 4: the touch restarts the clip, nothing else
    step();
    EXPECT_LT(guide->getGuideTimeline()->getCurrentFrame(), frameBefore);
    EXPECT_EQ(guide->getCurrStep(), 4);
    EXPECT_EQ(taps(), 6u) << "no tap sound at a step the host runs";
    step(180);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(guide->getCurrStep(), 6);
    EXPECT_EQ(clipOf(guide), "step0105");
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_stopattack");

    pass(guide, middle(kOwn[0]), middle(kEnemy[1]), kOwn[0]);
    guide->runStep(5); // released on another tower: a failure
    EXPECT_EQ(guide->getCurrStep(), 6);
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_stopattack");

    pass(guide, middle(kOwn[0]), middle(kOwn[0]), kOwn[0]);
    EXPECT_EQ(guide->getBattleHandNode(), nullptr);
    guide->setStencilRect(GuideLayer::RECT_STOP_BUTTON, kStopButton, 0); // the popup opened
    guide->runStep(7);
    EXPECT_EQ(guide->getCurrStep(), 8);
    EXPECT_EQ(clipOf(guide), "step0105") << "steps 5 and 7 share their clip";
    EXPECT_EQ(pointerName(guide->getClickHandNode()), "yindao_hand");
    EXPECT_EQ(guide->getClickHandNode()->getPosition(), middle(kStopButton));

    kept(middle(kOwn[0]));
    pass(guide, middle(kStopButton), middle(kStopButton), kStopButton);
    EXPECT_EQ(guide->getClickHandNode(), nullptr);
    guide->runStep(9); // the stop button ended the stream
    EXPECT_EQ(guide->getCurrStep(), 10);
    EXPECT_EQ(clipOf(guide), "step0106");
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow1");

    pass(guide, middle(kOwn[0]), Vec2(100, 600), kEnemy[0]);
    guide->runStep(9); // failure
    EXPECT_EQ(guide->getCurrStep(), 10);
    pass(guide, middle(kOwn[0]), middle(kEnemy[0]), kEnemy[0]);
    guide->runStep(11); // success: the exit
    EXPECT_EQ(guide->getCurrStep(), 12);
    EXPECT_EQ(clipOf(guide), "disappear");
    EXPECT_TRUE(host->calls.empty());
    kept(middle(kOwn[0]));
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 3 at step 12", "selector 0 at step 12"}));
}

TEST_F(GuideLayerBattleTest, GameGuideTwoTakesTheNeutralTowerAndAttacksFromItsExtraRectangle) {
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_2);
    EXPECT_NE(guide->getStencil("ThirdTowerStencil_0"), nullptr);
    EXPECT_EQ(clipOf(guide), "step0201");
    kept(kNowhere);
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(guide->getMaskNode(), nullptr);
    EXPECT_EQ(clipOf(guide), "step0202");
    EXPECT_EQ(guide->getBattleHandNode()->getPosition(), handPoint(kOwn[0]));

    pass(guide, middle(kOwn[0]), Vec2(100, 600), kNeutral[0]);
    guide->runStep(1); // failure: back to the tap step
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow1");
    pass(guide, middle(kOwn[0]), middle(kNeutral[0]), kNeutral[0]);
    guide->runStep(3); // the battle runs until a tower changes hands
    EXPECT_EQ(clipOf(guide), "step0203");
    kept(middle(kOwn[0]));
    EXPECT_EQ(guide->getCurrStep(), 3);

    // The capture: the host re-registers the towers; the neutral one is the player's now.
    guide->resetStencilRect();
    guide->setStencilRect(GuideLayer::RECT_AI_TOWER, kEnemy[0], 1);
    guide->setStencilRect(GuideLayer::RECT_AI_TOWER, kEnemy[1], 1);
    guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
    guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kNeutral[0], 0);
    guide->runStep(4);
    const Rect extra(kNeutral[0].origin, kOwn[0].size);
    EXPECT_EQ(guide->getCurrStep(), 5);
    EXPECT_EQ(clipOf(guide), "step0204");
    EXPECT_EQ(guide->getBattleHandNode()->getPosition(), handPoint(extra)) << "on the start's extra rectangle";

    kept(middle(kOwn[0])); // the first own tower is not the guided one now
    pass(guide, middle(extra), Vec2(100, 600), kEnemy[0]);
    guide->runStep(4); // failure
    EXPECT_EQ(guide->getCurrStep(), 5);
    pass(guide, middle(extra), middle(kEnemy[0]), kEnemy[0]);
    guide->runStep(6);
    EXPECT_EQ(guide->getCurrStep(), 7);
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 4 at step 7", "selector 0 at step 7"}));
}

TEST_F(GuideLayerBattleTest, GameGuideThreeShowsTheStarsAndWaitsForTheHostBetweenItsTwoTakes) {
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_3);
    EXPECT_NE(guide->getStencil("StarStencil_1"), nullptr);
    kept(kNowhere);
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(guide->getMaskNode(), nullptr);
    EXPECT_EQ(clipOf(guide), "step0302");
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow3");

    pass(guide, middle(kOwn[0]), Vec2(100, 600), kNeutral[0]);
    guide->runStep(1);
    EXPECT_EQ(guide->getCurrStep(), 2);
    pass(guide, middle(kOwn[0]), middle(kNeutral[0]), kNeutral[0]);
    guide->runStep(3);
    guide->runStepAfter(host, 3.0f, 3, 4);
    const size_t sounds = taps();
    kept(middle(kOwn[0])); // step 3 is not listed: nothing happens
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(taps(), sounds);
    EXPECT_EQ(clipOf(guide), "step0302");
    EXPECT_EQ(guide->getBattleHandNode(), nullptr);
    step(180);
    EXPECT_EQ(guide->getCurrStep(), 5);
    EXPECT_EQ(clipOf(guide), "step0303");
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow2");

    pass(guide, middle(kOwn[0]), Vec2(100, 600), kNeutral[1]);
    guide->runStep(4);
    EXPECT_EQ(guide->getCurrStep(), 5);
    pass(guide, middle(kOwn[0]), middle(kNeutral[1]), kNeutral[1]);
    guide->runStep(6);
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 5 at step 7", "selector 0 at step 7"}));
}

TEST_F(GuideLayerBattleTest, ThePropGuideNeverDarkensAndLeadsEveryPropOntoItsTower) {
    GuideLayer* guide = open(GuideLayer::GAME_GUIDE_4);
    step(2);
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow4") << "shown during the intro";
    introduce(guide);
    EXPECT_EQ(guide->getCurrStep(), 2) << "its first step is 2";
    EXPECT_EQ(clipOf(guide), "step0401");
    EXPECT_EQ(guide->getArrowNode(), nullptr);

    pass(guide, middle(kOwn[0]), Vec2(100, 600), kNeutral[2]);
    const size_t sounds = taps();
    guide->runStep(1); // failure
    EXPECT_EQ(taps(), sounds + 1) << "step 1 plays the tap sound";
    EXPECT_EQ(guide->getCurrStep(), 2);
    EXPECT_EQ(pointerName(guide->getBattleHandNode()), "yindao_battle_arrow4");
    pass(guide, middle(kOwn[0]), middle(kNeutral[2]), kNeutral[2]);
    guide->runStep(3);
    EXPECT_EQ(clipOf(guide), "step0402");
    int gifts = 0;
    guide->runStepAfter(host, 3.0f, 3, 4, [&] { ++gifts; });
    step(181);
    EXPECT_EQ(gifts, 1);

    struct Prop {
        int runs; // the step that shows the prop's animation
        const char* anim;
        const char* clip;
        Rect dest;
    };
    const Prop props[] = {
        {4, "yindao_battle_firespell", "step0403", kEnemy[0]},
        {6, "yindao_battle_freezespell", "step0404", kEnemy[0]},
        {8, "yindao_battle_flashspell", "step0405", kNeutral[2]},
        {10, "yindao_battle_roarspell", "step0406", kOwn[0]},
    };
    for (int i = 0; i < 4; ++i) {
        const Prop& p = props[i];
        SCOPED_TRACE(p.anim);
        if (i > 0) guide->runStep(p.runs); // the previous prop was cast
        EXPECT_EQ(guide->getCurrStep(), p.runs + 1);
        EXPECT_EQ(clipOf(guide), p.clip);
        EXPECT_EQ(pointerName(guide->getPropAnimNode()), p.anim);
        EXPECT_EQ(guide->getPropAnimNode()->getPosition(), middle(kProps[i]));
        kept(middle(kOwn[0])); // not the icon
        EXPECT_NE(guide->getPropAnimNode(), nullptr);
        pass(guide, middle(kProps[i]), Vec2(100, 600), p.dest);
        EXPECT_EQ(guide->getPropAnimNode(), nullptr);
        guide->runStep(p.runs); // not cast: the animation comes back
        EXPECT_EQ(pointerName(guide->getPropAnimNode()), p.anim);
        pass(guide, middle(kProps[i]), middle(p.dest), p.dest);
        EXPECT_EQ(guide->getMaskNode(), nullptr);
        EXPECT_FALSE(guide->getDimLayer()->isVisible());
    }
    guide->runStep(12); // the horn was cast
    EXPECT_EQ(guide->getCurrStep(), 13);
    untilGone();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"selector 6 at step 13", "selector 0 at step 13"}));
}

TEST_F(GuideLayerBattleTest, TheHeroGuideKeepsTheIconTapAndSendsTheHeroThroughTheHost) {
    host->react = [](int selector, GuideLayer* guide) {
        if (selector == 7 && guide->getCurrStep() == 1) guide->runStep(2); // hero-move mode on, the map scrolled
    };
    GuideLayer* guide = open(GuideLayer::HERO_GUIDE);
    step();
    EXPECT_EQ(guide->getClickHandNode()->getPosition(), middle(kHeroIcon)) << "on the icon during the intro";
    EXPECT_FALSE(guide->getDimLayer()->isVisible());
    introduce(guide);
    EXPECT_EQ(guide->getCurrStep(), 1);
    EXPECT_EQ(clipOf(guide), "step0501");

    kept(kNowhere);
    EXPECT_EQ(guide->getCurrStep(), 1);
    EXPECT_TRUE(host->calls.empty());
    kept(middle(kHeroIcon)); // the icon's own handler is the host's job
    EXPECT_EQ(host->calls, std::vector<std::string>{"selector 7 at step 1"});
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_EQ(guide->getClickHandNode()->getPosition(), middle(kEnemy[1]));

    kept(middle(kOwn[0]));
    pass(guide, middle(kEnemy[1]), middle(kEnemy[1]), kEnemy[1]);
    EXPECT_EQ(guide->getClickHandNode(), nullptr);
    guide->runStep(2); // no road to the point: the hand comes back
    EXPECT_EQ(guide->getCurrStep(), 3);
    EXPECT_NE(guide->getClickHandNode(), nullptr);
    pass(guide, middle(kEnemy[1]), middle(kEnemy[1]), kEnemy[1]);
    guide->runStep(4); // the hero is on its way
    EXPECT_EQ(guide->getCurrStep(), 5);
    untilGone();
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"selector 7 at step 1", "selector 7 at step 5", "selector 0 at step 5"}));
    EXPECT_EQ(taps(), 5u);
}

TEST_F(GuideLayerBattleTest, ATimedStepDoesNothingUnlessTheOverlayStillWaitsForIt) {
    struct Case {
        const char* what;
        std::function<void(GuideLayer*)> meanwhile;
        bool runs;
    };
    const Case cases[] = {
        {"the overlay still waits", [](GuideLayer*) {}, true},
        {"the overlay was removed", [](GuideLayer* g) { g->removeFromParentAndCleanup(true); }, false},
        {"the step moved on", [](GuideLayer* g) { g->runStep(11); }, false},
        {"the host set another step", [](GuideLayer* g) { g->setCurrStep(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_1);
        guide->runStep(4);
        int before = 0;
        guide->runStepAfter(host, 3.0f, 4, 5, [&] { ++before; });
        step(100);
        c.meanwhile(guide);
        step(100);
        EXPECT_EQ(before, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(guide->getCurrStep(), 6);
        }
        if (weak) weak->removeFromParentAndCleanup(true);
        step();
    }
    // The continuation is an action of the host: a host that goes takes it along.
    engine::RefPtr<GuideHost> leaving = GuideHost::create();
    scene->addChild(leaving.get());
    GuideLayer* guide = GuideLayer::create();
    guide->setGuideType(GuideLayer::GAME_GUIDE_1);
    registerTargets(guide, GuideLayer::GAME_GUIDE_1);
    leaving->addChild(guide, 0);
    introduce(guide);
    guide->runStep(4);
    int before = 0;
    guide->runStepAfter(leaving.get(), 3.0f, 4, 5, [&] { ++before; });
    leaving->removeFromParentAndCleanup(true);
    step(200);
    EXPECT_EQ(before, 0);
}

TEST_F(GuideLayerBattleTest, AStepFunctionOfAnotherTypeKeepsTheTouchAndChangesNothing) {
    GuideLayer* guide = openRunning(GuideLayer::GAME_GUIDE_1);
    EXPECT_TRUE(guide->startGameGuide2());
    EXPECT_TRUE(guide->startHeroGuide());
    EXPECT_TRUE(guide->startBattleGuide());
    EXPECT_EQ(guide->getCurrStep(), 1);
    EXPECT_EQ(taps(), 0u);
    EXPECT_NE(guide->getStencil("AiTowerStencil_0"), nullptr);
}
