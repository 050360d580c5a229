#pragma once

#include <map>
#include <string>

namespace engine {

// The persistent key-value store: small flags and counters that survive a restart. Lives in one file,
// "settings.xml" in the writable directory. Setters change memory at once; flush() writes the whole store
// atomically (temporary file, fsync, rename, directory flush).
//
// What is found at the first use decides the run:
// - no file: defaults, saved at the first flush;
// - a file that cannot be read (no permission, a directory, an input/output error): it is never overwritten; the
//   store keeps its values in memory for this run, saves nothing and says so once;
// - a file that reads but does not parse (damaged): it is moved aside intact (FileSystem::moveAside), reported,
//   and the store starts from defaults, saved to a fresh file at the first flush.
class SettingsStore {
public:
    static SettingsStore& getInstance();
    // Forgets the loaded state so that the next use reads the file again (tests, a changed writable directory).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Writes pending changes. Answers false (and logs) when the file could not be written; the values stay in
    // memory and the next flush tries again.
    bool flush();

    // The store's file; empty when no writable directory is set (then nothing is persisted).
    std::string filePath() const;
    // The message of the last load or write failure, empty when none.
    const std::string& lastError() const { return m_lastError; }
    // Where a damaged settings file was moved at load; empty when none was.
    const std::string& movedAsidePath() {
        ensureLoaded();
        return m_movedAside;
    }
    // Why nothing is saved in this run (the file could not be read); empty while the store saves.
    const std::string& notSavedReason() {
        ensureLoaded();
        return m_notSaved;
    }

    ~SettingsStore();

private:
    SettingsStore() = default;
    void ensureLoaded();

    struct Entry {
        enum class Type { BOOLEAN, INTEGER, STRING } type;
        std::string text;
    };
    std::map<std::string, Entry> m_entries;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_reportedWriteFailure = false;
    std::string m_lastError;
    std::string m_movedAside;
    std::string m_notSaved;
};

} // namespace engine
