/*
 * Keeps one in-memory map from text key to localized text, filled from an XML file chosen by the
 * system language when the instance is first asked for. Loading runs from addFile, which reads the
 * bytes, to addText, which parses them; both empty the map first, so a failed load leaves no texts
 * of an earlier one behind. Lookups copy the text out, and the variant with arguments then
 * replaces the numbered placeholders one by one.
 */
#include "SDK/Common/GameConfigManager.h"

#include "SDK/Common/GameUtils.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

#include <tinyxml2.h>

#include <cstdarg>
#include <vector>

GameConfigManager* GameConfigManager::m_pGameConfigManager = nullptr;

GameConfigManager* GameConfigManager::getInstance() {
    // A failed load still leaves an instance, so later calls do not try the file again.
    if (!m_pGameConfigManager) m_pGameConfigManager = new GameConfigManager();
    return m_pGameConfigManager;
}

void GameConfigManager::releaseInstance() {
    delete m_pGameConfigManager;
    m_pGameConfigManager = nullptr;
}

GameConfigManager::GameConfigManager() {
    engine::Application* application = engine::Application::getInstance();
    // Without an application object the language counts as not Chinese, and the English table is
    // loaded.
    bool chinese = application && application->getCurrentLanguage() == engine::Language::CHINESE;
    addFile(chinese ? "configs/chinese.xml" : "configs/english.xml");
}

// operator[] is what adds the unknown key, so size() can grow beyond the number of texts loaded.
std::string GameConfigManager::getStr(const std::string& key) { return m_strings[key]; }

// With types "%d%s" and the arguments 7 and "gold", the text "{1} x {2}" becomes "7 x gold".
std::string GameConfigManager::getStr(const std::string& key, const char* types, ...) {
    std::string text = getStr(key);
    va_list args;
    va_start(args, types);
    int placeholder = 1;
    for (const char* t = types ? types : ""; *t; ++t) {
        if (*t != '%') continue;
        std::string value;
        if (t[1] == 'd')
            value = GameUtils::int2string(va_arg(args, int));
        else if (t[1] == 's') {
            const char* s = va_arg(args, const char*);
            value = s ? s : "";
        } else {
            // Neither an argument nor a placeholder number is used up here, so a caller must pass
            // no argument for such a mark: the next "%d" or "%s" would read it instead.
            continue;
        }
        ++t;
        // The number rises even when the text lacks that placeholder, which keeps the later
        // arguments matched to their own numbers.
        text = replaceStr(text, "{" + GameUtils::int2string(placeholder++) + "}", value);
    }
    va_end(args);
    return text;
}

std::string GameConfigManager::replaceStr(const std::string& text, const std::string& placeholder,
                                          const std::string& value) {
    // find() would report an empty placeholder at position 0 and put the value in front of the
    // text, so it is treated as not found.
    size_t at = placeholder.empty() ? std::string::npos : text.find(placeholder);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + value + text.substr(at + placeholder.size());
}

bool GameConfigManager::addFile(const std::string& path) {
    m_strings.clear();
    std::vector<uint8_t> bytes;
    std::string error;
    engine::FileSystem::getInstance().getDataFromFile(path, bytes, &error);
    if (bytes.empty()) {
        engine::logDebug("nSize <= 0 || pBuffer == NULL");
        engine::logWarning("string table %s: %s; the game's texts are missing", path.c_str(),
                           error.empty() ? "empty" : error.c_str());
        return false;
    }
    return addText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

bool GameConfigManager::addText(const char* data, size_t size, const std::string& name) {
    m_strings.clear();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document holding nothing but a comment parses without error yet has no root element, hence
    // the separate test.
    if (!data || size == 0 || document.Parse(data, size) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        engine::logDebug("%s parse failed", name.c_str());
        engine::logWarning("string table %s is damaged (%s); the game's texts are missing", name.c_str(),
                           document.Error() ? document.ErrorStr() : "no root element");
        return false;
    }
    for (const tinyxml2::XMLElement* item = document.RootElement()->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        if (std::string(item->Name()) != "gametext") break;
        std::string key, text;
        for (const tinyxml2::XMLAttribute* a = item->FirstAttribute(); a; a = a->Next()) {
            engine::logDebug("%s, %s", a->Name(), a->Value());
            if (std::string(a->Name()) == "id")
                key = a->Value();
            else if (std::string(a->Name()) == "str")
                text = a->Value();
        }
        // emplace does nothing when the key is already there, which is what lets the first of two
        // equal ids win.
        m_strings.emplace(key, text);
    }
    return true;
}
