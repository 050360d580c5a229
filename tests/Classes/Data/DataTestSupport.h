#pragma once

#include "Data/GameDataBaseManager.h"
#include "Data/GameDatabase.h"
#include "Data/HostVersionCode.h"
#include "Data/TableLayouts.h"
#include "GameServices.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace data_test {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string shippedDatabase() { return std::string(OSTROVEL_RESOURCES_DIR) + "/KelvarinDB2.db"; }
inline std::string fixture(const std::string& name) { return std::string(OSTROVEL_FIXTURES_DIR) + "/db/" + name; }
inline std::string contentSql(const std::string& name) {
    return std::string(OSTROVEL_SOURCE_DIR) + "/content/sql/" + name;
}

// Builds a database file from SQL files, applied in order.
inline void buildDatabase(const std::string& path, const std::vector<std::string>& sqlFiles) {
    std::filesystem::remove(path);
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Transaction transaction(db);
    for (const auto& file : sqlFiles)
        db.exec(readText(file));
    transaction.commit();
}

// The shipped content followed by the given SQL files.
inline void buildFromContent(const std::string& path, const std::vector<std::string>& extraSql) {
    std::vector<std::string> files = {contentSql("00-schema.sql"), contentSql("10-content.sql")};
    files.insert(files.end(), extraSql.begin(), extraSql.end());
    buildDatabase(path, files);
}

// A row as "column=value;" over its table's columns (texts in quotes, reals with six decimals).
template <class Row> std::string render(const TableLayout<Row>& layout, Row row) {
    std::string out;
    for (const auto& column : layout.columns) {
        FieldRef field = column.field(row);
        out += std::string(column.name) + "=";
        if (auto p = std::get_if<int*>(&field)) out += std::to_string(**p);
        if (auto q = std::get_if<float*>(&field)) out += std::to_string(**q);
        if (auto t = std::get_if<std::string*>(&field)) out += "'" + **t + "'";
        out += ";";
    }
    return out;
}

template <class Row, int N> std::string render(const TableLayout<Row>& layout, const FixedTable<Row, N>& table) {
    std::string out = "count=" + std::to_string(table.count) + "\n";
    for (const auto& row : table.items)
        out += render(layout, row) + "\n";
    return out;
}

template <class Row> std::string render(const TableLayout<Row>& layout, const std::map<int, Row>& table) {
    std::string out;
    for (const auto& [position, row] : table)
        out += std::to_string(position) + ":" + render(layout, row) + "\n";
    return out;
}

inline std::string renderMap(const MapBaseInfo& map) {
    std::string out = render(TableLayouts::map(), map);
    for (const auto& [k, r] : map.rewards) {
        out += " r" + std::to_string(k) + "=" + std::to_string(r.rewardID) + "/" + std::to_string(r.rewardCount) + "/" +
               std::to_string(r.rewardMinRate) + "/" + std::to_string(r.rewardMaxRate);
    }
    for (const auto& [k, t] : map.propTimes)
        out += " t" + std::to_string(k) + "=" + std::to_string(t.propTime);
    for (const auto& [k, r] : map.propRates) {
        out += " p" + std::to_string(k) + "=" + std::to_string(r.propMinRate) + "/" + std::to_string(r.propMaxRate);
    }
    return out;
}

// Every in-memory table of the manager, as text.
inline std::string digest(GameDataBaseManager& m) {
    std::string out = render(TableLayouts::userInfo(), m.getUserInfo()) + "\n";
    out += render(TableLayouts::goods(), m.getGoodsInfo()) + render(TableLayouts::prop(), m.getPropInfo());
    for (const auto& [type, tasks] : m.getTaskInfo())
        out += render(TableLayouts::task(type), tasks);
    out += render(TableLayouts::achieve(), m.getAchieveInfo()) + render(TableLayouts::talent(), m.getTalentInfo());
    out += render(TableLayouts::skill(), m.getSkillInfo()) + render(TableLayouts::skillLevel(), m.getSkillLevelInfo());
    out += render(TableLayouts::soldier(), m.getSoldierInfo()) +
           render(TableLayouts::soldierLevel(), m.getSoldierLevelInfo());
    out += render(TableLayouts::hero(), m.getHeroInfo()) + render(TableLayouts::heroLevel(), m.getHeroLevelInfo());
    out += render(TableLayouts::tower(), m.getTowerInfo()) + render(TableLayouts::towerLevel(), m.getTowerLevelInfo());
    out += render(TableLayouts::mapConfig(), m.getMapConfigInfo());
    MapInfo maps = m.getMapInfo();
    out += "maps=" + std::to_string(maps.count) + "\n";
    for (const auto& map : maps.items)
        out += renderMap(map) + "\n";
    out += render(TableLayouts::loginGiftReward(), m.getLoginGiftRewardInfo());
    out += render(TableLayouts::loginGift(), m.getLoginGiftInfo());
    return out;
}

// The debug lines of the log (SQL texts, refused calls) while it lives.
using DebugCapture = testing_support::LogCapture;

// The warnings and errors logged while it lives (what the player reads on the terminal).
class WarningCapture {
public:
    WarningCapture() {
        m_previous = engine::setLogObserver([this](engine::LogLevel level, const std::string& line) {
            if (level <= engine::LogLevel::WARNING) m_text += line + "\n";
        });
    }
    ~WarningCapture() { engine::setLogObserver(m_previous); }
    const std::string& text() const { return m_text; }
    bool contains(const std::string& part) const { return m_text.find(part) != std::string::npos; }

private:
    std::string m_text;
    engine::LogObserver m_previous;
};

// A fresh writable directory and resource root for each test, on fresh services.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A lock another connection holds fails a statement at once instead of after the player's few seconds.
        GameDatabase::setBusyTimeoutMs(kShortBusyTimeoutMs);
        std::filesystem::create_directories(dir.file("resources"));
        std::string error;
        ASSERT_TRUE(GameServices::start({dir.file("resources"), dir.file("data"), {}}, &error)) << error;
    }
    void TearDown() override {
        GameServices::stop();
        GameDatabase::setBusyTimeoutMs(GameDatabase::kBusyTimeoutMs);
    }
    static constexpr int kShortBusyTimeoutMs = 20;
    // A new start of the game on the same files, in the middle of a test: the data singletons and the settings
    // store are read again.
    static void resetSingletons() {
        GameDataBaseManager::releaseInstance();
        GameDataManager::releaseInstance();
        engine::SettingsStore::destroyInstance();
    }

    std::string playerDatabase() const { return engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db"; }
    std::string resourceDatabase() const { return dir.file("resources/KelvarinDB2.db"); }
    void installShipped() { std::filesystem::copy_file(shippedDatabase(), resourceDatabase()); }

    // The manager after the whole start-up load, in the start-up order.
    GameDataBaseManager* loadAll() {
        auto* manager = GameDataBaseManager::getInstance();
        manager->loadAllTables();
        return manager;
    }

    // One value of the player's file, read with a separate connection.
    int queryInt(const std::string& sql) { return SQLite::Database(playerDatabase()).execAndGet(sql).getInt(); }
    double queryReal(const std::string& sql) { return SQLite::Database(playerDatabase()).execAndGet(sql).getDouble(); }
    std::string queryText(const std::string& sql) {
        return SQLite::Database(playerDatabase()).execAndGet(sql).getString();
    }

    testing_support::TempDir dir;
};

// A player database copied from the shipped one on first run and loaded in full.
class LoadedDataTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        installShipped();
        manager = loadAll();
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    }
    GameDataBaseManager* manager = nullptr;
};

} // namespace data_test
