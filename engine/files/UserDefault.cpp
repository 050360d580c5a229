/*
 * Keeps settings as typed text in a map and saves them as one XML file in FileUtils' writable
 * directory. The first getter or setter call loads the file; later calls work on memory, and
 * changes raise m_dirty. flush(), called directly or by the destructor, then rewrites the whole
 * file from the map. Without a writable directory the values live only as long as the object.
 */
#include "UserDefault.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstdlib>
#include <memory>
#include <tinyxml2.h>

namespace engine {
namespace {

std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// flush() passes Entry::Type cast to int, so the enum's first two values have to be the boolean
// and the integer type, in this order.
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

UserDefault& UserDefault::getInstance() {
    auto& instance = slot();
    if (!instance) instance.reset(new UserDefault());
    return *instance;
}

// Destroying the object saves pending changes through its destructor; the next getInstance()
// starts with an empty map and loads again.
void UserDefault::destroyInstance() { slot().reset(); }

UserDefault::~UserDefault() {
    if (m_dirty) flush();
}

std::string UserDefault::filePath() const {
    const std::string& dir = FileUtils::getInstance().getWritablePath();
    return dir.empty() ? std::string() : dir + "settings.xml";
}

void UserDefault::ensureLoaded() {
    if (m_loaded) return;
    // Set first, so a missing or damaged file is not tried again by this object.
    m_loaded = true;
    std::string path = filePath();
    if (path.empty() || !FileUtils::getInstance().isFileExist(path)) return;
    std::string text = FileUtils::getInstance().getStringFromFile(path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement() ||
        std::string(doc.RootElement()->Name()) != "settings") {
        m_lastError = "settings file " + path + " is damaged (" +
                      (doc.Error() ? std::string(doc.ErrorStr()) : std::string("no <settings> root")) +
                      "); starting from defaults";
        log("%s", m_lastError.c_str());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        const char* value = e->Attribute("value");
        // An entry lacking any of the three attributes is skipped; the others still load.
        if (!key || !type || !value) continue;
        Entry entry{Entry::Type::STRING, value};
        std::string t = type;
        if (t == "bool")
            entry.type = Entry::Type::BOOLEAN;
        else if (t == "int")
            entry.type = Entry::Type::INTEGER;
        m_entries[key] = entry;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    return it->second.text == "true" || it->second.text == "1";
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    if (it->second.type == Entry::Type::BOOLEAN) return it->second.text == "true" ? 1 : 0;
    // strtol() stops where the number ends: "12abc" gives 12, and "abc" gives 0, not defaultValue.
    return static_cast<int>(std::strtol(it->second.text.c_str(), nullptr, 10));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    auto it = m_entries.find(key);
    // The text comes back whatever the type is: an integer 5 reads as "5".
    return it == m_entries.end() ? defaultValue : it->second.text;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::BOOLEAN, value ? "true" : "false"};
    m_dirty = true;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::INTEGER, std::to_string(value)};
    m_dirty = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    m_entries[key] = Entry{Entry::Type::STRING, value};
    m_dirty = true;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    // Removing a key that is not there leaves m_dirty alone, so it causes no write.
    if (m_entries.erase(key) > 0) m_dirty = true;
}

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return m_entries.count(key) > 0;
}

bool UserDefault::flush() {
    ensureLoaded();
    if (!m_dirty) return true;
    std::string path = filePath();
    // m_dirty stays up here, so the changes are written once a directory is set and flush() runs
    // again.
    if (path.empty()) return true; // nowhere to persist: memory only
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
    // CStrSize() includes the closing zero, which must not end up in the file.
    if (!FileUtils::getInstance().writeFileAtomic(path, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1),
                                                  &error)) {
        m_lastError = "cannot save settings: " + error;
        log("%s", m_lastError.c_str());
        return false;
    }
    // Reached only after a successful write; after a failure the flag stays up and the next
    // flush() repeats the save.
    m_dirty = false;
    return true;
}

} // namespace engine
