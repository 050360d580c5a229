/*
 * Checks the JSON store, which holds documents in memory under their file names and writes them to
 * the writable directory. The tests load a document, change it through the setters and then
 * compare the value from the getters with the text on disk, because the save flag lets the two
 * differ for a while. The store is a singleton: deleting it finishes the queued saves, and the
 * next access makes a new one, which the tests use as a restart. Log lines are collected during
 * each test.
 */
#include "SDK/Common/JsonUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parent folders are made first because the packaged document sits in a subfolder; opening the
// stream alone would not create it.
void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class JsonUtilsTest : public testing_support::GameTest {
protected:
    // The sink goes in after the base set-up, so start-up messages stay out of the list and its
    // first entry comes from the test itself.
    void SetUp() override {
        GameTest::SetUp();
        previousSink = engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    // The base class shuts down first, while its messages can still reach the list. The sink
    // refers to this fixture, so the previous one must be back before the fixture is destroyed.
    void TearDown() override {
        GameTest::TearDown();
        engine::setLogSink(previousSink);
    }
    GameServices::Settings services() override { return {packaged.path(), writable.path(), {}}; }
    // The instance is fetched on every call, since a reference kept across deleteInstance would
    // dangle.
    JsonUtils& store() { return *JsonUtils::getInstance(); }
    std::string file(const std::string& name) { return readFile(writable.file(name)); }

    testing_support::TempDir packaged;
    testing_support::TempDir writable;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(JsonUtilsTest, MissingFileBecomesTheDefaultDocument) {
    store().loadJson("user.json");
    // The default document is an object with one member made from the file name, written with four
    // spaces of indentation.
    EXPECT_EQ(file("user.json"), "{\n    \"description\": \"user.json data\"\n}");
    EXPECT_EQ(store().getStringForKey("description", "user.json"), "user.json data");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "CODE-ERROR user.json Does Not Exist, then create this, Method = JsonUtils::loadJson ");

    // A packaged document that does not exist: the default goes to the writable directory and is held.
    store().loadJson("data.json", false);
    EXPECT_EQ(store().getStringForKey("description", "data.json"), "data.json data");
    EXPECT_TRUE(std::filesystem::exists(writable.file("data.json")));
}

TEST_F(JsonUtilsTest, PackagedAndDamagedFiles) {
    // With false as the second argument the store reads from the data folder of the packaged
    // directory.
    writeFile(packaged.file("data/data.json"), R"({"level": 3, "name": "dune"})");
    store().loadJson("data.json", false);
    EXPECT_EQ(store().getIntegerForKey("level", "data.json"), 3);
    EXPECT_EQ(store().getStringForKey("name", "data.json"), "dune");

    struct Case {
        const char* name;
        const char* content;
    };
    // The third text is valid JSON, but its root is an array. The store works with named members,
    // so it treats this like the empty and the cut file and holds the default document instead.
    const Case damaged[] = {{"empty.json", ""}, {"cut.json", "{\"a\": 1"}, {"array.json", "[1, 2]"}};
    for (const Case& c : damaged) {
        writeFile(writable.file(c.name), c.content);
        store().loadJson(c.name);
        EXPECT_EQ(store().getStringForKey("description", c.name), std::string(c.name) + " data") << c.name;
        EXPECT_EQ(file(c.name), c.content) << "a damaged file is not overwritten by loading it";
    }
}

TEST_F(JsonUtilsTest, SetterSaveRules) {
    store().loadJson("user.json");
    // A new member is written at once even without the save flag.
    store().setIntegerForKey("aaa", 100, "user.json", false);
    EXPECT_NE(file("user.json").find("\"aaa\": 100"), std::string::npos);
    // An existing member of the same type with the flag off changes memory only.
    std::string before = file("user.json");
    // Memory now says 7 while the file still says 100, so the unchanged file text shows that
    // nothing was written.
    store().setIntegerForKey("aaa", 7, "user.json", false);
    EXPECT_EQ(store().getIntegerForKey("aaa", "user.json"), 7);
    EXPECT_EQ(file("user.json"), before);
    store().setIntegerForKey("aaa", 8, "user.json", true);
    EXPECT_NE(file("user.json").find("\"aaa\": 8"), std::string::npos);

    // A member of another type is replaced, never duplicated.
    store().setStringForKey("mixed", "text", "user.json", false);
    store().setIntegerForKey("mixed", 5, "user.json", false);
    // The name is searched with its quotes; a second hit would mean that the old member had been
    // kept beside the new one.
    EXPECT_EQ(count(file("user.json"), "\"mixed\""), 1u);
    EXPECT_EQ(store().getIntegerForKey("mixed", "user.json"), 5);
    EXPECT_EQ(store().getStringForKey("mixed", "user.json"), "") << "a getter of another type answers its default";

    // Reals are stored as their two-decimal text.
    store().setDoubleForKey("c", 1.5f, "user.json", false);
    EXPECT_NE(file("user.json").find("\"c\": \"1.50\""), std::string::npos);
    // The getter turns the stored text back into a number, so digits after the second decimal do
    // not survive being stored.
    EXPECT_FLOAT_EQ(store().getDoubleForKey("c", "user.json"), 1.5f);

    store().setBooleanForKey("bb", true, "user.json", false);
    EXPECT_TRUE(store().getBooleanForKey("bb", "user.json"));

    // The held document and the file agree after a restart of the store.
    store().setStringForKey("d", "ffffffff", "user.json", true);
    // The new instance holds no documents, so the values below can come only from the file.
    JsonUtils::deleteInstance();
    store().loadJson("user.json");
    EXPECT_EQ(store().getStringForKey("d", "user.json"), "ffffffff");
    EXPECT_EQ(store().getIntegerForKey("aaa", "user.json"), 8);
    EXPECT_NE(file("user.json").back(), '\n') << "no trailing newline";
}

TEST_F(JsonUtilsTest, SetValueMovesTheValueIntoTheDocument) {
    store().loadJson("user.json");
    rapidjson::Document other; // a value of another allocator, which dies before the store does
    rapidjson::Value text("temporary text", other.GetAllocator());
    store().setValue("user.json", "t", text, false);
    // The value is moved, not copied: the caller's variable is null afterwards and must not be
    // used again for the old text.
    EXPECT_TRUE(text.IsNull());
    other.SetObject();
    EXPECT_EQ(store().getStringForKey("t", "user.json"), "temporary text");

    rapidjson::Value number(12220);
    // The member held a string until now. setValue puts the number in its place instead of adding
    // a second "t".
    store().setValue("user.json", "t", number, true); // any type replaces
    EXPECT_EQ(store().getIntegerForKey("t", "user.json"), 12220);
    EXPECT_EQ(count(file("user.json"), "\"t\""), 1u);
}

TEST_F(JsonUtilsTest, DocumentsThatWereNeverLoaded) {
    // Without a document each getter answers the default of its type: 0, false, 0.0 or an empty
    // string.
    EXPECT_EQ(store().getIntegerForKey("a", "nope.json"), 0);
    EXPECT_FALSE(store().getBooleanForKey("a", "nope.json"));
    EXPECT_EQ(store().getDoubleForKey("a", "nope.json"), 0.0f);
    EXPECT_EQ(store().getStringForKey("a", "nope.json"), "");
    EXPECT_EQ(store().getDoc("nope.json"), nullptr);
    EXPECT_EQ(store().getValue("nope.json", "a"), nullptr);
    // A setter does not create a document. Even with the save flag on, the call is dropped and no
    // file appears.
    store().setIntegerForKey("a", 1, "nope.json", true);
    EXPECT_FALSE(store().saveJson("nope.json", true, false));
    EXPECT_FALSE(std::filesystem::exists(writable.file("nope.json")));

    store().loadJson("user.json");
    store().unloadJson("user.json");
    // Unloading brings back the same null answer as for a name that was never loaded.
    EXPECT_EQ(store().getDoc("user.json"), nullptr);
}

TEST_F(JsonUtilsTest, BackgroundSavesAreWrittenBeforeTheStoreGoes) {
    store().loadJson("user.json");
    for (int i = 0; i < 20; ++i) {
        store().setIntegerForKey("n", i, "user.json", false);
        // With these flags the save is compact and runs in the background, which is why the
        // expected text below has no spaces between its members.
        ASSERT_TRUE(store().saveJson("user.json", false, true));
    }
    // Deleting the store has to wait for the 20 queued saves. n runs from 0 to 19, so a lower
    // number in the file would mean a lost save or one written out of turn.
    JsonUtils::deleteInstance();
    EXPECT_EQ(file("user.json"), "{\"description\":\"user.json data\",\"n\":19}") << "queued saves run in order";
}

TEST_F(JsonUtilsTest, SelfTestRuns) {
    store().testCode();
    // The test loads nothing itself, and a document that is not loaded would answer 0 or an empty
    // string, so testCode must leave user.json loaded.
    EXPECT_EQ(store().getIntegerForKey("qwer", "user.json"), 12220);
    EXPECT_EQ(store().getStringForKey("ConstString", "user.json"), "gggg");
    EXPECT_EQ(store().getStringForKey("d", "user.json"), "ffffffff");
}
