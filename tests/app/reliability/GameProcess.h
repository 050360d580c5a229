#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace reliability {

// The real ostrovel executable run as a child process, the way a player's shell would run it, with the few things
// a test needs to change about that shell.
struct GameProcess {
    std::vector<std::string> args;
    // A program the game is started under, with its own arguments before the game's path (strace ...); empty:
    // the game itself.
    std::vector<std::string> launcher;
    std::string workingDirectory;                                 // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment; // set before the run
    std::vector<std::string> unset;                               // removed before the run
    // Root may read and write every file whatever its permissions; this takes that away for the run, so that a
    // file without permission is one for the game too.
    bool permissionsCount = true;
    // A file-size limit (bytes; 0: none): a write beyond it fails as on a full disk.
    long long fileSizeLimit = 0;
    // Kill the game (SIGKILL) this many seconds after it started; negative: never.
    double killAfterSeconds = -1;
    // A run still going after this long is killed and counts as hung.
    double timeoutSeconds = 60;
};

struct GameResult {
    int exitCode = -1;   // -1 when killed
    bool killed = false; // by killAfterSeconds
    bool hung = false;   // by the timeout
    double seconds = 0;  // how long it ran
    std::string output;  // standard output and error
};

GameResult run(const GameProcess& process);
// A process with these arguments and everything else as a player's shell has it.
inline GameProcess withArgs(std::vector<std::string> args) {
    GameProcess process;
    process.args = std::move(args);
    return process;
}

// The executable under test.
std::string executable();

// Runs `work` on `count` threads side by side and waits for all of them.
void onThreads(unsigned count, const std::function<void()>& work);
// The first few of `failures`, a line each, for a test's message.
std::string firstOf(const std::vector<std::string>& failures, size_t most = 5);

} // namespace reliability
