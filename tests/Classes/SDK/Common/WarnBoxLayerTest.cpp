/*
 * Drives a WarnBoxLayer with queued touches and keys in an otherwise empty scene, and checks what
 * its owner hears, what the player hears and what the box shows. The fixture first installs a
 * recording audio engine and an owner. Each box is then opened at the window centre, so the fixed
 * button coordinates hold. A press queues its whole touch and runs one frame; a weak reference
 * tells after a further frame whether the box is gone. The last test calls create() directly, on a
 * layout with one widget renamed.
 */
#include "SDK/Common/WarnBoxLayer.h"
#include "BaseLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using engine::TouchPhase;
using engine::Vec2;

namespace {

// Where the layout puts the buttons (window coordinates of the box opened at the window centre).
const Vec2 kNo(500, 230), kYes(780, 230), kClose(940, 540), kOutside(100, 650);

// Stands for the screen that opened the box. It reads the id inside the callback, while the box is
// still there, and keeps each one in order, so a second callback for one press would show up as an
// extra element.
class Owner : public engine::Ref {
public:
    static Owner* create() { return engine::createObject<Owner>(); }
    bool init() { return true; }
    void onBoxClosed(WarnBoxLayer* box) { seen.push_back(box->getClickButtonID()); }
    std::vector<int> seen;
};

class WarnBoxLayerTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built game.
        if (HasFatalFailure()) return;
        audio = engine::RecordingAudioEngine::install();
        GameSoundManager::getInstance()->setSoundEff(GameSound::CLICK_CUSTOM_BUTTON, "Sound/ClickCustomButton.mp3");
        // Drops whatever the setup itself made the engine record, so that clicks() counts from
        // zero in each test.
        audio->calls.clear();
        scene = runEmptyScene();
        owner = Owner::create();
    }
    GameServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, dir.path(), {}}; }
    // Opens the box as a screen does: by its middle at the window centre, over everything.
    WarnBoxLayer* open(bool withCallback = true, int type = WarnBoxLayer::BOX_NOT_ENOUGH_COINS,
                       const std::string& argument = "") {
        WarnBoxLayer* box = WarnBoxLayer::create();
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        // The anchor point set next takes part in the positioning only with this flag off.
        // Otherwise the box would lie elsewhere and the button coordinates above would miss.
        box->setIgnoreAnchorPointForPosition(false);
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(Vec2(640, 360));
        if (withCallback) box->setCallBack(owner.get(), &Owner::onBoxClosed);
        box->setBoxType(type);
        box->setMessageArgument(argument);
        scene->addChild(box, 1000, 1012);
        // Runs one frame with the box in the scene before a test looks at it or touches it.
        step();
        return box;
    }
    // Queues a whole touch and delivers it within one frame. The move is queued only when the two
    // points differ: press(kYes, kOutside) sends BEGAN at (780, 230), then MOVED and ENDED at
    // (100, 650), while press(kNo, kNo) sends just BEGAN and ENDED.
    void press(Vec2 down, Vec2 up) {
        auto& input = director().getEventDispatcher();
        input.queueTouch(TouchPhase::BEGAN, down);
        if (up != down) input.queueTouch(TouchPhase::MOVED, up);
        input.queueTouch(TouchPhase::ENDED, up);
        step();
    }
    size_t clicks() const {
        return std::count_if(audio->calls.begin(), audio->calls.end(), [](const std::string& call) {
            // rfind from position 0 can match only at the start of the call, so this is a prefix
            // test and whatever follows the file name is ignored.
            return call.rfind("playEffect Sound/ClickCustomButton.mp3", 0) == 0;
        });
    }

    testing_support::TempDir dir;
    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    // Holds a reference to the owner for the whole test, since the box is handed only a plain
    // pointer to it.
    engine::RefPtr<Owner> owner;
};

} // namespace

TEST_F(WarnBoxLayerTest, EachButtonClosesTheBoxWithItsId) {
    struct Case {
        Vec2 at;
        int id;
    };
    const Case cases[] = {{kClose, 0}, {kNo, 1}, {kYes, 2}};
    for (const Case& c : cases) {
        // The weak reference turns null once the box is destroyed, so the check below never
        // touches a dead object.
        engine::WeakRef<WarnBoxLayer> box = open();
        press(c.at, c.at);
        EXPECT_EQ(owner->seen, std::vector<int>{c.id}) << "the owner sees the id of the button pressed";
        // The callback arrives within the frame that press() runs; the box is expected to be gone
        // only after one more.
        step();
        EXPECT_FALSE(box) << "the box removed itself";
        // Empties the list for the next round, which again compares it with exactly one id.
        owner->seen.clear();
    }
    EXPECT_EQ(clicks(), 3u);
}

// The touch starts on Yes but ends beside it, so it must count as no click at all: no callback, no
// sound and the box still open.
TEST_F(WarnBoxLayerTest, AReleaseOffTheButtonDoesNotClose) {
    engine::WeakRef<WarnBoxLayer> box = open();
    press(kYes, kOutside);
    step();
    EXPECT_TRUE(box);
    EXPECT_TRUE(owner->seen.empty());
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(WarnBoxLayerTest, WithoutCallbackOrSoundItStillCloses) {
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    // With false, open() skips setCallBack, so the box has no owner to tell and must still remove
    // itself.
    engine::WeakRef<WarnBoxLayer> box = open(false);
    press(kNo, kNo);
    step();
    EXPECT_FALSE(box);
    EXPECT_EQ(clicks(), 0u) << "no click with the sound switch off";
}

TEST_F(WarnBoxLayerTest, TouchesBelowAreSwallowedButBackStillReachesTheScreen) {
    std::vector<std::string> heard;
    engine::Node* screen = engine::Node::create();
    // The screen is added before the box and without the box's order of 1000, so its listeners lie
    // below the box and get only what the box lets through.
    scene->addChild(screen);
    auto* touches = engine::TouchListener::create();
    touches->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        heard.push_back("screen touch");
        return true;
    };
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [&](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::BACK) heard.push_back("screen back");
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, screen);
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, screen);

    engine::WeakRef<WarnBoxLayer> box = open();
    press(kOutside, kOutside);
    // The screen listens for the release of the key, so both the press and the release are queued.
    director().getEventDispatcher().queueKey(engine::KeyCode::BACK, true);
    director().getEventDispatcher().queueKey(engine::KeyCode::BACK, false);
    step();
    // Comparing the whole list checks two things at once: the Back key came through, and the touch
    // did not.
    EXPECT_EQ(heard, std::vector<std::string>{"screen back"});
    EXPECT_TRUE(box) << "a touch beside the buttons does not close the box";
}

TEST_F(WarnBoxLayerTest, TextsComeFromTheStringTable) {
    WarnBoxLayer* box = open();
    auto* title = dynamic_cast<engine::ui::Text*>(seekNodeByName(box, "TextTitle"));
    auto* desc = dynamic_cast<engine::ui::Text*>(seekNodeByName(box, "TextDesc"));
    auto* yes = dynamic_cast<engine::ui::Button*>(seekNodeByName(box, "ButtonYes"));
    auto* no = dynamic_cast<engine::ui::Button*>(seekNodeByName(box, "ButtonNo"));
    // The casts give null for a missing widget as well as for one of another type, and either
    // would crash the lines below.
    ASSERT_TRUE(title && desc && yes && no);
    GameConfigManager* strings = GameConfigManager::getInstance();
    EXPECT_EQ(title->getString(), strings->getStr("STR_WARNBOXLAYER_TITLE"));
    EXPECT_EQ(desc->getString(), strings->getStr("STR_WARNBOXLAYER_MESSAGE"));
    EXPECT_EQ(yes->getTitleText(), strings->getStr("STR_WARNBOXLAYER_BUTTONYES"));
    EXPECT_EQ(no->getTitleText(), strings->getStr("STR_WARNBOXLAYER_BUTTONCANCLE"));
    // If the table had no text for the title, both sides of the comparison above could be empty
    // and still agree.
    EXPECT_FALSE(title->getString().empty());
    EXPECT_EQ(yes->getTitleFontName(), "fonts/English.ttf");
    // The caption is expected two units above the middle of the button.
    EXPECT_EQ(yes->getTitleRenderer()->getPosition(),
              Vec2(yes->getContentSize().width / 2, yes->getContentSize().height / 2 + 2));
}

TEST_F(WarnBoxLayerTest, TheDamagedProgressBoxNamesTheKeptFileAndOffersAFreshGameOrQuit) {
    const std::string kept = "/home/player/.local/share/ostrovel/KelvarinDB.db.damaged-20261226-130000";
    WarnBoxLayer* box = open(true, WarnBoxLayer::BOX_DAMAGED_PROGRESS, kept);
    auto* desc = dynamic_cast<engine::ui::Text*>(seekNodeByName(box, "TextDesc"));
    auto* yes = dynamic_cast<engine::ui::Button*>(seekNodeByName(box, "ButtonYes"));
    auto* no = dynamic_cast<engine::ui::Button*>(seekNodeByName(box, "ButtonNo"));
    ASSERT_TRUE(desc && yes && no);
    GameConfigManager* strings = GameConfigManager::getInstance();
    EXPECT_NE(desc->getString().find(kept), std::string::npos) << desc->getString();
    // The placeholder must be gone, not merely followed by the path.
    EXPECT_EQ(desc->getString().find("{1}"), std::string::npos);
    EXPECT_LE(desc->getVirtualRendererSize().width, desc->getContentSize().width) << "the path wraps in the box";
    EXPECT_EQ(yes->getTitleText(), strings->getStr("STR_WARNBOXLAYER_FRESHGAME"));
    EXPECT_EQ(no->getTitleText(), strings->getStr("STR_WARNBOXLAYER_QUIT"));
    EXPECT_FALSE(seekNodeByName(box, "ButtonClose")->isVisible()) << "two ways only";
    EXPECT_FALSE(seekNodeByName(box, "Coin")->isVisible());
    press(kClose, kClose);
    EXPECT_TRUE(owner->seen.empty()) << "the hidden Close button does not answer";
    // The box must have outlived the press on the hidden button: only then can this one deliver
    // its id, as the sole entry in the list.
    press(kYes, kYes);
    EXPECT_EQ(owner->seen, std::vector<int>{WarnBoxLayer::CLICK_YES});
}

TEST_F(WarnBoxLayerTest, AMissingWidgetIsNamedAndCreateAnswersNull) {
    testing_support::TempDir resources;
    namespace fs = std::filesystem;
    // Without the recursive option fs::copy takes only the files directly inside a directory, not
    // its subdirectories.
    fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/WarnBoxLayer", resources.path() + "WarnBoxLayer");
    fs::copy(std::string(OSTROVEL_RESOURCES_DIR) + "/fonts", resources.path() + "fonts");
    std::ifstream in(std::string(OSTROVEL_RESOURCES_DIR) + "/WarnBoxLayer.csb");
    std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = layout.find("\"ButtonClose\"");
    ASSERT_NE(close, std::string::npos);
    // The 13 characters replaced are the 11 letters of the name and its two quotes. Searching with
    // the quotes keeps longer names that merely contain this one from matching.
    layout.replace(close, 13, "\"ButtonShut\"");
    // The temporary stream is closed at the end of the statement, so the layout is complete on
    // disk before create() reads it.
    std::ofstream(resources.file("WarnBoxLayer.csb")) << layout;
    engine::FileSystem::getInstance().setResourceRoot(resources.path());

    std::vector<std::string> logged;
    auto previous = engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    WarnBoxLayer* box = WarnBoxLayer::create();
    // The sink writes into a local vector, so the previous one is put back before anything else
    // can log.
    engine::setLogSink(previous);
    EXPECT_EQ(box, nullptr);
    bool named = std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        // Both names must stand in the same line; two separate messages would not do.
        return line.find("ButtonClose") != std::string::npos && line.find("WarnBoxLayer.csb") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the message names the layout and the missing widget";
}
