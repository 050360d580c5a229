// What the overlay's holes look like when drawn with the game's renderer: the darkening covers the screen but the
// holes; a threshold of 0.85 cuts the picture's drawn shape, 1.0 its whole rectangle.
#include "GuideTestSupport.h"

#include "engine/sdl/OffscreenBackend.h"

#include <memory>

using namespace guide_test;

namespace {

class GuideDrawingTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        backend = engine::OffscreenBackend::create(engine::Size(1280, 720), error);
        ASSERT_TRUE(backend) << error;
        director().setBackend(backend.get());
        scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), 1280, 720), -10);
    }
    void TearDown() override {
        director().setBackend(nullptr);
        GuideTest::TearDown();
    }
    // The red channel of the last drawn frame at a window point (origin lower left): 255 over the white ground,
    // less where the darkening covers it.
    int shade(float x, float y) const {
        engine::Image shown = backend->canvas().readPixels();
        return shown.at(int(x), 719 - int(y))[0];
    }
    std::unique_ptr<engine::OffscreenBackend> backend;
};

} // namespace

TEST_F(GuideDrawingTest, TheDarkeningLeavesHolesOfThePicturesShapeOrRectangle) {
    const int dark = 255 - GuideLayer::kDimAlpha; // white under black at 180 of 255
    struct Case {
        int type;
        Rect target;
        bool cornerCut; // the picture's transparent rounded corner: cut only without the alpha test
    };
    const Case cases[] = {
        {GuideLayer::BATTLE_GUIDE, kBattleButton, false},
        {GuideLayer::GAME_GUIDE_1, kEnemy[0], true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("guide type " + std::to_string(c.type));
        GuideLayer* guide = openRunning(c.type);
        // The holes' glow frames lie over the darkening round each hole: seen apart below.
        std::vector<engine::Node*> frames;
        for (engine::Node* child : guide->getMaskNode()->getChildren()) {
            if (child->getName().rfind(GuideLayer::kHoleFramePrefix, 0) == 0) frames.push_back(child);
        }
        ASSERT_FALSE(frames.empty()) << "every hole has its glow frame";
        for (engine::Node* frame : frames)
            frame->setVisible(false);
        step();
        EXPECT_EQ(shade(c.target.getMidX(), c.target.getMidY()), 255) << "the target shows through its hole";
        EXPECT_NEAR(shade(60, 400), dark, 2) << "the rest is dark";
        const int corner = shade(c.target.getMinX() + 1, c.target.getMaxY() - 1);
        if (c.cornerCut) {
            EXPECT_EQ(corner, 255);
        } else {
            EXPECT_NEAR(corner, dark, 2);
        }
        // With its frame the hole's edge glows softly, brightest on the edge and fading out; the hole itself and
        // the darkening further away stay as they were.
        for (engine::Node* frame : frames)
            frame->setVisible(true);
        step();
        const float y = c.target.getMidY();
        const int edge = shade(c.target.getMinX() - 2, y), out = shade(c.target.getMinX() - 10, y);
        EXPECT_GT(edge, dark + 40) << "a glow on the hole's edge";
        EXPECT_GT(edge, out) << "fading outwards";
        EXPECT_GT(out, dark) << "and still seen a little further out";
        EXPECT_NEAR(shade(c.target.getMinX() - 30, y), dark, 2) << "not beyond the frame";
        EXPECT_EQ(shade(c.target.getMidX(), c.target.getMidY()), 255);
        // A hole taken away takes its glow with it.
        const std::string hole = frames.front()->getName().substr(std::string(GuideLayer::kHoleFramePrefix).size());
        guide->removeStencil(hole);
        EXPECT_EQ(guide->getMaskNode()->getChildByName(GuideLayer::kHoleFramePrefix + hole), nullptr);
        guide->removeFromParentAndCleanup(true);
    }
}
