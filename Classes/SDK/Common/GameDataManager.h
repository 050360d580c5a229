#pragma once
// TEMPORARY stand-in until the stored settings land on main; removed before landing.
#include <string>

class GameDataManager {
public:
    static GameDataManager* getInstance();
    static void releaseInstance();
    int getVersionCode();
    void setVersionCode(int code);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
};
