// The ostrovel executable: reads the command line, sets up files, backend and application, then runs the frame
// loop (a window, fed fixed 1/60 s steps as the real clock runs, or headless with one fixed step per frame,
// optionally driven by a script).
//
// Exit codes: 0 done, 1 the run failed (a script expectation, a screenshot; the game data could not be loaded; a
// damaged saved game waits for an answer and no player is there to give it; another game holds the data
// directory), 2 bad command line or malformed script (nothing was written).

#include "Data/GameDataBaseManager.h"
#include "GameApplication.h"
#include "GameServices.h"
#include "Main/GameLayer/GameLayerProbe.h"
#include "Main/GuideLayer/GuideLayerProbe.h"
#include "Main/InitLayer/StartupReport.h"
#include "SDK/Bridge/DesktopHost.h"

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/app/Backend.h"
#include "engine/app/Director.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Language.h"
#include "engine/base/Log.h"
#include "engine/files/DirectoryLock.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/sdl/SdlPlatform.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A headless run without a script or --frames: ten seconds of game time.
constexpr unsigned long kDefaultHeadlessFrames = 600;
// The data directory's lock file, held while the game runs.
constexpr const char* kLockFile = "ostrovel.lock";

int usageError(const std::string& message) {
    std::fprintf(stderr, "ostrovel: %s\nTry 'ostrovel --help'.\n", message.c_str());
    return kExitUsage;
}

// Whether a warning names one of the game's own files: a path under the resource root, or a resource's name
// (relative to it) of the kinds the game reads.
bool namesAResource(const std::string& line, const std::string& resourceRoot) {
    static const char* const kKinds[] = {".csb", ".plist", ".png", ".ttf", ".ttc", ".xml", ".mp3",
                                         ".db",  ".tmx",   ".tsx", ".vsh", ".fsh", ".json"};
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        while (!word.empty() && std::strchr(":,;)\"'", word.back()))
            word.pop_back();
        while (!word.empty() && std::strchr("(\"'", word.front()))
            word.erase(0, 1);
        if (word.empty()) continue;
        if (!resourceRoot.empty() && word.rfind(resourceRoot, 0) == 0) return true;
        if (word.front() == '/') continue;
        for (const char* kind : kKinds) {
            size_t length = std::strlen(kind);
            if (word.size() > length && word.compare(word.size() - length, length, kind) == 0 &&
                engine::FileSystem::getInstance().isFileExist(word)) {
                return true;
            }
        }
    }
    return false;
}

// The files the game writes into the data directory (the shipped database's name: earlier versions copied it there
// for an upgrade).
std::vector<std::string> ownFiles() {
    return {GameDataBaseManager::kGameDataBaseFile, engine::SettingsStore::kFileName,
            GameDataBaseManager::kShippedDataBaseFile};
}

// The start-up failed, or asks a question: a run without a player cannot go on.
bool needsAPlayer() {
    StartupReport::State state = StartupReport::state();
    return state == StartupReport::State::FAILED || state == StartupReport::State::ASKING;
}

bool takesScreenshots(const app::Script& script) {
    for (const app::ScriptCommand& command : script.commands) {
        if (command.kind == app::ScriptCommand::Kind::SCREENSHOT) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    engine::setLogProgramName("ostrovel");
    // A file-size limit (ulimit -f) makes a write fail, and be reported, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    app::LaunchOptions options;
    std::string error;
    if (!app::parseCommandLine(argc, argv, options, error)) return usageError(error);
    if (options.verbose) engine::setShownLogLevel(engine::LogLevel::DEBUG);
    if (options.help) {
        std::fputs(app::commandLineUsage("ostrovel").c_str(), stdout);
        return kExitOk;
    }
    // An installed game reads the resources installed beside it; a program in its build tree, the build's.
    std::error_code noProgramFile;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", noProgramFile).string();
    app::resolveDefaults(
        options, app::defaultResourceRoot(executable, OSTROVEL_INSTALLED_RESOURCES, OSTROVEL_DEFAULT_RESOURCES));
    if (!app::validateLaunchOptions(options, error)) return usageError(error);

    app::Script script;
    bool scripted = !options.scriptPath.empty();
    if (scripted) {
        std::string text;
        if (!app::Script::read(options.scriptPath, text, error) ||
            !app::Script::parse(text, options.scriptPath, script, error)) {
            engine::logError("%s", error.c_str());
            return kExitUsage;
        }
    }

    // The SDL layer supplies pictures, text and sound, whichever backend draws.
    engine::installSdlPlatform();

    // From here on the run may write (the data directory, settings, screenshots). The services begin here and
    // end when the application goes.
    if (!GameServices::start({options.resourcesDir, options.dataDir, {}}, &error)) {
        engine::logError("--data-dir: %s; choose a directory you can write", error.c_str());
        return kExitFailed;
    }
    // One game at a time on a data directory: a second one would write the same files as the first.
    engine::DirectoryLock dataLock;
    const std::string dataDir = engine::FileSystem::getInstance().getWritablePath();
    if (!dataLock.acquire(dataDir + kLockFile, &error)) {
        if (dataLock.isHeldElsewhere()) {
            engine::logError(
                "another Ostrovel is already running on the data directory %s (%s); close it first, "
                "or give this one another --data-dir",
                dataDir.c_str(), error.c_str());
        } else {
            engine::logError("--data-dir %s: %s; choose a directory you can write", dataDir.c_str(), error.c_str());
        }
        GameServices::stop();
        return kExitFailed;
    }
    // Warnings about the game's own files end the run with one piece of advice (they name the files).
    bool damagedResources = false;
    const std::string resourceRoot = engine::FileSystem::getInstance().getResourceRoot();
    engine::setLogObserver([&damagedResources, resourceRoot](engine::LogLevel level, const std::string& line) {
        if (level <= engine::LogLevel::WARNING && !damagedResources)
            damagedResources = namesAResource(line, resourceRoot);
    });
    // What writes of the game's own files cut short by a crash or a power cut left behind (and nothing else: the
    // directory may be the player's own); only this process uses the directory now.
    for (const std::string& name : engine::FileSystem::getInstance().removeInterruptedWrites(dataDir, ownFiles()))
        engine::logInfo("removed %s%s, left by an interrupted write", dataDir.c_str(), name.c_str());
    // Only with --host-classpath is there a Java VM (and libjvm loaded) at all.
    if (!options.hostClassPath.empty() && !DesktopHost::start(options.hostClassPath, error)) {
        engine::logError("%s", error.c_str());
        return kExitFailed;
    }

    std::unique_ptr<engine::Backend> backend;
    if (!options.headless) {
        backend = engine::createBackend("window", error);
        if (!backend) engine::logWarning("no window: %s; running headless", error.c_str());
    }
    bool headless = !backend;
    // A headless run is silent: SDL's dummy audio driver, unless the caller chose a driver.
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (headless && takesScreenshots(script)) {
        // Headless, but the script wants pictures: draw into memory.
        backend = engine::createBackend("offscreen", error);
        if (!backend) engine::logWarning("no offscreen drawing (%s); nothing is drawn", error.c_str());
    }
    if (!backend) backend = engine::createBackend("null", error);

    engine::Director& director = engine::Director::getInstance();
    director.setBackend(backend.get());
    int result = kExitOk;
    {
        GameApplication application;
        // --lang wins; without it the desktop session's locale decides.
        application.setCurrentLanguage(engine::SystemLanguage::resolve(options.language));
        application.initSurfaceAttributes();
        if (!application.onLaunched()) {
            engine::logError("the game did not start");
            result = kExitFailed;
        } else if (scripted) {
            auto stepFrame = [&] {
                if (!headless && !backend->pollEvents(director)) return false;
                director.step(engine::Director::FIXED_DT);
                return !director.isEndRequested();
            };
            app::ScriptRunner::Options scriptOptions;
            scriptOptions.screenshotDir = options.screenshotDir;
            scriptOptions.frameLimit = options.frames;
            scriptOptions.startBattle = GameLayerProbe::startBattle;
            scriptOptions.battleState = GameLayerProbe::describeRunning;
            scriptOptions.guideState = GuideLayerProbe::describeRunning;
            BattleAutoplay autoplay;
            scriptOptions.setAutoplay = [&autoplay](bool on, std::string&) {
                autoplay.setOn(on);
                return true;
            };
            scriptOptions.beforeFrame = [&autoplay] { autoplay.beforeFrame(); };
            app::ScriptRunner runner(director, scriptOptions, stepFrame);
            if (!runner.run(script, error)) {
                engine::logError("%s", error.c_str());
                result = kExitFailed;
            }
        } else if (headless) {
            unsigned long frames = options.frames ? options.frames : kDefaultHeadlessFrames;
            for (unsigned long i = 0; i < frames && !director.isEndRequested() && !needsAPlayer(); ++i) {
                director.step(engine::Director::FIXED_DT);
            }
            if (StartupReport::state() == StartupReport::State::ASKING) {
                engine::logError(
                    "the game waits for the player to choose a fresh game or quit; start it with a "
                    "window (or a script that answers) to choose");
            }
            if (needsAPlayer()) result = kExitFailed;
        } else {
            engine::FrameLoop(director, *backend).run(options.frames);
        }
        // The reason stood on the screen; the exit code says it too.
        if (StartupReport::state() == StartupReport::State::FAILED) result = kExitFailed;
        if (damagedResources) {
            engine::logWarning(
                "some of the game's own files under %s named above are missing or damaged, and the "
                "game went on without them; reinstall (or rebuild) the game",
                resourceRoot.c_str());
            damagedResources = false;
        }
        // The application's end stops the services: the scenes end, the settings are written.
    }
    engine::setLogObserver({});
    return result;
}
