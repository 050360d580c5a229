/*
 * Tests how GameConfigManager loads XML string tables, answers keys and picks the file for the
 * current language, then checks the shipped English and Chinese tables for completeness. Small
 * cases feed XML from memory or from a temporary resource root, while the shipped cases read the
 * real resource directory. The manager is a singleton that loads its language file when it is
 * created. A test that changes the root or the language must therefore do so before getInstance(),
 * and release any instance that already exists.
 */
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Application.h"
#include "engine/files/FileSystem.h"
#include "support/GameTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// Stands in for the running game so that a test can choose the system language. It counts only
// while the object lives, so its scope decides which language a new GameConfigManager sees.
class LanguageApplication : public engine::Application {
public:
    explicit LanguageApplication(engine::Language language) { setCurrentLanguage(language); }
    bool onLaunched() override { return true; }
};

// Creates the parent folders first, because opening an output stream does not create them. The
// stream closes on return, so the content is complete before the manager reads the file.
void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Loads `xml` as a string table and answers it.
GameConfigManager& table(const std::string& xml) {
    // The singleton is not released here, so a second call within one test adds to the table
    // already loaded.
    GameConfigManager* strings = GameConfigManager::getInstance();
    // The result is not checked: XML that fails to load shows up only in the caller's lookups.
    strings->addText(xml.data(), xml.size(), "test.xml");
    return *strings;
}

class GameConfigManagerTest : public testing_support::GameTest {};

// Every key the game asks for: the fixed keys and the per-item keys built from ids.
std::vector<std::string> requiredKeys() {
    // Some names, such as STR_LOADSCENE_LOADINGTIPS, stand here on their own and also serve as
    // prefixes below. Both the bare key and its numbered forms are then required.
    std::vector<std::string> keys = {"STR_ACHIEVELAYER_ACHIEVELEVEL",
                                     "STR_ACHIEVELAYER_ACHIEVEPOINT",
                                     "STR_ACHIEVELAYER_ACHIEVEREWARD",
                                     "STR_ACHIEVELAYER_NEXTUNLOCKTALENT",
                                     "STR_BUYHERO_FAILURE",
                                     "STR_BUYHERO_SUCCESS",
                                     "STR_BUYPROP_COINNOTENOUGH",
                                     "STR_BUYPROP_SUCCESS",
                                     "STR_BUYPROP_UPPERLIMIT",
                                     "STR_COINSCENE_POPULAR",
                                     "STR_COINSCENE_TITLE",
                                     "STR_HEROSCENE_BUTTONDESELECT",
                                     "STR_HEROSCENE_BUTTONSELECT",
                                     "STR_HEROSCENE_COMINGSOON",
                                     "STR_HEROSCENE_FREEUNLOCK",
                                     "STR_HEROSCENE_HEROATTACKNAME",
                                     "STR_HEROSCENE_HEROATTACKSPEEDNAME",
                                     "STR_HEROSCENE_HEROBLOODNAME",
                                     "STR_HEROSCENE_HERODESC",
                                     "STR_HEROSCENE_HEROMOVESPEEDNAME",
                                     "STR_HEROSCENE_HERONAME",
                                     "STR_HEROSCENE_SKILLINFO",
                                     "STR_HEROSCENE_TITLE",
                                     "STR_HOMESCENE_BUTTONBATTLE",
                                     "STR_HOMESCENE_BUTTONCASTLE",
                                     "STR_HOMESCENE_BUTTONHEROROOM",
                                     "STR_HOMESCENE_BUTTONPROP",
                                     "STR_HOMESCENE_BUTTONTASK",
                                     "STR_HOMESCENE_BUTTONTATENT",
                                     "STR_INITSCENE_LOADINGTEXT1",
                                     "STR_INITSCENE_LOADINGTEXT2",
                                     "STR_INITSCENE_LOADINGTEXT3",
                                     "STR_LEARNTALENT_SUCCESS",
                                     "STR_LEVELTIP_LEVEL",
                                     "STR_LOADSCENE_LOADING",
                                     "STR_LOADSCENE_LOADINGTIPS",
                                     "STR_LOGINGIFTLAYER_DAY",
                                     "STR_LOGINGIFTLAYER_TITLE",
                                     "STR_LOGINGIFT_FAILURE",
                                     "STR_LOGINGIFT_SUCCESS",
                                     "STR_MAPSCENE_HEROTIP",
                                     "STR_PROPSCENE_DESC",
                                     "STR_PROPSCENE_NAME",
                                     "STR_PROPSCENE_TITLE",
                                     "STR_RATELAYER_COMMENT",
                                     "STR_RATELAYER_NEXTTIME",
                                     "STR_RATELAYER_TEXT",
                                     "STR_RESULTLAYER_BUTTONGO",
                                     "STR_RESULTLAYER_BUTTONNEXT",
                                     "STR_RESULTLAYER_BUTTONREPLAY",
                                     "STR_RESULTLAYER_BUTTONRETURN",
                                     "STR_RESULTLAYER_CHOOSECARD",
                                     "STR_RESULTLAYER_HEROTIPS",
                                     "STR_RESULTLAYER_HEROUNLOCK",
                                     "STR_RESULTLAYER_TALENTTIPS",
                                     "STR_RESULTLAYER_TASKTIPS",
                                     "STR_RESULTLAYER_TOWERTIPS",
                                     "STR_RESULTLAYER_WATCHVIDEOCARD",
                                     "STR_SELECTHERO_NOTOPEN",
                                     "STR_SKILLLAYER_DESC",
                                     "STR_SKILLLAYER_NAME",
                                     "STR_TALENTSCENE_BUTTONLEARN",
                                     "STR_TALENTSCENE_DESC",
                                     "STR_TALENTSCENE_HERODESC",
                                     "STR_TALENTSCENE_LEARNED",
                                     "STR_TALENTSCENE_PROPDESC",
                                     "STR_TALENTSCENE_TITLE",
                                     "STR_TALENTSCENE_TOWERDESC",
                                     "STR_TALENTSCENE_UNLOCKDESC",
                                     "STR_TASKSCENE_BUTTON",
                                     "STR_TASKSCENE_BUTTONCLAIM",
                                     "STR_TASKSCENE_DESC",
                                     "STR_TASKSCENE_NAME",
                                     "STR_TASKSCENE_TITLE",
                                     "STR_TOWERSCENE_ATTRIBUTES",
                                     "STR_TOWERSCENE_DISPATCHSPEED",
                                     "STR_TOWERSCENE_LEVEL",
                                     "STR_TOWERSCENE_POPULATION",
                                     "STR_TOWERSCENE_RECRUITSPEED",
                                     "STR_TOWERSCENE_TITLE",
                                     "STR_TOWERSCENE_UPGRADEDESC",
                                     "STR_UPGRADETOWER_FAILURE",
                                     "STR_UPGRADETOWER_SUCCESS",
                                     "STR_WARNBOXLAYER_BUTTONCANCLE",
                                     "STR_WARNBOXLAYER_BUTTONYES",
                                     "STR_WARNBOXLAYER_MESSAGE",
                                     "STR_WARNBOXLAYER_TITLE"};
    // One family of keys: the prefix followed by each number from first to last, both ends
    // included.
    struct Numbered {
        const char* prefix;
        int first, last;
    };
    const Numbered numbered[] = {
        {"STR_LOADSCENE_LOADINGTIPS", 1, 5},   {"STR_LOGINGIFTLAYER_DAY", 0, 6}, {"STR_TASKSCENE_BUTTON", 1, 8},
        {"STR_HEROSCENE_HERONAME", 1, 3},      {"STR_HEROSCENE_HERODESC", 1, 3}, {"STR_SKILLLAYER_NAME", 1, 6},
        {"STR_SKILLLAYER_DESC", 1, 6},         {"STR_TALENTSCENE_DESC", 1, 16},  {"STR_TALENTSCENE_UNLOCKDESC", 1, 16},
        {"STR_TOWERSCENE_UPGRADEDESC", 1, 30}, {"STR_PROPSCENE_NAME", 0, 3},     {"STR_PROPSCENE_DESC", 0, 3},
    };
    // Adds 108 keys in all. For example {"STR_LOGINGIFTLAYER_DAY", 0, 6} gives the seven keys from
    // STR_LOGINGIFTLAYER_DAY0 to STR_LOGINGIFTLAYER_DAY6. When items are added to the game, raise
    // the matching upper bound.
    for (const Numbered& n : numbered)
        for (int i = n.first; i <= n.last; ++i)
            keys.push_back(n.prefix + std::to_string(i));
    return keys;
}

// Loads one shipped table and returns its texts by key. The manager is asked key by key, so the
// ids are taken from the raw file and each text comes from the real lookup. The map holds its own
// strings and stays valid when the next call releases the manager.
std::map<std::string, std::string> loadShipped(const std::string& name) {
    std::map<std::string, std::string> texts;
    // The first of two equal keys wins, so without a new instance the texts of a previously loaded
    // language would hide those of this one.
    GameConfigManager::releaseInstance();
    GameConfigManager* strings = GameConfigManager::getInstance();
    // A failed load does not stop the helper; the texts then come back empty and the callers'
    // checks report them.
    EXPECT_TRUE(strings->addFile(std::string(OSTROVEL_RESOURCES_DIR) + "/configs/" + name));
    std::ifstream in(std::string(OSTROVEL_RESOURCES_DIR) + "/configs/" + name);
    std::string line;
    while (std::getline(in, line)) {
        // Works line by line and takes the first id on a line, so the shipped files must keep each
        // entry's id on a line of its own.
        size_t at = line.find("id=\"");
        if (at == std::string::npos) continue;
        // Skips the four characters of id=" and reads up to the closing quote. In <gametext id="K"
        // str="v"/> the match is at 10, the key starts at 14 and the quote is at 15, so the length
        // is 15 - 10 - 4 = 1.
        std::string key = line.substr(at + 4, line.find('"', at + 4) - at - 4);
        // An id that stands in the file but was not loaded gets an empty text here, which makes a
        // required key fail.
        texts[key] = strings->getStr(key);
    }
    return texts;
}

} // namespace

TEST_F(GameConfigManagerTest, TableFileRules) {
    GameConfigManager& strings = table(
        "<texts>"
        "<gametext id=\"A\" str=\"first\"/>"
        "<gametext id=\"A\" str=\"second\"/>"
        "<gametext str=\"no key\" note=\"ignored\"/>"
        "<gametext id=\"NOTEXT\"/>"
        "<gametext id=\"SPACES\" str=\"  two&#10;lines &amp; more\"/>"
        "<gametext id=\"HAN\" str=\"金币不足\"/>"
        "<other/>"
        "<gametext id=\"AFTER\" str=\"not loaded\"/>"
        "</texts>");
    EXPECT_EQ(strings.getStr("A"), "first") << "the first of two equal keys wins";
    // An element without an id is stored under the empty key, and its unknown attribute does no
    // harm.
    EXPECT_EQ(strings.getStr(""), "no key");
    // An entry without str answers like an absent key, so callers cannot tell the two apart.
    EXPECT_EQ(strings.getStr("NOTEXT"), "");
    // Leading spaces are kept. The line break has to be written as &#10;, since an XML parser may
    // turn a raw one inside an attribute into a space.
    EXPECT_EQ(strings.getStr("SPACES"), "  two\nlines & more");
    EXPECT_EQ(strings.getStr("HAN"), "金币不足");
    EXPECT_EQ(strings.getStr("AFTER"), "") << "loading stops at the first element of another name";
}

TEST_F(GameConfigManagerTest, MissingKeysAnswerEmptyAndAreKept) {
    GameConfigManager& strings = table("<t><gametext id=\"K\" str=\"v\"/></t>");
    EXPECT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings.getStr("STR_NOT_THERE"), "");
    EXPECT_EQ(strings.getStr("STR_NOT_THERE"), "");
    // The first lookup stored the absent key with an empty text and the second found it, so the
    // size grows from 1 to 2 and not to 3.
    EXPECT_EQ(strings.size(), 2u);

    // One call replaces just the first match; the later {1} stays.
    EXPECT_EQ(GameConfigManager::replaceStr("{1} of {2} {1}", "{1}", "3"), "3 of {2} {1}");
    EXPECT_EQ(GameConfigManager::replaceStr("none", "{1}", "3"), "none");
    GameConfigManager& formatted = table("<t><gametext id=\"F\" str=\"{1} coins for {2}\"/></t>");
    // The format gives the argument types in order: %d puts 250 into {1} and %s puts "Fire" into
    // {2}.
    EXPECT_EQ(formatted.getStr("F", "%d%s", 250, "Fire"), "250 coins for Fire");
}

TEST_F(GameConfigManagerTest, BadFilesLeaveAnEmptyTable) {
    testing_support::TempDir resources;
    // Must come before getInstance(), which already looks for the language file under this root.
    engine::FileSystem::getInstance().setResourceRoot(resources.path());
    writeFile(resources.file("configs/empty.xml"), "");
    // Cut off inside the element, so the file has content but is not well-formed XML.
    writeFile(resources.file("configs/broken.xml"), "<t><gametext id=\"A\" str=\"x\"");
    // Capturing starts before the manager is created, so that the message about its absent
    // language file is counted too.
    testing_support::LogCapture log;

    GameConfigManager* strings = GameConfigManager::getInstance(); // no configs/english.xml at all
    EXPECT_EQ(strings->size(), 0u);
    EXPECT_FALSE(strings->addFile("configs/empty.xml"));
    EXPECT_FALSE(strings->addFile("configs/broken.xml"));
    // Checked before the lookup below, because asking for an absent key adds an entry.
    EXPECT_EQ(strings->size(), 0u);
    EXPECT_EQ(strings->getStr("A"), "");
    const std::vector<std::string>& debug = log.lines();
    // One message comes from the absent english.xml at creation and one from the empty file. The
    // broken file has bytes, passes this check and fails in the parser instead.
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "nSize <= 0 || pBuffer == NULL"), 2);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "configs/broken.xml parse failed"), 1);
}

TEST_F(GameConfigManagerTest, TheSystemLanguageChoosesTheFile) {
    testing_support::TempDir resources;
    engine::FileSystem::getInstance().setResourceRoot(resources.path());
    writeFile(resources.file("configs/english.xml"), "<t><gametext id=\"K\" str=\"English\"/></t>");
    writeFile(resources.file("configs/chinese.xml"), "<t><gametext id=\"K\" str=\"中文\"/></t>");
    struct Case {
        engine::Language language;
        const char* text;
        const char* font;
    };
    const Case cases[] = {{engine::Language::CHINESE, "中文", "fonts/Chinese.ttf"},
                          {engine::Language::ENGLISH, "English", "fonts/English.ttf"}};
    for (const Case& c : cases) {
        // Created before the manager, which reads the language when it is built, and destroyed at
        // the end of each pass.
        LanguageApplication application(c.language);
        // Without the release the second pass would still answer from the Chinese table.
        GameConfigManager::releaseInstance();
        EXPECT_EQ(GameConfigManager::getInstance()->getStr("K"), c.text);
        EXPECT_EQ(GameUtils::getFontName(), c.font);
    }
    // The last case was English as well, so without this release its old table would answer and
    // the check would prove nothing about the fallback.
    GameConfigManager::releaseInstance();
    EXPECT_EQ(GameConfigManager::getInstance()->getStr("K"), "English") << "no application: English";
}

TEST_F(GameConfigManagerTest, ShippedTablesHoldEveryKeyInBothLanguages) {
    std::map<std::string, std::string> english = loadShipped("english.xml");
    std::map<std::string, std::string> chinese = loadShipped("chinese.xml");
    for (const std::string& key : requiredKeys()) {
        // Indexing the map adds an empty text for a missing key, so absent and empty keys both
        // fail here.
        EXPECT_FALSE(english[key].empty()) << key << " in english.xml";
        EXPECT_FALSE(chinese[key].empty()) << key << " in chinese.xml";
        // Holds for every required key, so a text that is meant to be the same in both languages
        // cannot be in that list.
        EXPECT_NE(english[key], chinese[key]) << key << " is not translated";
    }
    // Compares whole key sets, which also catches keys outside requiredKeys() that only one table
    // has.
    std::set<std::string> englishKeys, chineseKeys;
    for (auto& [key, text] : english)
        englishKeys.insert(key);
    for (auto& [key, text] : chinese)
        chineseKeys.insert(key);
    EXPECT_EQ(englishKeys, chineseKeys) << "both tables hold the same keys";
}

// The task screens show "STR_TASKSCENE_NAME<type>_<taskID>" and "..._DESC..." for every row of the shipped
// database: a task added there needs its texts here.
TEST_F(GameConfigManagerTest, ShippedTablesNameEveryTaskOfTheShippedDatabase) {
    std::string database = std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db";
    if (!std::filesystem::exists(database)) GTEST_SKIP() << "no shipped database in this build";
    std::map<std::string, std::string> english = loadShipped("english.xml");
    std::map<std::string, std::string> chinese = loadShipped("chinese.xml");
    // Read-only, so the test can neither change the shipped database nor create a new one.
    SQLite::Database db(database, SQLite::OPEN_READONLY);
    // Counts the tasks, since empty tables would otherwise let the test pass without checking a
    // single text.
    int rows = 0;
    for (int type = 0; type <= 8; ++type) {
        // The tables TaskList0 to TaskList8 must all exist: preparing a query on a missing one
        // throws and fails the test.
        SQLite::Statement query(db, "SELECT taskID FROM TaskList" + std::to_string(type));
        while (query.executeStep()) {
            ++rows;
            // Type 3 with taskID 12 gives "3_12", and so the keys STR_TASKSCENE_NAME3_12 and
            // STR_TASKSCENE_DESC3_12.
            std::string suffix = std::to_string(type) + "_" + std::to_string(query.getColumn(0).getInt());
            for (const std::string& key : {"STR_TASKSCENE_NAME" + suffix, "STR_TASKSCENE_DESC" + suffix}) {
                EXPECT_FALSE(english[key].empty()) << key;
                EXPECT_FALSE(chinese[key].empty()) << key;
            }
        }
    }
    EXPECT_GT(rows, 0);
}
