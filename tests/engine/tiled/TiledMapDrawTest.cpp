/*
 * Draws tiled maps through SoftwareCanvas and compares pixels with a reference: the picture
 * tmxrasterizer makes of the same file, or known colours of the small fixture. Tests that compare
 * with the editor run that tool as a child process and need it on the path; the ones on
 * visibility, opacity, position and baking do without. The baking test swaps the canvas for a
 * renderer that merely counts pictures.
 */
#include "engine/render/ImageCodec.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "engine/tiled/TiledMap.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {

const std::string kFixtures = std::string(OSTROVEL_FIXTURES_DIR) + "/maps/tmx/";

// Draws the map node at the origin onto a canvas of the map's size and answers the picture (rows from the top,
// as a picture file holds them).
Image drawnByUs(TiledMap& map) {
    Size size = map.getContentSize();
    std::unique_ptr<SoftwareCanvas> canvas = SoftwareCanvas::create(int(size.width), int(size.height), nullptr);
    EXPECT_TRUE(canvas);
    // Opaque black, so a pixel that no tile covers reads "0,0,0".
    canvas->beginFrame(Color4B(0, 0, 0, 255));
    map.visit(*canvas, AffineTransform::identity());
    canvas->endFrame();
    return canvas->readPixels();
}

// The same map drawn by the tiled-map editor's renderer, without its object groups.
Image drawnByTheEditor(const std::string& tmx, const testing_support::TempDir& dir) {
    const std::string png = dir.file("editor.png");
    // Only tile layers are to be compared, so object groups, which the tool would otherwise draw
    // as shapes, are hidden by name. One list serves the fixtures and the battle maps; a map with
    // a group of another name needs it added here.
    std::string hidden;
    for (const char* group :
         {"things", "nodeLayer", "towerLayer", "me_tower", "ai_tower", "third_tower", "fourth_tower"})
        hidden += std::string(" --hide-layer ") + group;
    // The offscreen platform lets the Qt tool run without a display. Smoothing is off to keep tile
    // pixels unblended, and the single quotes keep paths with spaces whole. Error output is
    // dropped, which leaves the exit status as the sign of failure.
    const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path() +
                                " tmxrasterizer --no-smoothing" + hidden + " '" + tmx + "' '" + png + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Image image;
    std::string error;
    EXPECT_TRUE(loadImageFile(png, image, &error)) << error;
    return image;
}

// Largest difference of one channel between the two pictures at a pixel.
int channelDifference(const Image& a, const Image& b, int x, int y) {
    // Only red, green and blue are compared; the fourth channel, alpha, is left out.
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
    return most;
}

std::string colourAt(const Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Compares the two pictures at the centre of every quarter of every tile.
void expectSamePicture(const std::string& tmx) {
    testing_support::TempDir dir;
    RefPtr<TiledMap> map(TiledMap::create(tmx));
    ASSERT_TRUE(map);
    Image ours = drawnByUs(*map), theirs = drawnByTheEditor(tmx, dir);
    // The editor's picture may be larger than ours but not smaller, since every probe taken inside
    // ours is also read from theirs.
    ASSERT_GE(theirs.width, ours.width);
    ASSERT_GE(theirs.height, ours.height);
    const int tw = int(map->getTileSize().width), th = int(map->getTileSize().height);
    // Starts a quarter of a tile in and moves by half a tile, which gives four probes a tile. With
    // 8-pixel tiles these are 2, 6, 10, 14 and so on. A single probe at the centre could not tell
    // a flipped tile from an unflipped one.
    for (int y = th / 4; y < ours.height; y += th / 2)
        for (int x = tw / 4; x < ours.width; x += tw / 2)
            EXPECT_EQ(colourAt(ours, x, y), colourAt(theirs, x, y)) << tmx << " at pixel " << x << "," << y;
}

} // namespace

TEST(TiledMapDraw, LayersAndTilesetsLandWhereTheEditorDrawsThem) { expectSamePicture(kFixtures + "small.tmx"); }

TEST(TiledMapDraw, FlippedTilesTurnAsTheEditorTurnsThem) { expectSamePicture(kFixtures + "flips.tmx"); }

// A real battle map: two tilesets, half-transparent road edges over grass, decoration over roads.
TEST(TiledMapDraw, ABattleMapDrawsAsTheEditorDrawsIt) {
    const std::string tmx = std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer/tiledmaps/tiledmap_000.tmx";
    testing_support::TempDir dir;
    RefPtr<TiledMap> map(TiledMap::create(tmx));
    ASSERT_TRUE(map);
    Image ours = drawnByUs(*map), theirs = drawnByTheEditor(tmx, dir);
    // The probe loop below runs to a fixed 1280, so the width is made certain first.
    ASSERT_EQ(ours.width, 1280);
    ASSERT_GE(theirs.width, 1280);
    int compared = 0, differing = 0;
    // Probes lie 7 pixels apart: 103 rows of 183, or 18849 in all. A channel may be off by up to
    // 4, which leaves room for two renderers rounding half-transparent blends differently. Misses
    // are counted, not reported one by one, to keep a failure readable.
    for (int y = 1; y < 720; y += 7)
        for (int x = 1; x < 1280; x += 7, ++compared)
            if (channelDifference(ours, theirs, x, y) > 4) ++differing;
    EXPECT_EQ(differing, 0) << differing << " of " << compared << " probes differ";
}

TEST(TiledMapDraw, HiddenLayersOpacityAndTheNodesPlaceApply) {
    RefPtr<TiledMap> map(TiledMap::create(kFixtures + "small.tmx"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getContentSize(), Size(32, 24));
    // The answer tells whether a layer of that name exists.
    EXPECT_FALSE(map->setLayerVisible("nothing", false));
    ASSERT_TRUE(map->setLayerVisible("top", false));
    Image image = drawnByUs(*map);
    EXPECT_EQ(colourAt(image, 4, 4), "255,0,0") << "the ground's tile 1 shows where 'top' had tile 10";

    map->setOpacity(0);
    image = drawnByUs(*map);
    EXPECT_EQ(colourAt(image, 4, 4), "0,0,0");

    // Opacity is restored first, or the moved map would be invisible and the check at (4, 4) would
    // pass for the wrong reason.
    map->setOpacity(255);
    map->setPosition(Vec2(8, 0)); // one tile to the right
    std::unique_ptr<SoftwareCanvas> canvas = SoftwareCanvas::create(32, 24, nullptr);
    canvas->beginFrame(Color4B(0, 0, 0, 255));
    map->visit(*canvas, AffineTransform::identity());
    canvas->endFrame();
    image = canvas->readPixels();
    // The map now starts at x = 8, so column 4 shows the backdrop and the pixel that was at 4 is
    // found at 12.
    EXPECT_EQ(colourAt(image, 4, 4), "0,0,0");
    EXPECT_EQ(colourAt(image, 12, 4), "255,0,0");
}

namespace {

// Counts what a node asks the renderer to draw.
struct CountingRenderer : Renderer {
    // Only drawTexture adds to this; the other calls are swallowed, so clips and fills do not
    // disturb the count.
    int pictures = 0;
    void drawTexture(const Texture&, const Rect&, const Quad&, const Color4B&, bool) override { ++pictures; }
    void fillQuad(const Quad&, const Color4B&) override {}
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    void beginStencil(float, bool) override {}
    void beginStencilContent() override {}
    void endStencil() override {}
};

} // namespace

TEST(TiledMapDraw, TheLayersAreOnePictureBakedAtLoadAndAgainWhenALayerIsShownOrHidden) {
    const std::string tmx = std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer/tiledmaps/tiledmap_044.tmx";
    RefPtr<TiledMap> map(TiledMap::create(tmx));
    ASSERT_TRUE(map);
    RefPtr<Texture> baked = map->getBakedLayers(); // kept, so that a new picture cannot take its address
    ASSERT_NE(baked.get(), nullptr);
    EXPECT_EQ(baked->getContentSize(), map->getContentSize()) << "every tile inside the map's rectangle";
    CountingRenderer renderer;
    map->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.pictures, 1) << "hundreds of tiles drawn as one picture";
    ASSERT_FALSE(map->getMapInfo().layers.empty());
    const std::string top = map->getMapInfo().layers.back().name;
    // Showing a layer that is already visible still answers true, since the layer was found, but
    // it must not cost a new bake.
    EXPECT_TRUE(map->setLayerVisible(top, true));
    EXPECT_EQ(map->getBakedLayers(), baked.get()) << "no change, no new picture";
    EXPECT_TRUE(map->setLayerVisible(top, false));
    EXPECT_NE(map->getBakedLayers(), baked.get()) << "baked again without the hidden layer";
}
