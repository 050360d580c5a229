/*
 * Checks the grey look, which acts as an on/off state of a sprite, and the screen snapshot, which
 * writes numbered PNG files once a backend is set and a scene has been drawn. A failed snapshot
 * uses up a number too, so the order of calls decides the file names.
 */
#include "SDK/Common/GameUtils.h"
#include "engine/app/Backend.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SdlPlatform.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

// The utilities that work on the scene: the grey look and the snapshot.
using GameUtilsScene = testing_support::GameTest;

TEST_F(GameUtilsScene, GreyIsAStateOfTheSprite) {
    engine::Sprite* sprite = engine::Sprite::create();
    GameUtils::AddColorGray(sprite);
    GameUtils::AddColorGray(sprite);
    EXPECT_TRUE(sprite->isGrey());
    GameUtils::removeColorGray(sprite);
    EXPECT_FALSE(sprite->isGrey()) << "grey twice, removed once, looks normal";
    GameUtils::AddColorGray(nullptr);
    GameUtils::removeColorGray(nullptr);
}

TEST_F(GameUtilsScene, SnapshotsAreNumberedAndNeedADrawnScene) {
    testing_support::TempDir dir;
    ASSERT_TRUE(engine::FileSystem::getInstance().setWritablePath(dir.path()));
    std::string error;
    auto backend = engine::createBackend("offscreen", error);
    ASSERT_TRUE(backend) << error;
    director().setBackend(backend.get());
    EXPECT_FALSE(GameUtils::screenSnapshot()) << "no scene runs yet";
    // A backend alone is not enough: the running scene and one step give the snapshot a frame to
    // read.
    runEmptyScene();
    step();
    EXPECT_TRUE(GameUtils::screenSnapshot());
    EXPECT_TRUE(GameUtils::screenSnapshot());
    // The director was given a raw pointer, so it must let go before the backend is destroyed at
    // the end of the test.
    director().setBackend(nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.file("screenshot01.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("screenshot02.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("screenshot00.png"))) << "the failed call used its number";
}
