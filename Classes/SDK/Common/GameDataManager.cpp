#include "SDK/Common/GameDataManager.h"

#include "engine/platform/UserDefault.h"

namespace {
GameDataManager* s_instance = nullptr;
}
GameDataManager* GameDataManager::getInstance() {
    if (!s_instance) s_instance = new GameDataManager();
    return s_instance;
}
void GameDataManager::releaseInstance() {
    delete s_instance;
    s_instance = nullptr;
}
int GameDataManager::getVersionCode() { return engine::UserDefault::getInstance().getIntegerForKey("game_versioncode", 103038); }
void GameDataManager::setVersionCode(int code) {
    engine::UserDefault::getInstance().setIntegerForKey("game_versioncode", code);
    engine::UserDefault::getInstance().flush();
}
bool GameDataManager::getBoolForKey(const std::string& key, bool d) { return engine::UserDefault::getInstance().getBoolForKey(key, d); }
void GameDataManager::setBoolForKey(const std::string& key, bool value) {
    engine::UserDefault::getInstance().setBoolForKey(key, value);
    engine::UserDefault::getInstance().flush();
}
