/*
 * Builds the value text of an analytics event from a fixed prefix, zero-padded numbers and, except
 * for map stars, a closing action word.
 */
#include "AnalyticsEvents.h"

#include "engine/base/Log.h"

using engine::formatString;

namespace AnalyticsEvents {

std::string goodsValue(int goodsId, const std::string& word) {
    return formatString("GoodsId_%02d_%s", goodsId, word.c_str());
}

std::string heroValue(int heroId, const std::string& word) {
    return formatString("HeroId_%02d_%s", heroId, word.c_str());
}

std::string loginGiftValue(int giftId, const std::string& word) {
    return formatString("LoginGiftId_%02d_%s", giftId, word.c_str());
}

// The padding is a minimum width, not a limit: map 7 with 3 stars gives "MapID_007_StarNum_03",
// and a longer number is printed whole.
std::string mapStarValue(int mapId, int stars) { return formatString("MapID_%03d_StarNum_%02d", mapId, stars); }

std::string propValue(int propId, const std::string& word) {
    return formatString("PropId_%02d_%s", propId, word.c_str());
}

std::string talentValue(int talentId, const std::string& word) {
    return formatString("TalentId_%02d_%s", talentId, word.c_str());
}

// Type comes before id: type 1, id 12 and "Finish" give "Task_01_12_Finish".
std::string taskValue(int taskType, int taskId, const std::string& word) {
    return formatString("Task_%02d_%02d_%s", taskType, taskId, word.c_str());
}

std::string towerValue(int towerLevel, const std::string& word) {
    return formatString("TowerLevel_%02d_%s", towerLevel, word.c_str());
}

} // namespace AnalyticsEvents
