#pragma once

#include "engine/jni/JavaBridge.h"
#include "support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace testing_support {

// A jar built from java/ into the build tree ("ostrovel-host.jar", "ostrovel-lacking.jar", "ostrovel-probe.jar").
inline std::string javaJar(const std::string& name) { return std::string(OSTROVEL_BUILD_DIR) + "/java/" + name; }

enum class JvmStart { STARTED, OTHER_VM_RUNNING, FAILED };

// Starts the process's one Java VM (with -Xcheck:jni) on the class path, or hands back the running one when it was
// started with the same class path and options. CTest runs every test in its own process, so each test gets the
// VM it asks for; run by hand in one process, tests that need another class path are skipped.
inline JvmStart startTestJvm(const std::string& classPath, std::vector<std::string> options, std::string& message) {
    static JavaVM* s_vm = nullptr;
    static std::string s_key;
    options.insert(options.begin(), "-Xcheck:jni");
    std::string key = classPath;
    for (const auto& option : options)
        key += " " + option;
    if (s_vm) {
        if (key != s_key) {
            message = "this process already runs a Java VM with " + s_key;
            return JvmStart::OTHER_VM_RUNNING;
        }
        engine::JavaBridge::setJavaVM(s_vm);
        return JvmStart::STARTED;
    }
    if (!engine::JavaBridge::startJavaVM(classPath, options, message)) return JvmStart::FAILED;
    s_vm = engine::JavaBridge::getJavaVM();
    s_key = key;
    return JvmStart::STARTED;
}

// What the process writes to its standard output while `work` runs (the JVM prints its -Xcheck:jni warnings
// there).
template <typename Work> std::string captureStdout(Work work) {
    std::fflush(stdout);
    TempDir dir;
    std::string path = dir.file("stdout.txt");
    FILE* file = std::fopen(path.c_str(), "w+");
    if (!file) return "cannot capture standard output in " + path;
    int saved = dup(1);
    dup2(fileno(file), 1);
    work();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testing_support

// In a test body: starts the VM or skips/fails the test.
#define OSTROVEL_START_JVM(classPath, ...)                                                                             \
    do {                                                                                                               \
        std::string jvmMessage_;                                                                                       \
        auto jvmStart_ = testing_support::startTestJvm(classPath, {__VA_ARGS__}, jvmMessage_);                         \
        if (jvmStart_ == testing_support::JvmStart::OTHER_VM_RUNNING) GTEST_SKIP() << jvmMessage_;                     \
        ASSERT_EQ(jvmStart_, testing_support::JvmStart::STARTED) << jvmMessage_;                                       \
    } while (0)
