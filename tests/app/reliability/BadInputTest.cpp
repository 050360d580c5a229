// The real executable against every bad input a player's machine can hand it: damaged, locked, unreadable or
// misplaced player files, a broken shipped database, a full disk, a second game, a host without its methods, no
// display, and damaged resources. Each case checks the exit code, the message, and that every file the player had
// is still there byte for byte (moved aside counts; overwritten or deleted does not), with nothing left over.
#include "GameProcess.h"
#include "PlayerFiles.h"

#include "engine/files/DirectoryLock.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace reliability;

namespace {

// Where one case runs: a player's data directory (copied from the suite's template), and a resource root of
// its own when the case damages one.
struct Place {
    std::string data;      // ends with '/'
    std::string resources; // empty: the build's
    std::string home;      // the case's own directory, ends with '/'
};

using Setup = std::function<std::shared_ptr<void>(Place&)>;

struct Case {
    const char* name;
    Setup setup;
    int exitCode;
    std::vector<std::string> mentions;
    std::vector<std::string> extraArgs = {};
    long long fileSizeLimit = 0; // below 0: see check()
    bool headless = true;
};

class BadInputTest : public ::testing::Test {
protected:
    // A player in the middle of the campaign: made once by a real first start, then given progress.
    static void SetUpTestSuite() {
        s_template = new testing_support::TempDir();
        std::string data = s_template->file("data/");
        // Far enough for the home screen to have written what its first visit writes.
        GameResult first = run(withArgs({"--headless", "--frames", "200", "--data-dir", data}));
        ASSERT_EQ(first.exitCode, 0) << first.output;
        SQLite::Database(data + "KelvarinDB.db", SQLite::OPEN_READWRITE)
            .exec("UPDATE UserInfo SET currCoins = 4242, maxMapID = 6;");
    }
    static void TearDownTestSuite() {
        delete s_template;
        s_template = nullptr;
    }

    // A fresh copy of the template player for one case.
    Place newPlace(const std::string& name) {
        Place place;
        place.home = m_cases.file(name + "/");
        place.data = place.home + "data/";
        fs::create_directories(place.home);
        fs::copy(s_template->file("data"), place.data, fs::copy_options::recursive);
        return place;
    }

    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        Place place = newPlace(std::to_string(++m_count));
        std::shared_ptr<void> held = c.setup ? c.setup(place) : nullptr;
        PlayerFiles before = PlayerFiles::of(place.data);

        GameProcess process;
        if (c.headless) process.args.push_back("--headless");
        process.args.insert(process.args.end(), {"--frames", "200", "--lang", "en", "--data-dir", place.data});
        if (!place.resources.empty()) process.args.insert(process.args.end(), {"--resources", place.resources});
        process.args.insert(process.args.end(), c.extraArgs.begin(), c.extraArgs.end());
        // A limit below 0: that many bytes beyond the saved game as it is, as on a disk that is full but for the
        // blocks a file has already (it may rewrite them, not grow).
        process.fileSizeLimit =
            c.fileSizeLimit >= 0
                ? c.fileSizeLimit
                : static_cast<long long>(fs::file_size(place.data + "KelvarinDB.db")) - c.fileSizeLimit;
        process.unset = {"OSTROVEL_DATA_DIR"};
        if (!c.headless) process.unset.insert(process.unset.end(), {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
        GameResult result = run(process);
        held.reset();

        EXPECT_FALSE(result.hung) << result.output;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        for (const std::string& text : c.mentions)
            EXPECT_NE(result.output.find(text), std::string::npos) << "mentions: " << text << "\n" << result.output;
        // Permissions back, so that what is there can be read and compared.
        fs::permissions(place.data, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        for (const auto& entry : fs::directory_iterator(place.data))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(before.whatIsLost(place.data), "") << result.output;
        EXPECT_EQ(PlayerFiles::leftovers(place.data), "");
    }

    static testing_support::TempDir* s_template;
    testing_support::TempDir m_cases;
    int m_count = 0;
};

testing_support::TempDir* BadInputTest::s_template = nullptr;

// ---- what the cases do to a player's files ----

// Another program with the saved game locked: a child process in an exclusive transaction until this goes. (A
// lock of this process would not do: POSIX drops a process's locks on a file whenever it closes any descriptor of
// it, as the test does when it reads the file.)
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            try {
                SQLite::Database db(path, SQLite::OPEN_READWRITE);
                db.exec("BEGIN EXCLUSIVE;");
                [[maybe_unused]] ssize_t told = ::write(ready[1], "x", 1);
                char byte;
                [[maybe_unused]] ssize_t got = ::read(release[0], &byte, 1); // until the parent closes its end
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char byte;
        [[maybe_unused]] ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (m_release >= 0) ::close(m_release);
        if (m_child > 0) ::waitpid(m_child, nullptr, 0);
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The same bytes with a stretch in the middle of the file overwritten.
std::string withDamagedPages(std::string bytes) {
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 400; ++i)
        bytes[i] = 'A';
    return bytes;
}

Setup replaceSavedGame(std::function<std::string(const std::string&)> change) {
    return [change](Place& place) -> std::shared_ptr<void> {
        std::string path = place.data + "KelvarinDB.db";
        write(path, change(slurp(path)));
        return nullptr;
    };
}

Setup onSavedGame(const char* sql) {
    return [sql](Place& place) -> std::shared_ptr<void> {
        SQLite::Database(place.data + "KelvarinDB.db", SQLite::OPEN_READWRITE).exec(sql);
        return nullptr;
    };
}

Setup withPermissions(const char* file, fs::perms perms) {
    return [file, perms](Place& place) -> std::shared_ptr<void> {
        fs::permissions(place.data + file, perms);
        return nullptr;
    };
}

Setup folderInstead(const char* file) {
    return [file](Place& place) -> std::shared_ptr<void> {
        fs::remove(place.data + file);
        fs::create_directories(place.data + file + "/inside");
        return nullptr;
    };
}

// A resource root that mirrors the build's (links to its files) with one file of its own.
Setup withResource(const char* file, std::function<std::string(const std::string&)> change, bool firstStart = false) {
    return [file, change, firstStart](Place& place) -> std::shared_ptr<void> {
        place.resources = place.home + "resources/";
        fs::path from(OSTROVEL_RESOURCES_DIR);
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            fs::path to = fs::path(place.resources) / fs::relative(entry.path(), from);
            if (entry.is_directory()) {
                fs::create_directories(to);
            } else {
                fs::create_symlink(entry.path(), to);
            }
        }
        std::string target = place.resources + file;
        std::string original = slurp(target);
        fs::remove(target);
        if (change) write(target, change(original));
        if (firstStart) fs::remove(place.data + "KelvarinDB.db");
        return nullptr;
    };
}

// An old player (content version 103038) whose upgrade is due.
Setup oldPlayer() {
    return [](Place& place) -> std::shared_ptr<void> {
        std::string path = place.data + "KelvarinDB.db";
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = 0; DROP TABLE LoginGift; DROP TABLE LoginGiftReward;");
        std::string settings = slurp(place.data + "settings.xml");
        size_t at = settings.find("key=\"game_versioncode\" type=\"int\" value=\"");
        if (at != std::string::npos) settings.replace(settings.find("value=\"", at) + 7, 6, "103038");
        write(place.data + "settings.xml", settings);
        return nullptr;
    };
}

} // namespace

TEST_F(BadInputTest, TheSavedGame) {
    const char* damaged[] = {"is damaged", "it was kept, unchanged, as",
                             "the game waits for the player to choose a fresh game or quit"};
    const Case cases[] = {
        {"not a database",
         replaceSavedGame([](const std::string&) { return std::string(20000, 'x'); }),
         1,
         {damaged[0], damaged[1], damaged[2], "file is not a database"}},
        {"truncated",
         replaceSavedGame([](const std::string& b) { return b.substr(0, b.size() / 2); }),
         1,
         {damaged[0], damaged[1], damaged[2]}},
        {"damaged pages", replaceSavedGame(withDamagedPages), 1, {damaged[0], damaged[1], damaged[2]}},
        {"a table missing", onSavedGame("DROP TABLE Hero;"), 1, {damaged[0], "it lacks the tables Hero"}},
        {"a column missing",
         onSavedGame("ALTER TABLE Prop DROP COLUMN currCount;"),
         1,
         {damaged[0], "it lacks the columns Prop.currCount"}},
        {"locked by another program",
         [](Place& place) -> std::shared_ptr<void> {
             return std::make_shared<LockHolder>(place.data + "KelvarinDB.db");
         },
         1,
         {"another program is using the saved game", "close that program"}},
        {"without permissions",
         withPermissions("KelvarinDB.db", fs::perms::none),
         1,
         {"cannot be read or written", "Permission denied", "check the file's permissions"}},
        {"read-only",
         withPermissions("KelvarinDB.db", fs::perms::owner_read),
         1,
         {"cannot be read or written", "Permission denied"}},
        {"a folder in its place", folderInstead("KelvarinDB.db"), 1, {"is not a file", "move it away"}},
        {"an upgrade on a full disk",
         oldPlayer(),
         0,
         {"could not be brought up to the new content", "nothing of it changed", "the next start tries again"},
         {},
         -4096},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(BadInputTest, AFirstStartWithABrokenShippedDatabaseOrAFullDisk) {
    auto firstStart = [](Place& place) -> std::shared_ptr<void> {
        fs::remove(place.data + "KelvarinDB.db");
        return nullptr;
    };
    const std::vector<std::string> shippedBroken = {"KelvarinDB2.db is missing or damaged", "reinstall the game"};
    const Case cases[] = {
        {"no shipped database", withResource("KelvarinDB2.db", nullptr, true), 1, shippedBroken},
        {"a shipped database that is none",
         withResource(
             "KelvarinDB2.db", [](const std::string&) { return std::string(4096, '#'); }, true),
         1, shippedBroken},
        {"a truncated shipped database",
         withResource(
             "KelvarinDB2.db", [](const std::string& b) { return b.substr(0, b.size() / 2); }, true),
         1, shippedBroken},
        {"a shipped database with damaged pages", withResource("KelvarinDB2.db", withDamagedPages, true), 1,
         shippedBroken},
        {"a full disk", firstStart, 1, {"cannot be written", "File too large", "free some disk space"}, {}, 64 * 1024},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(BadInputTest, TheSettingsTheDataDirectoryAndTheProgram) {
    const Case cases[] = {
        {"damaged settings",
         [](Place& place) -> std::shared_ptr<void> {
             write(place.data + "settings.xml", "<settings><entry key=\"isRated\" type=\"bool\" value=\"tr");
             return nullptr;
         },
         0,
         {"the settings file", "is damaged", "it was kept as", "start from their defaults"}},
        {"settings without permissions",
         withPermissions("settings.xml", fs::perms::none),
         0,
         {"the settings file", "cannot be read", "saves none of them"}},
        {"a folder in the settings' place", folderInstead("settings.xml"), 0, {"the settings file", "cannot be read"}},
        {"a second game on the data directory",
         [](Place& place) -> std::shared_ptr<void> {
             auto lock = std::make_shared<engine::DirectoryLock>();
             lock->acquire(place.data + "ostrovel.lock");
             return lock;
         },
         1,
         {"another Ostrovel is already running on the data directory"}},
        {"a data directory that cannot be written",
         [](Place& place) -> std::shared_ptr<void> {
             fs::remove(place.data + "ostrovel.lock");
             fs::permissions(place.data, fs::perms::owner_read | fs::perms::owner_exec);
             return nullptr;
         },
         1,
         {"--data-dir", "cannot open the lock file", "choose a directory you can write"}},
        {"a host without the game's methods",
         nullptr,
         0,
         {"the host lacks the methods", "lacks the game's native entry points", "the game skips them"},
         {"--host-classpath", std::string(OSTROVEL_BUILD_DIR) + "/java/ostrovel-lacking.jar"}},
        {"no display", nullptr, 0, {"no window: no display", "running headless"}, {}, 0, false},
    };
    for (const Case& c : cases) {
        // A machine with a graphics device may open a window on it without any display server.
        if (!c.headless && fs::exists("/dev/dri")) continue;
        check(c);
    }
}

TEST_F(BadInputTest, DamagedResources) {
    auto damage = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 3) + "\x01\x02garbage"; };
    const std::string advice = "some of the game's own files under";
    const Case cases[] = {
        {"a string table",
         withResource("configs/english.xml", damage),
         0,
         {"string table configs/english.xml is damaged", advice}},
        {"a font", withResource("fonts/English.ttf", damage), 0, {"fonts/English.ttf", advice}},
        {"a node tree", withResource("InitScene.csb", damage), 0, {"node tree: InitScene.csb", advice}},
        {"a sprite sheet", withResource("InitLayer/initlayer.plist", damage), 0, {"InitLayer/initlayer.plist", advice}},
        {"a sound",
         withResource("Sound/HallBg.mp3", [](const std::string&) { return std::string(3000, '#'); }),
         0,
         {"Sound/HallBg.mp3", advice}},
        {"a missing sound", withResource("Sound/GameWin.mp3", nullptr), 0, {"Sound/GameWin.mp3"}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(BadInputTest, AScriptAnswersTheDamagedSavedGameWithAFreshGame) {
    Place place = newPlace("script");
    std::string garbage(20000, 'x');
    write(place.data + "KelvarinDB.db", garbage);
    write(place.home + "yes.txt",
          "frames 10\n"
          "expect scene 1\n"
          "expect visible ButtonYes\n"
          "touch down 780 230\n"
          "touch up 780 230\n"
          "frames 150\n"
          "expect scene 2\n"
          "quit\n");
    GameResult result = run(withArgs({"--headless", "--data-dir", place.data, "--script", place.home + "yes.txt"}));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string kept;
    for (const auto& entry : fs::directory_iterator(place.data)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("KelvarinDB.db.damaged-", 0) == 0) kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty()) << "the damaged file sits beside the new one";
    EXPECT_TRUE(slurp(kept) == garbage) << "unchanged";
    SQLite::Database fresh(place.data + "KelvarinDB.db");
    EXPECT_EQ(fresh.execAndGet("SELECT currCoins FROM UserInfo;").getInt(),
              SQLite::Database(std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db")
                  .execAndGet("SELECT currCoins FROM UserInfo;")
                  .getInt())
        << "a fresh game";
    EXPECT_EQ(fresh.execAndGet("PRAGMA integrity_check;").getString(), "ok");
    EXPECT_EQ(PlayerFiles::leftovers(place.data), "");
}

TEST_F(BadInputTest, ASavedGameMovedAsideIsAskedAboutAgainUntilThePlayerChoosesAFreshGame) {
    Place place = newPlace("again");
    write(place.data + "KelvarinDB.db", std::string(20000, 'x'));
    GameProcess headless = withArgs({"--headless", "--frames", "30", "--data-dir", place.data});
    GameResult first = run(headless);
    EXPECT_EQ(first.exitCode, 1) << first.output;
    // No player was there to choose: the next start asks again instead of starting a fresh game unasked.
    GameResult second = run(headless);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("KelvarinDB.db.damaged-"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("the game waits for the player to choose"), std::string::npos) << second.output;
    EXPECT_FALSE(fs::exists(place.data + "KelvarinDB.db"));
}
