#pragma once

#include <functional>
#include <string>

namespace engine {

// The debug log. Lines go to stderr unless a sink is installed (tests install one to read them).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// printf into a std::string of any length.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
