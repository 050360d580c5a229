#pragma once

#include "Data/GameDataInfo.h"
#include "Main/PopupLayer/PopupLayer.h"

#include <functional>
#include <map>
#include <string>

class GuideLayer;

namespace engine {
class Node;
class Ref;
class Sprite;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// The end-of-battle screen. It saves the map's best stars, plays the star effect, grants the star coins and
// shows the battle's counters; then, by outcome:
// - a three-star win deals four face-down reward cards with an 8 s countdown (card 1 is picked when it runs out);
//   the picked card flips, a reward is rolled from the map's reward list and granted, one second later the other
//   cards show what they held (for show only), one second after that the free first hero where due, then Back
//   and Next;
// - a win with fewer stars goes straight to the free first hero where due, then Back and Next;
// - a loss offers a video card when the host has a rewarded video (pressing it requests the video and grants a
//   roll at once) and shows Back and Again.
// From map id 4 on a guide tip then points at a finished task, an affordable hero, tower level or talent, with a
// Go button to that screen. The first three-star win or loss shows the settle guide (the tutorial overlay, guide
// type 7 or 8) once; when it cannot be shown the screen goes on as after it and leaves it for another time.
//
// Progress is written here, through the data manager, before the owner is called: best stars and star coins
// (unless the battle stored them with the rest of its result, storeOutcome), card coins, props and achievement
// points (one level-up at most per card, through the task rules; each card one change), the free first hero (one
// change), and on Next the next map id in currMapID (0 after map 44). Sums are held at the int maximum. Back, Again
// and Next act only once the star effect has ended ("buttons ready"); before that they only click. Each calls
// its owner callback with the screen and then the screen removes itself.
//
// The owner: create(), place it by its middle at the window centre, setCallBack(...), setData(...), then add it
// (z-order 1000, popup tag 1002); the entry runs at once. The layout "ResultLayer.csb" (pictures from
// "GameLayer/resultlayer.plist") must hold every node of kNodes.
class ResultLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static ResultLayer* create();
    bool init() override;
    ResultLayer();
    ~ResultLayer() override;

    template <class T>
    void setCallBack(T* target, void (T::*onBack)(ResultLayer*), void (T::*onAgain)(ResultLayer*),
                     void (T::*onNext)(ResultLayer*)) {
        m_backCallback = bindOwner<ResultLayer>(target, onBack);
        m_againCallback = bindOwner<ResultLayer>(target, onAgain);
        m_nextCallback = bindOwner<ResultLayer>(target, onNext);
    }
    // The battle's outcome: the winning side (0 the player), the stars (0 to 3), the soldiers killed and the
    // towers taken. Saves the best stars at once (with the "MapStarEvent" report) when they beat the record,
    // unless the outcome is stored already. After create(), before the screen is added.
    void setData(int winUserID, int starNum, int killSoldierCount, int gainTowerCount);
    // The screen's writes of an outcome, for the battle to make in the one change of its result: the map's best
    // stars when `stars` beats them ("MapStarEvent") and the star coins of `stars` (rewardCoin0 to 3; a loss counts
    // as 0 stars; reported to the host), the reports once the change is stored. Answers the coins.
    static int storeOutcome(int mapID, int stars);
    // The battle has stored the outcome (storeOutcome) and `coins` of it were granted (0 when the change could not
    // be stored): the screen shows them and stores nothing of the outcome again. Before setData.
    void setStoredOutcome(int coins) {
        m_isOutcomeStored = true;
        m_nStoredCoins = coins;
    }

    void onEnter() override;
    void onExit() override;
    // The card countdown (started after a three-star win once the settle guide has been seen).
    void update(float dt) override;

    // ---- the result ----
    bool initLayer();
    void addWinStarEffect(int stars);
    // Grants the star coins of `stars` (rewardCoin0 to 3 of the map; a loss counts as 0 stars) and answers them;
    // with the outcome stored by the battle, answers the coins it granted.
    int addWinCoinNum(int stars);
    void showButtons(bool won);
    void showHero();
    void showHeroReward();
    void showHeroRewardEnd(float dt);
    void startSettleGuide(bool isWin);
    void callbackRemoveGuide(GuideLayer* guide);
    void callbackGameWinGuide(GuideLayer* guide);
    void callbackGameLoseGuide(GuideLayer* guide);
    // The buttons' handlers (sender, touch phase as ui::Widget::TouchEventType); each acts on ENDED only.
    void onTouchButtonBack(engine::Ref* sender, int eventType);
    void onTouchButtonAgain(engine::Ref* sender, int eventType);
    void onTouchButtonNext(engine::Ref* sender, int eventType);

    // ---- the cards ----
    void onTouchButtonReward1(engine::Ref* sender, int eventType);
    void onTouchButtonReward2(engine::Ref* sender, int eventType);
    void onTouchButtonReward3(engine::Ref* sender, int eventType);
    void onTouchButtonReward4(engine::Ref* sender, int eventType);
    void onTouchButtonPlayVideo(engine::Ref* sender, int eventType);
    // Rolls, shows and grants the reward of card 0 to 3, or of the video card (-1), then schedules the reveal.
    void showRewardInfo(int cardIndex);

    // ---- the guide tip ----
    void showGuideInfo();
    bool isShowTaskGuideInfo();
    bool isShowHeroGuideInfo();
    bool isShowTowerGuideInfo();
    bool isShowTalentGuideInfo();
    void showGuideInfo(int type);
    void onTouchButtonGo(engine::Ref* sender, int eventType);

    // The reward entry that a roll of 1 to 100 picks from a list: the last entry whose range holds the roll
    // (rewardID 0 when none does); every other entry goes to the pool, keyed 0, 1, 2 ... in list order.
    struct RewardRoll {
        MapRewardInfo reward; // rewardID 0, count 0 when no range holds the roll
        std::map<int, MapRewardInfo> pool;
    };
    static RewardRoll rollReward(const std::map<int, MapRewardInfo>& rewards, int roll);
    // Reward ids: 1 to 4 the props 0 to 3, 5 coins, 6 achievement points.
    static bool isKnownReward(int rewardID) { return rewardID >= 1 && rewardID <= 6; }
    static std::string rewardFrame(int rewardID) { return "resultlayer_reward_" + std::to_string(rewardID) + ".png"; }

    // ---- state, for the owner and tests ----
    int getCurrMapID() const { return m_nCurrMapID; }
    bool isButtonReady() const { return m_isButtonReady; }
    float getCountDown() const { return m_fCountDown; }
    int getGuideTipType() const { return m_nGuideTipType; }
    GuideLayer* getGuideLayer() const { return m_pGuideLayer.get(); }
    // The reward of the last roll (rewardID 0 before one or when the roll fell in no range).
    const MapRewardInfo& getLastReward() const { return m_lastReward; }
    const std::map<int, MapRewardInfo>& getRewardPool() const { return m_mapRewardPool; }

    static constexpr const char* kLayoutFile = "ResultLayer.csb";
    static constexpr const char* kSheetFile = "GameLayer/resultlayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/resultlayer.png";
    static constexpr const char* kFlipEffect = "GameEffect/effect_win_fanpai.csb";
    static constexpr const char* kSettleGuideKey = "isFinishSettleGuide";
    static constexpr float kCountDown = 8.0f;      // seconds to pick a card
    static constexpr float kHeroRewardTime = 5.0f; // seconds the free hero is shown
    static constexpr float kRevealDelay = 1.0f;    // seconds from a card's reward to the reveal, and to showHero
    static constexpr int kLastMapID = 44;
    // A win from this map id on gives the first hero, while it is not owned (the hero screen says so).
    static constexpr int kFreeHeroFirstMapID = 3;
    static constexpr const char* kHeroRewardKey = "ResultLayer::showHeroRewardEnd";

private:
    static void saveBestStars(int mapID, int stars);
    static int starCoins(const MapBaseInfo& map, int stars);
    static int grantStarCoins(int coins);
    struct Card {
        engine::Sprite* face = nullptr;
        engine::Sprite* times = nullptr;
        engine::ui::GlyphText* count = nullptr; // "x count" of props
        engine::ui::GlyphText* plus = nullptr;  // "+count" of coins and points
        engine::ui::Button* button = nullptr;
    };
    void onRewardCard(int cardIndex, int eventType);
    void onLeave(int eventType, std::function<void(ResultLayer*)> callback, bool next);
    void startFlip(int cardIndex);
    void reveal();
    void grant(const MapRewardInfo& reward);
    void showRewardLabel(engine::Sprite* times, engine::ui::GlyphText* count, engine::ui::GlyphText* plus,
                         const MapRewardInfo& reward);
    void moveCountersToSecondPlaces();
    void hideCardFaces();
    static void setButtonState(engine::ui::Button* button, bool live, bool visible);

    int m_nCurrMapID = 0;
    int m_nWinUserID = 0;
    int m_nStarNum = 0;
    int m_nKillSoldierCount = 0;
    int m_nGainTowerCount = 0;
    int m_nGuideTipType = 0;
    bool m_isOutcomeStored = false;
    int m_nStoredCoins = 0;
    float m_fCountDown = kCountDown;
    bool m_isButtonReady = false;
    bool m_isTick[3] = {true, true, true}; // countdown ticks still to come at 3, 2 and 1 s
    MapBaseInfo m_mapBaseInfo;
    std::map<int, MapRewardInfo> m_mapRewardPool;
    std::map<int, int> m_mapRevealCard; // reveal position 0 to 2 -> card index 0 to 3
    MapRewardInfo m_lastReward;
    std::function<void(ResultLayer*)> m_backCallback;
    std::function<void(ResultLayer*)> m_againCallback;
    std::function<void(ResultLayer*)> m_nextCallback;
    engine::WeakRef<GuideLayer> m_pGuideLayer; // a child while the settle guide is shown

    engine::Sprite* m_pStarBg = nullptr;
    engine::Sprite* m_pStar[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* m_pVideoRewardBg = nullptr;
    engine::Sprite* m_pVideoRewardCardBg = nullptr;
    engine::Sprite* m_pVideoRewardCard = nullptr;
    engine::Sprite* m_pVideoRewardX = nullptr;
    engine::ui::GlyphText* m_pVideoRewardNum1 = nullptr;
    engine::ui::GlyphText* m_pVideoRewardNum2 = nullptr;
    engine::ui::Text* m_pVideoText = nullptr;
    engine::ui::Button* m_pButtonPlayVideo = nullptr;
    engine::Sprite* m_pDestoryTowerNumBg = nullptr;
    engine::Sprite* m_pDestoryTower = nullptr;
    engine::ui::GlyphText* m_pDestoryTowerNum = nullptr;
    engine::Sprite* m_pCoinNumBg = nullptr;
    engine::Sprite* m_pCoin = nullptr;
    engine::ui::GlyphText* m_pCoinNum = nullptr;
    engine::Sprite* m_pKillSoldierNumBg = nullptr;
    engine::Sprite* m_pKillSoldier = nullptr;
    engine::ui::GlyphText* m_pKillSoldierNum = nullptr;
    engine::Sprite* m_pDestoryTowerNumBg2 = nullptr;
    engine::Sprite* m_pKillSoldierNumBg2 = nullptr;
    engine::Sprite* m_pSelectCardTips = nullptr;
    engine::ui::Text* m_pSelectCardTipsText = nullptr;
    engine::Sprite* m_pSelectCardBarBg = nullptr;
    engine::ui::LoadingBar* m_pSelectCardBar = nullptr;
    Card m_cards[4];
    engine::ui::Button* m_pButtonBack = nullptr;
    engine::ui::Button* m_pButtonAgain = nullptr;
    engine::ui::Button* m_pButtonNext = nullptr;
    engine::Sprite* m_pGuideTextBg = nullptr;
    engine::Sprite* m_pGuideIcon = nullptr;
    engine::ui::Text* m_pGuideText = nullptr;
    engine::ui::Button* m_pButtonGo = nullptr;
    engine::ui::ImageView* m_pHeroRewardBg = nullptr;
    engine::Sprite* m_pHeroLight = nullptr;
    engine::Sprite* m_pHero = nullptr;
    engine::Sprite* m_pRedRibbon = nullptr;
    engine::ui::Text* m_pHeroUnlocked = nullptr;
};
