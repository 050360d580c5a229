// The cancel-dispatch popup on its own: placed on a tower of a scrolled map node, its stop button reports once and
// closes it, the close button and a touch ending beside the board only close it, and a press that slides off a
// button or a touch ending on the board leaves it open.
#include "Main/GameLayer/CancleDispatchLayer.h"

#include "Classes/Main/PopupTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "support/TempDir.h"

using engine::Vec2;
using popup_test::PopupTest;

namespace {

// The owner, with the callback name the battle layer uses.
class StopOwner : public engine::Node {
public:
    static StopOwner* create() { return engine::createObject<StopOwner>(); }
    void callbackSoldierStop(CancleDispatchLayer* popup) { stops.push_back(popup); }
    std::vector<CancleDispatchLayer*> stops;
};

// The map node scrolled 100 to the left; the tapped tower's road node at (400, 200) of the map, so (300, 200) of
// the window. The layout puts the board just over the tower and the buttons on it.
const Vec2 kTower(400, 200), kScroll(-100, 0);
const Vec2 kStop(262, 310), kClose(374, 310), kBoard(340, 338), kBeside(300, 120), kFar(1100, 600);

class CancleDispatchLayerTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The popup's pictures are the battle's; the battle loads them before it opens the popup.
        engine::FrameCatalog::getInstance().addSpriteFramesWithFile("GameLayer/gamelayer.plist");
        map = engine::Node::create();
        map->setContentSize(engine::Size(1600, 720));
        map->setPosition(kScroll);
        scene->addChild(map, 0);
        stopOwner = StopOwner::create();
        scene->addChild(stopOwner.get());
    }
    void TearDown() override {
        stopOwner.reset();
        PopupTest::TearDown();
    }

    // Opens the popup as the battle does.
    CancleDispatchLayer* open(bool withOwner = true) {
        CancleDispatchLayer* popup = CancleDispatchLayer::create();
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setIgnoreAnchorPointForPosition(false);
        popup->setAnchorPoint(Vec2(0.5f, 0.5f));
        popup->setPosition(kTower);
        if (withOwner) popup->setCallBack(stopOwner.get(), &StopOwner::callbackSoldierStop);
        map->addChild(popup, 2000, 1000);
        step();
        return popup;
    }

    engine::Node* map = nullptr;
    engine::RefPtr<StopOwner> stopOwner;
};

} // namespace

TEST_F(CancleDispatchLayerTest, TheLayoutPutsTheBoardOverTheTowerAndBothButtonsOnIt) {
    CancleDispatchLayer* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), engine::Size(1280, 720));
    const engine::Rect board = popup->getBoard()->getBoundingBox();
    for (engine::ui::Button* button : {popup->getButtonSoldierStop(), popup->getButtonClose()}) {
        EXPECT_TRUE(board.containsPoint(button->getPosition())) << button->getName();
        EXPECT_TRUE(button->isTouchEnabled());
        EXPECT_TRUE(button->isBright());
    }
    // The board stands above the tower's roof (60 above its road node) and below the HUD panel for the
    // highest towers of the maps (road node at 460).
    EXPECT_GE(board.getMinY() - 360, 50);
    EXPECT_LE(board.getMaxY() - 360 + 460, 616);
    EXPECT_EQ(popup->getStopDispatchSoldier(), popup->getButtonSoldierStop()->getBoundingBox());
    EXPECT_EQ(popup->getButtonSoldierStop()->getParent(), popup->getBoard()->getParent())
        << "the stop button is a child of the layout's root";
    const Vec2 stop =
        popup->convertToWorldSpace(popup->getStopDispatchSoldier().origin) +
        Vec2(popup->getStopDispatchSoldier().size.width / 2, popup->getStopDispatchSoldier().size.height / 2);
    EXPECT_NEAR(stop.x, kStop.x, 1.0f);
    EXPECT_NEAR(stop.y, kStop.y, 1.0f);
}

TEST_F(CancleDispatchLayerTest, TheStopButtonReportsOnceAndClosesThePopup) {
    engine::WeakRef<CancleDispatchLayer> popup = open();
    const CancleDispatchLayer* opened = popup.get();
    tap(kStop);
    ASSERT_EQ(stopOwner->stops.size(), 1u);
    EXPECT_EQ(stopOwner->stops[0], opened) << "the popup hands itself over";
    EXPECT_EQ(map->getChildByTag(1000), nullptr);
    step();
    EXPECT_FALSE(popup);
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 1u);
}

TEST_F(CancleDispatchLayerTest, ClosingInAnyOtherWayCallsNobody) {
    const struct {
        const char* how;
        Vec2 down, up;
        bool closes;
    } cases[] = {
        {"close button", kClose, kClose, true},
        {"a tap beside the board", kBeside, kBeside, true},
        {"a drag across the field", kFar, kBeside, true},
        {"a tap on the board", kBoard, kBoard, false},
        {"a press that slides off the stop button", kStop, kBeside, false},
        {"a press that slides off the close button", kClose, kFar, false},
    };
    int* below = listenBelow();
    for (const auto& c : cases) {
        audio->calls.clear();
        engine::WeakRef<CancleDispatchLayer> popup = open();
        press(c.down, c.up);
        step();
        EXPECT_EQ(bool(popup), !c.closes) << c.how;
        EXPECT_TRUE(stopOwner->stops.empty()) << c.how;
        EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), std::string(c.how) == "close button" ? 1u : 0u) << c.how;
        if (popup) popup->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(*below, 0) << "no touch reaches the battle beneath while the popup is open";
}

TEST_F(CancleDispatchLayerTest, WithoutOwnerOrSoundTheStopButtonStillCloses) {
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    engine::WeakRef<CancleDispatchLayer> popup = open(false);
    tap(kStop);
    step();
    EXPECT_FALSE(popup);
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 0u);
    // An owner that is gone is skipped too.
    GameSoundManager::getInstance()->setOpenSoundSwitch(true);
    popup = open();
    stopOwner->removeFromParent();
    stopOwner.reset(); // the last reference: the owner is gone
    tap(kStop);
    step();
    EXPECT_FALSE(popup);
}

TEST_F(CancleDispatchLayerTest, ALayoutWithoutItsStopButtonMakesNoPopupAndSaysWhy) {
    // A resource root of its own, whose layout lacks the stop button.
    testing_support::TempDir dir;
    const std::string root = dir.path();
    engine::FileSystem& files = engine::FileSystem::getInstance();
    std::string layout = files.getStringFromFile(CancleDispatchLayer::kLayoutFile);
    ASSERT_NE(layout.find("ButtonSoldierStop"), std::string::npos);
    layout.replace(layout.find("ButtonSoldierStop"), 17, "ButtonSoldierGone");
    ASSERT_TRUE(files.writeStringAtomic(root + CancleDispatchLayer::kLayoutFile, layout, nullptr));
    files.setResourceRoot(root);
    std::vector<std::string> lines;
    engine::setLogObserver([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(CancleDispatchLayer::create(), nullptr);
    engine::setLogObserver({});
    files.setResourceRoot(OSTROVEL_RESOURCES_DIR);
    bool named = false;
    for (const std::string& line : lines)
        named |= line.find("CancleDispatchLayer.csb") != std::string::npos &&
                 line.find("ButtonSoldierStop") != std::string::npos;
    EXPECT_TRUE(named) << "the message names the layout and the node";
}
