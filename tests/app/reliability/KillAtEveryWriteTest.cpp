// The real game killed (SIGKILL, as a crash or a power cut would stop it) at each write of its files in turn,
// during each flow that changes the player's progress: the first start, the upgrade of an old player, each
// purchase and claim, a won and a lost battle. The kill comes from strace's fault injection at the N-th call of
// one of the calls that change a file (pwrite64, fdatasync, fsync, unlink, rename, ftruncate). After the kill a
// start of the game must succeed, and then every stored value (every row of the database, every setting) must be
// as it was before the flow or as it is after it, never a mix.
//
// A flow's allowed states are those its reference runs (without a kill) end in: the prepared data directory, the
// state after the walk to the flow (a screen's visit counter may have gone up), the state after each change of
// the flow, each followed by a start as after a kill. The battles are played on maps of the test's own, against a
// side without soldiers (a win) or with no soldier of the player's (a loss), so that what they store is the same
// on every run.
//
// OSTROVEL_KILL_POINTS=all kills at every write of every flow (the test under the label "slow"); otherwise a sample
// of OSTROVEL_KILL_SAMPLE points per flow (default 4), chosen by OSTROVEL_KILL_SEED (default: the time, printed).
// OSTROVEL_KILL_FLOWS runs only the flows whose names hold its text.
#include "GameProcess.h"
#include "PlayerFiles.h"

#include "support/BattleTest.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace reliability;

namespace {

// The calls that change a file; each of their calls is a kill point.
const char* const kWriteCalls[] = {"pwrite64", "fdatasync", "fsync", "unlink", "rename", "ftruncate"};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string strace() {
    for (const char* path : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"})
        if (fs::exists(path)) return path;
    return "";
}

// Sets (or adds) a setting in a data directory's settings.xml.
void setSetting(const std::string& data, const std::string& key, const std::string& type, const std::string& value) {
    const std::string path = data + "settings.xml";
    std::string text = slurp(path);
    const std::string entry = "<entry key=\"" + key + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
    std::regex existing("<entry key=\"" + key + "\" type=\"[a-z]+\" value=\"[^\"]*\"/>");
    if (std::regex_search(text, existing)) {
        text = std::regex_replace(text, existing, entry);
    } else {
        text.replace(text.rfind("</settings>"), 0, "    " + entry + "\n");
    }
    std::ofstream(path, std::ios::binary) << text;
}

void runSql(const std::string& data, const std::string& sql) {
    SQLite::Database(data + "KelvarinDB.db", SQLite::OPEN_READWRITE).exec(sql);
}

// Everything the player keeps in a data directory, as text: the database's content, every setting (but the time
// of day of the last counted start, which says when, not what), and any file a write left behind.
std::string storedState(const std::string& data) {
    std::string out;
    out += fs::exists(data + "KelvarinDB.db") ? PlayerFiles::contentOf(data + "KelvarinDB.db") : "no database\n";
    static const std::regex entry("<entry key=\"([^\"]+)\" type=\"([a-z]+)\" value=\"([^\"]*)\"/>");
    const std::string settings = slurp(data + "settings.xml");
    std::set<std::string> entries;
    for (auto it = std::sregex_iterator(settings.begin(), settings.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string key = (*it)[1];
        if (key == "lastlogin_hour" || key == "lastlogin_minute" || key == "lastlogin_second") continue;
        entries.insert(key + "=" + std::string((*it)[2]) + ":" + std::string((*it)[3]));
    }
    for (const std::string& line : entries)
        out += "setting " + line + "\n";
    for (const auto& file : fs::directory_iterator(data)) {
        const std::string name = file.path().filename().string();
        // A journal that a kill left before it held anything to roll back is SQLite's to clear at the next write;
        // one that held something was rolled back as the database was read above.
        if (name == "KelvarinDB.db-journal") continue;
        if (name != "KelvarinDB.db" && name != "settings.xml" && name != "ostrovel.lock") out += "file " + name + "\n";
    }
    return out;
}

// The lines where two states differ, for a failure's message.
std::string difference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::set<std::string> inA, inB;
    for (std::string line; std::getline(left, line);)
        inA.insert(line);
    for (std::string line; std::getline(right, line);)
        inB.insert(line);
    std::string out;
    int shown = 0;
    for (const std::string& line : inA)
        if (!inB.count(line) && shown++ < 6) out += "  - " + line.substr(0, 160) + "\n";
    for (const std::string& line : inB)
        if (!inA.count(line) && shown++ < 12) out += "  + " + line.substr(0, 160) + "\n";
    return out;
}

struct Flow {
    std::string name;
    // Makes the flow's starting data directory from the test's player (an empty directory for a first start).
    std::function<void(const std::string& data)> prepare;
    // The scripts of the reference runs, in order: the walk to the flow, then each change of it; the last is the
    // whole flow, the one the kills cut short. Empty text: a plain start of the game.
    std::vector<std::string> stages;
    bool ownMaps = false; // on the test's resource root, with its battle maps
};

struct KillPoint {
    std::string call;
    int n;
};

class KillAtEveryWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strace = strace();
        ASSERT_FALSE(m_strace.empty()) << "strace is needed (scripts/setup installs it)";
        makePlayer();
        makeResources();
    }

    // A player as the game makes one on a first start and a walk to the home hub, past its guides, with every day
    // of the login gift claimed, hero 1 owned and the tutorials seen, on the day of the test.
    void makePlayer() {
        m_player = m_dirs.file("player/");
        fs::create_directories(m_player);
        std::ofstream(m_dirs.file("home.txt")) << "frames 240\nexpect scene 2\nquit\n";
        GameResult first = run(withArgs({"--headless", "--data-dir", m_player, "--script", m_dirs.file("home.txt")}));
        ASSERT_EQ(first.exitCode, 0) << first.output;
        runSql(m_player,
               "UPDATE LoginGift SET rewardFinish = 1; UPDATE Hero SET unlockStatus = 1 WHERE heroID = 1;"
               "UPDATE UserInfo SET heroID = 1, currCoins = 4321;");
        for (const char* flag :
             {"isFinishClickBattleGuide", "isFinishClickMapItemGuide", "isFinishGameGuide1", "isFinishGameGuide2",
              "isFinishGameGuide3", "isFinishGameGuide4", "isFinishHeroGuide", "isFinishSettleGuide"}) {
            setSetting(m_player, flag, "bool", "true");
        }
    }

    // The build's resources with maps of the test's own in place of maps 4 to 8: a line of the player's towers
    // (the first the main city) beside side 1's main city.
    void makeResources() {
        m_resources = m_dirs.file("resources/");
        const fs::path from(OSTROVEL_RESOURCES_DIR);
        fs::create_directories(m_resources + "GameLayer/tiledmaps");
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != "GameLayer")
                fs::create_symlink(entry.path(), fs::path(m_resources) / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(from / "GameLayer"))
            if (entry.path().filename() != "tiledmaps")
                fs::create_symlink(entry.path(), fs::path(m_resources) / "GameLayer" / entry.path().filename());
        const std::set<std::string> own = {"tiledmap_004.tmx", "tiledmap_005.tmx", "tiledmap_006.tmx",
                                           "tiledmap_008.tmx"};
        for (const auto& entry : fs::directory_iterator(from / "GameLayer/tiledmaps"))
            if (!own.count(entry.path().filename().string()))
                fs::create_symlink(entry.path(),
                                   fs::path(m_resources) / "GameLayer/tiledmaps" / entry.path().filename());
        auto write = [&](int map, int stars) {
            testing_support::FixtureMap line = testing_support::FixtureMap::line({0, 0, 1});
            line.towers[0].stars = stars - stars / 2;
            line.towers[1].stars = stars / 2;
            line.towers[2].stars = 0;
            char name[32];
            std::snprintf(name, sizeof name, "tiledmap_%03d.tmx", map);
            std::ofstream(m_resources + "GameLayer/tiledmaps/" + name) << line.text();
        };
        write(4, 2);
        write(5, 2);
        write(6, 2);
        write(8, 3);
    }

    // The state of a data directory after a start of the game, as every kill is followed by one.
    std::string stateAfterAStart(const std::string& data, bool ownMaps, std::string& problem) {
        GameProcess start = withArgs({"--headless", "--frames", "12", "--data-dir", data});
        if (ownMaps) start.args.insert(start.args.end(), {"--resources", m_resources});
        GameResult result = run(start);
        if (result.exitCode != 0) problem = "the start after it failed:\n" + result.output;
        if (result.output.find("ostrovel: error") != std::string::npos ||
            result.output.find("ostrovel: warning") != std::string::npos) {
            problem = "the start after it reported a problem:\n" + result.output;
        }
        return storedState(data);
    }

    GameProcess flowRun(const Flow& flow, const std::string& data, const std::string& script) {
        GameProcess process = withArgs({"--headless", "--data-dir", data});
        if (script.empty()) {
            process.args.insert(process.args.end(), {"--frames", "12"});
        } else {
            process.args.insert(process.args.end(), {"--script", script});
        }
        if (flow.ownMaps) process.args.insert(process.args.end(), {"--resources", m_resources});
        return process;
    }

    std::string scriptFile(const Flow& flow, size_t stage) {
        if (flow.stages[stage].empty()) return "";
        const std::string path = m_dirs.file("scripts/" + flow.name + "-" + std::to_string(stage) + ".txt");
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << flow.stages[stage];
        return path;
    }

    std::string freshCopy(const Flow& flow, const std::string& where) {
        fs::remove_all(where);
        fs::create_directories(where);
        flow.prepare(where);
        return where;
    }

    // The allowed states of a flow and its kill points (from a run of the whole flow under strace); answers what
    // went wrong, "" when nothing did.
    std::string reference(const Flow& flow, std::set<std::string>& allowed, std::vector<KillPoint>& points) {
        std::string problem;
        std::string start = freshCopy(flow, m_dirs.file("reference/" + flow.name + "/start/"));
        const std::string prepared = storedState(start);
        allowed.insert(stateAfterAStart(start, flow.ownMaps, problem));
        if (!problem.empty()) return problem;
        std::string last;
        for (size_t stage = 0; stage < flow.stages.size(); ++stage) {
            std::string data =
                freshCopy(flow, m_dirs.file("reference/" + flow.name + "/" + std::to_string(stage) + "/"));
            GameResult result = run(flowRun(flow, data, scriptFile(flow, stage)));
            if (result.exitCode != 0) return "stage " + std::to_string(stage) + " failed:\n" + result.output;
            last = stateAfterAStart(data, flow.ownMaps, problem);
            if (!problem.empty()) return "stage " + std::to_string(stage) + ": " + problem;
            allowed.insert(last);
        }
        // The whole flow did change something, or the test proves nothing (a start's flow is finished by the start
        // after a kill, so its states are one).
        if (last == prepared || (flow.stages.size() > 1 && allowed.size() < 2)) return "the flow changes nothing";

        std::string data = freshCopy(flow, m_dirs.file("reference/" + flow.name + "/counted/"));
        GameProcess counted = flowRun(flow, data, scriptFile(flow, flow.stages.size() - 1));
        const std::string log = m_dirs.file("reference/" + flow.name + "/calls.txt");
        std::string calls;
        for (const char* call : kWriteCalls)
            calls += (calls.empty() ? "" : ",") + std::string(call);
        counted.launcher = {m_strace, "-f", "-qq", "-o", log, "-e", "trace=" + calls};
        GameResult result = run(counted);
        if (result.exitCode != 0) return "the counted run failed:\n" + result.output;
        std::map<std::string, int> counts;
        std::istringstream lines(slurp(log));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string pid, call;
            words >> pid >> call;
            call = call.substr(0, call.find('('));
            ++counts[call];
        }
        for (const char* call : kWriteCalls)
            for (int n = 1; n <= counts[call]; ++n)
                points.push_back({call, n});
        if (points.empty()) return "the flow writes nothing";
        std::ostringstream told;
        told << flow.name << ": " << points.size() << " kill points (";
        for (const char* call : kWriteCalls)
            told << call << " " << counts[call] << (call == kWriteCalls[5] ? ")" : ", ");
        std::lock_guard<std::mutex> lock(m_reportMutex);
        m_report.push_back(told.str());
        return "";
    }

    std::string m_strace;
    std::string m_player;
    std::string m_resources;
    testing_support::TempDir m_dirs;
    std::mutex m_reportMutex;
    std::vector<std::string> m_report;
};

// The walk to a screen and the taps that buy or claim there, each stage one script.
std::vector<std::string> screenFlow(const std::string& enter, const std::string& action) {
    const std::string walk = "frames 240\nexpect scene 2\n" + enter + "frames 10\n";
    return {walk + "quit\n", walk + action + "frames 20\nquit\n"};
}

// A battle of the test's maps after its level banner (2.2 s); the game's own player plays it to a win.
std::string battleStart(int map, bool autoplay = true) {
    return "battle " + std::to_string(map) + "\nframes 150\n" + (autoplay ? "autoplay on\n" : "");
}

} // namespace

TEST_F(KillAtEveryWriteTest, EveryFlowIsStoredAllOrNothingWhereverTheGameIsKilled) {
    if (HasFatalFailure()) return;
    const std::string player = m_player;
    auto playerWith = [player](const std::string& sql, std::vector<std::vector<std::string>> settings = {}) {
        return [player, sql, settings](const std::string& data) {
            fs::copy(player, data, fs::copy_options::recursive);
            fs::remove(data + "ostrovel.lock");
            if (!sql.empty()) runSql(data, sql);
            for (const auto& s : settings)
                setSetting(data, s[0], s[1], s[2]);
        };
    };
    // Side 1 of the test's maps has no soldiers and never gets one; no computer hero.
    const std::string emptyEnemy =
        "UPDATE MapConfig SET soldierInitial = 0, soldierRecruitSpeed = 100000, heroID = 0 WHERE mapID IN (4, 5, 6, "
        "8);";
    const std::string today = [] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return std::to_string(local.tm_year + 1900) + "," + std::to_string(local.tm_mon + 1) + "," +
               std::to_string(local.tm_mday);
    }();
    const std::string year = today.substr(0, today.find(','));
    const std::string month = today.substr(today.find(',') + 1, today.rfind(',') - today.find(',') - 1);
    const std::string day = today.substr(today.rfind(',') + 1);

    std::vector<Flow> flows = {
        {"first start", [](const std::string&) {}, {""}},
        {"upgrade of an old player",
         [&](const std::string& data) {
             SQLite::Database db(data + "KelvarinDB.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             SQLite::Transaction transaction(db);
             for (const char* sql : {"/content/sql/00-schema.sql", "/content/sql/10-content.sql"})
                 db.exec(slurp(std::string(OSTROVEL_SOURCE_DIR) + sql));
             db.exec(slurp(std::string(OSTROVEL_FIXTURES_DIR) + "/db/old_player.sql"));
             transaction.commit();
             std::ofstream(data + "settings.xml")
                 << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
                    "    <entry key=\"isFirstLoginTime\" type=\"bool\" value=\"false\"/>\n"
                    "    <entry key=\"game_versioncode\" type=\"int\" value=\"103038\"/>\n"
                 << "    <entry key=\"lastlogin_year\" type=\"int\" value=\"" << year << "\"/>\n"
                 << "    <entry key=\"lastlogin_month\" type=\"int\" value=\"" << month << "\"/>\n"
                 << "    <entry key=\"lastlogin_day\" type=\"int\" value=\"" << day << "\"/>\n"
                 << "</settings>\n";
         },
         {""}},
        {"props screen purchase", playerWith("UPDATE UserInfo SET currCoins = 250;"),
         screenFlow("tap ButtonProp\n", "tap ButtonBuyItem\n")},
        {"hero purchase", playerWith("UPDATE UserInfo SET currCoins = 3500;"),
         screenFlow("tap ButtonHero\nframes 2\ntap ButtonHeroIcon 2\n", "tap ButtonBuyHero\n")},
        {"tower upgrade", playerWith("UPDATE UserInfo SET currCoins = 450;"),
         screenFlow("tap ButtonMain\n", "tap ButtonUpgrade\n")},
        {"talent",
         playerWith("UPDATE UserInfo SET currCoins = 700, achieveLevel = 3; UPDATE Talent SET unlockState = 1 "
                    "WHERE talentID = 3;"),
         screenFlow("tap ButtonTalent\nframes 2\ntap HeroTalentItemButton3\n", "tap ButtonLearnItem\n")},
        {"task claim",
         playerWith("UPDATE UserInfo SET currCoins = 1000, achieveLevel = 3, achievePoint = 130;"
                    "UPDATE TaskList1 SET currCount = 5, finishStatus = 1 WHERE taskID = 0;"),
         screenFlow("tap ButtonTask\n", "tap ButtonClaim\n")},
        {"daily gift",
         playerWith("UPDATE LoginGift SET rewardFinish = 0 WHERE giftID >= 3;", {{"currlogintime", "int", "3"}}),
         {"frames 240\nquit\n", "frames 240\ntap Button_Item 4\nframes 20\nquit\n"}},
        {"battle shop purchase",
         playerWith("UPDATE UserInfo SET currCoins = 900, currMapID = 10;"),
         {"battle 10\nframes 150\ntap BuyPropButton_0\nframes 40\nquit\n",
          "battle 10\nframes 150\ntap BuyPropButton_0\nframes 40\ntap ButtonBuyItem 4\nframes 20\nquit\n"}},
        // The battles start from their map chosen and entered before (the map-entry report of map 4 sent), so that
        // the walk to the battle's end writes nothing of its own.
        {"won battle",
         playerWith(emptyEnemy + "UPDATE UserInfo SET maxMapID = 5, currMapID = 5;"),
         {battleStart(5) + "frames 1\nquit\n", battleStart(5) + "frames 900\nquit\n"},
         true},
        {"won battle and its reward card",
         playerWith(emptyEnemy + "UPDATE UserInfo SET maxMapID = 8, currMapID = 8; UPDATE Map SET rewardID = '5', "
                                 "rewardCount = '40', "
                                 "rewardMinRate = '1', rewardMaxRate = '100' WHERE mapID = 8;"),
         {battleStart(8) + "frames 1\nquit\n", battleStart(8) + "frames 700\nquit\n",
          battleStart(8) + "frames 1500\nquit\n"},
         true},
        {"won battle and the rate reward",
         playerWith(emptyEnemy + "UPDATE UserInfo SET maxMapID = 4, currMapID = 4;",
                    {{"UploadEnterGameLayerMapID_004", "bool", "true"}}),
         {battleStart(4) + "frames 1\nquit\n", battleStart(4) + "frames 700\nquit\n",
          battleStart(4) + "frames 700\ntap ButtonComment\nframes 20\nquit\n"},
         true},
        {"lost battle",
         playerWith("UPDATE MapConfig SET soldierInitial = 40, soldierDispatchSpeed = 0.2, heroID = 0 WHERE mapID = 6;"
                    "UPDATE TowerLevel SET soldierInitial = 0, soldierRecruitSpeed = 100000; "
                    "UPDATE UserInfo SET heroID = 0, currMapID = 6;"),
         {battleStart(6, false) + "frames 1\nquit\n", battleStart(6, false) + "frames 2400\nquit\n"},
         true},
    };

    // OSTROVEL_KILL_FLOWS: only the flows whose names hold this text (to look into one).
    if (const char* only = std::getenv("OSTROVEL_KILL_FLOWS")) {
        flows.erase(std::remove_if(flows.begin(), flows.end(),
                                   [only](const Flow& flow) { return flow.name.find(only) == std::string::npos; }),
                    flows.end());
    }
    const bool all =
        std::string(std::getenv("OSTROVEL_KILL_POINTS") ? std::getenv("OSTROVEL_KILL_POINTS") : "") == "all";
    long sample = environmentNumber("OSTROVEL_KILL_SAMPLE", 4);
    // Repeated in one process (scripts/test-in-process), a round does three flows at two points: what a round could
    // leave for the next lives in other processes' files, which each round makes anew.
    if (GTEST_FLAG_GET(repeat) > 1 && !all) {
        flows.erase(std::remove_if(flows.begin(), flows.end(),
                                   [](const Flow& flow) {
                                       return flow.name != "upgrade of an old player" &&
                                              flow.name != "props screen purchase" && flow.name != "won battle";
                                   }),
                    flows.end());
        sample = 2;
    }
    const unsigned seed = static_cast<unsigned>(
        environmentNumber("OSTROVEL_KILL_SEED", std::chrono::system_clock::now().time_since_epoch().count()));

    struct Job {
        const Flow* flow;
        const std::set<std::string>* allowed;
        KillPoint point;
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    // The reference runs of the flows, side by side.
    std::vector<std::set<std::string>> allowedStates(flows.size());
    std::vector<std::vector<KillPoint>> flowPoints(flows.size());
    std::vector<std::string> problems(flows.size());
    {
        std::atomic<size_t> nextFlow{0};
        onThreads(workers, [&] {
            for (size_t f; (f = nextFlow.fetch_add(1)) < flows.size();)
                problems[f] = reference(flows[f], allowedStates[f], flowPoints[f]);
        });
    }
    std::vector<Job> jobs;
    for (size_t f = 0; f < flows.size(); ++f) {
        ASSERT_EQ(problems[f], "") << flows[f].name;
        std::vector<KillPoint>& points = flowPoints[f];
        if (!all) {
            std::mt19937 random(seed + static_cast<unsigned>(f));
            std::shuffle(points.begin(), points.end(), random);
            points.resize(std::min<size_t>(points.size(), static_cast<size_t>(sample)));
        }
        for (const KillPoint& point : points)
            jobs.push_back({&flows[f], &allowedStates[f], point});
    }

    std::atomic<size_t> next{0};
    std::atomic<long> killed{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            const Job& job = jobs[i];
            const std::string data = m_dirs.file("kills/" + std::to_string(i) + "/");
            freshCopy(*job.flow, data);
            GameProcess process = flowRun(
                *job.flow, data,
                m_dirs.file("scripts/" + job.flow->name + "-" + std::to_string(job.flow->stages.size() - 1) + ".txt"));
            if (job.flow->stages.back().empty()) process = flowRun(*job.flow, data, "");
            const std::string call = job.point.call;
            process.launcher = {m_strace,
                                "-f",
                                "-qq",
                                "-o",
                                "/dev/null",
                                "-e",
                                "trace=" + call,
                                "-e",
                                "inject=" + call + ":signal=KILL:when=" + std::to_string(job.point.n)};
            GameResult result = run(process);
            if (result.exitCode != 0) ++killed;
            std::string problem;
            const std::string state = stateAfterAStart(data, job.flow->ownMaps, problem);
            if (problem.empty() && !job.allowed->count(state)) {
                problem =
                    "a state that is neither before nor after the flow:\n" + difference(*job.allowed->rbegin(), state);
            }
            if (!problem.empty()) {
                std::lock_guard<std::mutex> lock(failuresMutex);
                failures.push_back(job.flow->name + ", killed at " + call + " #" + std::to_string(job.point.n) + ": " +
                                   problem);
            } else {
                fs::remove_all(data);
            }
        }
    };
    onThreads(workers, work);

    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << jobs.size()
                                  << " kills left a mixed or broken state (OSTROVEL_KILL_SEED=" << seed << "):\n"
                                  << firstOf(failures);
    // Most kills must really have stopped the game, or the test proves little.
    EXPECT_GE(killed.load(), static_cast<long>(jobs.size() * 3 / 4)) << "of " << jobs.size();
    for (const std::string& line : m_report)
        std::printf("%s\n", line.c_str());
    std::printf("%zu kills (%ld of them stopped the game), %s, seed %u\n", jobs.size(), killed.load(),
                all ? "every point" : "a sample of each flow", seed);
}
