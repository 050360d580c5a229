#pragma once

#include <map>
#include <string>
#include <vector>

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
    // The store's file name in the writable directory.
    static constexpr const char* kFileName = "settings.xml";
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

    // A value as the file keeps it: its type word ("bool", "int", "string") and its text; an empty type word
    // stands for a key that is not there.
    struct Value {
        std::string key;
        std::string type;
        std::string text;
    };
    // Holds the writes back for a change that is stored elsewhere first (the game database), so that the
    // settings follow it: from hold() on the setters change the values at once, but flush() writes nothing.
    // heldChanges() lists every value changed since hold(); release(true) writes them in one flush and answers
    // whether it could, release(false) puts back the values that hold() found.
    void hold();
    bool isHeld() const { return m_held; }
    std::vector<Value> heldChanges();
    bool release(bool keep);
    // Sets (or, with an empty type word, removes) a value given as the file keeps it; false for an unknown type.
    bool setValue(const Value& value);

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
    bool m_held = false;
    // What hold() found, to compare with and to put back.
    std::map<std::string, Entry> m_heldEntries;
    bool m_heldDirty = false;
    bool m_reportedWriteFailure = false;
    std::string m_lastError;
    std::string m_movedAside;
    std::string m_notSaved;
};

} // namespace engine
