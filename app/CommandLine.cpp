/*
 * Turns argv into launch options in three steps: parse the flags, fill what was left open, check
 * the resulting paths. One table describes the flags and serves both the parser and the help text,
 * and each row carries the function that checks and stores its value. The steps have to run in
 * that order, because the check refuses an empty data directory or resource root, which the
 * defaults are there to fill. Nothing here creates a file or directory.
 */
#include "CommandLine.h"

#include "engine/base/Number.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace app {
namespace {

using Apply = bool (*)(LaunchOptions& options, const std::string& value, std::string& error);

// A row of the flag table. A null valueName also tells the parser not to consume the next
// argument, and apply then gets an empty value. When apply answers false, its error is only the
// end of a sentence: parseCommandLine puts "--name " before it.
struct Flag {
    const char* name;      // without the leading "--"
    const char* valueName; // null for a switch
    const char* help;
    Apply apply;
};

// Leaves `out` alone on failure. The minimum of 1 keeps 0 free to mean "not given" in
// LaunchOptions::frames.
bool parseCount(const std::string& text, unsigned long& out) {
    std::optional<unsigned long> count = engine::parseNumber<unsigned long>(text, {.min = 1, .max = 999999999});
    if (count) out = *count;
    return count.has_value();
}

// An empty string means "not given" in LaunchOptions, so "--data-dir=" is refused here instead of
// quietly falling back to the default.
bool nonEmpty(const std::string& value, std::string& error) {
    if (!value.empty()) return true;
    error = "needs a non-empty value";
    return false;
}

// One line per flag. Other parts of the program add theirs here.
const Flag kFlags[] = {
    {"help", nullptr, "show this text and exit",
     [](LaunchOptions& o, const std::string&, std::string&) { return o.help = true; }},
    {"headless", nullptr, "run without a window (nothing is drawn)",
     [](LaunchOptions& o, const std::string&, std::string&) { return o.headless = true; }},
    {"verbose", nullptr, "also print the game's debug lines (every SQL statement, every file step)",
     [](LaunchOptions& o, const std::string&, std::string&) { return o.verbose = true; }},
    {"script", "FILE", "run the headless script FILE (see README.md), then exit",
     [](LaunchOptions& o, const std::string& v, std::string& e) { return nonEmpty(v, e) && (o.scriptPath = v, true); }},
    {"frames", "N", "run N frames of 1/60 s and exit (with --script: the most frames the script may run)",
     [](LaunchOptions& o, const std::string& v, std::string& e) {
         if (parseCount(v, o.frames)) return true;
         e = "needs a whole number of frames from 1 to 999999999, not '" + v + "'";
         return false;
     }},
    {"data-dir", "DIR", "keep progress and settings in DIR (default: $OSTROVEL_DATA_DIR, else the XDG data directory)",
     [](LaunchOptions& o, const std::string& v, std::string& e) { return nonEmpty(v, e) && (o.dataDir = v, true); }},
    {"resources", "DIR",
     "read the game's resources from DIR (default: the installed game's, else the build's resource root)",
     [](LaunchOptions& o, const std::string& v, std::string& e) {
         // The assignment runs only when nonEmpty passed, and the comma turns its result into the
         // bool that apply must answer.
         return nonEmpty(v, e) && (o.resourcesDir = v, true);
     }},
    {"lang", "en|zh", "play in English or Chinese (default: the system's language)",
     [](LaunchOptions& o, const std::string& v, std::string& e) {
         // The match is exact, so "EN" or "en_US" is refused.
         if (v == "en" || v == "zh") {
             o.language = v;
             return true;
         }
         e = "must be 'en' or 'zh', not '" + v + "'";
         return false;
     }},
    {"screenshot-dir", "DIR", "write script screenshots into DIR (default: ./screenshots)",
     [](LaunchOptions& o, const std::string& v, std::string& e) {
         return nonEmpty(v, e) && (o.screenshotDir = v, true);
     }},
    {"host-classpath", "DIR|JAR",
     "start a Java VM with the host in DIR or JAR (build/java/ostrovel-host.jar) and talk to it",
     [](LaunchOptions& o, const std::string& v, std::string& e) {
         // Only emptiness is refused here; validateLaunchOptions checks that the path exists.
         return nonEmpty(v, e) && (o.hostClassPath = v, true);
     }},
};

// Takes the name without its dashes and matches it whole, so abbreviations are unknown flags.
const Flag* findFlag(const std::string& name) {
    for (const Flag& flag : kFlags) {
        if (name == flag.name) return &flag;
    }
    return nullptr;
}

// stat follows links, so a link to a directory counts as one. A path that cannot be examined
// answers false.
bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Whether `path` is `root` or lies under it, with links and "..", followed (a directory not made yet counts where
// it would be made).
bool isInside(const std::string& path, const std::string& root) {
    // The error_code overloads keep a path that cannot be resolved from throwing; it then counts
    // as not inside.
    std::error_code failure;
    std::filesystem::path inner = std::filesystem::weakly_canonical(path, failure);
    if (failure) return false;
    std::filesystem::path outer = std::filesystem::weakly_canonical(root, failure);
    if (failure) return false;
    // Compares whole path elements, not characters. With root /g/res, the path /g/res/save uses up
    // every root element and is inside, while /g/resources differs at "resources" and is not.
    auto [rootEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    // A trailing separator leaves an empty last element.
    return rootEnd == outer.end() || (std::next(rootEnd) == outer.end() && rootEnd->empty());
}

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

// Options are stored as each flag is met, so after a failure `options` still holds the flags
// before the bad one.
bool parseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // rfind with position 0 tests only the start of the argument. A bare "--" has size 2 and
        // is refused too.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        // Splits at the first "=", so "--data-dir=/a=b" gives the value "/a=b". The separate
        // inlineValue lets "--help=" be told from "--help", though both values are empty.
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = findFlag(name);
        if (!flag) {
            error = "unknown flag '--" + name + "'";
            return false;
        }
        // Both spellings share the bare name, so "--frames 5 --frames=6" is refused.
        if (!seen.insert(name).second) {
            error = "--" + name + " is given twice";
            return false;
        }
        if (!flag->valueName) {
            if (inlineValue) {
                error = "--" + name + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "--" + name + " needs a value " + flag->valueName;
                return false;
            }
            // The next argument is taken as it stands, even with leading dashes, and the increment
            // keeps the loop from reading it as a flag.
            value = argv[++i];
        }
        std::string why;
        if (!flag->apply(options, value, why)) {
            error = "--" + name + " " + why;
            return false;
        }
    }
    return true;
}

std::string commandLineUsage(const char* program) {
    std::string text = std::string("Usage: ") + program + " [flags]\n\nFlags:\n";
    for (const Flag& flag : kFlags) {
        std::string left = std::string("  --") + flag.name;
        if (flag.valueName) left += std::string(" ") + flag.valueName;
        // Help texts start at column 24. "  --help" has 8 characters and is padded, while "
        // --host-classpath DIR|JAR" has 26 and gets two spaces instead.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + flag.help + "\n";
    }
    return text;
}

std::string defaultResourceRoot(const std::string& executable, const std::string& installedRelative,
                                const std::string& buildRoot) {
    if (!executable.empty() && !installedRelative.empty()) {
        // For /opt/x/bin/game and ../share/ostrovel/resources this tests
        // /opt/x/bin/../share/ostrovel/resources and returns /opt/x/share/ostrovel/resources.
        std::filesystem::path installed = std::filesystem::path(executable).parent_path() / installedRelative;
        if (isDirectory(installed.string())) return installed.lexically_normal().string();
    }
    // Returned without a check; validateLaunchOptions refuses it if it is no directory.
    return buildRoot;
}

void resolveDefaults(LaunchOptions& options, const std::string& defaultResources) {
    if (options.resourcesDir.empty()) options.resourcesDir = defaultResources;
    // The variable's value is used as the directory itself, while the XDG paths below get
    // "/ostrovel" appended: XDG_DATA_HOME=/d gives /d/ostrovel. If no source has a value, the
    // field stays empty and validateLaunchOptions reports it.
    if (options.dataDir.empty()) options.dataDir = environment("OSTROVEL_DATA_DIR");
    if (options.dataDir.empty()) {
        std::string xdg = environment("XDG_DATA_HOME");
        if (xdg.empty() && !environment("HOME").empty()) xdg = environment("HOME") + "/.local/share";
        if (!xdg.empty()) options.dataDir = xdg + "/ostrovel";
    }
    // Relative to where the game was started, not to the resource root that file names are read against.
    if (!options.dataDir.empty()) {
        std::error_code failure;
        std::filesystem::path absolute = std::filesystem::absolute(options.dataDir, failure);
        // On failure the path stays as it was given.
        if (!failure) options.dataDir = absolute.lexically_normal().string();
    }
    if (options.screenshotDir.empty()) options.screenshotDir = "screenshots";
}

bool validateLaunchOptions(const LaunchOptions& options, std::string& error) {
    // The script is read once, where it is run (Script::read): a pipe or a FIFO cannot be opened twice.
    if (!isDirectory(options.resourcesDir)) {
        // The message names the flag even when the directory came from the defaults.
        error = "--resources: '" + options.resourcesDir + "' is not a directory";
        return false;
    }
    if (options.dataDir.empty()) {
        error = "--data-dir: no data directory given and none found ($OSTROVEL_DATA_DIR, $XDG_DATA_HOME, $HOME)";
        return false;
    }
    // A directory that does not exist yet is accepted; only something else standing at that path
    // is refused.
    if (exists(options.dataDir) && !isDirectory(options.dataDir)) {
        error = "--data-dir: '" + options.dataDir + "' exists and is not a directory";
        return false;
    }
    // The player's files beside the game's own would be mistaken for them, and the game's for the player's.
    if (isInside(options.dataDir, options.resourcesDir)) {
        error = "--data-dir: '" + options.dataDir + "' is inside the game's resources '" + options.resourcesDir +
                "'; give a directory of its own for your progress";
        return false;
    }
    if (exists(options.screenshotDir) && !isDirectory(options.screenshotDir)) {
        error = "--screenshot-dir: '" + options.screenshotDir + "' exists and is not a directory";
        return false;
    }
    // Either a directory or a file will do, and an empty path means no host was asked for.
    if (!options.hostClassPath.empty() && !exists(options.hostClassPath)) {
        error = "--host-classpath: no such file or directory '" + options.hostClassPath + "'";
        return false;
    }
    return true;
}

} // namespace app
