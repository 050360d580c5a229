#pragma once

#include "Data/GameDataInfo.h"
#include "Data/GameDataProblem.h"
#include "Data/GameDatabase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The process-wide owner of the game database "KelvarinDB.db" in the writable directory and of one in-memory
// table per database table. Getters answer copies; a getter by key answers a default record when no row has the
// key (the first row wins when several have it). Setters change memory and database together: a refused call
// (absent key, unknown column, value of another type) changes nothing and writes its message as a debug line of
// the log (engine::logDebug), as does every SQL text before it runs; a statement that SQLite rejects is logged
// and leaves memory as it was, so memory and file stay alike. Several setters that make one change of the
// player's progress run inside a GameDataChange, which stores them whole or not at all. Nothing here throws.
//
// Life: the first getInstance() creates the manager and, when the player's file is missing, creates it as a
// verified copy of the shipped "KelvarinDB2.db"; an existing file is opened and checked (SQLite's quick check; an
// empty file, which the game never writes, is damage, and a link to nothing is reported and left alone); the
// settings of a change that the last run could not give the settings file are copied over from the database;
// updateDB() upgrades it; the init loaders fill the tables once. A damaged player file is never
// overwritten or deleted: it is moved aside intact (FileSystem::moveAside) and getLoadProblem() says where; a new
// manager then starts a fresh game from the shipped copy. Every other problem (a file that cannot be read, a
// lock held by another program, a broken shipped copy, a full disk) leaves every file as it is.
//
// The database carries its own data version in its header (PRAGMA user_version), written with the first copy and
// with every upgrade in the same step; the setting "game_versioncode" is kept as well, and where the two disagree
// the database's own version counts, so lost or stale settings never upgrade a database again.
class GameDataBaseManager {
public:
    static GameDataBaseManager* getInstance();
    static void releaseInstance();
    virtual ~GameDataBaseManager();

    // What kept the game data from being created, opened or loaded; Kind::NONE when nothing did.
    const GameDataProblem& getLoadProblem() const { return m_problem; }
    bool isLoadFailed() const { return !m_problem.isNone(); }
    std::string getLoadError() const { return m_problem.message(); }
    // The player's file: the writable directory followed by "KelvarinDB.db".
    static std::string gameDataBasePath();
    // The player chose a fresh game over a damaged one: the next manager made makes the player's file anew from the
    // shipped copy even though a damaged one lies moved aside beside it. (Without the choice, a start that finds
    // no player file but a moved-aside one asks again, with Kind::DAMAGED.)
    static void chooseFreshGame();

    // The data version the upgrade starts from: the database's own when it has one, else the stored setting.
    int storedVersion();

    // Database upgrade across the data versions (the database's own or the stored one, current from the host).
    void updateDB();
    void updateDB_103038();
    void updateDB_113051();
    void updateDB_123051();
    void updateDB_133051();
    // The steps, named after the oldest version and their target; each answers false when a statement failed.
    bool updateDB_103038_113051();
    bool updateDB_103038_123051();
    bool updateDB_103038_133051();
    bool updateDB_103038_153051();
    bool updateDB_113051_123051();
    bool updateDB_113051_133051();
    bool updateDB_113051_153051();
    bool updateDB_123051_133051();
    bool updateDB_123051_153051();
    bool updateDB_133051_153051();

    // The start-up load: updateDB(), then every table's loader in the fixed order (player, goods, props, tasks,
    // achievements, talents, skills, soldiers, heroes, towers, map configuration, maps, login-gift rewards,
    // login gifts). isLoadFailed() tells whether it worked.
    void loadAllTables();

    // Player table: one record, the row with the lowest userID (normally the only one, userID 0). Other rows (an
    // old table without a key) are read past and never written; a table without rows loads nothing, and the
    // start-up load takes the database for damaged. The setters write the player's row whatever userID they are
    // given (all callers give 0).
    void initUserInfo();
    UserInfo getUserInfo() const { return m_userInfo; }
    void setUserInfo(const UserInfo& record);
    void setUserInfo(int userID, const std::string& column, int value);
    void setUserInfo(int userID, const std::string& column, float value);
    void setUserInfo(int userID, const std::string& column, const std::string& value);
    // The map to play (currMapID), the player's choice in this run: memory takes it whether or not the file does,
    // so the battle that starts is the one the player chose; a write that fails is reported as every failed write
    // is, and the next start finds the map stored last.
    void setCurrMapID(int mapID);

    void initGoodsInfo();
    GoodsInfo getGoodsInfo() const { return m_goodsInfo; }
    GoodsBaseInfo getGoodsBaseInfo(int goodsID);
    void setGoodsBaseInfo(const GoodsBaseInfo& record);
    void setGoodsBaseInfo(int goodsID, const std::string& column, int value);
    void setGoodsBaseInfo(int goodsID, const std::string& column, float value);
    void setGoodsBaseInfo(int goodsID, const std::string& column, const std::string& value);

    void initPropInfo();
    PropInfo getPropInfo() const { return m_propInfo; }
    PropBaseInfo getPropBaseInfo(int propID);
    // Sets the number of valid prop entries, kept within 0 to the capacity 4.
    void setPropBaseInfoCount(int count);
    void setPropBaseInfo(const PropBaseInfo& record);
    void setPropBaseInfo(int propID, const std::string& column, int value);
    void setPropBaseInfo(int propID, const std::string& column, float value);
    void setPropBaseInfo(int propID, const std::string& column, const std::string& value);

    // Tasks: task type 0 to 8, then the taskID (0 to n-1 within the type, also its position).
    void initTaskInfo();
    TaskInfo getTaskInfo() const { return m_taskInfo; }
    TaskTypeInfo getTaskTypeInfo(int taskType);
    TaskBaseInfo getTaskBaseInfo(int taskType, int taskID);
    void setTaskBaseInfo(int taskType, const TaskBaseInfo& record);
    void setTaskBaseInfo(int taskType, int taskID, const std::string& column, int value);
    void setTaskBaseInfo(int taskType, int taskID, const std::string& column, float value);
    void setTaskBaseInfo(int taskType, int taskID, const std::string& column, const std::string& value);

    void initAchieveInfo();
    AchieveInfo getAchieveInfo() const { return m_achieveInfo; }
    AchieveBaseInfo getAchieveBaseInfo(int achieveID);
    void setAchieveBaseInfo(const AchieveBaseInfo& record);
    void setAchieveBaseInfo(int achieveID, const std::string& column, int value);
    void setAchieveBaseInfo(int achieveID, const std::string& column, float value);
    void setAchieveBaseInfo(int achieveID, const std::string& column, const std::string& value);

    void initTalentInfo();
    TalentInfo getTalentInfo() const { return m_talentInfo; }
    TalentBaseInfo getTalentBaseInfo(int talentID);
    void setTalentBaseInfo(const TalentBaseInfo& record);
    void setTalentBaseInfo(int talentID, const std::string& column, int value);
    void setTalentBaseInfo(int talentID, const std::string& column, float value);
    void setTalentBaseInfo(int talentID, const std::string& column, const std::string& value);

    // Skill, then SkillLevel.
    void initSkillInfo();
    SkillInfo getSkillInfo() const { return m_skillInfo; }
    SkillLevelInfo getSkillLevelInfo() const { return m_skillLevelInfo; }
    SkillBaseInfo getSkillBaseInfo(int skillID);
    void setSkillBaseInfo(const SkillBaseInfo& record);
    void setSkillBaseInfo(int skillID, const std::string& column, int value);
    void setSkillBaseInfo(int skillID, const std::string& column, float value);
    void setSkillBaseInfo(int skillID, const std::string& column, const std::string& value);
    SkillLevelBaseInfo getSkillLevelBaseInfo(int skillID, int skillLevel);
    void setSkillLevelBaseInfo(const SkillLevelBaseInfo& record);
    void setSkillLevelBaseInfo(int skillID, int skillLevel, const std::string& column, int value);
    void setSkillLevelBaseInfo(int skillID, int skillLevel, const std::string& column, float value);
    void setSkillLevelBaseInfo(int skillID, int skillLevel, const std::string& column, const std::string& value);
    // A skill at a level; skillID and skillLevel are always the arguments.
    CurrSkillInfo getCurrSkillInfo(int skillID, int level) const;

    // Soldier, then SoldierLevel (keyed by the level number alone).
    void initSoldierInfo();
    SoldierInfo getSoldierInfo() const { return m_soldierInfo; }
    SoldierLevelInfo getSoldierLevelInfo() const { return m_soldierLevelInfo; }
    SoldierBaseInfo getSoldierBaseInfo(int soldierID);
    SoldierLevelBaseInfo getSoldierLevelBaseInfo(int soldierLevel);
    void setSoldierBaseInfo(const SoldierBaseInfo& record);
    void setSoldierBaseInfo(int soldierID, const std::string& column, int value);
    void setSoldierBaseInfo(int soldierID, const std::string& column, float value);
    void setSoldierBaseInfo(int soldierID, const std::string& column, const std::string& value);
    void setSoldierLevelBaseInfo(const SoldierLevelBaseInfo& record);
    void setSoldierLevelBaseInfo(int soldierLevel, const std::string& column, int value);
    void setSoldierLevelBaseInfo(int soldierLevel, const std::string& column, float value);
    void setSoldierLevelBaseInfo(int soldierLevel, const std::string& column, const std::string& value);
    // A soldier type at a level; soldierID comes from the level row when there is one.
    CurrSoldierInfo getCurrSoldierInfo(int soldierID, int soldierLevel) const;

    // Hero, then HeroLevel.
    void initHeroInfo();
    HeroInfo getHeroInfo() const { return m_heroInfo; }
    HeroLevelInfo getHeroLevelInfo() const { return m_heroLevelInfo; }
    HeroBaseInfo getHeroBaseInfo(int heroID);
    HeroLevelBaseInfo getHeroLevelBaseInfo(int heroID, int heroLevel);
    void setHeroBaseInfo(const HeroBaseInfo& record);
    void setHeroBaseInfo(int heroID, const std::string& column, int value);
    void setHeroBaseInfo(int heroID, const std::string& column, float value);
    void setHeroBaseInfo(int heroID, const std::string& column, const std::string& value);
    void setHeroLevelBaseInfo(const HeroLevelBaseInfo& record);
    void setHeroLevelBaseInfo(int heroID, int heroLevel, const std::string& column, int value);
    void setHeroLevelBaseInfo(int heroID, int heroLevel, const std::string& column, float value);
    void setHeroLevelBaseInfo(int heroID, int heroLevel, const std::string& column, const std::string& value);
    // A hero at a level with both skills at that level; heroID and heroLevel are always the arguments.
    CurrHeroInfo getCurrHeroInfo(int heroID, int heroLevel) const;

    // Tower, then TowerLevel (keyed by the level number alone).
    void initTowerInfo();
    TowerInfo getTowerInfo() const { return m_towerInfo; }
    TowerLevelInfo getTowerLevelInfo() const { return m_towerLevelInfo; }
    TowerBaseInfo getTowerBaseInfo(int towerID);
    TowerLevelBaseInfo getTowerLevelBaseInfo(int towerLevel);
    void setTowerBaseInfo(const TowerBaseInfo& record);
    void setTowerBaseInfo(int towerID, const std::string& column, int value);
    void setTowerBaseInfo(int towerID, const std::string& column, float value);
    void setTowerBaseInfo(int towerID, const std::string& column, const std::string& value);
    void setTowerLevelBaseInfo(const TowerLevelBaseInfo& record);
    void setTowerLevelBaseInfo(int towerLevel, const std::string& column, int value);
    void setTowerLevelBaseInfo(int towerLevel, const std::string& column, float value);
    void setTowerLevelBaseInfo(int towerLevel, const std::string& column, const std::string& value);
    // A tower type with a level's figures and that level's soldier.
    CurrTowerInfo getCurrTowerInfo(int towerID, int towerLevel) const;

    // One computer side (userID 1 to 3) on one map.
    void initMapConfigInfo();
    MapConfigInfo getMapConfigInfo() const { return m_mapConfigInfo; }
    MapConfigBaseInfo getMapConfigBaseInfo(int mapID, int userID);
    void setMapConfigBaseInfo(const MapConfigBaseInfo& record);
    void setMapConfigBaseInfo(int mapID, int userID, const std::string& column, int value);
    void setMapConfigBaseInfo(int mapID, int userID, const std::string& column, float value);
    void setMapConfigBaseInfo(int mapID, int userID, const std::string& column, const std::string& value);

    // Maps; the seven list columns hold integers separated by commas.
    void initMapInfo();
    MapInfo getMapInfo() const { return m_mapInfo; }
    MapBaseInfo getMapBaseInfo(int mapID);
    void setMapBaseInfo(const MapBaseInfo& record);
    void setMapBaseInfo(int mapID, const std::string& column, int value);
    void setMapBaseInfo(int mapID, const std::string& column, float value);
    void setMapBaseInfo(int mapID, const std::string& column, const std::string& value);
    // List parsers: entry k of the list of the row in slot `slot` takes the k-th value of the text.
    void parseRewardID(int slot, const std::string& text);
    void parseRewardCount(int slot, const std::string& text);
    void parseRewardMinRate(int slot, const std::string& text);
    void parseRewardMaxRate(int slot, const std::string& text);
    void parsePropTime(int slot, const std::string& text);
    void parsePropMinRate(int slot, const std::string& text);
    void parsePropMaxRate(int slot, const std::string& text);

    void initLoginGiftRewardInfo();
    LoginGiftRewardInfo getLoginGiftRewardInfo() const { return m_loginGiftRewardInfo; }
    LoginGiftRewardBaseInfo getLoginGiftRewardBaseInfo(int rewardID);
    void setLoginGiftRewardBaseInfo(const LoginGiftRewardBaseInfo& record);
    void setLoginGiftRewardBaseInfo(int rewardID, const std::string& column, int value);
    void setLoginGiftRewardBaseInfo(int rewardID, const std::string& column, float value);
    void setLoginGiftRewardBaseInfo(int rewardID, const std::string& column, const std::string& value);

    void initLoginGiftInfo();
    LoginGiftInfo getLoginGiftInfo() const { return m_loginGiftInfo; }
    LoginGiftBaseInfo getLoginGiftBaseInfo(int giftID);
    void setLoginGiftBaseInfo(const LoginGiftBaseInfo& record);
    void setLoginGiftBaseInfo(int giftID, const std::string& column, int value);
    void setLoginGiftBaseInfo(int giftID, const std::string& column, float value);
    void setLoginGiftBaseInfo(int giftID, const std::string& column, const std::string& value);

    // The file names in the writable directory and among the packaged resources.
    static constexpr const char* kGameDataBaseFile = "KelvarinDB.db";
    static constexpr const char* kShippedDataBaseFile = "KelvarinDB2.db";
    // The table of the game database that holds the settings a change wrote, until the settings file has them
    // (see GameDataChange), and the setting that names the last change the settings file holds.
    static constexpr const char* kSettingsJournalTable = "SettingsJournal";
    static constexpr const char* kStoredChangeKey = "storedchange";

private:
    friend class GameDataChange;
    // A change of GameDataChange: begun (or joined), and ended; endChange answers whether the change is stored
    // (the outermost) or still whole (an inner one).
    void beginChange();
    bool endChange(bool commit);
    bool isChangeOpen() const { return m_changeDepth > 0; }
    void whenStored(std::function<void()> effect);
    // The held settings of the open change, written into the settings journal inside its transaction.
    bool writeSettingsJournal();
    // Copies into the settings the values of a stored change that the settings file did not get (a crash between
    // the two writes); at every start, before anything reads them.
    void replaySettingsJournal();
    // Every in-memory table, for the copy a change puts back.
    auto tables();

    GameDataBaseManager();
    // Opens and checks the player's file, or makes it on a first start; problems go to m_problem.
    void openGameDataBase();
    bool createGameDataBase(const std::string& path);
    // What is wrong with the shipped database at `source`, for a new game's copy and an upgrade alike: missing or
    // empty, not sound, lacking a table or column the game reads, or a table of content without rows; empty
    // when nothing is. The tables it found go to `tablesFound` when it is given.
    static std::string shippedProblem(const std::string& source, std::set<std::string>* tablesFound = nullptr);
    static bool writeWhole(int fd, const std::vector<uint8_t>& bytes);
    // Removes what an interrupted upgrade of an earlier version left in the data directory.
    static void removeOldUpgradeCopy();
    // Records the first problem; a later one is only logged.
    void fail(GameDataProblem::Kind kind, const std::string& path, const std::string& detail);
    // A failure of SQLite on the player's file (or the damage found in it, when `damage` says what): a damaged
    // file moves aside, anything else is recorded as it is.
    void failOnDatabase(const std::string& path, const std::string& damage);
    void noteLoad(bool ok);
    void dispatchUpgrade();
    void runUpgradeDriver(int storedVersion);
    bool runUpgradeSteps(int storedVersion, int targetVersion);
    void setMapList(int slot, int listColumn, const std::string& text);
    void rebuildMapLists(int slot);
    int mapSlot(int mapID) const;

    static GameDataBaseManager* sm_pInstance;
    static bool s_freshGameChosen;
    // The newest "KelvarinDB.db.damaged-..." beside the player's file; empty when there is none.
    static std::string newestMovedAside(const std::string& path);

    UserInfo m_userInfo;
    GoodsInfo m_goodsInfo;
    PropInfo m_propInfo;
    TaskInfo m_taskInfo;
    AchieveInfo m_achieveInfo;
    TalentInfo m_talentInfo;
    SkillInfo m_skillInfo;
    SkillLevelInfo m_skillLevelInfo;
    SoldierInfo m_soldierInfo;
    SoldierLevelInfo m_soldierLevelInfo;
    HeroInfo m_heroInfo;
    HeroLevelInfo m_heroLevelInfo;
    TowerInfo m_towerInfo;
    TowerLevelInfo m_towerLevelInfo;
    MapInfo m_mapInfo;
    MapConfigInfo m_mapConfigInfo;
    LoginGiftInfo m_loginGiftInfo;
    LoginGiftRewardInfo m_loginGiftRewardInfo;
    GameDatabase m_dataBase;

    // The seven list texts of each map row, as stored; the row's three lists are always parsed from them.
    std::array<std::array<std::string, 7>, MapInfo::kCapacity> m_mapListTexts;
    bool m_upgradeSetsGuideFlags = false;
    // An upgrade was due and did not happen (the file stays as it was, for the next start to try again).
    bool m_upgradeFailed = false;
    GameDataProblem m_problem;
    // Where the player's row of UserInfo stands.
    struct PlayerRow {
        bool found = false;
        bool unique = false; // no other row has its userID, so "WHERE userID = N" is this row
        bool keyed = false;  // userID is the table's key, so a REPLACE replaces this row
        long long rowID = 0;
    };
    PlayerRow m_playerRow;
    // The WHERE clause (with the closing ';') that names the player's row.
    std::string playerRowCondition() const;
    // The open change: how deeply nested, whether it is lost, how to put memory back, what waits for its storing.
    int m_changeDepth = 0;
    bool m_changeLost = false;
    std::function<void()> m_restoreTables;
    std::vector<std::function<void()>> m_whenStored;
    // The first failure of a loader, as SQLite reported it.
    std::string m_loadFailure;
    int m_loadFailureCode = 0;
};
