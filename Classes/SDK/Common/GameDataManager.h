#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A local calendar date and time. year is the full year, month 1 to 12, day 1 to 31, hour 0 to 23.
struct LoginTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The process-wide owner of the small values kept outside the game database (flags, counters, the daily
// bookkeeping), stored in the engine's persistent key-value store. The only code that touches that store.
// Its construction, at the first getInstance() of a process, deletes the obsolete keys and runs the daily
// login bookkeeping: a start on a calendar date other than that of the last counted start (a later day, or an
// earlier one after the clock was set back) counts a new login day and gives back the day's five free videos.
// Main thread only.
class GameDataManager {
public:
    static GameDataManager* getInstance();
    static void releaseInstance();

    // The game's one clock: milliseconds since 1970-01-01 00:00 UTC. The daily bookkeeping, GameUtils'
    // getTimestamp and getCurrMillisecond (and so every reseeding of the random stream) read it. Tests pin it
    // before the first getInstance(); an empty function restores the system clock (the services' stop does).
    using Clock = std::function<int64_t()>;
    static void setClock(Clock clock);
    // Pins the clock at a local date and time.
    static void setClock(const LoginTime& localTime);
    static int64_t nowMilliseconds();
    // The local date and time of the clock's "now".
    static LoginTime now();

    // Free rewarded videos left today ("currvideotime").
    int getCurrVideoTime() const { return currVideoTime; }
    void setCurrVideoTime(int value);
    // Login-gift day counter ("currlogintime").
    int getCurrLoginTime() const { return currLoginTime; }
    void setCurrLoginTime(int value);
    // Calendar days on which the game was started ("logintime").
    int getLoginTime() const { return loginTime; }
    // Data version of the player's database ("game_versioncode", 103038 when never stored).
    int getVersionCode() const { return versionCode; }
    void setVersionCode(int value);
    // The last start that began a new day.
    const LoginTime& getLastLoginTime() const { return lastLoginTime; }

    // Legacy switches, loaded at start and otherwise unused.
    bool getGameMusicVoice() const { return gameMusicVoice; }
    void setGameMusicVoice(bool value);
    bool getGameSoundVoice() const { return gameSoundVoice; }
    void setGameSoundVoice(bool value);
    bool getGameShock() const { return gameShock; }
    void setGameShock(bool value);
    bool getGameElec() const { return gameElec; }
    void setGameElec(bool value);

    // Plain pass-throughs to the store; a getter answers the default when the key is absent, every setter
    // writes the store through at once.
    bool getBoolForKey(const char* key, bool defaultValue);
    void setBoolForKey(const char* key, bool value);
    int getIntegerForKey(const char* key, int defaultValue);
    void setIntegerForKey(const char* key, int value);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    void setStringForKey(const char* key, const std::string& value);
    float getFloatForKey(const char* key, float defaultValue);
    void setFloatForKey(const char* key, float value);
    double getDoubleForKey(const char* key, double defaultValue);
    void setDoubleForKey(const char* key, double value);

    // Reads the values kept in members again from the store (after the store's values were put back or
    // replayed); nothing when no instance exists.
    static void reloadValues();
    // The keys that the daily bookkeeping writes at the first start of a day.
    static bool isDailyKey(const std::string& key);

    virtual ~GameDataManager() = default;

private:
    GameDataManager();
    void deleteObsoleteKeys();
    void loadValues();
    void runDailyBookkeeping();

    bool gameMusicVoice = true;
    bool gameSoundVoice = true;
    bool gameShock = true;
    bool gameElec = true;
    int loginTime = 0;
    int currLoginTime = 0;
    int currVideoTime = 5;
    int versionCode = 103038;
    LoginTime lastLoginTime;

    static GameDataManager* sm_pGameDataManager;
};
