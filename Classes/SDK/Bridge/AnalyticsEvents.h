#pragma once

#include <string>

// The analytics vocabulary the game sends through AdsManager: event names, their values, reward sources, video
// slots and the coin purchase's attribution token. Values are built as std::string, so a long word is kept whole.
namespace AnalyticsEvents {

// Event names (first argument of AdsManager::uploadUMengEvent).
inline constexpr const char* kClickEvent = "ClickEvent";
inline constexpr const char* kGoodsEvent = "GoodsEvent";
inline constexpr const char* kHeroEvent = "HeroEvent";
inline constexpr const char* kLoginGiftEvent = "LoginGiftEvent";
inline constexpr const char* kMapStarEvent = "MapStarEvent";
inline constexpr const char* kPropEvent = "PropEvent";
inline constexpr const char* kTalentEvent = "TalentEvent";
inline constexpr const char* kTaskEvent = "TaskEvent";
inline constexpr const char* kTowerEvent = "TowerEvent";
inline constexpr const char* kIntegralWallEvent = "IntegralWallEvent"; // sent without a value

// Values of "ClickEvent": the button that was pressed.
inline constexpr const char* kBattleSceneButton = "BattleSceneButton";
inline constexpr const char* kTowerSceneButton = "TowerSceneButton";
inline constexpr const char* kTaskSceneButton = "TaskSceneButton";
inline constexpr const char* kPropSceneButton = "PropSceneButton";
inline constexpr const char* kHeroSceneButton = "HeroSceneButton";
inline constexpr const char* kTalentSceneButton = "TalentSceneButton";
inline constexpr const char* kShopSceneButton = "ShopSceneButton";
inline constexpr const char* kBuyCoinsButton = "BuyCoinsButton";
inline constexpr const char* kIntegralWallButton = "IntegralWallButton";
inline constexpr const char* kShowGiftBox = "ShowGiftBox";
inline constexpr const char* kClickLuckBox = "ClickLuckBox";

// The action word at the end of a value.
inline constexpr const char* kClick = "Click";
inline constexpr const char* kBuy = "Buy";
inline constexpr const char* kLearn = "Learn";
inline constexpr const char* kUnlock = "Unlock";
inline constexpr const char* kFinish = "Finish";
inline constexpr const char* kReceive = "Receive";
inline constexpr const char* kUpgrade = "Upgrade";

// The values of the other events.
std::string goodsValue(int goodsId, const std::string& word);             // "GoodsId_%02d_%s"
std::string heroValue(int heroId, const std::string& word);               // "HeroId_%02d_%s"
std::string loginGiftValue(int giftId, const std::string& word);          // "LoginGiftId_%02d_%s"
std::string mapStarValue(int mapId, int stars);                           // "MapID_%03d_StarNum_%02d"
std::string propValue(int propId, const std::string& word);               // "PropId_%02d_%s"
std::string talentValue(int talentId, const std::string& word);           // "TalentId_%02d_%s"
std::string taskValue(int taskType, int taskId, const std::string& word); // "Task_%02d_%02d_%s"
std::string towerValue(int towerLevel, const std::string& word);          // "TowerLevel_%02d_%s"

// Last argument of AdsManager::uploadRewardInfo.
enum RewardSource {
    REWARD_BATTLE_STARS = 1, // the battle's star coins on the result screen
    REWARD_TASK = 2,         // a task reward's coins
    REWARD_OFFER_WALL = 3,   // offer-wall coins
    REWARD_RATING = 4,       // the rate reward (5000 coins)
    REWARD_RESULT_CARD = 5,  // a result reward card
    REWARD_LOGIN_GIFT = 6,   // the login gift
    REWARD_LUCK_BOX = 7,     // the luck box
};

// Rewarded-video slots (AdsManager::isExistVideo / showVideo).
enum VideoSlot {
    VIDEO_LUCK_BOX = 2,
    VIDEO_RESULT_WON = 7,
    VIDEO_RESULT_LOST = 8,
};

// The attribution service's event token for a completed coin purchase. Tokens are configuration of the service
// behind the host (six lowercase letters and digits); this is the game's placeholder value.
inline constexpr const char* kCoinPurchaseToken = "cpb7k2";

} // namespace AnalyticsEvents
