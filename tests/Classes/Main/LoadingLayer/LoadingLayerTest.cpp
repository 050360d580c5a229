// The pre-battle loading scene: the tips in turn, the caption's dots, the music stopped, the battle 3.5 s after
// entering and nothing a player does in between.
#include "Main/LoadingLayer/LoadingLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/MapLayer/MapLayer.h"
#include "engine/app/Backend.h"
#include "engine/base/Log.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/Label.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using menu_test::MenuTest;

namespace {
class LoadingLayerTest : public MenuTest {};
} // namespace

TEST_F(LoadingLayerTest, SuccessiveLoadsShowTheFiveTipsInTurnThenTheFirstAgain) {
    std::vector<std::string> shownTips;
    for (int load = 0; load < 6; ++load) {
        show(LoadingLayer::createScene());
        shownTips.push_back(node<engine::ui::Text>("Text_Tips")->getString());
        director().reset();
    }
    const std::vector<std::string> expected = {text("STR_LOADSCENE_LOADINGTIPS1"), text("STR_LOADSCENE_LOADINGTIPS2"),
                                               text("STR_LOADSCENE_LOADINGTIPS3"), text("STR_LOADSCENE_LOADINGTIPS4"),
                                               text("STR_LOADSCENE_LOADINGTIPS5"), text("STR_LOADSCENE_LOADINGTIPS1")};
    EXPECT_EQ(shownTips, expected);
    for (const std::string& tip : shownTips)
        EXPECT_FALSE(tip.empty());
}

TEST_F(LoadingLayerTest, ATipNarrowerThanItsBandStandsInTheMiddleAWiderOneStartsLeft) {
    // The shipped tips: the first fits the band on one line, the second does not.
    for (int load = 0; load < 2; ++load) {
        show(LoadingLayer::createScene());
        auto* tip = node<engine::ui::Text>("Text_Tips");
        auto* band = node<engine::ui::ImageView>("Image_TipsBg");
        const bool narrow = LoadingLayer::renderedWidth(tip) < band->getContentSize().width;
        EXPECT_EQ(narrow, load == 0) << tip->getString();
        EXPECT_EQ(tip->getTextHorizontalAlignment(),
                  narrow ? engine::TextHAlignment::CENTER : engine::TextHAlignment::LEFT);
        EXPECT_EQ(tip->getTextVerticalAlignment(), engine::TextVAlignment::CENTER);
        director().reset();
    }
}

TEST_F(LoadingLayerTest, TheBattleComesThreeAndAHalfSecondsAfterEntryWhateverThePlayerDoes) {
    GameSoundManager::getInstance()->playBgMusic(GameSound::HALL_BG, true);
    data()->setUserInfo(0, "currMapID", 0);
    hostCalls();
    show(LoadingLayer::createScene()); // the frame in which it enters
    EXPECT_EQ(GameSoundManager::getInstance()->getPlayingBgMusic(), 0) << "stopped, whatever the switch";
    EXPECT_TRUE(has(audio->calls, "stopBackgroundMusic release"));
    auto* caption = node<engine::ui::Text>("TextTips");
    EXPECT_EQ(caption->getString(), text("STR_LOADSCENE_LOADING"));
    // Frames after the entry: the caption's texts, a tap and the Back key on the way.
    std::vector<std::string> captions(1, caption->getString());
    int frames = 0;
    while (sceneTag() == LoadingLayer::kSceneTag && frames < 400) {
        ++frames;
        if (frames == 60) {
            tap({640, 360});
        } else if (frames == 100) {
            pressBack();
        } else {
            step();
        }
        if (sceneTag() == LoadingLayer::kSceneTag) captions.push_back(caption->getString());
    }
    // 3.5 s at 60 frames a second.
    EXPECT_EQ(frames, 210);
    EXPECT_EQ(sceneTag(), -1) << "the battle, a scene without a tag";
    // The caption steps at 0, 0.5, 1, 1.5, 2 and 2.5 s after the entry and keeps its last text.
    const std::pair<int, const char*> steps[] = {{1, "Loading ."},     {29, "Loading ."},   {30, "Loading .."},
                                                 {60, "Loading ..."},  {90, "Loading ."},   {120, "Loading .."},
                                                 {150, "Loading ..."}, {209, "Loading ..."}};
    for (const auto& [frame, expected] : steps)
        EXPECT_EQ(captions.at(frame), expected) << "frame " << frame;
    const std::vector<std::string> calls = hostCalls();
    EXPECT_TRUE(has(calls, "setLevel -1"));
    EXPECT_TRUE(has(calls, "hideNativeAd"));
    EXPECT_TRUE(has(calls, "hideBanner"));
}

// While the loading scene stands a worker decodes what the battle's first frames show (the battle's sheets, the
// heroes' skeletons and the map's tileset pictures), each once; what it decodes is all the entry needs.
TEST_F(LoadingLayerTest, TheBattlesPicturesAreDecodedAheadOnceAndTheEntryNeedsNoOther) {
    std::string error;
    auto drawing = engine::createBackend("offscreen", error);
    ASSERT_TRUE(drawing) << error;
    director().setBackend(drawing.get());
    data()->setUserInfo(0, "currMapID", 44);
    const std::vector<std::string> pictures = GameLayer::entryPictures();
    for (const char* expected : {"GameLayer/gamelayer.png", "GameLayer/tiledmaps/tiledmap_044.tmx",
                                 "GameEffect/Images/effect_prop.png", "GameLayer/leveltiplayer.png"})
        EXPECT_TRUE(has(pictures, expected)) << expected;
    engine::PictureCache& cache = engine::PictureCache::getInstance();
    cache.clear();
    show(LoadingLayer::createScene());
    while (sceneTag() == LoadingLayer::kSceneTag)
        step();
    step();
    ASSERT_EQ(sceneTag(), -1);
    for (const char* picture : {"GameLayer/gamelayer.png", "GameLayer/tiledmaps/roads_044.png",
                                "GameEffect/Images/effect_hero.png", "GameLayer/leveltiplayer.png"}) {
        EXPECT_TRUE(cache.holds(picture)) << picture;
        EXPECT_EQ(cache.getDecodeCount(picture), 1u) << picture;
    }
    director().reset();

    // Decoded ahead, the battle's entry and first frame decode nothing more.
    cache.clear();
    GameLayer::decodeAhead(pictures);
    const unsigned long ahead = cache.getDecodeCount();
    show(GameLayer::createScene());
    step();
    EXPECT_EQ(cache.getDecodeCount(), ahead);
    director().reset();
    director().setBackend(nullptr);
}

// A battle that cannot be made (here a map id without a map file; as well a map whose battle could never end) is
// not started: the player reads why, and the map selection follows instead of a loading scene for ever.
TEST_F(LoadingLayerTest, ABattleThatCannotBeMadeIsToldAndTheMapSelectionFollows) {
    data()->setCurrMapID(77);
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    show(LoadingLayer::createScene());
    for (int frame = 0; frame < 215; ++frame)
        step();
    engine::setLogSink(previous);
    EXPECT_EQ(sceneTag(), LoadingLayer::kSceneTag);
    bool told = false;
    std::function<void(engine::Node*)> look = [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node))
            told = told || label->getString() == text("STR_LOADINGSCENE_BATTLEBROKEN");
        for (engine::Node* child : node->getChildren())
            look(child);
    };
    look(director().getRunningScene());
    EXPECT_TRUE(told);
    for (int frame = 0; frame < 160 && sceneTag() == LoadingLayer::kSceneTag; ++frame)
        step();
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag);
}
