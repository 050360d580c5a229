/*
 * Formats printf-style messages and sends each to a sink or stderr, then to an observer. The log
 * functions made by the macro pass their arguments to vlogAt(), which drops hidden levels before
 * the text is built and hands the rest to logLineAt(). Sink, observer and program name are shared
 * under one mutex; the shown level is atomic, so checking it takes no lock.
 */
#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex g_sinkMutex;
LogSink g_sink;
LogObserver g_observer;
std::atomic<int> g_shownLevel{static_cast<int>(LogLevel::WARNING)};
std::string g_program; // guarded by g_sinkMutex

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf() uses up its argument list, so the measuring pass gets a copy. "%d
    // items" with 12 needs 8 characters, hence a 9-byte buffer with room for the closing null.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return {};
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

const char* levelWord(LogLevel level) {
    switch (level) {
    case LogLevel::ERROR:
        return "error: ";
    case LogLevel::WARNING:
        return "warning: ";
    case LogLevel::INFO:
        return "";
    default:
        return "debug: ";
    }
}

void logLineAt(LogLevel level, const std::string& line) {
    LogSink sink;
    LogObserver observer;
    std::string program;
    {
        // Copied under the lock and called outside it, so a sink or observer may log or replace
        // itself without deadlocking on the mutex.
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
        observer = g_observer;
        program = g_program;
    }
    if (sink) {
        // A sink gets the bare line; the program name and level word are added only for stderr.
        sink(line);
    } else {
        std::fprintf(stderr, "%s%s%s%s\n", program.c_str(), program.empty() ? "" : ": ", levelWord(level),
                     line.c_str());
    }
    if (observer) observer(level, line);
}

// Formats only a line that is shown.
void vlogAt(LogLevel level, const char* format, va_list args) {
    if (!isLogLevelShown(level)) return;
    logLineAt(level, vformat(format, args));
}

} // namespace

// A variadic function cannot forward its `...` directly, so each of these opens and closes a
// va_list of its own.
#define ENGINE_LOG_AT(name, level)                                                                                     \
    void name(const char* format, ...) {                                                                               \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        vlogAt(level, format, args);                                                                                   \
        va_end(args);                                                                                                  \
    }
ENGINE_LOG_AT(logError, LogLevel::ERROR)
ENGINE_LOG_AT(logWarning, LogLevel::WARNING)
ENGINE_LOG_AT(logInfo, LogLevel::INFO)
ENGINE_LOG_AT(logDebug, LogLevel::DEBUG)
#undef ENGINE_LOG_AT

LogLevel setShownLogLevel(LogLevel level) {
    // Swaps in one step, so the returned level is the one replaced even when two threads set it at
    // once.
    return static_cast<LogLevel>(g_shownLevel.exchange(static_cast<int>(level)));
}

LogLevel getShownLogLevel() { return static_cast<LogLevel>(g_shownLevel.load()); }

bool isLogLevelShown(LogLevel level) { return static_cast<int>(level) <= g_shownLevel.load(); }

void setLogProgramName(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_program = name;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

LogObserver setLogObserver(LogObserver observer) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    LogObserver previous = std::move(g_observer);
    g_observer = std::move(observer);
    return previous;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

} // namespace engine
