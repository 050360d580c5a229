// The decoded pictures kept under the texture cache: what a screen's purge drops comes back without decoding,
// a file changed on disk is decoded anew, and the bound on the pixels kept holds.
#include "engine/render/PictureCache.h"
#include "engine/app/Backend.h"
#include "engine/files/FileSystem.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/sdl/SdlPlatform.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

using namespace engine;

namespace {

class PictureCacheTest : public testing_support::EngineTest {
protected:
    engine::EngineServices::Settings services() override { return {m_dir.path(), "", {}}; }
    // A w x h picture of one colour, saved as NAME and dated `seconds` after the epoch.
    void save(const std::string& name, int w, int h, uint8_t red, long seconds = 1000) {
        Image picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = picture.at(x, y);
                p[0] = red, p[3] = 255;
            }
        ASSERT_TRUE(saveImagePng(picture, m_dir.file(name), nullptr));
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_dir.file(name).c_str(), times, 0), 0);
    }
    static unsigned long decodes() { return PictureCache::getInstance().getDecodeCount(); }

    testing_support::TempDir m_dir;
};

} // namespace

TEST_F(PictureCacheTest, PurgedTextureComesBackWithoutDecodingAndSharesItsPicture) {
    save("hub.png", 16, 8, 200);
    TextureCache& textures = TextureCache::getInstance();
    Texture* first = textures.addImage("hub.png");
    ASSERT_NE(first, nullptr);
    const Image* pixels = &first->getImage();
    EXPECT_EQ(decodes(), 1u);
    // Ten screens entered, each purging what nothing shows, each showing the picture again.
    for (int entry = 0; entry < 10; ++entry) {
        ReleasePool::instance().drain();
        textures.removeUnusedTextures();
        EXPECT_EQ(textures.getTextureForKey("hub.png"), nullptr) << "the purge still drops the texture";
        Texture* again = textures.addImage("hub.png");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(&again->getImage(), pixels) << "the very picture decoded first";
        EXPECT_EQ(again->getImage().at(3, 3)[0], 200);
    }
    EXPECT_EQ(decodes(), 1u) << "read and decoded once";
    EXPECT_EQ(PictureCache::getInstance().getBytesHeld(), 16u * 8u * 4u) << "held once, by cache and texture alike";
}

TEST_F(PictureCacheTest, ChangedFileIsDecodedAnew) {
    save("a.png", 4, 4, 10, 1000);
    auto before = PictureCache::getInstance().load("a.png");
    ASSERT_TRUE(before);
    // The same size and the same bytes' length, a new time: a new picture.
    save("a.png", 4, 4, 90, 2000);
    auto after = PictureCache::getInstance().load("a.png");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->at(0, 0)[0], 90);
    EXPECT_EQ(before->at(0, 0)[0], 10) << "a texture holding the old picture keeps it";
    // A new picture in its place (saved through a new file, as every save is), at the same time.
    save("a.png", 6, 4, 90, 2000);
    auto wider = PictureCache::getInstance().load("a.png");
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->width, 6);
    EXPECT_EQ(decodes(), 3u);
    EXPECT_EQ(PictureCache::getInstance().size(), 1u) << "the old pictures are not kept beside the new";

    EXPECT_FALSE(PictureCache::getInstance().load("missing.png"));
    std::string error;
    ASSERT_TRUE(FileSystem::getInstance().writeStringAtomic(m_dir.file("bad.png"), "not a picture"));
    EXPECT_FALSE(PictureCache::getInstance().load("bad.png", &error));
    EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
    EXPECT_EQ(PictureCache::getInstance().size(), 1u) << "a failure is not kept";
}

TEST_F(PictureCacheTest, BoundHoldsAndTheLeastRecentlyUsedGoFirst) {
    PictureCache& cache = PictureCache::getInstance();
    const size_t each = 32 * 32 * 4;
    cache.setBound(3 * each);
    for (const char* name : {"1.png", "2.png", "3.png", "4.png", "big.png"})
        save(name, 32, 32, 1);
    save("big.png", 64, 64, 1);
    cache.load("1.png");
    cache.load("2.png");
    cache.load("3.png");
    cache.load("1.png"); // used again: 2 is now the oldest
    cache.load("4.png");
    EXPECT_EQ(cache.getBytesHeld(), 3 * each);
    EXPECT_EQ(decodes(), 4u);
    cache.load("1.png");
    cache.load("3.png");
    cache.load("4.png");
    EXPECT_EQ(decodes(), 4u) << "1, 3 and 4 were kept";
    cache.load("2.png");
    EXPECT_EQ(decodes(), 5u) << "2 went first";

    auto big = cache.load("big.png");
    ASSERT_TRUE(big) << "a picture over the bound is handed out";
    EXPECT_LE(cache.getBytesHeld(), 3 * each) << "but not kept";
    cache.setBound(each);
    EXPECT_LE(cache.getBytesHeld(), each) << "a smaller bound drops at once";
}

TEST_F(PictureCacheTest, ThreadsAskingForOneFileDecodeItOnce) {
    save("shared.png", 256, 256, 7);
    std::vector<std::shared_ptr<const Image>> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = PictureCache::getInstance().load("shared.png"); });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& image : seen)
        EXPECT_EQ(image, seen[0]);
    EXPECT_EQ(decodes(), 1u);
}

TEST_F(PictureCacheTest, WhereNothingDrawsPicturesAreReadForTheirSizesAlone) {
    save("sheet.png", 48, 20, 33);
    director().setBackend(nullptr); // as battle_sim and the null backend have it
    TextureCache& textures = TextureCache::getInstance();
    Texture* sized = textures.addImage("sheet.png");
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(48, 20)) << "layouts keep their sizes";
    EXPECT_FALSE(sized->getImage().hasPixels());
    EXPECT_EQ(decodes(), 0u) << "nothing decoded";

    // A backend that draws: the picture is decoded whole when asked for again.
    std::string error;
    auto drawing = createBackend("offscreen", error);
    ASSERT_TRUE(drawing) << error;
    director().setBackend(drawing.get());
    ReleasePool::instance().drain();
    textures.removeUnusedTextures();
    Texture* whole = textures.addImage("sheet.png");
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(whole->getImage().hasPixels());
    EXPECT_EQ(whole->getImage().at(5, 5)[0], 33);
    EXPECT_EQ(decodes(), 1u);
    director().setBackend(nullptr);
}
