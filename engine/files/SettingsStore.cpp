/*
 * Keeps typed settings in memory and mirrors them in an XML file in FileSystem's writable
 * directory. The getters and setters call ensureLoaded() first, so the file is read at the first
 * use; setters replace an entry and raise m_dirty, and flush() writes the whole map when that flag
 * is up. A file that cannot be read, or is damaged and cannot be moved aside, sets m_notSaved,
 * which stops flush() from writing. hold() takes a snapshot that heldChanges() compares with and
 * release() drops or puts back.
 */
#include "SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <vector>

namespace engine {
namespace {

std::unique_ptr<SettingsStore>& slot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

// The numbers are those of Entry::Type (BOOLEAN 0, INTEGER 1, STRING 2), so the order of that enum
// has to match. setValue() uses the same table to turn a word back into a type.
const char* typeName(int type) {
    switch (type) {
    case 0:
        return "bool";
    case 1:
        return "int";
    default:
        return "string";
    }
}

} // namespace

SettingsStore& SettingsStore::getInstance() {
    auto& instance = slot();
    if (!instance) instance.reset(new SettingsStore());
    return *instance;
}

void SettingsStore::destroyInstance() { slot().reset(); }

SettingsStore::~SettingsStore() {
    // Pending changes are written before the object goes, also through destroyInstance(). During a
    // hold flush() writes nothing, so release() has to come first.
    if (m_dirty) flush();
}

std::string SettingsStore::filePath() const {
    const std::string& dir = FileSystem::getInstance().getWritablePath();
    return dir.empty() ? std::string() : dir + kFileName;
}

void SettingsStore::ensureLoaded() {
    if (m_loaded) return;
    // Set before the outcome is known, so each object makes one attempt; a writable directory set
    // later is read after destroyInstance().
    m_loaded = true;
    std::string path = filePath();
    if (path.empty()) return;
    struct stat info {};
    std::string text;
    std::string readError;
    std::vector<uint8_t> data;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return; // a first start
        readError = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        readError = path + " is not a regular file";
    } else if (FileSystem::getInstance().getDataFromFile(path, data, &readError)) {
        text.assign(data.begin(), data.end());
        readError.clear();
    }
    if (!readError.empty()) {
        // Whatever it holds may still be the player's: keep it, and save nothing over it.
        m_notSaved = "the settings file " + path + " cannot be read (" + readError + ")";
        m_lastError = m_notSaved;
        logWarning(
            "%s; this run keeps its settings in memory only and saves none of them. Fix the file's "
            "permissions (or move it away) and start the game again",
            m_notSaved.c_str());
        return;
    }
    tinyxml2::XMLDocument doc;
    // An empty file fails to parse as well, so it is treated as damaged. When the XML is sound but
    // the root has another name, doc.Error() is false and `why` names the missing root.
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement() ||
        std::string(doc.RootElement()->Name()) != "settings") {
        std::string why = doc.Error() ? std::string(doc.ErrorStr()) : std::string("no <settings> root");
        std::string moveError;
        if (!FileSystem::getInstance().moveAside(path, {}, m_movedAside, &moveError)) {
            // With m_notSaved set, flush() refuses to write, so the damaged file stays where it
            // is.
            m_notSaved = "the settings file " + path + " is damaged and cannot be moved aside (" + moveError + ")";
            m_lastError = m_notSaved;
            logWarning("%s; this run keeps its settings in memory only and saves none of them", m_notSaved.c_str());
            return;
        }
        m_lastError = "the settings file " + path + " is damaged (" + why + "); it was kept as " + m_movedAside +
                      " and the settings start from their defaults";
        logWarning("%s", m_lastError.c_str());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        const char* value = e->Attribute("value");
        if (!key || !type || !value) continue;
        // An unknown type word keeps its text as a string. When a key occurs twice, the later
        // entry wins.
        Entry entry{Entry::Type::STRING, value};
        std::string t = type;
        if (t == "bool")
            entry.type = Entry::Type::BOOLEAN;
        else if (t == "int")
            entry.type = Entry::Type::INTEGER;
        m_entries[key] = entry;
    }
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    // The stored type is not looked at: an integer entry "1" reads as true, "2" as false.
    return it->second.text == "true" || it->second.text == "1";
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    if (it->second.type == Entry::Type::BOOLEAN) return it->second.text == "true" || it->second.text == "1" ? 1 : 0;
    // defaultValue covers a missing key only; text that gives no number answers 0.
    return parseNumber<int>(it->second.text, {.span = NumberSpan::PREFIX, .blanks = true, .clamp = true}).value_or(0);
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    return it == m_entries.end() ? defaultValue : it->second.text;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::BOOLEAN, value ? "true" : "false"};
    m_dirty = true;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::INTEGER, std::to_string(value)};
    m_dirty = true;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::STRING, value};
    m_dirty = true;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (m_entries.erase(key) > 0) m_dirty = true;
}

bool SettingsStore::hasKey(const std::string& key) {
    ensureLoaded();
    return m_entries.count(key) > 0;
}

bool SettingsStore::flush() {
    ensureLoaded();
    // Having nothing to write and being held back both count as success. During a hold m_dirty
    // stays up, so that release(true) still finds the work.
    if (!m_dirty || m_held) return true;
    std::string path = filePath();
    if (path.empty()) return true;         // nowhere to persist: memory only
    if (!m_notSaved.empty()) return false; // reported once at load
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement("settings");
    doc.InsertEndChild(root);
    for (const auto& [key, entry] : m_entries) {
        auto* e = doc.NewElement("entry");
        e->SetAttribute("key", key.c_str());
        e->SetAttribute("type", typeName(static_cast<int>(entry.type)));
        e->SetAttribute("value", entry.text.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    std::string error;
    // CStrSize() counts the closing zero: for 120 characters it answers 121, and 120 bytes are
    // written.
    if (!FileSystem::getInstance().writeFileAtomic(path, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1),
                                                   &error)) {
        // Reported once until a save works again, not at every change the game makes.
        m_lastError = "cannot save the settings: " + error;
        // m_dirty stays up, so the next flush tries again. The flag lets the first failure in a
        // row be logged, and a successful save arms it again.
        bool repeated = m_reportedWriteFailure;
        m_reportedWriteFailure = true;
        if (!repeated) {
            logWarning(
                "%s; the settings of this run stay in memory and are saved at the next change. Free some "
                "disk space or fix the data directory's permissions",
                m_lastError.c_str());
        }
        return false;
    }
    m_dirty = false;
    m_reportedWriteFailure = false;
    return true;
}

} // namespace engine

namespace engine {

void SettingsStore::hold() {
    ensureLoaded();
    // A second hold() keeps the first snapshot; taking a new one would lose the values to go back
    // to.
    if (m_held) return;
    m_held = true;
    m_heldEntries = m_entries;
    m_heldDirty = m_dirty;
}

std::vector<SettingsStore::Value> SettingsStore::heldChanges() {
    std::vector<Value> changes;
    if (!m_held) return changes;
    for (const auto& [key, entry] : m_entries) {
        auto before = m_heldEntries.find(key);
        // With x=1 and y=2 held and x=1, y=3 now, only y is listed. A value set and then set back
        // is no change, while the same text under another type is one.
        if (before != m_heldEntries.end() && before->second.type == entry.type && before->second.text == entry.text)
            continue;
        changes.push_back({key, typeName(static_cast<int>(entry.type)), entry.text});
    }
    // Keys removed since hold() can only be found from the snapshot's side; they get the empty
    // type word that setValue() takes as a removal.
    for (const auto& [key, entry] : m_heldEntries) {
        if (!m_entries.count(key)) changes.push_back({key, "", ""});
    }
    return changes;
}

bool SettingsStore::release(bool keep) {
    if (!m_held) return true;
    // Cleared before flush(), which would otherwise return at once and write nothing.
    m_held = false;
    if (!keep) {
        m_entries.swap(m_heldEntries);
        // Changes that were already unsaved at hold() are unsaved again and wait for a later
        // flush().
        m_dirty = m_heldDirty;
    }
    m_heldEntries.clear();
    return keep ? flush() : true;
}

bool SettingsStore::setValue(const Value& value) {
    ensureLoaded();
    if (value.type.empty()) {
        deleteValueForKey(value.key);
        return true;
    }
    // The type word is checked, the text is not. "float" matches none of the three words, so the
    // store stays as it was.
    for (int type = 0; type < 3; ++type) {
        if (value.type != typeName(type)) continue;
        m_entries[value.key] = Entry{static_cast<Entry::Type>(type), value.text};
        m_dirty = true;
        return true;
    }
    return false;
}

} // namespace engine
