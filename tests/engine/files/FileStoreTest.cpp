#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class FileStoreTest : public testing_support::EngineTest {
protected:
    engine::EngineServices::Settings services() override { return {"", dir.path(), {}}; }
    testing_support::TempDir dir;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(FileStoreTest, AtomicWriteLeavesOnlyTheCompleteFile) {
    auto& files = FileUtils::getInstance();
    std::string target = dir.file("a.bin");
    ASSERT_TRUE(files.writeStringAtomic(target, "first"));
    ASSERT_TRUE(files.writeStringAtomic(target, "second version"));
    EXPECT_EQ(readAll(target), "second version");
    size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 1u) << "no temporary file may stay behind";
}

TEST_F(FileStoreTest, FailuresAreReportedAndLeaveTheTargetAlone) {
    auto& files = FileUtils::getInstance();
    std::string error;
    EXPECT_FALSE(files.copyFile(dir.file("missing"), dir.file("copy"), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy")));

    error.clear();
    EXPECT_FALSE(files.writeStringAtomic(dir.file("no/such/dir/x"), "data", &error));
    EXPECT_FALSE(error.empty());

    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_FALSE(files.getDataFromFile(dir.path(), data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileStoreTest, RelativeNamesResolveAgainstTheResourceRoot) {
    auto& files = FileUtils::getInstance();
    files.setResourceRoot(dir.path() + "res");
    ASSERT_TRUE(files.createDirectories(dir.path() + "res/configs"));
    ASSERT_TRUE(files.writeStringAtomic(dir.path() + "res/configs/a.xml", "<x/>"));
    EXPECT_TRUE(files.isFileExist("configs/a.xml"));
    EXPECT_FALSE(files.isFileExist("configs"));
    EXPECT_EQ(files.getStringFromFile("configs/a.xml"), "<x/>");
    EXPECT_EQ(files.fullPathForFilename("/abs/x"), "/abs/x");
}

TEST_F(FileStoreTest, SettingsSurviveARestartOfTheStore) {
    auto& store = UserDefault::getInstance();
    store.setBoolForKey("isOpenMusicSwitch", false);
    store.setIntegerForKey("currlogintime", 3);
    store.setStringForKey("name", "a \"quoted\" <name> & more");
    store.setIntegerForKey("gone", 1);
    store.deleteValueForKey("gone");
    ASSERT_TRUE(store.flush());
    UserDefault::destroyInstance();

    auto& again = UserDefault::getInstance();
    EXPECT_FALSE(again.getBoolForKey("isOpenMusicSwitch", true));
    EXPECT_EQ(again.getIntegerForKey("currlogintime", 0), 3);
    EXPECT_EQ(again.getStringForKey("name"), "a \"quoted\" <name> & more");
    EXPECT_EQ(again.getIntegerForKey("gone", -1), -1);
    EXPECT_TRUE(again.getBoolForKey("never-set", true));
}

TEST_F(FileStoreTest, DamagedSettingsFileIsReportedAndKeptUntilTheNextWrite) {
    std::string path = dir.file("settings.xml");
    {
        std::ofstream out(path);
        out << "<settings><entry key=\"a\" type=\"int\" value=\"1\"/>"; // cut short
    }
    auto& store = UserDefault::getInstance();
    EXPECT_EQ(store.getIntegerForKey("a", 7), 7);
    EXPECT_NE(store.lastError().find("damaged"), std::string::npos);
    EXPECT_EQ(readAll(path).find("cut"), std::string::npos);
    EXPECT_NE(readAll(path).size(), 0u) << "the damaged file is left for inspection";

    store.setIntegerForKey("b", 2);
    ASSERT_TRUE(store.flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("b", 0), 2);
}
