#pragma once
// TEMPORARY stand-in until the shared utilities land on main; removed before landing.
#include <functional>
#include <string>
#include <vector>

class GameUtils {
public:
    static std::string int2string(int value);
    static std::string float2string(float value);
    static void splitToString(const std::string& text, std::vector<int>& out, const std::string& separator);
    static void showDebugInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
    using DebugHook = std::function<void(const std::string&)>;
    static DebugHook setDebugHook(DebugHook hook);
};
