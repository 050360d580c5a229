#pragma once

#include "engine/base/Log.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// While it lives, the log's lines at one level (debug by default: the SQL texts and the game's diagnostic
// messages) are kept here and nothing is printed; every level down to it is shown. Captures nest: an inner one
// passes every line on to the outer one. The log's shown level, sink and observer are put back afterwards.
class LogCapture {
public:
    explicit LogCapture(engine::LogLevel level = engine::LogLevel::DEBUG) : m_level(level) {
        m_previousLevel = engine::setShownLogLevel(std::max(level, engine::getShownLogLevel()));
        m_previousSink = engine::setLogSink([](const std::string&) {});
        m_previousObserver = engine::setLogObserver([this](engine::LogLevel at, const std::string& line) {
            if (at == m_level) m_lines.push_back(line);
            if (m_previousObserver) m_previousObserver(at, line);
        });
    }
    ~LogCapture() {
        engine::setLogObserver(std::move(m_previousObserver));
        engine::setLogSink(std::move(m_previousSink));
        engine::setShownLogLevel(m_previousLevel);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    bool has(const std::string& line) const { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); }
    // The lines that begin with the prefix.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : m_lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

private:
    engine::LogLevel m_level;
    engine::LogLevel m_previousLevel;
    engine::LogSink m_previousSink;
    engine::LogObserver m_previousObserver;
    std::vector<std::string> m_lines;
};

} // namespace testing_support
