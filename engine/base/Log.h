#pragma once

#include <functional>
#include <string>

namespace engine {

// The log, with levels. Errors and warnings are always shown; info and debug lines only when the shown level
// allows them (the program's --verbose shows everything). A shown line goes to stderr as "PROGRAM: error: ...",
// "PROGRAM: warning: ...", "PROGRAM: ..." (info) or "PROGRAM: debug: ...", unless a sink is installed (tests
// install one to read the lines; it receives the shown lines without any prefix). Errors and warnings should name
// the file, flag or node at fault and say what the player can do about it.
enum class LogLevel { ERROR = 0, WARNING = 1, INFO = 2, DEBUG = 3 };

void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The most detailed level shown (default WARNING: errors and warnings). Answers the previous one.
LogLevel setShownLogLevel(LogLevel level);
LogLevel getShownLogLevel();
bool isLogLevelShown(LogLevel level);

// The name in front of every line on stderr (none until set).
void setLogProgramName(const std::string& name);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Sees every shown line with its level, beside the sink or stderr (the program counts what went wrong).
using LogObserver = std::function<void(LogLevel, const std::string&)>;
LogObserver setLogObserver(LogObserver observer);

// printf into a std::string of any length.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
