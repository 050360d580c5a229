#include "DesktopHost.h"

#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "engine/jni/JniHelper.h"

#include <filesystem>
#include <system_error>

bool DesktopHost::start(const std::string& classPath, std::string& error) {
    std::error_code failure;
    std::filesystem::path path = std::filesystem::absolute(classPath, failure);
    if (classPath.empty() || failure || !std::filesystem::exists(path, failure)) {
        error = "--host-classpath: no such file or directory: " + classPath;
        return false;
    }
    // -Xrs leaves the process's signals (Ctrl+C, termination) to the game instead of the VM's shutdown hooks.
    if (!engine::JniHelper::startJavaVM(path.string(), {"-Xrs"}, error)) {
        error = "--host-classpath " + classPath + ": " + error;
        return false;
    }
    if (!HostCallbacks::registerNatives()) {
        error = "--host-classpath " + classPath + ": no host activity " + AdsManager::kActivityClass +
                " with the game's entry points there";
        return false;
    }
    // A host without a launch step simply has nothing to do at start.
    engine::JniHelper::callStaticVoidMethod(AdsManager::kActivityClass, "launch", "()V");
    return true;
}
