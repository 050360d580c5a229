/*
 * Checks GameAnimManager against real fixture files: registering and releasing skeletons, loading
 * a sprite sheet with a progress callback, and building a frame animation. The manager is reached
 * through its singleton and the results are read from the registry, the frame catalog or the
 * sprite. Work that runs over time moves on only when a test calls step(), so the order of calls
 * and steps decides what each check sees.
 */
#include "SDK/Common/GameAnimManager.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/ArmatureRegistry.h"
#include "engine/time/Action.h"
#include "support/GameTest.h"

#include <gtest/gtest.h>

using engine::ArmatureRegistry;

namespace {

const std::string kFixtures = std::string(OSTROVEL_FIXTURES_DIR) + "/anim/";

class GameAnimManagerTest : public testing_support::GameTest {};

} // namespace

TEST_F(GameAnimManagerTest, ReleaseDestroysTheArmatureRegistry) {
    GameAnimManager* anim = GameAnimManager::getInstance();
    EXPECT_TRUE(anim->preLoadRes(kFixtures + "knight.skeleton"));
    EXPECT_FALSE(anim->preLoadRes(kFixtures + "missing.skeleton"));
    EXPECT_TRUE(anim->preLoadRes(kFixtures + "knight.skeleton")) << "a second registration keeps one entry";
    // Three calls leave one entry: the missing file adds none and the repeated path answers true
    // without adding a second.
    EXPECT_EQ(ArmatureRegistry::getInstance()->registeredCount(), 1u);

    // -1 lies outside the reported progress, so an untouched variable can be told from a report.
    float reported = -1.0f;
    anim->preLoadRes(kFixtures + "spin.png", kFixtures + "spin.plist", kFixtures + "knight.skeleton",
                     [&](float progress) { reported = progress; });
    EXPECT_EQ(reported, -1.0f) << "the load reports on a later frame, not inside the call";
    step();
    EXPECT_EQ(reported, 1.0f);
    EXPECT_NE(engine::FrameCatalog::getInstance().getSpriteFrameByName("spin_2.png"), nullptr);

    anim->releaseLoadRes(kFixtures + "knight.skeleton");
    EXPECT_FALSE(ArmatureRegistry::getInstance()->isRegistered(kFixtures + "knight.skeleton"));
    // Registered again so that the registry holds an entry when the manager is released.
    anim->preLoadRes(kFixtures + "knight.skeleton");

    GameAnimManager::releaseInstance();
    EXPECT_FALSE(ArmatureRegistry::hasInstance());
    GameAnimManager::releaseInstance(); // twice is harmless
}

TEST_F(GameAnimManagerTest, FramesActionPlaysNumberedFramesAndRestoresTheSprite) {
    engine::Scene* scene = runEmptyScene();
    engine::Sprite* sprite = engine::Sprite::create(kFixtures + "spin.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    engine::SpriteFrame* before = sprite->getSpriteFrame();

    engine::Action* action = GameAnimManager::getInstance()->createActionByFrames(kFixtures + "spin", 0.1f, 4, 2);
    ASSERT_NE(action, nullptr);
    sprite->runAction(action);
    // A set drops repeats from the second pass. Width is needed as well as x, because the first
    // frame {0, 8} and the whole picture {0, 32} both start at 0.
    std::set<std::pair<float, float>> shown; // the part of the picture each frame shows: x and width
    for (int i = 0; i < 60; ++i) {           // 0.8 s of two passes in 1 s
        step();
        const engine::Rect& rect = sprite->getSpriteFrame()->getRect();
        shown.insert({rect.getMinX(), rect.size.width});
    }
    EXPECT_EQ(shown, (std::set<std::pair<float, float>>{{0, 8}, {8, 8}, {16, 8}, {24, 8}, {0, 32}}))
        << "the four numbered frames were shown, then the earlier picture";
    EXPECT_EQ(sprite->getSpriteFrame(), before) << "the sprite shows its earlier frame again";

    EXPECT_EQ(GameAnimManager::getInstance()->createActionByFrames(kFixtures + "nothing", 0.1f, 4, -1), nullptr);
}
