// The game killed (SIGKILL, as a crash or a power cut would stop it) at random moments of its start-up, which
// is where it copies and upgrades the database and writes the settings. After a few kills in a row, a whole start
// must find no damaged file, no lost progress, no upgrade of a new database, and leave
// no temporary file behind.
//
// OSTROVEL_CRASH_RUNS sets the number of kills (default 500; the sanitizer presets run fewer, the programs being
// slower there), OSTROVEL_CRASH_SEED the random seed (default: the time; a failure prints the seed to run it again).
#include "GameProcess.h"
#include "PlayerFiles.h"

#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace reliability;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// A settings file of a player who last played on another day: the daily bookkeeping writes it at the next start,
// and an obsolete key is deleted (another write). Two values stand for the player's progress kept there.
std::string settingsOfAnEarlierDay(int version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
           "    <entry key=\"isFirstLoginTime\" type=\"bool\" value=\"false\"/>\n"
           "    <entry key=\"logintime\" type=\"int\" value=\"9\"/>\n"
           "    <entry key=\"lastlogin_year\" type=\"int\" value=\"2001\"/>\n"
           "    <entry key=\"lastlogin_month\" type=\"int\" value=\"2\"/>\n"
           "    <entry key=\"lastlogin_day\" type=\"int\" value=\"3\"/>\n"
           "    <entry key=\"game_versioncode\" type=\"int\" value=\"" +
           std::to_string(version) +
           "\"/>\n"
           "    <entry key=\"EnterHeroLayerCount\" type=\"int\" value=\"17\"/>\n"
           "    <entry key=\"isRated\" type=\"bool\" value=\"true\"/>\n"
           "    <entry key=\"login_first\" type=\"bool\" value=\"true\"/>\n"
           "</settings>\n";
}

// Where a chain of kills starts, and what must hold once a whole start has followed it.
struct Scenario {
    const char* name;
    std::string files;  // a template data directory; empty directory for a first start
    int coins;          // the player's coins afterwards
    bool keepsSettings; // the two progress values of the settings must still be there
    bool isNew;         // a new database: no upgrade may have run on it
    // Seconds after the launch: a run that stops just before the loading step, and one that stops just after it.
    double beforeLoading = 0;
    double afterLoading = 0;
};

// When to kill: half of the kills anywhere in the start, half around its loading step, where the database is
// copied, upgraded and stamped (the settings are written at its first frame and at the end).
double killMoment(const Scenario& scenario, std::mt19937& random) {
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
        return std::uniform_real_distribution<double>(0, scenario.afterLoading * 1.1)(random);
    double from = scenario.beforeLoading * 0.8;
    double to = scenario.beforeLoading + (scenario.afterLoading - scenario.beforeLoading) * 0.4;
    return std::uniform_real_distribution<double>(from, std::max(to, from + 0.01))(random);
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string shipped = std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db";
        int shippedCoins = SQLite::Database(shipped).execAndGet("SELECT currCoins FROM UserInfo;").getInt();

        // A first start on an empty data directory: the database is copied, stamped and the settings written.
        scenarios.push_back({"first start", m_templates.file("first/"), shippedCoins, false, true});
        fs::create_directories(scenarios.back().files);

        // An old player: the upgrade runs in one transaction (and its copy of the shipped database comes and
        // goes), the settings are written before and after it.
        std::string old = m_templates.file("old/");
        fs::create_directories(old);
        {
            SQLite::Database db(old + "KelvarinDB.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            SQLite::Transaction transaction(db);
            for (const char* sql : {"/content/sql/00-schema.sql", "/content/sql/10-content.sql"})
                db.exec(slurp(std::string(OSTROVEL_SOURCE_DIR) + sql));
            db.exec(slurp(std::string(OSTROVEL_FIXTURES_DIR) + "/db/old_player.sql"));
            transaction.commit();
        }
        write(old + "settings.xml", settingsOfAnEarlierDay(103038));
        scenarios.push_back({"upgrade of an old player", old, 4321, true, false});

        // A player of the current version on a new day: the settings are written, the database only read.
        std::string daily = m_templates.file("daily/");
        fs::create_directories(daily);
        fs::copy_file(shipped, daily + "KelvarinDB.db");
        SQLite::Database(daily + "KelvarinDB.db", SQLite::OPEN_READWRITE)
            .exec("UPDATE UserInfo SET currCoins = 4242; PRAGMA user_version = 153051;");
        write(daily + "settings.xml", settingsOfAnEarlierDay(153051));
        scenarios.push_back({"a new day", daily, 4242, true, false});

        // A current database from before it carried its own version: the start writes the version into it.
        std::string unstamped = m_templates.file("unstamped/");
        fs::create_directories(unstamped);
        fs::copy_file(shipped, unstamped + "KelvarinDB.db");
        SQLite::Database(unstamped + "KelvarinDB.db", SQLite::OPEN_READWRITE)
            .exec("UPDATE UserInfo SET currCoins = 4242;");
        write(unstamped + "settings.xml", settingsOfAnEarlierDay(153051));
        scenarios.push_back({"a database without its version", unstamped, 4242, true, false});

        // How long a start takes to just before and to just after its loading step (at frame 7), for where the
        // kills fall; the shortest of three runs each.
        for (Scenario& scenario : scenarios) {
            for (auto [frames, seconds] : {std::pair{"6", &scenario.beforeLoading}, {"8", &scenario.afterLoading}}) {
                for (int i = 0; i < 3; ++i) {
                    std::string data = m_templates.file("measure/");
                    fs::remove_all(data);
                    fs::create_directories(data);
                    fs::copy(scenario.files, data, fs::copy_options::recursive);
                    GameResult timed = run(withArgs({"--headless", "--frames", frames, "--data-dir", data}));
                    ASSERT_EQ(timed.exitCode, 0) << scenario.name << "\n" << timed.output;
                    *seconds = i == 0 ? timed.seconds : std::min(*seconds, timed.seconds);
                }
            }
        }
    }

    // What a whole start after the kills must find and leave; empty when all is well.
    std::string verify(const Scenario& scenario, const std::string& data) {
        // Past the loading step; a start that fails or asks about a damaged file exits with 1.
        GameResult start = run(withArgs({"--headless", "--frames", "12", "--data-dir", data}));
        if (start.exitCode != 0) return "the start after the kills failed:\n" + start.output;
        if (start.output.find("ostrovel: error") != std::string::npos ||
            start.output.find("ostrovel: warning") != std::string::npos) {
            return "the start after the kills reported a problem:\n" + start.output;
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"KelvarinDB.db", "ostrovel.lock", "settings.xml"};
        if (names != expected) {
            std::string listed;
            for (const std::string& name : names)
                listed += " " + name;
            return "the data directory holds" + listed;
        }
        try {
            SQLite::Database db(data + "KelvarinDB.db");
            std::string integrity = db.execAndGet("PRAGMA integrity_check;").getString();
            if (integrity != "ok") return "the database is damaged: " + integrity;
            if (db.execAndGet("PRAGMA user_version;").getInt() != 153051) return "the database has another version";
            int coins = db.execAndGet("SELECT currCoins FROM UserInfo;").getInt();
            if (coins != scenario.coins) return "the coins are " + std::to_string(coins);
            if (db.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'LoginGift';").getInt() != 1)
                return "the database was not brought up to the current content";
        } catch (const std::exception& e) {
            return std::string("the database cannot be read: ") + e.what();
        }
        std::string settings = slurp(data + "settings.xml");
        auto has = [&](const std::string& entry) { return settings.find(entry) != std::string::npos; };
        if (!has("key=\"game_versioncode\" type=\"int\" value=\"153051\"")) return "settings:\n" + settings;
        if (scenario.keepsSettings && !(has("key=\"EnterHeroLayerCount\" type=\"int\" value=\"17\"") &&
                                        has("key=\"isRated\" type=\"bool\" value=\"true\""))) {
            return "the settings lost the player's values:\n" + settings;
        }
        if (scenario.isNew && has("key=\"isFinishGameGuide1\" type=\"bool\" value=\"true\"")) {
            return "a new database was upgraded (the tutorial is marked as done)";
        }
        return PlayerFiles::leftovers(data).empty() ? "" : "left over: " + PlayerFiles::leftovers(data);
    }

    std::vector<Scenario> scenarios;
    testing_support::TempDir m_templates;
};

} // namespace

TEST_F(CrashTest, KillsAtRandomMomentsOfTheStartLoseAndDamageNothing) {
    if (HasFatalFailure()) return;
    long kills = environmentNumber("OSTROVEL_CRASH_RUNS", 500);
    // Repeated in one process (scripts/test-in-process), each round does a fifth: whatever a round could leave for
    // the next lives in other processes' files, which every chain makes anew.
    if (GTEST_FLAG_GET(repeat) > 1) kills = std::max(100L, kills / 5);
    const unsigned seed = static_cast<unsigned>(
        environmentNumber("OSTROVEL_CRASH_SEED", std::chrono::system_clock::now().time_since_epoch().count()));
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    testing_support::TempDir chains;

    std::atomic<long> killsLeft{kills};
    std::atomic<long> chainCount{0};
    std::atomic<long> killed{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    auto work = [&] {
        while (killsLeft.load() > 0) {
            long chain = chainCount.fetch_add(1);
            std::mt19937 random(seed + static_cast<unsigned>(chain));
            const Scenario& scenario = scenarios[static_cast<size_t>(chain) % scenarios.size()];
            std::string data = chains.file(std::to_string(chain) + "/");
            fs::create_directories(data);
            fs::copy(scenario.files, data, fs::copy_options::recursive);
            // A few kills in a row, each start finding what the one before left.
            int length = std::uniform_int_distribution<int>(1, 4)(random);
            std::string moments;
            for (int i = 0; i < length && killsLeft.fetch_sub(1) > 0; ++i) {
                GameProcess process = withArgs({"--headless", "--frames", "200", "--data-dir", data});
                process.killAfterSeconds = killMoment(scenario, random);
                moments += " " + std::to_string(process.killAfterSeconds);
                GameResult result = run(process);
                if (result.killed) ++killed;
                if (result.hung) {
                    std::lock_guard<std::mutex> lock(failuresMutex);
                    failures.push_back(std::string(scenario.name) + ": a start hung\n" + result.output);
                }
            }
            std::string problem = verify(scenario, data);
            if (!problem.empty()) {
                std::lock_guard<std::mutex> lock(failuresMutex);
                failures.push_back(std::string(scenario.name) + ", chain " + std::to_string(chain) + ", kills at" +
                                   moments + " s: " + problem);
            } else {
                fs::remove_all(data);
            }
        }
    };
    onThreads(workers, work);

    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << chainCount.load()
                                  << " chains went wrong (OSTROVEL_CRASH_SEED=" << seed << "):\n"
                                  << firstOf(failures);
    // Most runs must really have been cut short, or the test proves little. Past its loading step a headless start
    // ends within milliseconds, so a kill aimed just after the step can come after the end: under a loaded machine
    // up to a third did (the start's times measured in the set-up are only a guide), hence half as the bar.
    EXPECT_GE(killed.load(), kills / 2) << "of " << kills;
    std::printf("%ld kills (%ld of them cut a start short) in %ld chains, seed %u\n", kills, killed.load(),
                chainCount.load(), seed);
}
