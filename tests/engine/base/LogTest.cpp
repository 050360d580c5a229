/*
 * Checks which log lines are shown and where they go, by writing one line at each of four levels
 * and comparing the text that comes out. The output is caught either by pointing the stderr
 * descriptor at a temporary file or through the log's own observer and sink.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// What reaches stderr while `body` runs.
template <class Body> std::string captureStderr(Body body) {
    // Anything still buffered must reach the real stderr first, or it would end up in the captured
    // text.
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file), STDERR_FILENO);
    body();
    // Flushed again before the descriptor is put back, so that the last output of body lands in
    // the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

class LogTest : public ::testing::Test {
protected:
    // These settings are global and outlast a test. The observers and sinks also capture locals of
    // the test bodies by reference, so they must not stay installed once those are gone.
    void TearDown() override {
        setShownLogLevel(LogLevel::WARNING);
        setLogProgramName("");
        setLogObserver({});
        setLogSink({});
    }
    void writeOneOfEach() {
        logError("e %d", 1);
        logWarning("w %d", 2);
        logInfo("i %d", 3);
        logDebug("d %d", 4);
    }
};

} // namespace

TEST_F(LogTest, ErrorsAndWarningsAlwaysShowDebugChatterOnlyWhenAskedFor) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    setLogObserver([&](LogLevel level, const std::string& line) { seen.emplace_back(level, line); });
    std::string quiet = captureStderr([&] { writeOneOfEach(); });
    EXPECT_EQ(quiet, "error: e 1\nwarning: w 2\n");
    ASSERT_EQ(seen.size(), 2u);
    // The observer gets the bare text with the level beside it; the "warning: " prefix belongs to
    // the stderr form.
    EXPECT_EQ(seen[1], std::make_pair(LogLevel::WARNING, std::string("w 2")));

    setShownLogLevel(LogLevel::DEBUG);
    setLogProgramName("ostrovel");
    std::string verbose = captureStderr([&] { writeOneOfEach(); });
    EXPECT_EQ(verbose, "ostrovel: error: e 1\nostrovel: warning: w 2\nostrovel: i 3\nostrovel: debug: d 4\n");
    EXPECT_TRUE(isLogLevelShown(LogLevel::DEBUG));
}

TEST_F(LogTest, ASinkTakesTheShownLinesInsteadOfStderr) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::string printed = captureStderr([&] { writeOneOfEach(); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(lines, (std::vector<std::string>{"e 1", "w 2"}));
    // A line is formatted whole, however long.
    lines.clear();
    setShownLogLevel(LogLevel::DEBUG);
    logDebug("copyFile: from %s to %s", "a", std::string(500, 'b').c_str());
    EXPECT_EQ(lines, std::vector<std::string>{"copyFile: from a to " + std::string(500, 'b')});
}
