/*
 * Exercises file writing, the settings store, clean-up after interrupted writes and directory
 * locks on real files in a scratch directory. The fixture gives that directory to the engine, so
 * the store's settings.xml lies where the tests can plant or inspect it. Results are mostly read
 * back with plain streams rather than through the engine. A restart is played by destroying the
 * store's instance and asking for it again, and a planted settings file has to be in place before
 * the first getInstance().
 */
#include "engine/base/Log.h"
#include "engine/files/DirectoryLock.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

class FileStoreTest : public testing_support::EngineTest {
protected:
    engine::EngineServices::Settings services() override { return {"", dir.path(), {}}; }
    testing_support::TempDir dir;
};

// A file that is missing or cannot be opened reads as empty text, so comparing with non-empty
// contents also proves that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(FileStoreTest, AtomicWriteLeavesOnlyTheCompleteFile) {
    auto& files = FileSystem::getInstance();
    std::string target = dir.file("a.bin");
    ASSERT_TRUE(files.writeStringAtomic(target, "first"));
    // The second write meets an existing target, so this covers replacing a file as well as
    // creating one.
    ASSERT_TRUE(files.writeStringAtomic(target, "second version"));
    EXPECT_EQ(readAll(target), "second version");
    size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 1u) << "no temporary file may stay behind";
}

TEST_F(FileStoreTest, FailuresAreReportedAndLeaveTheTargetAlone) {
    auto& files = FileSystem::getInstance();
    std::string error;
    EXPECT_FALSE(files.copyFile(dir.file("missing"), dir.file("copy"), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy")));

    error.clear();
    // The parent directories do not exist, and the write reports that instead of creating them.
    EXPECT_FALSE(files.writeStringAtomic(dir.file("no/such/dir/x"), "data", &error));
    EXPECT_FALSE(error.empty());

    // Filled beforehand to show that a failed read empties the buffer rather than leaving old
    // bytes in it.
    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_FALSE(files.getDataFromFile(dir.path(), data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileStoreTest, RelativeNamesResolveAgainstTheResourceRoot) {
    auto& files = FileSystem::getInstance();
    // The path of the scratch directory ends in a slash, so names are joined straight onto it. The
    // root may be set before the directory exists.
    files.setResourceRoot(dir.path() + "res");
    ASSERT_TRUE(files.createDirectories(dir.path() + "res/configs"));
    ASSERT_TRUE(files.writeStringAtomic(dir.path() + "res/configs/a.xml", "<x/>"));
    EXPECT_TRUE(files.isFileExist("configs/a.xml"));
    // A directory does not count as an existing file.
    EXPECT_FALSE(files.isFileExist("configs"));
    EXPECT_EQ(files.getStringFromFile("configs/a.xml"), "<x/>");
    EXPECT_EQ(files.fullPathForFilename("/abs/x"), "/abs/x");
}

TEST_F(FileStoreTest, SettingsSurviveARestartOfTheStore) {
    auto& store = SettingsStore::getInstance();
    store.setBoolForKey("isOpenMusicSwitch", false);
    store.setIntegerForKey("currlogintime", 3);
    // Quotes, angle brackets and the ampersand have a meaning in XML, so this value survives only
    // if it is escaped on writing and restored on reading.
    store.setStringForKey("name", "a \"quoted\" <name> & more");
    store.setIntegerForKey("gone", 1);
    store.deleteValueForKey("gone");
    ASSERT_TRUE(store.flush());
    // Drops the values held in memory, so what the next instance knows can come only from the
    // file.
    SettingsStore::destroyInstance();

    auto& again = SettingsStore::getInstance();
    // The defaults passed here differ from the stored values, so a lost entry cannot pass for a
    // correct one.
    EXPECT_FALSE(again.getBoolForKey("isOpenMusicSwitch", true));
    EXPECT_EQ(again.getIntegerForKey("currlogintime", 0), 3);
    EXPECT_EQ(again.getStringForKey("name"), "a \"quoted\" <name> & more");
    EXPECT_EQ(again.getIntegerForKey("gone", -1), -1);
    EXPECT_TRUE(again.getBoolForKey("never-set", true));
}

TEST_F(FileStoreTest, StoredBoolsReadTheSameWhicheverWayTheyWereWritten) {
    // A settings file written by hand or by an older build may spell a bool as a number.
    struct Case {
        const char* stored;
        bool asBool;
        int asInteger;
    };
    const Case cases[] = {{"true", true, 1}, {"1", true, 1}, {"false", false, 0}, {"0", false, 0}};
    std::string xml = "<settings>";
    for (const Case& c : cases)
        xml += std::string("<entry key=\"k") + c.stored + "\" type=\"bool\" value=\"" + c.stored + "\"/>";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the store opens it.
    std::ofstream(dir.file("settings.xml")) << xml << "</settings>";
    auto& store = SettingsStore::getInstance();
    for (const Case& c : cases) {
        std::string key = std::string("k") + c.stored;
        // The default is the opposite of the right answer, and -1 below is neither 0 nor 1, so an
        // entry that was not understood would show.
        EXPECT_EQ(store.getBoolForKey(key, !c.asBool), c.asBool) << "bool stored as " << c.stored;
        EXPECT_EQ(store.getIntegerForKey(key, -1), c.asInteger) << "bool stored as " << c.stored;
    }
}

TEST_F(FileStoreTest, ADamagedSettingsFileIsMovedAsideIntactAndTheStoreStartsAfresh) {
    std::string path = dir.file("settings.xml");
    const std::string damaged = "<settings><entry key=\"a\" type=\"int\" value=\"1\"/>"; // cut short
    std::ofstream(path) << damaged;
    std::vector<std::string> log;
    // Installed before the store is created, so that the message is caught however early the
    // damage is noticed.
    engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    auto& store = SettingsStore::getInstance();
    // The entry for "a" is itself complete with the value 1, but nothing is salvaged from a
    // damaged file, so the default 7 comes back.
    EXPECT_EQ(store.getIntegerForKey("a", 7), 7);
    engine::setLogSink({});
    std::string moved = store.movedAsidePath();
    ASSERT_FALSE(moved.empty());
    // rfind with position 0 looks only at the start, so this tests for a prefix.
    EXPECT_EQ(moved.rfind(path + ".damaged-", 0), 0u) << moved;
    EXPECT_EQ(readAll(moved), damaged) << "kept byte for byte";
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("is damaged"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(moved), std::string::npos) << log[0];

    // The store stays usable: its next flush makes a new settings.xml, and the copy set aside is
    // not touched by it.
    store.setIntegerForKey("b", 2);
    ASSERT_TRUE(store.flush());
    SettingsStore::destroyInstance();
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("b", 0), 2);
    EXPECT_EQ(readAll(moved), damaged);
}

TEST_F(FileStoreTest, ASettingsFileThatCannotBeReadIsNeverWrittenOver) {
    // A directory in the file's place stands for every file that cannot be read (permissions, input/output
    // errors): the store must not try to replace it.
    std::string path = dir.file("settings.xml");
    std::filesystem::create_directory(path);
    // Gives the directory some content, so that the end of the test can tell if it was emptied or
    // replaced.
    std::ofstream(path + "/inside") << "x";
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    auto& store = SettingsStore::getInstance();
    store.setBoolForKey("isRated", true);
    EXPECT_FALSE(store.flush());
    // A second change and flush check that the refusal lasts, and that it is not logged again.
    store.setIntegerForKey("c", 3);
    EXPECT_FALSE(store.flush());
    engine::setLogSink({});
    EXPECT_TRUE(store.getBoolForKey("isRated", false)) << "the values live on in memory";
    EXPECT_NE(store.notSavedReason().find("cannot be read"), std::string::npos) << store.notSavedReason();
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_EQ(log.size(), 1u) << "said once, not at every change";
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(readAll(path + "/inside"), "x");
}

TEST_F(FileStoreTest, ConcurrentAtomicWritersNeverShareATemporaryFile) {
    auto& files = FileSystem::getInstance();
    std::string target = dir.file("shared.bin");
    // Different letters and lengths, so a mixture of both or a file cut short equals neither.
    const std::string contents[2] = {std::string(50000, 'a'), std::string(70000, 'b')};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        // w is captured by value because the loop changes it while the thread runs; the rest is
        // captured by reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                if (!files.writeStringAtomic(target, contents[w])) ++failures;
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(failures.load(), 0);
    std::string result = readAll(target);
    EXPECT_TRUE(result == contents[0] || result == contents[1]) << "a whole file of one writer";
    // The iterator counts the directory's entries, and the one expected is the target itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file stays";
}

// Only the leftovers of the game's own files go: a data directory may be a folder of the player's, whose files
// of the same kinds (another program's temporaries and journals) are not the game's to remove.
TEST_F(FileStoreTest, OnlyWhatInterruptedWritesOfTheGamesOwnFilesLeftIsRemoved) {
    // The forms that count as leftovers, always behind one of the two names passed in: ".tmp-" and
    // six letters or digits, the same with "-journal" or "-wal" added, ".tmp" and six digits, and
    // a bare ".tmp".
    const char* orphans[] = {"settings.xml.tmp-Ab3dE9",          "KelvarinDB.db.tmp-x1Y2z3",
                             "KelvarinDB.db.tmp-x1Y2z3-journal", "KelvarinDB.db.tmp-QQQQQQ-wal",
                             "settings.xml.tmp123456",           "KelvarinDB.db.tmp"};
    // Near misses: the live files and their journal, a copy set aside as damaged, right endings
    // behind names that were not passed in, and wrong endings behind names that were, such as
    // "-toolong7" with eight characters instead of six.
    const char* keepers[] = {"KelvarinDB.db",
                             "KelvarinDB.db-journal",
                             "settings.xml",
                             "notes.tmp-abc",
                             "KelvarinDB.db.damaged-20261226-120000",
                             ".tmp-abcdef",
                             "save.tmpfile",
                             "ostrovel.lock",
                             "notes.txt.tmp-abc123",
                             "report.doc.tmp",
                             "draft.tmp42",
                             "photos.db-journal",
                             "photos.db.tmp-Ab3dE9-journal",
                             "settings.xml.tmp-toolong7",
                             "KelvarinDB.db.tmpx"};
    for (const char* name : orphans)
        std::ofstream(dir.file(name)) << "left";
    for (const char* name : keepers)
        std::ofstream(dir.file(name)) << "kept";
    std::filesystem::create_directory(dir.file("folder.tmp-abcdef"));
    std::vector<std::string> removed =
        FileSystem::getInstance().removeInterruptedWrites(dir.path(), {"KelvarinDB.db", "settings.xml"});
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected(std::begin(orphans), std::end(orphans));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    // One comparison covers both removal and change, since a missing file would read as empty.
    for (const char* name : keepers)
        EXPECT_EQ(readAll(dir.file(name)), "kept") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.tmp-abcdef"))) << "only files are removed";
}

TEST_F(FileStoreTest, MovingAsideKeepsTheBytesAndNeverReplacesAnEarlierCopy) {
    auto& files = FileSystem::getInstance();
    std::string path = dir.file("KelvarinDB.db");
    std::string first, second, error;
    std::ofstream(path) << "one";
    std::ofstream(path + "-journal") << "its journal";
    // Files with the given suffixes move along under the new name. Those that do not exist are
    // passed over: there is no "-wal" here, and neither of the two in the second call.
    ASSERT_TRUE(files.moveAside(path, {"-journal", "-wal"}, first, &error)) << error;
    std::ofstream(path) << "two";
    ASSERT_TRUE(files.moveAside(path, {"-journal", "-wal"}, second, &error)) << error;
    EXPECT_NE(first, second) << "two in the same second get two names";
    EXPECT_EQ(readAll(first), "one");
    EXPECT_EQ(readAll(first + "-journal"), "its journal") << "the journal goes with its database";
    EXPECT_EQ(readAll(second), "two");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    // "KelvarinDB.db.damaged-" and a date and time: 8 digits, '-', 6 digits.
    std::string stamp = first.substr((path + ".damaged-").size());
    // 8 + 1 + 6 = 15 characters, so the first copy of a given second has nothing after its time.
    ASSERT_EQ(stamp.size(), 15u) << first;
    EXPECT_EQ(stamp[8], '-');
    EXPECT_FALSE(files.moveAside(dir.file("missing"), {}, first, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(FileStoreTest, OneHolderOfADirectoryLockAtATime) {
    std::string lockFile = dir.file("ostrovel.lock");
    // Both locks live in this process, so the lock has to exclude a second holder even here, and
    // the process number in the message is the test's own.
    engine::DirectoryLock first, second;
    std::string error;
    ASSERT_TRUE(first.acquire(lockFile, &error)) << error;
    EXPECT_FALSE(second.acquire(lockFile, &error));
    EXPECT_TRUE(second.isHeldElsewhere());
    EXPECT_NE(error.find("another process holds " + lockFile), std::string::npos) << error;
    EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << error;
    first.release();
    EXPECT_TRUE(second.acquire(lockFile, &error)) << error;
    // A lock file that cannot be opened is a different failure from a lock that is taken, and
    // isHeldElsewhere() tells the two apart.
    engine::DirectoryLock nowhere;
    EXPECT_FALSE(nowhere.acquire(dir.file("no/such/dir/ostrovel.lock"), &error));
    EXPECT_FALSE(nowhere.isHeldElsewhere());
    EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

TEST_F(FileStoreTest, RootsAreKeptAbsolute) {
    auto& files = FileSystem::getInstance();
    // The working directory belongs to the whole process, so it is remembered here and put back.
    std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    ASSERT_TRUE(files.setWritablePath("relative/data"));
    files.setResourceRoot("res");
    // Changed back before the roots are read: a root resolved only when asked for would now point
    // below the old directory. They come back absolute, with a slash added at the end.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(files.getWritablePath(), dir.path() + "relative/data/");
    EXPECT_EQ(files.getResourceRoot(), dir.path() + "res/");
    // Setting the writable path also created the directory, both levels of it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("relative/data")));
}
