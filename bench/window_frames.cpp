// Frames a player feels, in the game's window (the window backend on SDL_VIDEODRIVER, dummy unless the caller
// chose one), each frame as the window loop does it: the window's input, the game's step, the drawing and the
// present, 60 frames a second. The game runs as a returning player's (the home guide and the daily gift done), with its
// own scenes, driven by the headless script commands.
//
// BM_StartUp: from the application's launch to the first frame of the home hub. "longest_frame_ms" is the longest
// of those frames (the goal: 33 ms at most), "launch_ms" the launch before the first frame, "frames" their count.
// BM_HubHeroesHub: after a first visit (its longest change frame is "first_visit_ms"), ten round trips from the home
// hub to the heroes screen and back; a change is timed by the longer of the frame that changes the screen and the one
// after it (the goal: 33 ms at most); the time is the median of the twenty changes, "longest_change_frame_ms" the
// longest, "hub_png_reads" how often the hub's picture sheet was read from disk in the ten (the goal: none).
// BM_BattleEntry/44: from the home hub through the pre-battle loading scene into map 44's battle, as the map
// selection goes; the longest frame of those changes (the goal: 67 ms at most).
// BM_IdleHub: the home hub left alone after its start-up, 600 frames at 60 a second; the time is the main thread's
// processor time per frame ("core_share": that times 60, the share of a core the frames take; the goal for the whole
// process, measured from outside by bench/window/measure_window.py, is a tenth of a core).
// Beside each, "plain_decode_ms": one decode of the hub's picture sheet with the SDL layer, the yardstick of what
// one screen's pictures cost when they are decoded again.

#include "Data/GameDataBaseManager.h"
#include "GameApplication.h"
#include "GameServices.h"
#include "Main/GameLayer/GameLayerProbe.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"

#include "app/Script.h"
#include "engine/app/Backend.h"
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlPlatform.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kHubSheet = "HomeLayer/homelayer.png";
constexpr std::chrono::nanoseconds kFrame(16666667);
// The script that runs a start until the home hub stands.
constexpr const char* kToHub = "frames 240\nexpect scene 2\n";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame as it was shown: its time and the scene running after it.
struct FrameRecord {
    double ms;
    int scene;
};

// The game in a window, from a data directory past the first visit's guide and the daily gift.
class WindowedGame {
public:
    WindowedGame() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::installSdlPlatform();
        m_dir = fs::temp_directory_path() / ("ostrovel-window-frames-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~WindowedGame() {
        stop();
        fs::remove_all(m_dir);
    }

    // Starts the game; false (with the reason) when it cannot.
    bool start(std::string& error) {
        if (!GameServices::start({OSTROVEL_RESOURCES_DIR, (m_dir / "data").string(), {}}, &error)) return false;
        m_backend = engine::createBackend("window", error);
        if (!m_backend) return false;
        engine::Director::getInstance().setBackend(m_backend.get());
        m_application = std::make_unique<GameApplication>();
        m_application->initSurfaceAttributes();
        Clock::time_point launch = Clock::now();
        if (!m_application->onLaunched()) {
            error = "the game did not start";
            return false;
        }
        m_launchMs = millisecondsSince(launch);
        return true;
    }
    void stop() {
        m_application.reset(); // stops the services
        engine::Director::getInstance().setBackend(nullptr);
        m_backend.reset();
    }

    // Runs the script's lines; false with the failing line's message.
    bool run(const std::string& text, std::string& error) {
        app::Script script;
        if (!app::Script::parse(text, "window_frames", script, error)) return false;
        engine::Director& director = engine::Director::getInstance();
        app::ScriptRunner::Options options;
        options.startBattle = GameLayerProbe::startBattle;
        app::ScriptRunner runner(director, options, [&] {
            Clock::time_point start = Clock::now();
            if (!m_backend->pollEvents(director)) return false;
            director.step(engine::Director::FIXED_DT);
            engine::Scene* running = director.getRunningScene();
            m_frames.push_back({millisecondsSince(start), running ? running->getTag() : -1});
            // Frames come 60 times a second, as in the window loop (a longer one is followed at once).
            m_nextFrame = std::max(m_nextFrame + kFrame, Clock::now());
            if (m_paced) std::this_thread::sleep_until(m_nextFrame);
            return !director.isEndRequested();
        });
        return runner.run(script, error);
    }

    // A returning player's data directory: one start made it; the guide and the gift are then marked done.
    bool prepare(std::string& error) {
        if (!start(error) || !run(kToHub, error)) return false;
        stop();
        SQLite::Database db((m_dir / "data" / "KelvarinDB.db").string(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE LoginGift SET rewardFinish = 1;");
        m_frames.clear();
        return true;
    }
    // A returning player's start, run until the home hub stands.
    bool startAtHub(std::string& error) { return prepare(error) && start(error) && run(kToHub, error); }

    std::vector<FrameRecord>& frames() { return m_frames; }
    // Whether the frames sleep to keep 60 a second (off: one after the other).
    void setPaced(bool paced) { m_paced = paced; }
    double launchMs() const { return m_launchMs; }

private:
    fs::path m_dir;
    std::unique_ptr<engine::Backend> m_backend;
    std::unique_ptr<GameApplication> m_application;
    std::vector<FrameRecord> m_frames;
    double m_launchMs = 0;
    bool m_paced = true;
    Clock::time_point m_nextFrame = Clock::now();
};

// For each change of scene from `from` on, the longer of the frame that made it and the frame after it.
std::vector<double> changeFrames(const std::vector<FrameRecord>& frames, size_t from) {
    std::vector<double> changes;
    for (size_t i = std::max<size_t>(from, 1); i < frames.size(); ++i) {
        if (frames[i].scene == frames[i - 1].scene) continue;
        changes.push_back(std::max(frames[i].ms, i + 1 < frames.size() ? frames[i + 1].ms : 0.0));
    }
    return changes;
}

double longestChangeFrame(const std::vector<FrameRecord>& frames, size_t from) {
    std::vector<double> changes = changeFrames(frames, from);
    return changes.empty() ? 0.0 : *std::max_element(changes.begin(), changes.end());
}

// The median change: on a machine that other work shares, the longest measures the neighbours too.
double medianChangeFrame(const std::vector<FrameRecord>& frames, size_t from) {
    std::vector<double> changes = changeFrames(frames, from);
    if (changes.empty()) return 0.0;
    std::nth_element(changes.begin(), changes.begin() + long(changes.size() / 2), changes.end());
    return changes[changes.size() / 2];
}

double plainDecodeMs() {
    std::vector<uint8_t> bytes;
    engine::FileSystem::getInstance().getDataFromFile(kHubSheet, bytes, nullptr);
    Clock::time_point start = Clock::now();
    engine::Image image;
    engine::decodeImage(bytes, kHubSheet, image, nullptr);
    return millisecondsSince(start);
}

void BM_StartUp(benchmark::State& state) {
    double longest = 0, launch = 0, count = 0, decode = 0;
    for (auto _ : state) {
        WindowedGame game;
        std::string error;
        if (!game.prepare(error) || !game.start(error) || !game.run("frames 1\n", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Frames until the first one of the home hub.
        while (game.frames().back().scene != 2 && game.frames().size() < 600)
            if (!game.run("frames 1\n", error)) break;
        longest = 0;
        for (const FrameRecord& frame : game.frames())
            longest = std::max(longest, frame.ms);
        launch = game.launchMs();
        count = double(game.frames().size());
        decode = plainDecodeMs();
        state.SetIterationTime(longest / 1000.0);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["launch_ms"] = launch;
    state.counters["frames"] = count;
    state.counters["plain_decode_ms"] = decode;
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HubHeroesHub(benchmark::State& state) {
    WindowedGame game;
    std::string error;
    if (!game.startAtHub(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string trip = "tap ButtonHero\nframes 20\nexpect scene 6\nback\nframes 20\nexpect scene 2\n";
    // The first visit decodes the heroes screen's pictures; it is timed apart.
    size_t from = game.frames().size();
    if (!game.run(trip, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double firstVisit = longestChangeFrame(game.frames(), from);
    const unsigned long hubReads = engine::PictureCache::getInstance().getDecodeCount(kHubSheet);
    double longest = 0, median = 0;
    for (auto _ : state) {
        from = game.frames().size();
        for (int round = 0; round < 10; ++round) {
            if (!game.run(trip, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        longest = longestChangeFrame(game.frames(), from);
        median = medianChangeFrame(game.frames(), from);
        state.SetIterationTime(median / 1000.0);
    }
    state.counters["first_visit_ms"] = firstVisit;
    state.counters["longest_change_frame_ms"] = longest;
    state.counters["median_change_frame_ms"] = median;
    state.counters["hub_png_reads"] = double(engine::PictureCache::getInstance().getDecodeCount(kHubSheet) - hubReads);
    state.counters["plain_decode_ms"] = plainDecodeMs();
}
BENCHMARK(BM_HubHeroesHub)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void BM_IdleHub(benchmark::State& state) {
    WindowedGame game;
    std::string error;
    if (!game.startAtHub(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double perFrame = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        if (!game.run("frames 600\n", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        perFrame = (threadCpuMs() - before) / 600.0;
        state.SetIterationTime(perFrame / 1000.0);
    }
    state.counters["core_share"] = perFrame * 60.0 / 1000.0;
}
BENCHMARK(BM_IdleHub)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BattleEntry(benchmark::State& state) {
    WindowedGame game;
    std::string error;
    if (!game.startAtHub(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        // As the map selection does: the map is stored and the pre-battle loading scene makes the battle.
        GameDataBaseManager::getInstance()->setUserInfo(0, "currMapID", int(state.range(0)));
        engine::Director::getInstance().replaceScene(LoadingLayer::createScene());
        size_t from = game.frames().size();
        if (!game.run("frames 240\n", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        longest = longestChangeFrame(game.frames(), from);
        state.SetIterationTime(longest / 1000.0);
        engine::Director::getInstance().replaceScene(HomeLayer::createScene());
        game.run("frames 30\n", error);
    }
    state.counters["plain_decode_ms"] = plainDecodeMs();
}
BENCHMARK(BM_BattleEntry)->Arg(44)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
