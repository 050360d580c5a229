// The demo scene drawn offscreen and compared with a stored picture. To accept a deliberate change of the
// drawing, run the test with OSTROVEL_UPDATE_REFERENCE=1 and look at the new tests/fixtures/draw/demo_scene.png.
#include "engine/files/FileSystem.h"
#include "engine/render/ImageCodec.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/tiled/TiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

// Both the comparison and an update run use this one path, so an update overwrites exactly the
// file that the next run reads.
const std::string kReference = std::string(OSTROVEL_FIXTURES_DIR) + "/draw/demo_scene.png";

// Hands the same node back as a plain Node*, so that placing can be nested inside addChild. Calls
// that need the concrete type, such as setFlippedX, therefore have to come before it.
Node* place(Node* node, float x, float y) {
    node->setPosition(x, y);
    return node;
}

void addSprites(Scene* scene) {
    Sprite* tower = Sprite::createWithSpriteFrameName("metower_05.png");
    tower->setRotation(30);
    tower->setScale(1.5f);
    scene->addChild(place(tower, 100, 600));
    Sprite* flag = Sprite::createWithSpriteFrameName("gamelayer_flag.png");
    scene->addChild(place(flag, 215, 600));
    Sprite* mirrored = Sprite::createWithSpriteFrameName("gamelayer_flag.png");
    mirrored->setFlippedX(true);
    scene->addChild(place(mirrored, 265, 600));
    Sprite* faded = Sprite::createWithSpriteFrameName("thirdtower_25.png");
    faded->setOpacity(110);
    scene->addChild(place(faded, 360, 600));
    Sprite* grey = Sprite::createWithSpriteFrameName("fourthtower_30.png");
    grey->setGrey(true);
    scene->addChild(place(grey, 480, 600));
    Sprite* squashed = Sprite::createWithSpriteFrameName("mesoldier_facemove_00.png");
    squashed->setScale(2.0f, 1.0f);
    squashed->setColor(Color3B(255, 180, 180));
    scene->addChild(place(squashed, 580, 600));
}

void addTexts(Scene* scene) {
    Label* english = Label::createWithTTF("Ostrovel: hold the towers", "fonts/English.ttf", 36);
    english->enableOutline(Color4B(20, 20, 60, 255), 3);
    english->setTextColor(Color4B(255, 230, 120, 255));
    scene->addChild(place(english, 960, 660));
    Label* chinese = Label::createWithTTF("守住你的塔楼", "fonts/Chinese.ttf", 40);
    chinese->enableShadow(Color4B(0, 0, 0, 200), Size(3, -3));
    scene->addChild(place(chinese, 960, 600));
    Label* system = Label::createWithSystemFont("System font 20", "", 20);
    scene->addChild(place(system, 960, 555));
    auto* digits = ui::GlyphText::create("120/300", "UI/digits.png", 24, 32, '+');
    scene->addChild(place(digits, 960, 510));
}

void addPanelAndHole(Scene* scene) {
    // The 40 x 40 rectangle starting at (28, 28) is the part that stretches. The border around it
    // keeps its size while the panel grows to 360 x 180.
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("ui_panel.png", Rect(28, 28, 40, 40));
    panel->setContentSize(Size(360, 180));
    scene->addChild(place(panel, 220, 380));
    // A dimmed strip with a coin-shaped hole cut through it.
    Sprite* hole = Sprite::createWithSpriteFrameName("ui_coin.png");
    // The hole is handed to the MaskNode as its stencil and is not added to the scene as a child,
    // so it gets its scale and position here.
    hole->setScale(2.0f);
    hole->setPosition(520, 380);
    MaskNode* clip = MaskNode::create(hole);
    // Inverted, the mask lets its children show where the stencil is not. The threshold takes the
    // stencil's alpha into account, so the coin's round shape is cut out and not its whole
    // rectangle.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 170), 200, 180));
    // A 200 x 180 strip whose lower left corner is at (420, 290) has its centre at (520, 380),
    // which is where the hole was placed. Move one and the other must follow.
    clip->getChildren().front()->setPosition(420, 290);
    scene->addChild(clip);
}

void addWidgets(Scene* scene) {
    const char* titles[] = {"Normal", "Pressed", "Disabled"};
    for (int i = 0; i < 3; ++i) {
        auto* button = ui::Button::create("ui_button_normal.png", "ui_button_pressed.png", "ui_button_disabled.png");
        button->setTitleText(titles[i]);
        button->setTitleFontName("fonts/English.ttf");
        button->setTitleFontSize(26);
        button->getTitleRenderer()->enableOutline(Color4B(0, 0, 0, 255), 2);
        // Button 0 keeps its normal look, 1 is shown pressed and 2 disabled, matching the titles.
        // Only the look is set here; no touch is simulated. The centres lie at x = 160, 390 and
        // 620.
        if (i == 1) button->setHighlighted(true);
        if (i == 2) button->setBright(false);
        scene->addChild(place(button, 160 + 230 * float(i), 180));
    }
    // The full track and the bar at 60 percent share one position. The track is added first, so
    // the fill is drawn over it.
    auto* track = ui::LoadingBar::create("ui_bar_bg.png", ui::TextureResType::PLIST, 100);
    scene->addChild(place(track, 860, 420));
    auto* bar = ui::LoadingBar::create("ui_bar_fill.png", ui::TextureResType::PLIST, 60);
    scene->addChild(place(bar, 860, 420));
}

void addTileLayer(Scene* scene) {
    TiledMap* map = TiledMap::create(std::string(OSTROVEL_FIXTURES_DIR) + "/draw/demo.tmx");
    // ASSERT_NE needs a function returning void, and a failure returns from this helper alone, not
    // from the test that called it.
    ASSERT_NE(map, nullptr);
    scene->addChild(place(map, 900, 60));
}

// Pixels whose channels differ by more than `fuzz`.
size_t countDifferences(const Image& a, const Image& b, int fuzz) {
    // Counts pixels, not channels: the break leaves after the first channel that is off. Alpha is
    // not compared. With a fuzz of 24 a difference of 24 passes and 25 counts. The loop is bounded
    // by a alone, so b must be at least as large; the caller checks both sizes first.
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > fuzz) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Gives the scene a backend that really draws, without a window, and loads the sheets whose frames
// the helpers ask for by name.
class DemoSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        std::string error;
        m_backend = OffscreenBackend::create(Size(1280, 720), error);
        ASSERT_TRUE(m_backend) << error;
        // The director gets a plain pointer and m_backend stays the owner. It is set before the
        // sheets load because without a drawing backend pictures are read for their sizes alone
        // and have no pixels to draw.
        director().setBackend(m_backend.get());
        for (const char* sheet : {"GameLayer/tower_00.plist", "GameLayer/tower_10.plist", "GameLayer/tower_20.plist",
                                  "GameLayer/tower_30.plist", "GameLayer/soldier_100.plist",
                                  "GameLayer/gamelayer.plist", "UI/widgets.plist"})
            ASSERT_TRUE(FrameCatalog::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    }
    engine::EngineServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, "", {}}; }
    std::unique_ptr<OffscreenBackend> m_backend;
};

} // namespace

TEST_F(DemoSceneTest, LooksLikeTheStoredPicture) {
    Scene* scene = runEmptyScene();
    // The z order of -10 keeps the background beneath everything added after it with the default
    // order.
    scene->addChild(ColorLayer::create(Color4B(34, 44, 70, 255)), -10);
    addSprites(scene);
    addTexts(scene);
    addPanelAndHole(scene);
    addWidgets(scene);
    addTileLayer(scene);
    step();

    // Drawn into a folder of this run's own; kept beside it only when it differs, for a look.
    testing_support::TempDir dir;
    std::string shot = dir.file("demo_scene.png");
    std::string error;
    ASSERT_TRUE(director().getBackend()->saveScreenshot(shot, error)) << error;
    Image drawn, reference;
    // The screenshot is read back from its file, so both pictures reach the comparison through the
    // same decoder.
    ASSERT_TRUE(loadImageFile(shot, drawn, &error)) << error;
    // Being set is enough: an empty value or 0 also rewrites the reference. The skip keeps such a
    // run from being reported as a passed comparison.
    if (std::getenv("OSTROVEL_UPDATE_REFERENCE")) {
        ASSERT_TRUE(saveImagePng(drawn, kReference, &error)) << error;
        GTEST_SKIP() << "reference picture written to " << kReference;
    }
    ASSERT_TRUE(loadImageFile(kReference, reference, &error)) << error;
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    // Small tolerance: font rasteriser or library updates may move a few edge pixels.
    size_t limit = drawn.pixels.size() / 4 / 200; // 0.5 %
    // The limit is a number of pixels: at 1280 x 720 there are 921600, and 921600 / 200 allows
    // 4608 of them to differ.
    const size_t differences = countDifferences(drawn, reference, 24);
    if (differences > limit) {
        // An empty variable counts as unset. The process id in the name keeps the pictures of
        // parallel runs apart.
        const char* tmp = std::getenv("OSTROVEL_TEST_TMP");
        const std::string kept =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/demo_scene-" + std::to_string(getpid()) + ".png";
        // Ids come round again, so an older picture of the same name may be replaced. This
        // overload throws when copying fails, which ends the test before the message below.
        std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << differences << " pixels differ (at most " << limit << "): compare " << kept << " with "
                      << kReference;
    }
}
