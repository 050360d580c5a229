#pragma once

#include "support/JvmForTest.h"

#include <string>
#include <vector>

namespace testing_support {

inline std::string hostJar() { return javaJar("ostrovel-host.jar"); }
inline std::string lackingHostJar() { return javaJar("ostrovel-lacking.jar"); }

// The calls the Java host recorded since the last take ("name(signature) arg,arg"), oldest first.
inline std::vector<std::string> takeHostCalls() {
    std::vector<std::string> calls;
    engine::JavaLocalRef array =
        engine::JavaBridge::callStaticObjectMethod("org/vexmora/cpp/AppActivity", "takeCalls", "()[Ljava/lang/String;");
    if (!array) return calls;
    JNIEnv* env = engine::JavaBridge::getEnv();
    auto strings = static_cast<jobjectArray>(array.get());
    for (jsize k = 0; k < env->GetArrayLength(strings); ++k) {
        engine::JavaLocalRef item(env, env->GetObjectArrayElement(strings, k));
        calls.push_back(engine::JavaBridge::jstring2string(env, static_cast<jstring>(item.get())));
    }
    return calls;
}

// The Java host as it starts: no settings, no recorded calls (tests in one process share one VM and its host).
inline void resetHost() { engine::JavaBridge::callStaticVoidMethod("org/vexmora/cpp/AppActivity", "reset", "()V"); }

inline void setHostSetting(const std::string& key, const std::string& value) {
    engine::JavaBridge::callStaticVoidMethod("org/vexmora/cpp/AppActivity", "setSetting",
                                             "(Ljava/lang/String;Ljava/lang/String;)V", key, value);
}

} // namespace testing_support

// In a test body or a set-up: starts the VM with the Java host (or skips the test) and resets the host.
#define OSTROVEL_START_HOST()                                                                                          \
    do {                                                                                                               \
        OSTROVEL_START_JVM(testing_support::hostJar());                                                                \
        testing_support::resetHost();                                                                                  \
    } while (0)
