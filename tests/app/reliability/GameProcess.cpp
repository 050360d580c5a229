/*
 * Starts a program as a child process, waits for its end or kills it, and hands back its exit
 * code, run time and output. The argument and environment arrays are built before the fork, and
 * the child then only redirects its streams, applies directory, capability and size limits, and
 * execs. Output goes to an unlinked temporary file that parent and child share, so a talkative
 * child can't block on a full pipe while the parent only polls. Two small helpers run work on
 * several threads and shorten failure lists.
 */
#include "GameProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace reliability {

std::string executable() { return std::string(OSTROVEL_BUILD_DIR) + "/ostrovel"; }

GameResult run(const GameProcess& process) {
    char outputName[] = "/tmp/ostrovel-run-XXXXXX";
    int outputFd = ::mkstemp(outputName);
    GameResult result;
    if (outputFd < 0) return result;
    ::unlink(outputName);

    std::vector<std::string> words = process.launcher;
    // execve searches no PATH, so the first word, from the launcher if there is one, must be a
    // usable path to the program.
    words.push_back(executable());
    words.insert(words.end(), process.args.begin(), process.args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the exec.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child's environment is made here: after fork, in a program with threads, only calls that allocate
    // nothing are safe.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = std::find(process.unset.begin(), process.unset.end(), name) != process.unset.end();
        for (const auto& setting : process.environment)
            replaced = replaced || setting.first == name;
        // Names that are set for the run are left out here and added below, so an inherited value
        // can't shadow the new one.
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : process.environment)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    auto started = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outputFd, STDOUT_FILENO);
        ::dup2(outputFd, STDERR_FILENO);
        int nullInput = ::open("/dev/null", O_RDONLY);
        if (nullInput >= 0) ::dup2(nullInput, STDIN_FILENO);
        if (!process.workingDirectory.empty() && ::chdir(process.workingDirectory.c_str()) != 0) ::_exit(126);
        if (process.permissionsCount && ::geteuid() == 0) {
            // Dropped from the bounding set, the capabilities that pass over permissions are gone after exec.
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        if (process.fileSizeLimit > 0) {
            rlimit limit{static_cast<rlim_t>(process.fileSizeLimit), static_cast<rlim_t>(process.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (child < 0) {
        ::close(outputFd);
        return result;
    }
    int status = 0;
    // A kill doesn't leave the loop: a later waitpid collects the child, and the flags keep each
    // kind of kill from being sent twice.
    for (;;) {
        pid_t done = ::waitpid(child, &status, WNOHANG);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (done == child) {
            result.seconds = elapsed;
            break;
        }
        if (process.killAfterSeconds >= 0 && elapsed >= process.killAfterSeconds && !result.killed) {
            ::kill(child, SIGKILL);
            result.killed = true;
        } else if (elapsed >= process.timeoutSeconds && !result.hung) {
            ::kill(child, SIGKILL);
            result.hung = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A child ended by a signal skips this and keeps exitCode -1; 126 means chdir failed and 127
    // that execve did, unless the program itself returned them.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        result.killed = false; // it ended by itself before the kill arrived
    }
    ::lseek(outputFd, 0, SEEK_SET);
    // The child's writes moved the offset both processes share; without the rewind, reading would
    // start at the end.
    char buffer[4096];
    for (ssize_t got; (got = ::read(outputFd, buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(got));
    ::close(outputFd);
    return result;
}

// Each thread gets its own copy of work, but what it captured by reference is shared and needs its
// own locking.
void onThreads(unsigned count, const std::function<void()>& work) {
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();
}

std::string firstOf(const std::vector<std::string>& failures, size_t most) {
    std::string lines;
    for (size_t i = 0; i < failures.size() && i < most; ++i)
        lines += failures[i] + "\n";
    return lines;
}

} // namespace reliability
