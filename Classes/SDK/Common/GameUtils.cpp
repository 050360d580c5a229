#include "SDK/Common/GameUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
GameUtils::DebugHook& hook() {
    static GameUtils::DebugHook h;
    return h;
}
} // namespace

std::string GameUtils::int2string(int value) { return std::to_string(value); }
std::string GameUtils::float2string(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}
void GameUtils::splitToString(const std::string& text, std::vector<int>& out, const std::string& separator) {
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        out.push_back(std::atoi(text.substr(start, at == std::string::npos ? std::string::npos : at - start).c_str()));
        if (at == std::string::npos) return;
        start = at + separator.size();
    }
}
void GameUtils::showDebugInfo(const char* format, ...) {
    if (!hook()) return;
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    hook()(buf);
}
GameUtils::DebugHook GameUtils::setDebugHook(DebugHook h) {
    auto old = std::move(hook());
    hook() = std::move(h);
    return old;
}
