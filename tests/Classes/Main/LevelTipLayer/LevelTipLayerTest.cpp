// The level banner: its texts, its 2.2 s show ending in exactly one owner callback, and the touches it keeps
// from the battle.
#include "Main/LevelTipLayer/LevelTipLayer.h"

#include "BaseLayer.h"
#include "Classes/Main/PopupTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <fstream>

using popup_test::PopupTest;

namespace {

// The fixture wraps the popup test base with a helper that puts a banner on the stage and one that
// reads its text nodes by name.
class LevelTipLayerTest : public PopupTest {
protected:
    // Callback and data are set before addChild, so the banner has both when it enters the stage.
    // A failed creation is recorded and gives null, which callers must check before use.
    LevelTipLayer* open(int level, int ai, int me, bool withCallback = true) {
        LevelTipLayer* banner = LevelTipLayer::create();
        EXPECT_NE(banner, nullptr);
        if (!banner) return nullptr;
        centre(banner);
        if (withCallback) banner->setCallBack(owner.get(), &popup_test::RecordingOwner::callbackLevelTipLayer);
        banner->setData(level, ai, me);
        scene->addChild(banner, 1000, 1004);
        return banner;
    }
    // A missing node, or one that is not a text, gives a marker string with its name, so the
    // comparison in the test fails readably instead of dereferencing null.
    std::string textOf(engine::Node* banner, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(seekNodeByName(banner, name));
        return text ? text->getString() : "<missing " + std::string(name) + ">";
    }
};

} // namespace

TEST_F(LevelTipLayerTest, TheMapNumberHasAtLeastTwoDigits) {
    // 9 and 10 stand on either side of the padding border: 9 gains a leading zero, 10 is left as
    // it is.
    const std::pair<int, const char*> cases[] = {{1, "01"}, {9, "09"}, {10, "10"}, {45, "45"}};
    for (auto [level, text] : cases)
        EXPECT_EQ(LevelTipLayer::levelText(level), text) << level;
}

TEST_F(LevelTipLayerTest, EnteringWritesTheMapAndTheTowerCounts) {
    LevelTipLayer* banner = open(8, 0, 3);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(textOf(banner, "TextLevel"), GameConfigManager::getInstance()->getStr("STR_LEVELTIP_LEVEL"));
    // The comparison above would also pass if both sides were empty, so the text is checked to
    // hold something.
    EXPECT_FALSE(textOf(banner, "TextLevel").empty());
    EXPECT_EQ(textOf(banner, "TextLevelNum"), "08");
    EXPECT_EQ(textOf(banner, "TextAiTowerX"), "X");
    EXPECT_EQ(textOf(banner, "TextAiTowerNum"), "0") << "a computer side without towers shows 0";
    EXPECT_EQ(textOf(banner, "TextMeTowerX"), "X");
    EXPECT_EQ(textOf(banner, "TextMeTowerNum"), "3");
    auto* level = dynamic_cast<engine::ui::Text*>(seekNodeByName(banner, "TextLevel"));
    EXPECT_EQ(level->getFontName(), "fonts/English.ttf");
}

TEST_F(LevelTipLayerTest, TheShowLastsTwoSecondsAndAFifthThenCallsBackOnceAndGoes) {
    int* below = listenBelow();
    // The banner removes itself during this test. The weak reference turns null then, where a raw
    // pointer would dangle.
    engine::WeakRef<LevelTipLayer> banner = open(5, 2, 1);
    ASSERT_TRUE(banner);
    auto* board = dynamic_cast<engine::Sprite*>(seekNodeByName(banner.get(), "SpriteBg"));
    ASSERT_NE(board, nullptr);
    seconds(0.1f);
    tap(engine::Vec2(640, 360));
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(*below, 0) << "the banner keeps every touch from the battle";
    seconds(1.0f);
    EXPECT_EQ(board->getOpacity(), 255) << "faded in after 0.2 s";
    // The waits add up to 0.1 + 1.0 + 1.05 = 2.15 s, just short of the end. Changing one of them
    // moves this check relative to the callback.
    seconds(1.05f); // 2.2 s minus a frame since the entry
    EXPECT_TRUE(owner->calls.empty()) << "touches do not shorten the show";
    EXPECT_TRUE(banner);
    step(2);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"level tip"});
    EXPECT_FALSE(banner) << "the banner removed itself after the callback";
    seconds(3.0f);
    EXPECT_EQ(owner->calls.size(), 1u);
}

TEST_F(LevelTipLayerTest, ItRunsOnWhileTheBattleBeneathIsPausedAndWithoutOwnerOnlyGoes) {
    // The pause comes before the banner is added, so the whole show has to run under a paused
    // parent.
    scene->pause(); // the battle layer pauses itself; its children go on
    engine::WeakRef<LevelTipLayer> banner = open(1, 1, 1, false);
    seconds(2.3f);
    EXPECT_FALSE(banner);
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(LevelTipLayerTest, AMissingTextNamesTheLayoutAndTheNode) {
    // The test works on a copy of the resources, so the shipped layout stays untouched.
    testing_support::TempDir resources;
    namespace fs = std::filesystem;
    fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer", resources.path() + "GameLayer",
             fs::copy_options::recursive);
    fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/fonts", resources.path() + "fonts");
    std::string layout = data_test::readText(std::string(OSTROVEL_RESOURCES_DIR) + "/LevelTipLayer.csb");
    size_t at = layout.find("\"TextAiTowerNum\"");
    // Without the name in the layout, replace would throw on npos; the assertion ends the test
    // with a clear message first.
    ASSERT_NE(at, std::string::npos);
    // 16 is the length of the name with its two quotes. The quotes keep the match to the whole
    // name.
    layout.replace(at, 16, "\"TextAiTowers\"");
    // The stream is a temporary, closed at the end of this statement, so the layout is fully
    // written before create() reads it.
    std::ofstream(resources.file("LevelTipLayer.csb")) << layout;
    engine::FileSystem::getInstance().setResourceRoot(resources.path());
    std::vector<std::string> logged;
    // The sink holds a reference to the local vector, so the previous sink must be back before the
    // test returns.
    auto previous = engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    LevelTipLayer* banner = LevelTipLayer::create();
    engine::setLogSink(previous);
    EXPECT_EQ(banner, nullptr);
    // Both names must stand in the same logged line; two separate messages would not pass.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("LevelTipLayer.csb") != std::string::npos && line.find("TextAiTowerNum") != std::string::npos;
    })) << "the message names the layout and the node";
}
