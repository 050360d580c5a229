/*
 * Draws into a 200 by 100 software canvas and reads the pixels back to check orientation, tint,
 * clipping, stencils, scaling and the lifetime of device textures. The fixture opens a frame on
 * opaque black; a test draws, then calls finish, which ends the frame and returns the picture.
 * Quads and probes use design coordinates with y up, while image rows run downwards, and probe
 * converts between the two.
 */
#include "engine/sdl/SoftwareCanvas.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A picture whose left half is red and right half blue, fully opaque.
RefPtr<Texture> halves(int w, int h) {
    // The division is whole: a width of 4 makes columns 0 and 1 red, 2 and 3 blue. Green is not
    // written and is expected to read 0.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    return RefPtr<Texture>(Texture::createWithImage(image));
}

// Corners run lower left, lower right, upper right, upper left as seen with y up. The canvas puts
// the picture's own corners on them in that order, so permuting them mirrors or turns the picture.
Renderer::Quad rect(float x, float y, float w, float h) { return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

// Pixel at design point (x, y up) of a canvas of height `h`.
Color4B probe(const Image& image, float x, float y) {
    // Fractions are cut off and rows counted from the top: y 2 on a canvas 100 high is row 97, and
    // x 10.5 is column 10.
    const uint8_t* p = image.at(int(x), image.height - 1 - int(y));
    return Color4B(p[0], p[1], p[2], p[3]);
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_canvas = SoftwareCanvas::create(200, 100, nullptr);
        ASSERT_TRUE(m_canvas);
        // Untouched pixels read (0, 0, 0, 255), which the tests use to show that nothing was drawn
        // there.
        m_canvas->beginFrame(Color4B(0, 0, 0, 255));
    }
    // Ends the frame before reading, so the picture holds everything drawn so far.
    Image finish() {
        m_canvas->endFrame();
        return m_canvas->readPixels();
    }
    std::unique_ptr<SoftwareCanvas> m_canvas;
};

} // namespace

TEST_F(CanvasTest, DesignSpaceIsYUpAndMirroringSwapsCorners) {
    RefPtr<Texture> texture = halves(20, 10);
    m_canvas->drawTexture(*texture, Rect(0, 0, 20, 10), rect(0, 0, 20, 10), Color4B::WHITE, false);
    Renderer::Quad mirrored = rect(100, 80, 20, 10);
    // The two swaps exchange left and right along the bottom and the top. Corner 0 moves from
    // (100, 80) to (120, 80), so the red half covers x 110 to 120.
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    m_canvas->drawTexture(*texture, Rect(0, 0, 20, 10), mirrored, Color4B::WHITE, false);
    Image image = finish();
    EXPECT_EQ(probe(image, 2, 2), Color4B(255, 0, 0, 255)) << "lower left of the window";
    EXPECT_EQ(probe(image, 18, 2), Color4B(0, 0, 255, 255));
    EXPECT_EQ(probe(image, 102, 85), Color4B(0, 0, 255, 255)) << "mirrored: blue on the left";
    EXPECT_EQ(probe(image, 118, 85), Color4B(255, 0, 0, 255));
    EXPECT_EQ(probe(image, 50, 50), Color4B(0, 0, 0, 255));
}

TEST_F(CanvasTest, RotatedQuadsTintAndGreyLook) {
    RefPtr<Texture> texture = halves(20, 20);
    // A quarter turn: the picture's left half (red) ends up on top.
    Renderer::Quad turned = {{{60, 0}, {60, 20}, {40, 20}, {40, 0}}};
    m_canvas->drawTexture(*texture, Rect(0, 0, 20, 20), turned, Color4B::WHITE, false);
    // Only columns 0 to 9 are used, the red half, so one probe in the middle is enough for the
    // tint and for the grey look.
    m_canvas->drawTexture(*texture, Rect(0, 0, 10, 20), rect(100, 0, 10, 20), Color4B(255, 255, 255, 128), false);
    m_canvas->drawTexture(*texture, Rect(0, 0, 10, 20), rect(150, 0, 10, 20), Color4B::WHITE, true);
    Image image = finish();
    // Corner 0 is at (60, 0) and corner 1 at (60, 20), so the picture's left-to-right axis runs up
    // the canvas: red fills y 0 to 10 and blue y 10 to 20.
    EXPECT_EQ(probe(image, 50, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(probe(image, 50, 16), Color4B(0, 0, 255, 255));
    // Red 255 at alpha 128 over black gives about 128; the margin of 2 allows for rounding.
    Color4B faded = probe(image, 105, 10);
    EXPECT_NEAR(faded.r, 128, 2);
    EXPECT_EQ(faded.b, 0);
    Color4B grey = probe(image, 155, 10);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    // Red weighs about 0.299 in luminance, and 255 * 0.299 is about 76.
    EXPECT_NEAR(grey.r, 76, 2) << "luminance of pure red";
}

TEST_F(CanvasTest, ClipRectsNestAndIntersect) {
    m_canvas->pushClipRect(Rect(0, 0, 100, 100));
    // The two rectangles share x 50 to 100 and y 0 to 50, the only area the green fill may reach.
    m_canvas->pushClipRect(Rect(50, 0, 100, 50));
    m_canvas->fillQuad(rect(0, 0, 200, 100), Color4B(0, 255, 0, 255));
    m_canvas->popClipRect();
    m_canvas->pushClipRect(Rect(300, 0, 10, 10)); // outside: empty restriction
    // Must paint nothing. Were an empty clip taken for no clip, red would cover the canvas and
    // spoil the checks below.
    m_canvas->fillQuad(rect(0, 0, 200, 100), Color4B(255, 0, 0, 255));
    m_canvas->popClipRect();
    m_canvas->popClipRect();
    Image image = finish();
    // One probe inside both rectangles, then one left of the inner, one above it, and one inside
    // the inner but outside the outer.
    EXPECT_EQ(probe(image, 60, 20), Color4B(0, 255, 0, 255));
    EXPECT_EQ(probe(image, 40, 20), Color4B(0, 0, 0, 255));
    EXPECT_EQ(probe(image, 60, 70), Color4B(0, 0, 0, 255));
    EXPECT_EQ(probe(image, 120, 20), Color4B(0, 0, 0, 255));
}

TEST_F(CanvasTest, StencilKeepsOrCutsTheCoveredArea) {
    // A stencil picture: opaque left half, alpha 64 right half.
    Image picture(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.at(x, y)[3] = x < 10 ? 255 : 64;
    RefPtr<Texture> stencil(Texture::createWithImage(picture));
    struct Case {
        bool inverted;
        float threshold;
        bool opaqueShown, faintShown, outsideShown;
    };
    // Alpha 64 is about 0.25, below the threshold 0.5, so there only the opaque half counts as
    // stencil. At 1.0 the whole drawn area counts whatever its alpha. Inverting swaps shown and
    // hidden, the outside included.
    const Case cases[] = {
        {false, 1.0f, true, true, false}, // rectangle stencil
        {false, 0.5f, true, false, false},
        {true, 0.5f, false, true, true}, // a hole where the stencil is opaque
        {true, 1.0f, false, false, true},
    };
    for (const Case& c : cases) {
        // Every case starts from black, so white left by the case before cannot pass for its own.
        m_canvas->beginFrame(Color4B(0, 0, 0, 255));
        // The order matters: draws after beginStencil shape the stencil, draws after
        // beginStencilContent are cut by it, and endStencil closes the pair.
        m_canvas->beginStencil(c.threshold, c.inverted);
        m_canvas->drawTexture(*stencil, Rect(0, 0, 20, 20), rect(40, 40, 20, 20), Color4B::WHITE, false);
        m_canvas->beginStencilContent();
        m_canvas->fillQuad(rect(0, 0, 200, 100), Color4B(255, 255, 255, 255));
        m_canvas->endStencil();
        Image image = finish();
        auto shown = [&](float x, float y) { return probe(image, x, y).r == 255; };
        // The stencil covers x 40 to 60: 45 lies in its opaque half, 55 in the faint one, and 150
        // is outside.
        EXPECT_EQ(shown(45, 50), c.opaqueShown) << c.inverted << " " << c.threshold;
        EXPECT_EQ(shown(55, 50), c.faintShown) << c.inverted << " " << c.threshold;
        EXPECT_EQ(shown(150, 10), c.outsideShown) << c.inverted << " " << c.threshold;
    }
}

// A turned picture is read from a copy of its part of the texture: a part that starts and ends off the copy's grain
// comes out texel for texel, at a quarter turn each pixel its own texel, faded alike.
TEST_F(CanvasTest, APartOfASheetTurnedAQuarterShowsEachTexelOnce) {
    Image image(37, 29);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            // No channel wraps: the largest values are 36 * 7 = 252, 28 * 9 = 252 and 64 * 3 =
            // 192. Red thus names the column and green the row, so a misplaced texel shows up.
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 9);
            p[2] = uint8_t((x + y) * 3);
            p[3] = 255;
        }
    RefPtr<Texture> sheet(Texture::createWithImage(image));
    // Texels 3 to 15 across and 5 to 15 down, turned a quarter: the part's bottom edge runs up the canvas.
    const Rect part(3, 5, 13, 11);
    for (uint8_t opacity : {uint8_t(255), uint8_t(128)}) {
        SCOPED_TRACE(int(opacity));
        // The opaque and the faded copy stand 100 pixels apart, so neither blends over the other.
        const float x0 = opacity == 255 ? 20.0f : 120.0f, y0 = 30.0f;
        Renderer::Quad turned = {{{x0 + 11, y0}, {x0 + 11, y0 + 13}, {x0, y0 + 13}, {x0, y0}}};
        m_canvas->drawTexture(*sheet, part, turned, Color4B(255, 255, 255, opacity), false);
    }
    Image drawn = finish();
    for (uint8_t opacity : {uint8_t(255), uint8_t(128)}) {
        const float x0 = opacity == 255 ? 20.0f : 120.0f, y0 = 30.0f;
        for (int i = 0; i < 13; ++i)
            for (int j = 0; j < 11; ++j) {
                // For i and j 0 this is texel (3, 15), the part's lower left, shown at (30.5,
                // 30.5) in the opaque copy. Going up the canvas steps through columns, going left
                // through rows upwards.
                const uint8_t* texel = image.at(3 + i, 15 - j);
                const Color4B shown = probe(drawn, x0 + 10.5f - float(j), y0 + float(i) + 0.5f);
                // Blending over black scales each channel, rounded to nearest: red 21 at opacity
                // 128 is (21 * 128 + 127) / 255 = 11.
                auto faded = [opacity](uint8_t c) { return uint8_t((c * opacity + 127) / 255); };
                const Color4B expected = opacity == 255
                                             ? Color4B(texel[0], texel[1], texel[2], 255)
                                             : Color4B(faded(texel[0]), faded(texel[1]), faded(texel[2]), 255);
                ASSERT_NEAR(shown.r, expected.r, 1) << i << "," << j << " at opacity " << int(opacity);
                ASSERT_NEAR(shown.g, expected.g, 1) << i << "," << j;
                ASSERT_NEAR(shown.b, expected.b, 1) << i << "," << j;
            }
    }
}

TEST_F(CanvasTest, DeviceCopiesOfDestroyedTexturesAreFreed) {
    {
        RefPtr<Texture> texture = halves(4, 4);
        // Lets go of the pool's hold on the new texture, so that the RefPtr is its last owner and
        // the closing brace destroys it.
        ReleasePool::instance().drain();
        m_canvas->drawTexture(*texture, Rect(0, 0, 4, 4), rect(0, 0, 4, 4), Color4B::WHITE, false);
        m_canvas->endFrame();
        EXPECT_EQ(m_canvas->deviceTextureCount(), 1u);
    }
    // The count is read only after another endFrame; the copy need not vanish the moment its
    // texture dies.
    m_canvas->endFrame();
    EXPECT_EQ(m_canvas->deviceTextureCount(), 0u);
}

TEST_F(CanvasTest, ScaledPicturesCoverTheirWholeQuadTexelByTexel) {
    RefPtr<Texture> texture = halves(4, 2);
    // Four texels across drawn over 40 pixels, two up over 20: each texel is a 10 x 10 block, mirrored as asked.
    m_canvas->drawTexture(*texture, Rect(0, 0, 4, 2), rect(10, 10, 40, 20), Color4B::WHITE, false);
    Renderer::Quad mirrored = rect(100, 10, 40, 20);
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    m_canvas->drawTexture(*texture, Rect(0, 0, 4, 2), mirrored, Color4B::WHITE, false);
    Image image = finish();
    // The points sit on the outermost pixels of each colour block and just past the quad. With
    // 29.5 pure red and 30.5 pure blue, neighbouring texels are not blended.
    struct Probe {
        float x, y;
        Color4B colour;
    } probes[] = {
        {10.5f, 10.5f, Color4B(255, 0, 0, 255)},  {29.5f, 29.5f, Color4B(255, 0, 0, 255)},
        {30.5f, 10.5f, Color4B(0, 0, 255, 255)},  {49.5f, 29.5f, Color4B(0, 0, 255, 255)},
        {50.5f, 20.0f, Color4B(0, 0, 0, 255)},    {20.0f, 30.5f, Color4B(0, 0, 0, 255)},
        {100.5f, 20.0f, Color4B(0, 0, 255, 255)}, {139.5f, 20.0f, Color4B(255, 0, 0, 255)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(probe(image, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(CanvasTest, NestedStencilsShowTheirContentOnlyWhereBothLetIt) {
    Image solid(10, 10);
    // Starts at 3 and steps by 4 to set only the alpha bytes, which are what a stencil looks at.
    for (size_t i = 3; i < solid.pixels.size(); i += 4)
        solid.pixels[i] = 255;
    RefPtr<Texture> square(Texture::createWithImage(solid));
    // Outer: keep [0, 100) x [0, 100); inner, inverted: cut a hole at [40, 60) x [40, 60).
    m_canvas->beginStencil(1.0f, false);
    m_canvas->fillQuad(rect(0, 0, 100, 100), Color4B::WHITE);
    m_canvas->beginStencilContent();
    // Opened while the outer content is active. Alone, this inverted stencil would let everything
    // outside the hole through, so the probe at (150, 50) shows that the outer one still applies.
    m_canvas->beginStencil(0.5f, true);
    m_canvas->drawTexture(*square, Rect(0, 0, 10, 10), rect(40, 40, 20, 20), Color4B::WHITE, false);
    m_canvas->beginStencilContent();
    m_canvas->fillQuad(rect(0, 0, 200, 100), Color4B(255, 255, 255, 255));
    m_canvas->endStencil();
    m_canvas->endStencil();
    // This corner lies outside the outer stencil, so green appears only if both have really ended.
    m_canvas->fillQuad(rect(190, 0, 10, 10), Color4B(0, 255, 0, 255)); // after both: drawn as usual
    Image image = finish();
    EXPECT_EQ(probe(image, 10, 10).r, 255) << "inside the outer, outside the hole";
    EXPECT_EQ(probe(image, 50, 50).r, 0) << "in the hole";
    EXPECT_EQ(probe(image, 150, 50).r, 0) << "outside the outer";
    EXPECT_EQ(probe(image, 195, 5), Color4B(0, 255, 0, 255));
}
