#include "DesktopHost.h"

#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"

#include <filesystem>
#include <system_error>

namespace {
bool hasClass(const char* className) {
    JNIEnv* env = engine::JavaBridge::getEnv();
    if (!env) return false;
    jclass found = env->FindClass(className);
    engine::JavaBridge::clearException(env);
    if (!found) return false;
    env->DeleteLocalRef(found);
    return true;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}
} // namespace

bool DesktopHost::start(const std::string& classPath, std::string& error) {
    std::error_code failure;
    std::filesystem::path path = std::filesystem::absolute(classPath, failure);
    if (classPath.empty() || failure || !std::filesystem::exists(path, failure)) {
        error = "--host-classpath: no such file or directory: " + classPath;
        return false;
    }
    // -Xrs leaves the process's signals (Ctrl+C, termination) to the game instead of the VM's shutdown hooks.
    if (!engine::JavaBridge::startJavaVM(path.string(), {"-Xrs"}, error)) {
        error = "--host-classpath " + classPath + ": " + error;
        return false;
    }
    // A host that lacks some of what the game uses is told, not refused: the game skips every missing method, as
    // it does with no host at all.
    if (!hasClass(AdsManager::kActivityClass)) {
        engine::logWarning("--host-classpath %s holds no host activity %s; the game runs as with no host",
                           classPath.c_str(), AdsManager::kActivityClass);
        return true;
    }
    std::vector<std::string> missingEntryPoints;
    HostCallbacks::registerNatives(&missingEntryPoints);
    std::vector<std::string> missingMethods = AdsManager::missingHostMethods();
    if (!missingEntryPoints.empty()) {
        engine::logWarning(
            "--host-classpath %s: the host activity %s lacks the game's native entry points %s; the "
            "host cannot call the game back through them",
            classPath.c_str(), AdsManager::kActivityClass, joined(missingEntryPoints).c_str());
    }
    if (!missingMethods.empty()) {
        engine::logWarning("--host-classpath %s: the host lacks the methods %s; the game skips them, as with no host",
                           classPath.c_str(), joined(missingMethods).c_str());
    }
    // A host without a launch step simply has nothing to do at start.
    engine::JavaBridge::callStaticVoidMethod(AdsManager::kActivityClass, "launch", "()V");
    return true;
}
