#pragma once

#include <map>
#include <string>

// The localized string table: every text the game shows in the player's language, by key ("STR_" + screen +
// item). Loaded once per process from "configs/english.xml", or "configs/chinese.xml" when the system language
// is Chinese.
//
// File format (UTF-8 XML): any root element whose children are <gametext id="KEY" str="TEXT"/>, read in
// document order up to the first child of another name (later gametext elements are not loaded). A missing id
// is the empty key, a missing str the empty text; when a key occurs twice the first wins. Texts keep their
// spaces and line breaks exactly. A missing, empty or malformed file leaves an empty table.
// Main thread only.
class GameConfigManager {
public:
    static GameConfigManager* getInstance();
    static void releaseInstance();

    // The text of `key`. A key the table lacks answers the empty text and is added with it.
    std::string getStr(const std::string& key);
    // The text of `key` with "{1}", "{2}", ... filled in turn: one argument per "%" in `types`, "%d" an int
    // and "%s" a text.
    std::string getStr(const std::string& key, const char* types, ...);
    // `text` with the first `placeholder` replaced by `value`; unchanged when it does not occur.
    static std::string replaceStr(const std::string& text, const std::string& placeholder, const std::string& value);

    // Empties the table and loads it from `path` (resolved like every packaged resource). Answers whether the
    // file could be read and parsed.
    bool addFile(const std::string& path);
    // Loads the table from text in the file format; `name` names it in messages.
    bool addText(const char* data, size_t size, const std::string& name);

    // Number of texts held.
    size_t size() const { return m_strings.size(); }

    virtual ~GameConfigManager() = default;

private:
    GameConfigManager();
    std::map<std::string, std::string> m_strings;

    static GameConfigManager* m_pGameConfigManager;
};
