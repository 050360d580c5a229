/*
 * Checks how property list sheets become named frames, first from text through parseSpriteSheet,
 * then from files through FrameCatalog. The plain tests build their input with sheetText and
 * frame, while FrameCacheTest writes a small picture and several sheets into a temporary folder
 * and collects the log. The catalog, the texture cache and the release pool are shared, so the
 * order of calls matters in the purge tests: the pool is drained first, so that pending releases
 * no longer hold anything, and frames must go before the texture they hold.
 */
#include "engine/scene/SpriteSheet.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FrameCatalog.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Wraps ready-made frame entries in a whole sheet. Both arguments are pasted in as markup,
// unescaped, and texture is the complete element, so a case can put an integer where a string
// belongs.
std::string sheetText(const std::string& frames, const std::string& texture = "<string>pic.png</string>") {
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>texture</key>" + texture + "</dict></dict></plist>";
}

// One entry of the frames dict. The name goes in as it is, which lets a case pass an entity or a
// CDATA section, and the numbers are not checked, so negative positions and empty sizes can be
// written too.
std::string frame(const std::string& name, int x, int y, int w, int h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>width</key><integer>" +
           std::to_string(w) + "</integer><key>height</key><integer>" + std::to_string(h) + "</integer></dict>";
}

} // namespace

TEST(SpriteSheet, ReadsFramesInOrder) {
    SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(
        parseSpriteSheet(sheetText(frame("a.png", 0, 0, 4, 2) + frame("b.png", 4, 0, 2, 2)), "s.plist", sheet, &error))
        << error;
    EXPECT_EQ(sheet.textureFile, "pic.png");
    ASSERT_EQ(sheet.frames.size(), 2u);
    // The second entry is looked at by its index, which pins the order of the file and not only
    // the set of names.
    EXPECT_EQ(sheet.frames[1].name, "b.png");
    EXPECT_EQ(sheet.frames[1].rect, Rect(4, 0, 2, 2));
}

TEST(SpriteSheet, RejectsMalformedSheetsNamingTheFile) {
    struct Case {
        const char* what;
        std::string text;
        // A piece of the expected error, not the whole of it; what only names the case in a
        // failure report.
        const char* message;
    };
    // The huge number, 99999999, would still fit a 32-bit int, so the parser has to apply a
    // tighter bound than the type does. The text number begins with a digit, so reading as far as
    // the digits go and accepting 1 would be wrong.
    const Case cases[] = {
        {"not xml", "<plist><dict>", "not a property list"},
        {"no plist", "<dict/>", "no <plist><dict>"},
        {"no texture", sheetText(frame("a.png", 0, 0, 1, 1), "<integer>3</integer>"), "metadata/texture"},
        {"empty size", sheetText(frame("a.png", 0, 0, 0, 1)), "empty size"},
        {"negative position", sheetText(frame("a.png", -1, 0, 1, 1)), "negative position"},
        {"huge number", sheetText(frame("a.png", 0, 0, 99999999, 1)), "integer x, y, width and height"},
        {"text number", sheetText("<key>a.png</key><dict><key>x</key><integer>1x</integer></dict>"), "integer x"},
        {"duplicate", sheetText(frame("a.png", 0, 0, 1, 1) + frame("a.png", 0, 0, 1, 1)), "declared twice"},
        {"key without dict", sheetText("<key>a.png</key><string/>"), "has no dict"},
    };
    for (const Case& c : cases) {
        // Both are made anew for each case, so that an error left by the case before cannot
        // satisfy the checks.
        SpriteSheet sheet;
        std::string error;
        EXPECT_FALSE(parseSpriteSheet(c.text, "bad.plist", sheet, &error)) << c.what;
        // The prefix with the file name is checked apart from the message, since the reader of a
        // log has to know which sheet to mend.
        EXPECT_NE(error.find("bad.plist: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// However a sheet is written, it reads as the same sheet. Each case writes the same two frames another way (or
// frames whose text needs the XML reading done right: an entity, a CDATA section).
TEST(SpriteSheet, EveryWayOfWritingTheSameSheetReadsTheSame) {
    const std::string frames = frame("a.png", 0, 0, 4, 2) + frame("b.png", 4, 0, 2, 2);
    const std::string prolog =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
        "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    struct Case {
        const char* what;
        std::string text;
        const char* firstName; // the first frame's name as read
    };
    std::string crlf = prolog + sheetText(frames);
    // The search goes on two places after the match because the newline now sits one place further
    // on. For a match at 38 the new pair fills 38 and 39 and the search resumes at 40; resuming at
    // 39 would find the same newline again and never end. The newlines all come from the prolog,
    // as sheetText writes none.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    std::string padded = sheetText(frames);
    // The text replaced is 20 characters long: 9 for the opening tag, 1 for the digit, 10 for the
    // closing tag. Its first occurrence is the width of a.png, so the rectangle (0, 0, 4, 2)
    // checked below shows whether the blanks were skipped.
    padded.replace(padded.find("<integer>4</integer>"), 20, "<integer> 4\n</integer>");
    // Only the first name varies between the cases; texture, number of frames and both rectangles
    // must come out alike. In the last case an empty key has an empty value, and the pair must be
    // passed over without losing the texture key after it.
    const Case cases[] = {
        {"plain", sheetText(frames), "a.png"},
        {"with a declaration and a document type", prolog + sheetText(frames), "a.png"},
        {"indented, with blanks inside tags",
         "\n<plist version='1.0' >\n <dict>\n  <key>frames</key>\n  <dict>" + frames +
             "</dict><key>metadata</key><dict><key>texture</key><string>pic.png"
             "</string></dict> </dict>\n</plist>\n",
         "a.png"},
        {"with carriage returns", crlf, "a.png"},
        {"with comments",
         "<!-- made by hand --><plist version=\"1.0\"><dict><!-- frames --><key>frames</key><dict>" + frames +
             "</dict><key>metadata</key><dict><key>texture</key><string>pic.png</string>"
             "</dict></dict></plist>",
         "a.png"},
        {"a number with blanks", padded, "a.png"},
        {"an entity in a name", sheetText(frame("a&amp;b.png", 0, 0, 4, 2) + frame("b.png", 4, 0, 2, 2)), "a&b.png"},
        {"a CDATA name", sheetText(frame("<![CDATA[a<b.png]]>", 0, 0, 4, 2) + frame("b.png", 4, 0, 2, 2)), "a<b.png"},
        {"empty metadata keys before the texture",
         "<plist><dict><key>frames</key><dict>" + frames +
             "</dict><key>metadata</key><dict><key/><string/><key>texture</key><string>pic.png</string></dict></dict>"
             "</plist>",
         "a.png"},
    };
    for (const Case& c : cases) {
        SpriteSheet sheet;
        std::string error;
        // An ASSERT, because the lines below index into the frames; a failure here ends the whole
        // loop and not just this case.
        ASSERT_TRUE(parseSpriteSheet(c.text, "s.plist", sheet, &error)) << c.what << ": " << error;
        EXPECT_EQ(sheet.textureFile, "pic.png") << c.what;
        ASSERT_EQ(sheet.frames.size(), 2u) << c.what;
        EXPECT_EQ(sheet.frames[0].name, c.firstName) << c.what;
        EXPECT_EQ(sheet.frames[0].rect, Rect(0, 0, 4, 2)) << c.what;
        EXPECT_EQ(sheet.frames[1].rect, Rect(4, 0, 2, 2)) << c.what;
    }
}

// What is no well-formed document is refused, with the XML library's own words.
TEST(SpriteSheet, MalformedDocumentsAreRefusedAsTheLibraryRefusesThem) {
    const std::string good = sheetText(frame("a.png", 0, 0, 4, 2));
    // Each case breaks one rule of XML: text after the root, crossed tags, an attribute given
    // twice, an unquoted value, an end cut short, a NUL inside the text and a run of bare opening
    // brackets. The NUL case passes its length of 46, since a string built from the literal alone
    // would stop at the NUL and test a mere cut-off document.
    const std::string cases[] = {
        good + "text after the root",
        "<plist><dict><key>frames</dict></key></dict></plist>",
        "<plist a=\"1\" a=\"2\"><dict/></plist>",
        "<plist version=1.0><dict/></plist>",
        good.substr(0, good.size() - 3),
        std::string("<plist><dict><key>fr\0ames</key></dict></plist>", 46),
        std::string(200, '<'),
    };
    for (const std::string& text : cases) {
        SpriteSheet sheet;
        std::string error;
        EXPECT_FALSE(parseSpriteSheet(text, "bad.plist", sheet, &error)) << text;
        // The wording separates these from texts that are good XML but no sheet, which are refused
        // with other messages.
        EXPECT_NE(error.find("bad.plist: not a property list"), std::string::npos) << text << ": " << error;
    }
    // Nested far deeper than any sheet: read, and refused for what it lacks.
    std::string deep;
    // Each pass wraps what is there in one more dict, so the text ends up 40 deep with its tags
    // still balanced. The error must then speak of the lacking texture and not of the XML.
    for (int i = 0; i < 40; ++i)
        deep = "<dict>" + deep + "</dict>";
    SpriteSheet sheet;
    std::string error;
    EXPECT_FALSE(parseSpriteSheet("<plist>" + deep + "</plist>", "deep.plist", sheet, &error));
    EXPECT_NE(error.find("metadata/texture"), std::string::npos) << error;
}

// Runs the catalog on real files in a folder of its own, with the log caught so that tests can
// look for the reason of a refusal.
class FrameCacheTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        FileSystem::getInstance().createDirectories(m_dir.file("Sheets"));
        // The frames of good.plist fill this 8 x 4 picture exactly, at x 0 to 4 and 4 to 8. The
        // frame in outside.plist is 9 wide, one pixel too many.
        Image picture(8, 4);
        ASSERT_TRUE(saveImagePng(picture, m_dir.file("Sheets/pic.png"), nullptr));
        write("Sheets/good.plist", sheetText(frame("left.png", 0, 0, 4, 4) + frame("right.png", 4, 0, 4, 4)));
        write("Sheets/outside.plist", sheetText(frame("wide.png", 0, 0, 9, 4)));
        write("Sheets/nopicture.plist", sheetText(frame("x.png", 0, 0, 1, 1), "<string>missing.png</string>"));
        // The sink writes into a member of this fixture, so the old one is kept to be put back
        // before the fixture is gone.
        m_oldSink = setLogSink([this](const std::string& line) { m_log += line + "\n"; });
    }
    void TearDown() override {
        // The engine goes down first, so that what it logs on the way still finds the fixture's
        // sink in place.
        EngineTest::TearDown();
        setLogSink(m_oldSink);
    }
    // The temporary folder serves as the resource folder, which is why the tests can name files as
    // Sheets/good.plist.
    engine::EngineServices::Settings services() override { return {m_dir.path(), "", {}}; }
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(FileSystem::getInstance().writeStringAtomic(m_dir.file(name), text));
    }

    testing_support::TempDir m_dir;
    std::string m_log;
    LogSink m_oldSink;
};

TEST_F(FrameCacheTest, PurgedFrameIsReloadedFromItsSheet) {
    FrameCatalog& cache = FrameCatalog::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    // Lets go of references still waiting in the pool. Without this the frames could count as used
    // and the purge below might keep right.png.
    ReleasePool::instance().drain();
    RefPtr<SpriteFrame> held = cache.getSpriteFrameByName("left.png");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getRect(), Rect(0, 0, 4, 4));

    cache.removeUnusedSpriteFrames();
    EXPECT_TRUE(cache.hasSpriteFrame("left.png")) << "a held frame survives the purge";
    EXPECT_FALSE(cache.hasSpriteFrame("right.png"));

    // The frame was purged, yet asking by name brings it back, because the catalog still knows
    // which sheet the name came from.
    SpriteFrame* again = cache.getSpriteFrameByName("right.png");
    ASSERT_NE(again, nullptr) << "reloaded from Sheets/good.plist";
    EXPECT_EQ(again->getRect(), Rect(4, 0, 4, 4));
    EXPECT_EQ(again->getTexture(), held->getTexture()) << "the picture stays cached";

    // Unlike the purge, this takes a sheet's frames out even when somebody holds them: held still
    // has its frame, but the catalog no longer lists it. Asking by name afterwards loads the sheet
    // again.
    cache.removeSpriteFramesFromFile("Sheets/good.plist");
    EXPECT_FALSE(cache.hasSpriteFrame("left.png"));
    EXPECT_NE(cache.getSpriteFrameByName("left.png"), nullptr);
}

// A sheet read once is not parsed again while its file holds the same text; a changed file is read anew.
TEST_F(FrameCacheTest, ASheetLoadedAgainGivesWhatItsFileHoldsNow) {
    FrameCatalog& cache = FrameCatalog::getInstance();
    const std::string good = sheetText(frame("left.png", 0, 0, 4, 4) + frame("right.png", 4, 0, 4, 4));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("right.png")->getRect(), Rect(4, 0, 4, 4));

    // The same names with a new split, 2 + 6 pixels, which still fits the picture 8 wide. A
    // catalog that went by the file name alone would answer with the old rectangles.
    write("Sheets/good.plist", sheetText(frame("left.png", 0, 0, 2, 4) + frame("right.png", 2, 0, 6, 4)));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("right.png")->getRect(), Rect(2, 0, 6, 4));

    // A sheet that no longer parses makes the call fail, but the frames of the last good reading
    // stay in use.
    write("Sheets/good.plist", "<plist><dict>");
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    EXPECT_NE(m_log.find("not a property list"), std::string::npos) << m_log;
    EXPECT_EQ(cache.getSpriteFrameByName("right.png")->getRect(), Rect(2, 0, 6, 4)) << "nothing added";

    // Back to the first text after a failure: the result must follow the file, neither the reading
    // in between nor the refusal.
    write("Sheets/good.plist", good);
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Sheets/good.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("right.png")->getRect(), Rect(4, 0, 4, 4));
}

TEST_F(FrameCacheTest, BadSheetsAddNothingAndUnknownNamesAnswerNull) {
    FrameCatalog& cache = FrameCatalog::getInstance();
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Sheets/absent.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Sheets/outside.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Sheets/nopicture.plist"));
    // Nothing at all was added, so a sheet with a bad frame or without its picture is refused
    // before it touches the catalog.
    EXPECT_EQ(cache.size(), 0u);
    // The lookup is needed for its log line as well, which is the last one checked below.
    EXPECT_EQ(cache.getSpriteFrameByName("wide.png"), nullptr);
    EXPECT_NE(m_log.find("Sheets/absent.plist: sheet file not found"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("\"wide.png\" lies outside"), std::string::npos) << m_log;
    // The sheet names just missing.png; the folder in the message shows that a picture is looked
    // for beside its sheet.
    EXPECT_NE(m_log.find("Sheets/missing.png"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("no frame named \"wide.png\""), std::string::npos) << m_log;
}

TEST_F(FrameCacheTest, UnusedTexturesAreDroppedOnlyWhenNothingHoldsThem) {
    TextureCache& textures = TextureCache::getInstance();
    ASSERT_TRUE(FrameCatalog::getInstance().addSpriteFramesWithFile("Sheets/good.plist"));
    ReleasePool::instance().drain();
    textures.removeUnusedTextures();
    EXPECT_NE(textures.getTextureForKey("Sheets/pic.png"), nullptr) << "frames hold it";
    // The frames go first because each holds the texture. The same purge of textures that changed
    // nothing above now finds it unused.
    FrameCatalog::getInstance().removeUnusedSpriteFrames();
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.getTextureForKey("Sheets/pic.png"), nullptr);
    EXPECT_EQ(textures.addImage("Sheets/none.png"), nullptr);
    EXPECT_NE(m_log.find("Sheets/none.png"), std::string::npos);
}
