// The tutorial guides' panels, in both languages: every clip of every guide tree with its herald's text, over a
// plain ground (the holes and pointers have tests of their own).
#include "layout/LayoutTestSupport.h"

#include "Main/GuideLayer/GuideLayer.h"

#include "engine/scene/Layer.h"
#include "engine/studio/Timeline.h"

namespace {

using layout_test::ScreenLayoutTest;

// Each test of this fixture runs once per language given at the instantiation below.
class GuideLayoutTest : public ScreenLayoutTest {};

struct Tree {
    int type;
    const char* name;
    // Played in this order on one guide instance, so a later clip starts from the state the
    // earlier ones left.
    std::vector<const char*> clips;
};

const std::vector<Tree> kTrees = {
    {GuideLayer::BATTLE_GUIDE, "main", {"appear"}},
    {GuideLayer::MAP_ITEM_GUIDE, "checkpoint", {"appear"}},
    {GuideLayer::GAME_GUIDE_1,
     "battle_1",
     {"appear", "step0101", "step0102", "step0103", "step0104", "step0105", "step0106"}},
    {GuideLayer::GAME_GUIDE_2, "battle_2", {"appear", "step0201", "step0202", "step0203", "step0204"}},
    {GuideLayer::GAME_GUIDE_3, "battle_3", {"appear", "step0301", "step0302", "step0303"}},
    {GuideLayer::GAME_GUIDE_4,
     "battle_4",
     {"appear", "step0401", "step0402", "step0403", "step0404", "step0405", "step0406"}},
    {GuideLayer::HERO_GUIDE, "battle_5", {"appear", "step0501"}},
    {GuideLayer::GAME_WIN_GUIDE, "settlement_win", {"appear"}},
    {GuideLayer::GAME_LOSE_GUIDE, "settlement_fail", {"appear"}},
};

TEST_P(GuideLayoutTest, EveryTextOfEveryGuide) {
    for (const Tree& tree : kTrees) {
        // Each tree gets a scene of its own, so nothing of the previous guide is drawn under the
        // next.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(84, 112, 92, 255), 1280, 720));
        GuideLayer* guide = GuideLayer::create();
        ASSERT_TRUE(guide) << tree.name;
        guide->setGuideType(tree.type);
        guide->setAnchorPoint(engine::Vec2::ZERO);
        guide->setPosition(engine::Vec2::ZERO);
        scene->addChild(guide);
        director().runWithScene(scene);
        // Waits for the guide to leave step 0, but for 90 steps at the longest, so a guide that
        // stays there cannot hang the test.
        for (int i = 0; i < 90 && guide->getCurrStep() == 0; ++i)
            step();
        for (const char* clip : tree.clips) {
            // The timeline is asked for again before each clip; without one, nothing is played and
            // the check still runs.
            if (engine::studio::Timeline* timeline = guide->getGuideTimeline()) timeline->play(clip, false);
            step(26);
            // The second argument is true for the tree's first clip alone; comparing the pointers
            // is enough, because front() is the very element being visited.
            check(std::string("guide_") + tree.name + "_" + clip, clip == tree.clips.front());
        }
        director().reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, GuideLayoutTest, ::testing::Values("en", "zh"), layout_test::languageName);

} // namespace
