#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// The registry of skeletal-animation description files: a file is registered (once it reads as not empty, and
// with the sprite sheet that goes with it added to the sprite-frame cache) until it is removed or the registry is
// destroyed. Names are resource paths. Main thread only.
class ArmatureRegistry {
public:
    static ArmatureRegistry* getInstance();
    // Forgets every registered description (and the sheets added with them).
    static void destroyInstance();
    static bool hasInstance();

    // Registers `configFile`; false (logged) when it cannot be read. Registering a file twice keeps one entry.
    bool addArmatureFileInfo(const std::string& configFile);
    // The same, also adding the sprite sheet `plistPath` with the picture `imagePath`.
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath, const std::string& configFile);
    // Registers now and calls `loaded` with the progress (1 when done, 0 when the file could not be read) at the
    // start of the next frame, as an asynchronous load would.
    using LoadedCallback = std::function<void(float progress)>;
    void addArmatureFileInfoAsync(const std::string& configFile, LoadedCallback loaded);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFile, LoadedCallback loaded);
    void removeArmatureFileInfo(const std::string& configFile);

    bool isRegistered(const std::string& configFile) const { return m_files.count(configFile) > 0; }
    size_t registeredCount() const { return m_files.size(); }

    ~ArmatureRegistry();

private:
    ArmatureRegistry() = default;
    struct Entry {
        std::string plistPath; // the sheet added with it, if any
    };
    std::map<std::string, Entry> m_files;
};

} // namespace engine
