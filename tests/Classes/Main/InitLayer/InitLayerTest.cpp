// The start-up scene on the real resources and a fresh data directory, stepped frame by frame without a display.
#include "Main/InitLayer/InitLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/InitLayer/StartupReport.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "SDK/Common/WarnBoxLayer.h"
#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/PictureCache.h"
#include "engine/render/TextureCache.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/LogCapture.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {
// The smallest application that can fix the current language. It has to be created before the
// start-up scene, so that the texts are made in that language.
class LanguageApplication : public engine::Application {
public:
    explicit LanguageApplication(engine::Language language) { setCurrentLanguage(language); }
    // Nothing to launch, because the tests drive the director themselves.
    bool onLaunched() override { return true; }
};

// Every test gets its own temporary directory. A test plants or removes files in it, runs the
// scene with startUp(), and then waits with framesUntilHome(); restart() repeats the start on the
// same files.
class InitLayerTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it is asked for
        // here before anything is built on services that did not start.
        if (!HasFatalFailure()) prepare();
    }
    void TearDown() override {
        // The capture ends before the base class takes the services down, the reverse of the order
        // in which they were set up.
        debugLog.reset();
        GameTest::TearDown();
    }
    // The player's files go to "data" inside the temporary directory; playerDatabase() relies on
    // the same name.
    GameServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, dir.file("data"), {}}; }
    // The fixture's clock, recording audio engine and debug capture on fresh services.
    void prepare() {
        // A fixed date keeps everything that depends on the day the same on every run.
        GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
        audio = engine::RecordingAudioEngine::install();
        debugLog.emplace();
    }
    // A new process on the same directories.
    void restart() {
        // The capture is closed before the services stop, and prepare() opens a new one, so a test
        // reads only the lines of the latest start.
        debugLog.reset();
        stopServices();
        std::string error;
        // On failure this returns before prepare(), so no clock, audio engine or capture is set on
        // services that did not start.
        ASSERT_TRUE(startServices(error)) << error;
        prepare();
    }
    // Runs the scene for one frame and returns its layer, the scene's first child. The result is
    // null if that child is of another type, so callers that use it need to check.
    InitLayer* startUp() {
        director().runWithScene(InitLayer::createScene());
        step();
        engine::Scene* scene = director().getRunningScene();
        EXPECT_EQ(scene->getTag(), InitLayer::kSceneTag);
        return dynamic_cast<InitLayer*>(scene->getChildren().at(0));
    }
    // Frames until the home scene runs, at most `limit`.
    int framesUntilHome(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            step();
            if (director().getRunningScene()->getTag() == HomeLayer::kSceneTag) return frame;
        }
        return -1;
    }
    std::string playerDatabase() const { return dir.file("data/KelvarinDB.db"); }

    testing_support::TempDir dir;
    // Replaced by prepare() on every start, so a copy kept across restart() would point to the
    // earlier engine.
    engine::RecordingAudioEngine* audio = nullptr;
    // Optional, so that a capture can be ended and a new one begun in the middle of a test.
    std::optional<testing_support::LogCapture> debugLog;
};
} // namespace

TEST_F(InitLayerTest, BarCountsFramesWithItsThreeCaptionsAndHandsOverToHomeAfterAPause) {
    InitLayer* layer = startUp();
    ASSERT_NE(layer, nullptr);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(seekNodeByName(layer, "LoadingBar"));
    auto* caption = dynamic_cast<engine::ui::Text*>(seekNodeByName(layer, "LoadingText"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(caption->getString(), GameConfigManager::getInstance()->getStr("STR_INITSCENE_LOADINGTEXT1"));

    // The caption seen at each whole per cent. A value the bar jumped over would read as an empty
    // string below and fail the comparison.
    std::map<int, std::string> captions;
    while (layer->getProgress() < 100.0f) {
        step();
        int progress = static_cast<int>(layer->getProgress());
        // The drawn bar must match the layer's own progress on every frame, not only at the end.
        EXPECT_FLOAT_EQ(bar->getPercent(), layer->getProgress());
        captions[progress] = caption->getString();
    }
    auto text = [](const char* key) { return GameConfigManager::getInstance()->getStr(key); };
    // The captions are checked on both sides of each change: the first up to 24, the second from
    // 25 to 40, the third from 41.
    EXPECT_EQ(captions[1], text("STR_INITSCENE_LOADINGTEXT1"));
    EXPECT_EQ(captions[24], text("STR_INITSCENE_LOADINGTEXT1"));
    EXPECT_EQ(captions[25], text("STR_INITSCENE_LOADINGTEXT2"));
    EXPECT_EQ(captions[40], text("STR_INITSCENE_LOADINGTEXT2"));
    EXPECT_EQ(captions[41], text("STR_INITSCENE_LOADINGTEXT3"));
    EXPECT_FALSE(audio->musicPlaying) << "the start-up screen plays no music, its files loaded or not";

    // The bar stops at 100; 0.1 s (six frames at 60 per second) later the home scene runs, and the menu music
    // is first heard there.
    int frames = framesUntilHome(20);
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
    step();
    EXPECT_TRUE(audio->musicPlaying);
    EXPECT_EQ(audio->musicPath, "Sound/HallBg.mp3");
    auto* home = dynamic_cast<HomeLayer*>(director().getRunningScene()->getChildren().at(0));
    ASSERT_NE(home, nullptr);
    auto* coins = dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(home, "CoinCount"));
    ASSERT_NE(coins, nullptr);
    // Compared with the loaded data rather than a fixed number, so the test does not depend on the
    // coins a new player gets.
    EXPECT_EQ(coins->getString(), std::to_string(GameDataBaseManager::getInstance()->getUserInfo().currCoins));
}

// Follows the picture sheets through the change of scene: the hub's are prepared during start-up,
// and the start-up sheet is given up afterwards.
TEST_F(InitLayerTest, HubPicturesAreDecodedAheadOnceAndTheStartUpSheetIsNotKept) {
    std::string error;
    auto drawing = engine::createBackend("offscreen", error);
    ASSERT_TRUE(drawing) << error;
    // Set before the scene starts, so that the start-up sheet and the hub's sheets go through a
    // real backend from the first frame.
    director().setBackend(drawing.get());
    ASSERT_NE(startUp(), nullptr);
    engine::PictureCache& pictures = engine::PictureCache::getInstance();
    // Checked while the start-up scene is running; without it, the later check that the sheet is
    // gone would prove nothing.
    EXPECT_TRUE(pictures.holds("InitLayer/initlayer.png"));
    ASSERT_GT(framesUntilHome(200), 0);
    // One more frame on home before the counts and the purge are checked.
    step();
    // A count of 0 would mean the sheet was never decoded, 2 that the hub decoded it again.
    for (const char* sheet : {"HomeLayer/homelayer.png", "UI/widgets.png"})
        EXPECT_EQ(pictures.getDecodeCount(sheet), 1u) << sheet << ": decoded once, ahead, and used by the hub";
    EXPECT_FALSE(pictures.holds("InitLayer/initlayer.png"));
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("InitLayer/initlayer.png"), nullptr)
        << "the hub's purge dropped the start-up sheet";
    // The scenes go first, then the director lets go of the backend. It was given a plain pointer,
    // and the backend is destroyed when this test returns.
    director().reset();
    director().setBackend(nullptr);
}

TEST_F(InitLayerTest, LoadingStepCreatesUpgradesAndLoadsTheDatabaseInOrderThenRegistersTheSounds) {
    // The first pass starts without a database and the second on the file the first one left, so
    // creating and reopening must both give the same order.
    for (bool secondStart : {false, true}) {
        SCOPED_TRACE(secondStart ? "second start" : "first start");
        if (secondStart) restart();
        debugLog->clear();
        // Checked before the scene starts: the file may not exist on the first pass and must have
        // survived the restart on the second.
        EXPECT_EQ(std::filesystem::exists(playerDatabase()), secondStart);
        startUp();
        ASSERT_GE(framesUntilHome(120), 0);

        EXPECT_TRUE(std::filesystem::exists(playerDatabase()));
        EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051);
        const std::vector<std::string> order = {"nVersionCode=153051",
                                                "SELECT * FROM UserInfo;",
                                                "SELECT * FROM Goods;",
                                                "SELECT * FROM Prop;",
                                                "SELECT * FROM TaskList0 ORDER BY taskID ASC;",
                                                "SELECT * FROM Achieve;",
                                                "SELECT * FROM Talent;",
                                                "SELECT * FROM Skill;",
                                                "SELECT * FROM Soldier;",
                                                "select * from Hero;",
                                                "SELECT * FROM Tower;",
                                                "select * from MapConfig;",
                                                "SELECT * FROM Map;",
                                                "SELECT * FROM LoginGiftReward;",
                                                "SELECT * FROM LoginGift;"};
        // Index of the next expected line. Other lines in between are skipped, but an expected
        // line that comes too early does not count. If Prop were read before Goods, the index
        // would stop at 3 and the message would name the Prop query.
        size_t at = 0;
        for (const auto& line : debugLog->lines()) {
            if (at < order.size() && line == order[at]) ++at;
        }
        EXPECT_EQ(at, order.size()) << "stopped before " << (at < order.size() ? order[at] : "");
        EXPECT_EQ(GameDataBaseManager::getInstance()->getMapInfo().count, 45);
        EXPECT_TRUE(HostCallbacks::isGameDataLoaded());

        size_t preloads = 0;
        // rfind with position 0 matches only at the start of the string, so this counts the calls
        // that begin with "preload".
        for (const auto& call : audio->calls)
            preloads += call.rfind("preload", 0) == 0;
        EXPECT_EQ(preloads, 62u) << "music 1 to 4 and 58 effects";
        EXPECT_EQ(audio->musicPath, "Sound/HallBg.mp3");
        EXPECT_TRUE(audio->musicPlaying);
    }
}

// Both answers start from the same damaged file. The two share the question and the kept file, and
// differ in whether a new database is made.
TEST_F(InitLayerTest, ADamagedSavedGameIsMovedAsideAndThePlayerChoosesAFreshGameOrToQuit) {
    const std::string garbage(4096, '#');
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh game" : "quit");
        restart();
        // Clears what the previous pass left behind, including the moved file, before the garbage
        // is planted.
        std::filesystem::remove_all(dir.file("data"));
        std::filesystem::create_directories(dir.file("data"));
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the start-up scene can read it.
        std::ofstream(playerDatabase(), std::ios::binary) << garbage;
        InitLayer* layer = startUp();
        step(10);
        EXPECT_EQ(StartupReport::state(), StartupReport::State::ASKING);
        auto* box = dynamic_cast<WarnBoxLayer*>(layer->getChildByTag(1012));
        ASSERT_NE(box, nullptr) << "the warning box asks";
        EXPECT_EQ(box->getBoxType(), WarnBoxLayer::BOX_DAMAGED_PROGRESS);
        // Compared exactly after five more frames; even the smallest movement of the bar would
        // fail.
        float stopped = layer->getProgress();
        step(5);
        EXPECT_EQ(layer->getProgress(), stopped) << "the bar waits for the answer";
        EXPECT_FALSE(HostCallbacks::isGameDataLoaded());
        // Taken by value before the answer, because the path of the moved file is still needed
        // after the tap.
        GameDataProblem problem = GameDataBaseManager::getInstance()->getLoadProblem();
        ASSERT_EQ(problem.kind, GameDataProblem::Kind::DAMAGED);
        auto* desc = dynamic_cast<engine::ui::Text*>(seekNodeByName(box, "TextDesc"));
        ASSERT_NE(desc, nullptr);
        // The player must be able to read where the old file went, so the path has to be in the
        // text of the box.
        EXPECT_NE(desc->getString().find(problem.movedTo), std::string::npos) << desc->getString();

        // The box has its fresh start on the right and its quit answer on the left; the taps go to
        // fixed positions, so moving the buttons means changing these.
        tap(fresh ? engine::Vec2(780, 230) : engine::Vec2(500, 230));
        if (fresh) {
            EXPECT_GE(framesUntilHome(150), 0);
            EXPECT_EQ(StartupReport::state(), StartupReport::State::READY);
            EXPECT_TRUE(HostCallbacks::isGameDataLoaded());
            EXPECT_EQ(GameDataBaseManager::getInstance()->getMapInfo().count, 45) << "a fresh game";
        } else {
            EXPECT_EQ(StartupReport::state(), StartupReport::State::DECLINED);
            EXPECT_TRUE(director().isEndRequested());
            EXPECT_FALSE(std::filesystem::exists(playerDatabase())) << "nothing is made when the player quits";
        }
        // Done for both answers: neither a fresh game nor quitting may alter the moved file. A
        // plain comparison keeps a failure from printing all 4096 characters.
        std::ifstream in(problem.movedTo, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == garbage) << "the damaged file is kept";
    }
}

TEST_F(InitLayerTest, GameDataThatCannotLoadStopsTheStartWithTheReasonWrappedInThePlayersLanguage) {
    struct Case {
        engine::Language language;
        const char* words;
    };
    // The same failure in two languages. The words differ, while the path in the message must
    // appear in both.
    for (const Case& c : {Case{engine::Language::ENGLISH, "A folder stands where your saved game belongs"},
                          Case{engine::Language::CHINESE, "存档的位置被一个文件夹占用"}}) {
        restart();
        LanguageApplication application(c.language);
        std::filesystem::remove_all(dir.file("data"));
        // create_directories makes a folder with the database's own name, so no file can be opened
        // or created there.
        std::filesystem::create_directories(playerDatabase()); // a directory where the file belongs
        InitLayer* layer = startUp();
        // Here -1 is the wanted result: 150 frames pass and home never comes, though a normal
        // start in the tests above needs no more than 120.
        EXPECT_EQ(framesUntilHome(150), -1);
        EXPECT_TRUE(layer->isLoadFailed());
        EXPECT_EQ(StartupReport::state(), StartupReport::State::FAILED);
        // The report kept for the rest of the program must name the path, as must the caption on
        // screen further down.
        EXPECT_NE(StartupReport::message().find(playerDatabase()), std::string::npos) << StartupReport::message();
        EXPECT_FALSE(HostCallbacks::isGameDataLoaded()) << "host rewards keep waiting";
        auto* caption = dynamic_cast<engine::ui::Text*>(seekNodeByName(layer, "LoadingText"));
        ASSERT_NE(caption, nullptr);
        EXPECT_NE(caption->getString().find(c.words), std::string::npos) << caption->getString();
        EXPECT_NE(caption->getString().find(playerDatabase()), std::string::npos) << caption->getString();
        // Measured after wrapping: the long path must not push the line past the 1280 wide screen.
        EXPECT_LE(caption->getVirtualRendererSize().width, 1280.0f) << "the reason stays inside the screen";
        EXPECT_EQ(caption->getFontName(), GameUtils::getFontName());
        EXPECT_FALSE(seekNodeByName(layer, "LoadingBar")->isVisible());
        // The failed start must leave the folder as it found it, not remove or replace it to get
        // going.
        EXPECT_TRUE(std::filesystem::is_directory(playerDatabase()));
    }
}

// Sends a tap in the middle of the screen and a full press of Back, each with its release, while
// the bar is running.
TEST_F(InitLayerTest, TouchesAndTheBackKeyDoNothing) {
    InitLayer* layer = startUp();
    auto& events = director().getEventDispatcher();
    events.dispatchTouch(engine::TouchPhase::BEGAN, {640, 360});
    events.dispatchTouch(engine::TouchPhase::ENDED, {640, 360});
    events.dispatchKey(engine::KeyCode::BACK, true);
    events.dispatchKey(engine::KeyCode::BACK, false);
    step();
    // The same layer is still in place, so the input neither changed the scene nor restarted it.
    EXPECT_EQ(director().getRunningScene()->getChildren().at(0), layer);
    // Loading must also go on to home afterwards, which shows that the input did not stall it.
    EXPECT_GE(framesUntilHome(120), 0);
}
