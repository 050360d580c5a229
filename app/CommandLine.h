#pragma once

#include <string>

namespace app {

// What the command line asks for. Empty strings mean "not given" (the defaults are filled in by
// resolveDefaults()).
struct LaunchOptions {
    bool help = false;
    bool headless = false;
    // Show the log's info and debug lines too (the game's debug hook, every SQL statement).
    bool verbose = false;
    std::string scriptPath;
    // Frames to run: headless without a script, the run's length; with a script, the most it may use.
    // 0 = not given.
    unsigned long frames = 0;
    std::string dataDir;
    std::string resourcesDir;
    std::string language; // "en" or "zh"; empty: the system's
    std::string screenshotDir;
    // A directory or jar holding the Java host to start and talk to; empty: no Java VM at all.
    std::string hostClassPath;
};

// Parses argv. Flags are "--name value" or "--name=value". Answers false with a message naming the flag for an
// unknown flag, a missing or bad value, a flag given twice or a stray argument. Nothing is touched on disk.
bool parseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& error);

// The --help text, one line per flag.
std::string commandLineUsage(const char* program);

// The resource root of a run that names none: the installed game's, `installedRelative` from the folder of the
// program file `executable` (../share/ostrovel/resources for an installed game), when that is a folder; else
// `buildRoot`, the resource root of the build tree the program was built in.
std::string defaultResourceRoot(const std::string& executable, const std::string& installedRelative,
                                const std::string& buildRoot);

// Fills what the command line left open: the resource root from `defaultResources`, the data directory from
// $OSTROVEL_DATA_DIR, then the game's XDG data directory ($XDG_DATA_HOME/ostrovel, else
// ~/.local/share/ostrovel), the screenshot directory ("screenshots" in the working directory). A relative data
// directory, from the flag or either variable, is made absolute against the working directory. The language
// stays empty when not given: SystemLanguage then asks the desktop session.
void resolveDefaults(LaunchOptions& options, const std::string& defaultResources);

// Checks the paths before anything is written: the script is a readable file, the resource root a directory,
// the data and screenshot directories are directories when they exist.
bool validateLaunchOptions(const LaunchOptions& options, std::string& error);

} // namespace app
