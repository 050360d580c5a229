/*
 * Mirrors a few stored settings in members and counts login days against a clock that can be
 * replaced. The first getInstance() removes old keys, loads the members and then runs the daily
 * bookkeeping, in this order because the bookkeeping raises the counters just loaded. Setters that
 * have a member update it and the store together, while the calls that take a key go straight to
 * the store and leave the members as they were until reloadValues(). The clock does not belong to
 * the instance, so it can be set before one exists and outlives its release.
 */
#include "SDK/Common/GameDataManager.h"

#include "engine/base/Number.h"
#include "engine/files/SettingsStore.h"

#include <charconv>
#include <chrono>
#include <ctime>

GameDataManager* GameDataManager::sm_pGameDataManager = nullptr;

namespace {

// Keys of earlier versions; nothing reads or writes them any more, so every start removes them.
const char* const kObsoleteKeys[] = {
    "login_first",       "playvideo_times",     "videoplaytime_second", "videoplaytime_minute", "videoplaytime_hour",
    "videoplaytime_day", "videoplaytime_month", "videoplaytime_year",   "game_language",
};

// The free rewarded videos handed out at the first start of each day.
constexpr int kDailyVideoTimes = 5;

// Built at first use, so it is ready even for a caller that runs during static initialization. An
// empty function stands for the system clock.
GameDataManager::Clock& clockFunction() {
    static GameDataManager::Clock clock;
    return clock;
}

int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

// Reals are kept as their shortest exact decimal text (locale independent), read back with the same rules.
template <class Real> std::string realToText(Real value) {
    // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so
    // 64 leave room and result.ec needs no test.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Text that is not a number gives the default, just as a missing key does in the callers.
template <class Real> Real textToReal(const std::string& text, Real defaultValue) {
    return engine::parseNumber<Real>(text).value_or(defaultValue);
}

} // namespace

GameDataManager* GameDataManager::getInstance() {
    if (!sm_pGameDataManager) sm_pGameDataManager = new GameDataManager();
    return sm_pGameDataManager;
}

// Nothing has to be saved here, because each setter has already flushed its value. The next
// getInstance() runs the bookkeeping again.
void GameDataManager::releaseInstance() {
    delete sm_pGameDataManager;
    sm_pGameDataManager = nullptr;
}

// Only what loadValues() reads is refreshed: lastLoginTime keeps its value and no login day is
// counted.
void GameDataManager::reloadValues() {
    if (sm_pGameDataManager) sm_pGameDataManager->loadValues();
}

bool GameDataManager::isDailyKey(const std::string& key) {
    // These must stay the keys that runDailyBookkeeping() writes, so a key added there belongs
    // here too. rfind from position 0 can match only at the start, which makes it a prefix test
    // for the six "lastlogin_" keys.
    return key == "isFirstLoginTime" || key == "logintime" || key == "currlogintime" || key == "currvideotime" ||
           key.rfind("lastlogin_", 0) == 0;
}

void GameDataManager::setClock(Clock clock) { clockFunction() = std::move(clock); }

// The clock then stands still: every reading gives the same moment, in whole seconds, until it is
// set again. std::tm counts years from 1900 and months from 0, so year 2000, month 3 becomes 100
// and 2.
void GameDataManager::setClock(const LoginTime& localTime) {
    std::tm local{};
    local.tm_year = localTime.year - 1900;
    local.tm_mon = localTime.month - 1;
    local.tm_mday = localTime.day;
    local.tm_hour = localTime.hour;
    local.tm_min = localTime.minute;
    local.tm_sec = localTime.second;
    local.tm_isdst = -1; // whether summer time is in force there is for the time zone to say
    int64_t milliseconds = int64_t(std::mktime(&local)) * 1000;
    setClock([milliseconds] { return milliseconds; });
}

int64_t GameDataManager::nowMilliseconds() { return clockFunction() ? clockFunction()() : systemMilliseconds(); }

LoginTime GameDataManager::now() {
    // For -1 ms the sum is (-1 - 999) / 1000 = -1, the last second before 1970, where plain
    // division would give 0.
    int64_t milliseconds = nowMilliseconds();
    // Whole seconds, rounded down also before 1970.
    std::time_t seconds = std::time_t(milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return LoginTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

GameDataManager::GameDataManager() {
    lastLoginTime = LoginTime{};
    deleteObsoleteKeys();
    loadValues();
    runDailyBookkeeping();
}

void GameDataManager::deleteObsoleteKeys() {
    bool removed = false;
    for (const char* key : kObsoleteKeys) {
        if (store().hasKey(key)) {
            store().deleteValueForKey(key);
            removed = true;
        }
    }
    // A start that finds none of the old keys writes nothing.
    if (removed) store().flush();
}

// Defaults go into the members only and are not written back, so an absent key stays absent until
// something sets it.
void GameDataManager::loadValues() {
    versionCode = store().getIntegerForKey("game_versioncode", 103038);
    gameElec = store().getBoolForKey("game_elec", true);
    gameShock = store().getBoolForKey("game_shock", true);
    gameSoundVoice = store().getBoolForKey("sound_voice", true);
    gameMusicVoice = store().getBoolForKey("music_voice", true);
    loginTime = store().getIntegerForKey("logintime", 0);
    currLoginTime = store().getIntegerForKey("currlogintime", 0);
    currVideoTime = store().getIntegerForKey("currvideotime", kDailyVideoTimes);
}

// The very first start stores loginTime 1, currLoginTime 0 and 5 videos. Another start on that
// date changes nothing, and a start on the next date stores 2, 1 and 5.
void GameDataManager::runDailyBookkeeping() {
    LoginTime today = now();
    // An absent key reads as true, which is how the first start is recognized.
    if (store().getBoolForKey("isFirstLoginTime", true)) {
        store().setBoolForKey("isFirstLoginTime", false);
        loginTime = 1;
        currLoginTime = 0;
    } else {
        // A missing part reads as 0, which matches no real date, so incomplete data counts as a
        // new day.
        lastLoginTime.year = store().getIntegerForKey("lastlogin_year", 0);
        lastLoginTime.month = store().getIntegerForKey("lastlogin_month", 0);
        lastLoginTime.day = store().getIntegerForKey("lastlogin_day", 0);
        lastLoginTime.hour = store().getIntegerForKey("lastlogin_hour", 0);
        lastLoginTime.minute = store().getIntegerForKey("lastlogin_minute", 0);
        lastLoginTime.second = store().getIntegerForKey("lastlogin_second", 0);
        // The time of day plays no part: starts at 23:59 and 00:01 fall on two days although two
        // minutes apart.
        bool sameDay =
            lastLoginTime.year == today.year && lastLoginTime.month == today.month && lastLoginTime.day == today.day;
        // Leaving here keeps the videos still left today, as loaded, and keeps lastLoginTime at
        // the day's first start.
        if (sameDay) return;
        loginTime += 1;
        currLoginTime += 1;
    }
    // The count is set, not added to: with 3 videos left over, the new day still begins with 5.
    currVideoTime = kDailyVideoTimes;
    lastLoginTime = today;
    // Written to the store directly, not through the setters, so that one flush at the end covers
    // all the values.
    store().setIntegerForKey("logintime", loginTime);
    store().setIntegerForKey("currlogintime", currLoginTime);
    store().setIntegerForKey("currvideotime", currVideoTime);
    store().setIntegerForKey("lastlogin_year", today.year);
    store().setIntegerForKey("lastlogin_month", today.month);
    store().setIntegerForKey("lastlogin_day", today.day);
    store().setIntegerForKey("lastlogin_hour", today.hour);
    store().setIntegerForKey("lastlogin_minute", today.minute);
    store().setIntegerForKey("lastlogin_second", today.second);
    store().flush();
}

// Takes the value without a range check and stores it at once, since setIntegerForKey flushes. The
// member setters below work the same way.
void GameDataManager::setCurrVideoTime(int value) {
    currVideoTime = value;
    setIntegerForKey("currvideotime", value);
}

void GameDataManager::setCurrLoginTime(int value) {
    currLoginTime = value;
    setIntegerForKey("currlogintime", value);
}

void GameDataManager::setVersionCode(int value) {
    versionCode = value;
    setIntegerForKey("game_versioncode", value);
}

void GameDataManager::setGameMusicVoice(bool value) {
    gameMusicVoice = value;
    setBoolForKey("music_voice", value);
}

void GameDataManager::setGameSoundVoice(bool value) {
    gameSoundVoice = value;
    setBoolForKey("sound_voice", value);
}

void GameDataManager::setGameShock(bool value) {
    gameShock = value;
    setBoolForKey("game_shock", value);
}

void GameDataManager::setGameElec(bool value) {
    gameElec = value;
    setBoolForKey("game_elec", value);
}

bool GameDataManager::getBoolForKey(const char* key, bool defaultValue) {
    return key ? store().getBoolForKey(key, defaultValue) : defaultValue;
}

void GameDataManager::setBoolForKey(const char* key, bool value) {
    if (!key) return;
    store().setBoolForKey(key, value);
    store().flush();
}

int GameDataManager::getIntegerForKey(const char* key, int defaultValue) {
    return key ? store().getIntegerForKey(key, defaultValue) : defaultValue;
}

// A key that also has a member, such as "currvideotime", changes only in the store here; use its
// own setter to keep both equal.
void GameDataManager::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    store().setIntegerForKey(key, value);
    store().flush();
}

std::string GameDataManager::getStringForKey(const char* key, const std::string& defaultValue) {
    return key ? store().getStringForKey(key, defaultValue) : defaultValue;
}

void GameDataManager::setStringForKey(const char* key, const std::string& value) {
    if (!key) return;
    store().setStringForKey(key, value);
    store().flush();
}

float GameDataManager::getFloatForKey(const char* key, float defaultValue) {
    // Presence is asked first, because the store call below passes no default of its own.
    if (!key || !store().hasKey(key)) return defaultValue;
    return textToReal(store().getStringForKey(key), defaultValue);
}

// The text is the shortest one for a float, so 0.1f is stored as "0.1" and not with the digits of
// its double value. A null key is dropped by setStringForKey, which also flushes.
void GameDataManager::setFloatForKey(const char* key, float value) { setStringForKey(key, realToText(value)); }

double GameDataManager::getDoubleForKey(const char* key, double defaultValue) {
    if (!key || !store().hasKey(key)) return defaultValue;
    return textToReal(store().getStringForKey(key), defaultValue);
}

void GameDataManager::setDoubleForKey(const char* key, double value) { setStringForKey(key, realToText(value)); }
