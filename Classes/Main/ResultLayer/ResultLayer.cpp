/*
 * Runs the screen after a battle: it shows stars and counters, pays the map's coins, and leads the
 * player to the leaving buttons. setData must come between create and entering, because onEnter
 * pays and branches from its values. A three-star win goes through a countdown or a guide to one
 * picked card, then the reveal of the others, then showHero; a smaller win goes to showHero
 * directly, and a loss offers a video card beside the buttons. Flips, waits and guide callbacks
 * drive the steps, so each step starts the next one. m_isButtonReady holds back leaving until the
 * star effect has ended.
 */
#include "Main/ResultLayer/ResultLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/HeroLayer/HeroLayer.h"
#include "Main/TalentLayer/TalentLayer.h"
#include "Main/TaskLayer/TaskLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "Main/TowerLayer/TowerLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

using TouchType = engine::ui::Widget::TouchEventType;

namespace {

constexpr int ENDED = static_cast<int>(TouchType::ENDED);

// Sound effects of the screen.
constexpr GameSound::Id kStarSounds[] = {GameSound::WIN_STAR_1, GameSound::WIN_STAR_2, GameSound::WIN_STAR_3};

// The star effect of 1 to 3 stars: the file and its last frame.
struct StarEffect {
    const char* file;
    int lastFrame;
};
constexpr StarEffect kStarEffects[] = {{"GameEffect/effect_win_star1.csb", 30},
                                       {"GameEffect/effect_win_star2.csb", 30},
                                       {"GameEffect/effect_win_star3.csb", 38}};

// The guide tip of types 1 to 4: the icon frame and the text key.
struct GuideTip {
    const char* icon;
    const char* text;
};
constexpr GuideTip kGuideTips[] = {{"resultlayer_taskicon.png", "STR_RESULTLAYER_TASKTIPS"},
                                   {"resultlayer_heroicon.png", "STR_RESULTLAYER_HEROTIPS"},
                                   {"resultlayer_towericon.png", "STR_RESULTLAYER_TOWERTIPS"},
                                   {"resultlayer_talenticon.png", "STR_RESULTLAYER_TALENTTIPS"}};

constexpr float kButtonShowTime = 0.15f; // seconds of the buttons' scale and fade in
constexpr float kGuideTipRise = 118.0f;  // design units the tip panel rises into view
constexpr float kGuideTipTime = 0.15f;   // seconds of that rise
constexpr float kVideoCardMove = 0.2f;   // seconds of the video card's move to the middle of its board

// The screen of guide tip type 1 (tasks), 2 (heroes), 3 (towers) or 4 (talents); null for another type.
engine::Scene* guideTipScene(int type) {
    switch (type) {
    case 1:
        return TaskLayer::createScene();
    case 2:
        return HeroLayer::createScene();
    case 3:
        return TowerLayer::createScene();
    case 4:
        return TalentLayer::createScene();
    default:
        return nullptr;
    }
}

// The rolls of the cards and the reveal: the game's stream, reseeded with the clock's whole seconds.
void seedRolls() { GameUtils::seedRandomWithTime(); }

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The effect tree `file` with its timeline running on it, or null (logged).
engine::Node* loadEffect(const char* file, engine::studio::Timeline** timeline) {
    // The caller gets both the node and its timeline or neither: a tree whose timeline cannot be
    // built is given up as well, and *timeline is null whenever null is returned.
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    *timeline = node ? engine::studio::NodeTreeLoader::createTimeline(file) : nullptr;
    if (!node || !*timeline) {
        engine::logWarning("ResultLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    // Attaches the timeline to the node; the callers then set their callbacks and choose the
    // frames with gotoFrameAndPlay.
    node->runAction(*timeline);
    return node;
}

} // namespace

ResultLayer* ResultLayer::create() { return engine::createObject<ResultLayer>(); }

// The map id is fixed at construction because init loads the map's record with it. Later it
// decides the tip and hero thresholds, and onLeave advances it for Next.
ResultLayer::ResultLayer() { m_nCurrMapID = GameDataBaseManager::getInstance()->getUserInfo().currMapID; }

ResultLayer::~ResultLayer() {
    m_backCallback = nullptr;
    m_againCallback = nullptr;
    m_nextCallback = nullptr;
}

bool ResultLayer::init() {
    if (!PopupLayer::init()) return false;
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    if (!initLayer()) return false;
    // A copy of the record, read once: setData compares with its mapStar, the coins come from its
    // star amounts and the card roll from its rewards. For that reason setData has to follow a
    // successful init.
    m_mapBaseInfo = GameDataBaseManager::getInstance()->getMapBaseInfo(m_nCurrMapID);
    return true;
}

// ---- building ------------------------------------------------------------------------------------------------

bool ResultLayer::initLayer() {
    engine::Node* layout = loadLayout("ResultLayer", kLayoutFile);
    if (!layout) return false;
    bool complete = true;
    // Binds every node of the layout; the texts, the four titled buttons, the hero's light and the star places
    // may be missing (the screen then goes on without them), every other node must be there.
    auto bind = [&](auto*& field, const char* name, bool required = true) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = bindNode<T>(layout, name, kLayoutFile, required);
        // A missing required node only clears the flag, so binding carries on through the whole
        // layout before initLayer gives up.
        if (required && !field) complete = false;
    };
    bind(m_pStarBg, "Sprite_StarBg");
    bind(m_pStar[0], "Sprite_Star1", false);
    bind(m_pStar[1], "Sprite_Star2", false);
    bind(m_pStar[2], "Sprite_Star3", false);
    bind(m_pVideoRewardBg, "Sprite_VideoRewardBg");
    bind(m_pVideoRewardCardBg, "Sprite_VideoRewardCardBg");
    bind(m_pVideoRewardCard, "Sprite_VideoRewardCard");
    bind(m_pVideoRewardX, "Sprite_VideoRewardX");
    bind(m_pVideoRewardNum1, "AtlasLabel_VideoRewardNum1");
    bind(m_pVideoRewardNum2, "AtlasLabel_VideoRewardNum2");
    bind(m_pVideoText, "Text_VideoText", false);
    bind(m_pButtonPlayVideo, "Button_PlayVideo");
    bind(m_pDestoryTowerNumBg, "Sprite_DestoryTowerNumBg");
    bind(m_pDestoryTower, "Sprite_DestoryTower");
    bind(m_pDestoryTowerNum, "AtlasLabel_DestoryTowerNum");
    bind(m_pCoinNumBg, "Sprite_CoinNumBg");
    bind(m_pCoin, "Sprite_Coin");
    bind(m_pCoinNum, "AtlasLabel_CoinNum");
    bind(m_pKillSoldierNumBg, "Sprite_KillSoldierNumBg");
    bind(m_pKillSoldier, "Sprite_KillSoldier");
    bind(m_pKillSoldierNum, "AtlasLabel_KillSoldierNum");
    bind(m_pDestoryTowerNumBg2, "Sprite_DestoryTowerNumBg2");
    bind(m_pKillSoldierNumBg2, "Sprite_KillSoldierNumBg2");
    bind(m_pSelectCardTips, "Sprite_SelectCardTips");
    bind(m_pSelectCardTipsText, "Text_SelectCardTips", false);
    bind(m_pSelectCardBarBg, "Sprite_SelectCardBarBg");
    bind(m_pSelectCardBar, "LoadingBar_SelectCardBar");
    // Card n of the layout is m_cards[n - 1]. For n = 2 the names are Sprite_RewardCard2,
    // Sprite_RewardX2, AtlasLabel_RewardNum21 for the plain count and AtlasLabel_RewardNum22 for
    // the count with a plus sign.
    for (int n = 1; n <= 4; ++n) {
        Card& card = m_cards[n - 1];
        bind(card.face, engine::formatString("Sprite_RewardCard%d", n).c_str());
        bind(card.times, engine::formatString("Sprite_RewardX%d", n).c_str());
        bind(card.count, engine::formatString("AtlasLabel_RewardNum%d1", n).c_str());
        bind(card.plus, engine::formatString("AtlasLabel_RewardNum%d2", n).c_str());
    }
    for (int n = 1; n <= 4; ++n)
        bind(m_cards[n - 1].button, engine::formatString("Button_RewardCard%d", n).c_str());
    bind(m_pButtonBack, "Button_Back", false);
    bind(m_pButtonAgain, "Button_Again", false);
    bind(m_pButtonNext, "Button_Next", false);
    bind(m_pGuideTextBg, "Sprite_GuideTextBg");
    bind(m_pGuideIcon, "Sprite_GuideIcon");
    bind(m_pGuideText, "Text_GuideText", false);
    bind(m_pButtonGo, "Button_Go", false);
    bind(m_pHeroRewardBg, "Image_HeroRewardBg");
    bind(m_pHeroLight, "Sprite_HeroLight", false);
    bind(m_pHero, "Sprite_Hero");
    bind(m_pRedRibbon, "Sprite_RedRibbon");
    bind(m_pHeroUnlocked, "Text_HeroUnlocked", false);
    // Past this point the required nodes are used without null checks, while the optional ones go
    // through show, setText or a test of their own.
    if (!complete) return false;

    auto on = [this](engine::ui::Button* button, void (ResultLayer::*handler)(engine::Ref*, int)) {
        if (!button) return;
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
    };
    GameConfigManager* strings = GameConfigManager::getInstance();

    show(m_pStarBg, true);
    // The star places start visible; addWinStarEffect later hides those that its effect covers.
    for (engine::Sprite* star : m_pStar)
        show(star, true);
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             m_pVideoRewardBg, m_pVideoRewardCardBg, m_pVideoRewardCard, m_pVideoRewardX, m_pVideoRewardNum1,
             m_pVideoRewardNum2, m_pVideoText, m_pDestoryTowerNum, m_pCoinNum, m_pKillSoldierNum, m_pDestoryTowerNumBg2,
             m_pKillSoldierNumBg2, m_pGuideTextBg, m_pHeroRewardBg})
        show(node, false);
    setText(m_pVideoText, strings->getStr("STR_RESULTLAYER_WATCHVIDEOCARD"));
    on(m_pButtonPlayVideo, &ResultLayer::onTouchButtonPlayVideo);
    // Dead until onEnter decides whether a video is on offer and sets the button through
    // setButtonState; the card buttons below start the same way.
    m_pButtonPlayVideo->setBright(false);
    m_pButtonPlayVideo->setTouchEnabled(false);
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             m_pDestoryTowerNumBg, m_pDestoryTower, m_pCoinNumBg, m_pCoin, m_pKillSoldierNumBg, m_pKillSoldier,
             m_pSelectCardTips, m_pSelectCardTipsText, m_pSelectCardBarBg, m_pSelectCardBar, m_pGuideIcon, m_pGuideText,
             m_pHeroLight, m_pHero, m_pRedRibbon, m_pHeroUnlocked})
        show(node, true);
    setText(m_pSelectCardTipsText, strings->getStr("STR_RESULTLAYER_CHOOSECARD"));
    for (Card& card : m_cards) {
        show(card.face, false);
        show(card.times, false);
        show(card.count, false);
        show(card.plus, false);
    }
    // A touch handler receives no card number, so four thin handlers, one per button, each pass a
    // fixed index to onRewardCard. The order of this table must match m_cards.
    void (ResultLayer::*cardHandlers[])(engine::Ref*,
                                        int) = {&ResultLayer::onTouchButtonReward1, &ResultLayer::onTouchButtonReward2,
                                                &ResultLayer::onTouchButtonReward3, &ResultLayer::onTouchButtonReward4};
    for (int i = 0; i < 4; ++i) {
        on(m_cards[i].button, cardHandlers[i]);
        m_cards[i].button->setBright(false);
        m_cards[i].button->setTouchEnabled(false);
    }
    const struct {
        engine::ui::Button* button;
        void (ResultLayer::*handler)(engine::Ref*, int);
        const char* title;
    } leaving[] = {{m_pButtonBack, &ResultLayer::onTouchButtonBack, "STR_RESULTLAYER_BUTTONRETURN"},
                   {m_pButtonAgain, &ResultLayer::onTouchButtonAgain, "STR_RESULTLAYER_BUTTONREPLAY"},
                   {m_pButtonNext, &ResultLayer::onTouchButtonNext, "STR_RESULTLAYER_BUTTONNEXT"}};
    for (const auto& entry : leaving) {
        if (!entry.button) continue;
        on(entry.button, entry.handler);
        styleButtonTitle(entry.button, strings->getStr(entry.title));
        entry.button->setEnabled(false);
        entry.button->setTouchEnabled(false);
        entry.button->setBright(true);
        entry.button->setHighlighted(false);
        // Scale 0 and opacity 0 are the starting point of the growth and fade in showButtons. The
        // button that the outcome does not need, Again after a win or Next after a loss, simply
        // stays in this state.
        entry.button->setScale(0.0f);
        entry.button->setOpacity(0);
        entry.button->setVisible(false);
    }
    if (m_pButtonGo) {
        on(m_pButtonGo, &ResultLayer::onTouchButtonGo);
        styleButtonTitle(m_pButtonGo, strings->getStr("STR_RESULTLAYER_BUTTONGO"));
        // Live from the start, unlike the leaving buttons; onTouchButtonGo itself refuses to act
        // unless m_nGuideTipType is 1 to 4.
        m_pButtonGo->setEnabled(true);
        m_pButtonGo->setTouchEnabled(true);
        m_pButtonGo->setBright(true);
        m_pButtonGo->setHighlighted(false);
        m_pButtonGo->setVisible(true);
    }
    setText(m_pHeroUnlocked, strings->getStr("STR_RESULTLAYER_HEROUNLOCK"));
    setText(m_pGuideText, "");
    return true;
}

// Keeps the outcome for onEnter and raises the map's best stars when they are beaten. With 2
// stored, a result of 3 writes 3; with 3 stored, a result of 1 writes nothing. The local record is
// raised together with the stored one, so a second call with the same stars does not write again.
void ResultLayer::setData(int winUserID, int starNum, int killSoldierCount, int gainTowerCount) {
    // A win earns at most three stars, whatever its towers carry: shown, paid and stored as three.
    starNum = std::min(starNum, MapBaseInfo::kMostStars);
    m_nWinUserID = winUserID;
    m_nStarNum = starNum;
    m_nKillSoldierCount = killSoldierCount;
    m_nGainTowerCount = gainTowerCount;
    // The outcome is in the database already, so the fields are kept for display and the record is
    // left alone.
    if (m_isOutcomeStored) return;
    if (starNum > m_mapBaseInfo.mapStar) {
        m_mapBaseInfo.mapStar = starNum;
        saveBestStars(m_nCurrMapID, starNum);
    }
}

// Writes without comparing, so the caller must have checked that the stars beat the stored value;
// otherwise a worse result would replace a better one.
void ResultLayer::saveBestStars(int mapID, int stars) {
    GameDataBaseManager::getInstance()->setMapBaseInfo(mapID, "mapStar", stars);
    // The event captures plain values and not the screen, so it does not depend on the screen
    // still existing when it is sent.
    GameDataChange::whenStored([mapID, stars] {
        AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kMapStarEvent,
                                                    AnalyticsEvents::mapStarValue(mapID, stars));
    });
}

// Zero stars has an amount of its own, rewardCoin0. A count outside 0 to 3, such as -1, gives 0
// and does not index past the table.
int ResultLayer::starCoins(const MapBaseInfo& map, int stars) {
    const int byStars[] = {map.rewardCoin0, map.rewardCoin1, map.rewardCoin2, map.rewardCoin3};
    return stars >= 0 && stars <= 3 ? byStars[stars] : 0;
}

// Credits the coins, holding the sum at the int maximum, and returns the amount asked for rather
// than the change in the balance. The label therefore shows the map's reward even when the balance
// has reached its limit.
int ResultLayer::grantStarCoins(int coins) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currCoins", TaskRules::addSaturated(data->getUserInfo().currCoins, coins));
    GameDataChange::whenStored([coins] {
        AdsManager::getInstance()->uploadRewardInfo(static_cast<float>(coins), AnalyticsEvents::REWARD_BATTLE_STARS);
    });
    return coins;
}

// Stores the best stars and pays the coins from its arguments alone, without the fields of a
// screen. A screen shown for the same battle needs m_isOutcomeStored set, or setData and onEnter
// would store and pay once more.
int ResultLayer::storeOutcome(int mapID, int stars) {
    stars = std::min(stars, MapBaseInfo::kMostStars);
    const MapBaseInfo map = GameDataBaseManager::getInstance()->getMapBaseInfo(mapID);
    if (stars > map.mapStar) saveBestStars(mapID, stars);
    return grantStarCoins(starCoins(map, stars));
}

// ---- the entry -----------------------------------------------------------------------------------------------

void ResultLayer::setButtonState(engine::ui::Button* button, bool live, bool visible) {
    // Back, Again and Next may be missing from the layout, so null is accepted.
    if (!button) return;
    button->setEnabled(live);
    button->setTouchEnabled(live);
    // Bright whether live or not; this also undoes the setBright(false) that initLayer gave the
    // card and video buttons.
    button->setBright(true);
    button->setHighlighted(false);
    button->setVisible(visible);
}

void ResultLayer::moveCountersToSecondPlaces() {
    // The two second backgrounds stay hidden and serve as place marks. The counters move there
    // when neither cards nor a video card are shown; the coin counter keeps its place.
    m_pDestoryTowerNumBg->setPosition(m_pDestoryTowerNumBg2->getPosition());
    m_pKillSoldierNumBg->setPosition(m_pKillSoldierNumBg2->getPosition());
}

void ResultLayer::hideCardFaces() {
    // Hides the faces and their labels but leaves the buttons alone; callers set those separately
    // because some want them visible and dead.
    for (Card& card : m_cards) {
        card.face->setVisible(false);
        card.times->setVisible(false);
        card.count->setVisible(false);
        card.plus->setVisible(false);
    }
}

void ResultLayer::onEnter() {
    PopupLayer::onEnter();
    // Started first because the end of this effect is what opens the leaving buttons, through
    // m_isButtonReady.
    addWinStarEffect(m_nStarNum);
    GameSoundManager::playEffect(GameSound::WIN_COIN);
    // This call pays as well as counts: entering the screen is what credits the coins, unless the
    // outcome was stored before.
    const int coins = addWinCoinNum(m_nStarNum);
    m_pCoinNum->setString(GameUtils::int2string(coins));
    m_pKillSoldierNum->setString(GameUtils::int2string(m_nKillSoldierCount));
    m_pDestoryTowerNum->setString(GameUtils::int2string(m_nGainTowerCount));
    m_pCoinNum->setVisible(true);
    m_pKillSoldierNum->setVisible(true);
    m_pDestoryTowerNum->setVisible(true);

    const bool guideSeen = GameDataManager::getInstance()->getBoolForKey(kSettleGuideKey, false);
    // User 0 is the winner that gets the cards, the hero and the Next button; another id takes the
    // losing branch.
    if (m_nWinUserID == 0) {
        // A win with one or two stars has no card choice: the card row is hidden, the counters
        // move into the free room and showHero runs at once.
        const bool cards = m_nStarNum == 3;
        if (!cards) moveCountersToSecondPlaces();
        m_pVideoRewardBg->setVisible(false);
        m_pVideoRewardCard->setVisible(false);
        show(m_pVideoText, false);
        setButtonState(m_pButtonPlayVideo, false, false);
        hideCardFaces();
        for (Card& card : m_cards)
            setButtonState(card.button, cards, cards);
        m_pSelectCardTips->setVisible(cards);
        m_pSelectCardBarBg->setVisible(cards);
        m_pSelectCardBar->setVisible(cards);
        m_pSelectCardBar->setPercent(100);
        if (cards) {
            // The countdown runs only without the guide. While the guide explains the cards there
            // is no time limit, and the pick arrives through callbackGameWinGuide.
            if (guideSeen)
                scheduleUpdate();
            else
                startSettleGuide(true);
        } else {
            showHero();
        }
    } else {
        // The video card depends on the host having a video for this slot. Without one the whole
        // offer stays hidden and the counters take the second places.
        const bool video = AdsManager::getInstance()->isExistVideo(AnalyticsEvents::VIDEO_RESULT_LOST);
        if (!video) moveCountersToSecondPlaces();
        m_pVideoRewardBg->setVisible(video);
        m_pVideoRewardCard->setVisible(video);
        show(m_pVideoText, video);
        setButtonState(m_pButtonPlayVideo, video, video);
        hideCardFaces();
        for (Card& card : m_cards)
            setButtonState(card.button, false, false);
        m_pSelectCardTips->setVisible(false);
        m_pSelectCardBarBg->setVisible(false);
        m_pSelectCardBar->setPercent(100);
        m_pSelectCardBar->setVisible(false);
        // The leaving buttons do not wait for the video offer, so the player can go without
        // watching. With the guide they come later, from callbackGameLoseGuide.
        if (guideSeen)
            showButtons(false);
        else
            startSettleGuide(false);
    }
}

void ResultLayer::onExit() {
    PopupLayer::onExit();
    // Stops the countdown, so that a screen taken away during the choice does not go on to flip a
    // card.
    unscheduleUpdate();
}

void ResultLayer::addWinStarEffect(int stars) {
    // There is no effect for other counts, so nothing would report its end; the flag is set here,
    // or onLeave would ignore each release.
    if (stars < 1 || stars > 3) {
        m_isButtonReady = true;
        return;
    }
    GameSoundManager::playEffect(kStarSounds[stars - 1]);
    // The places the effect's stars cover.
    if (stars == 1) {
        // One star uses the place at index 1, not index 0; the effect is also positioned there
        // below, whatever the number of stars.
        show(m_pStar[1], false);
    } else if (stars == 2 && m_pStar[0] && m_pStar[1]) {
        m_pStar[0]->setVisible(false);
        m_pStar[1]->setVisible(false);
    } else if (stars == 3 && m_pStar[0] && m_pStar[1] && m_pStar[2]) {
        for (engine::Sprite* star : m_pStar)
            star->setVisible(false);
    }
    const StarEffect& effect = kStarEffects[stars - 1];
    engine::studio::Timeline* timeline = nullptr;
    engine::Node* node = loadEffect(effect.file, &timeline);
    if (!node) {
        m_isButtonReady = true; // no effect to wait for
        return;
    }
    if (m_pStar[1]) node->setPosition(m_pStar[1]->getPosition());
    addChild(node);
    // Set before the timeline starts. onLeave ignores releases until this callback has run, which
    // keeps the player on the screen while the stars are still appearing.
    timeline->setLastFrameCallback([this] { m_isButtonReady = true; });
    // A timeline that refuses to start has no last frame to report, so the flag is set at once.
    if (!timeline->gotoFrameAndPlay(0, effect.lastFrame, false)) m_isButtonReady = true;
}

int ResultLayer::addWinCoinNum(int stars) {
    // The coins were credited with the stored outcome; only their amount is returned, for the
    // label.
    if (m_isOutcomeStored) return m_nStoredCoins;
    return grantStarCoins(starCoins(m_mapBaseInfo, stars));
}

// ---- Back, Again and Next ------------------------------------------------------------------------------------

void ResultLayer::onTouchButtonBack(engine::Ref*, int eventType) { onLeave(eventType, m_backCallback, false); }
void ResultLayer::onTouchButtonAgain(engine::Ref*, int eventType) { onLeave(eventType, m_againCallback, false); }
void ResultLayer::onTouchButtonNext(engine::Ref*, int eventType) { onLeave(eventType, m_nextCallback, true); }

// Common end of the three leaving buttons. The callback is taken by value, so it survives the
// clearing of the member it came from while it is running.
void ResultLayer::onLeave(int eventType, std::function<void(ResultLayer*)> callback, bool next) {
    if (eventType != ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The click is heard, but the release has no effect until the star effect is over.
    if (!m_isButtonReady) return;
    engine::KeepAlive keep(this); // the owner replaces the scene in its callback
    if (next) {
        // The map after kLastMapID is 0, so the maps run in a circle; below it the id grows by
        // one, for example from 4 to 5. It is stored before the callback so that the owner finds
        // the new map already set.
        m_nCurrMapID = m_nCurrMapID + 1 > kLastMapID ? 0 : m_nCurrMapID + 1;
        GameDataBaseManager::getInstance()->setCurrMapID(m_nCurrMapID);
    }
    if (callback) callback(this);
    removeFromParentAndCleanup(true);
}

void ResultLayer::showButtons(bool won) {
    // Back comes with Next after a win and with Again after a loss. The buttons accept touches
    // from the start of their short animation.
    for (engine::ui::Button* button : {m_pButtonBack, won ? m_pButtonNext : m_pButtonAgain}) {
        if (!button) continue;
        setButtonState(button, true, true);
        button->runAction(engine::Spawn::create(
            {engine::ScaleTo::create(kButtonShowTime, 1.0f), engine::FadeIn::create(kButtonShowTime)}));
    }
    // The first maps, ids 0 to 3, end without a tip; from id 4 on the tests in showGuideInfo
    // decide.
    if (m_nCurrMapID > 3) showGuideInfo();
}

// ---- the free first hero -------------------------------------------------------------------------------------

void ResultLayer::showHero() {
    // Last stop of the winning path before the buttons, reached after the card reveal or directly
    // with fewer than three stars. Hero 1 is given when it is not owned yet and the map id has
    // reached kFreeHeroFirstMapID; in the other cases the buttons appear at once.
    HeroInfo heroes = GameDataBaseManager::getInstance()->getHeroInfo();
    for (int i = 0; i < heroes.count; ++i) {
        // Owned is any unlockStatus above 0, as the hero screen stores it.
        if (heroes.items[i].heroID == 1 && heroes.items[i].unlockStatus > 0) {
            showButtons(true);
            return;
        }
    }
    if (m_nCurrMapID >= kFreeHeroFirstMapID)
        showHeroReward();
    else
        showButtons(true);
}

// The hero is stored before the panel is shown, so leaving the screen during the display does not
// cost the player the hero. The buttons wait for showHeroRewardEnd.
void ResultLayer::showHeroReward() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    {
        // The hero, its place in battle and its task: one change.
        GameDataChange change;
        data->setHeroBaseInfo(1, "unlockStatus", 1);
        data->setUserInfo(0, "heroID", 1);
        // The first-hero task: finished (and its event sent) only while it is unfinished, so a received row is
        // never reopened for a second claim.
        TaskRules::calculateHeroOwnedTask(1);
        change.commit(); // a failed write was reported; nothing of it is kept
    }
    if (m_pHeroLight) {
        // The light has the same look half a turn on, so restarting each turn from 0 keeps it spinning.
        m_pHeroLight->setRotation(0);
        // A target of 540 degrees is 360 + 180, so the light stops half a turn away from 0, the
        // position from which the reset cannot be seen.
        m_pHeroLight->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::RotateTo::create(1.0f, 540.0f),
                                      engine::Invoke::create([this] { m_pHeroLight->setRotation(0); })})));
    }
    m_pHeroRewardBg->setEnabled(true);
    m_pHeroRewardBg->setTouchEnabled(true);
    m_pHeroRewardBg->setVisible(true);
    // The panel has no closing button here: this timer ends it, and with it brings up the leaving
    // buttons.
    scheduleOnce([this](float dt) { showHeroRewardEnd(dt); }, kHeroRewardTime, kHeroRewardKey);
}

void ResultLayer::showHeroRewardEnd(float) {
    // The spin repeats forever, so it has to be stopped by hand when the panel goes.
    if (m_pHeroLight) m_pHeroLight->stopAllActions();
    m_pHeroRewardBg->setEnabled(false);
    m_pHeroRewardBg->setTouchEnabled(false);
    m_pHeroRewardBg->setVisible(false);
    showButtons(true);
}

// ---- the settle guide ----------------------------------------------------------------------------------------

void ResultLayer::startSettleGuide(bool isWin) {
    // The overlay first; the guide's flag is stored only once it is shown, so a guide that cannot be shown (no
    // overlay, a card without a rectangle) is left for another time and the screen goes on as after it.
    GuideLayer* guide = GuideLayer::create();
    // The rectangles are measured before the guide is set up, in the order of m_cards.
    // callbackGameWinGuide turns the guide's card number n into m_cards[n - 1], so this order must
    // be kept.
    std::vector<engine::Rect> cards;
    if (guide && isWin) {
        for (Card& card : m_cards) {
            const engine::Rect box = GuideLayer::toWindowRect(card.face);
            // One card without an area is enough to give up the whole guide; the rest of the loop
            // then has no effect on the outcome.
            if (box.size.width <= 0 || box.size.height <= 0) guide = nullptr;
            cards.push_back(box);
        }
    }
    if (!guide) {
        engine::logWarning("ResultLayer: the settle guide cannot be shown; going on without it");
        // The same step that follows when the guide was seen before: the countdown after a win,
        // the buttons after a loss. The flag stays unset.
        if (isWin)
            scheduleUpdate();
        else
            showButtons(false);
        return;
    }
    guide->setAnchorPoint(engine::Vec2(0, 0));
    guide->setPosition(engine::Vec2(0, 0));
    guide->setCallBack(this, &ResultLayer::callbackRemoveGuide);
    if (isWin) {
        guide->setCallBack08(this, &ResultLayer::callbackGameWinGuide);
        guide->setGuideType(GuideLayer::GAME_WIN_GUIDE);
        for (const engine::Rect& box : cards)
            guide->setStencilRect(GuideLayer::RECT_REWARD_CARD, box, 0);
    } else {
        guide->setCallBack09(this, &ResultLayer::callbackGameLoseGuide);
        guide->setGuideType(GuideLayer::GAME_LOSE_GUIDE);
    }
    addChild(guide);
    // The scene graph owns the guide once it is added; this weak reference lets
    // callbackRemoveGuide find it without keeping it alive.
    m_pGuideLayer = engine::WeakRef<GuideLayer>(guide);
    GameDataManager::getInstance()->setBoolForKey(kSettleGuideKey, true);
    if (isWin) AdsManager::getInstance()->hideBanner();
}

// Takes the guide's pick as if the card's own button had been released. Step 1 is required and
// step 2 is set right after, so a repeated call cannot open a second card.
void ResultLayer::callbackGameWinGuide(GuideLayer* guide) {
    if (!guide || guide->getGuideType() != GuideLayer::GAME_WIN_GUIDE || guide->getCurrStep() != 1) return;
    const int index = guide->getSelectCardIndex();
    if (index < 1 || index > 4) return;
    // The guide counts cards from 1, the array from 0: pick 3 opens m_cards[2].
    onRewardCard(index - 1, ENDED);
    guide->setCurrStep(2);
    guide->setCurrSubStep(0);
    guide->startGameWinGuide();
}

void ResultLayer::callbackGameLoseGuide(GuideLayer* guide) {
    // Only step 2 of the losing guide brings up the buttons; calls from its other steps are
    // ignored.
    if (!guide || guide->getGuideType() != GuideLayer::GAME_LOSE_GUIDE || guide->getCurrStep() != 2) return;
    showButtons(m_nWinUserID == 0);
}

void ResultLayer::callbackRemoveGuide(GuideLayer*) {
    // Works on the remembered guide rather than the argument. The reference is cleared before the
    // removal, so a second call finds nothing and returns.
    GuideLayer* guide = m_pGuideLayer.get();
    if (!guide) return;
    m_pGuideLayer = engine::WeakRef<GuideLayer>();
    // A win guide that ended without a pick (it could not highlight a card) leaves the choice to the countdown.
    if (guide->getGuideType() == GuideLayer::GAME_WIN_GUIDE && guide->getSelectCardIndex() == 0) scheduleUpdate();
    guide->removeFromParentAndCleanup(true);
}

// ---- the cards -----------------------------------------------------------------------------------------------

void ResultLayer::update(float dt) {
    m_fCountDown -= dt;
    for (int k = 0; k < 3; ++k) {
        // Tick k plays once in (2 - k, 3 - k] seconds left.
        const float high = 3.0f - k, low = 2.0f - k;
        // A frame with 2.98 seconds left plays tick 0 and clears its flag, so the next frame at
        // 2.95 is silent. A long frame that jumps from 2.1 to 0.9 passes over the range of tick 1,
        // which is then not played.
        if (m_isTick[k] && m_fCountDown > low && m_fCountDown <= high) {
            GameSoundManager::playEffect(GameSound::SELECT_CARD_TICK);
            m_isTick[k] = false;
        }
    }
    // When time runs out the first card is opened for the player. The buttons stay visible but
    // dead, so no pick can follow, and the pass is stopped so that the flip starts once.
    if (m_fCountDown <= 0) {
        m_fCountDown = 0;
        hideCardFaces();
        for (Card& card : m_cards)
            setButtonState(card.button, false, true);
        startFlip(0);
        unscheduleUpdate();
        return;
    }
    // The bar shows the share of the time left: half of kCountDown remaining gives 50.
    m_pSelectCardBar->setPercent(m_fCountDown / kCountDown * 100.0f);
    m_pSelectCardBar->setVisible(true);
}

void ResultLayer::onTouchButtonReward1(engine::Ref*, int eventType) { onRewardCard(0, eventType); }
void ResultLayer::onTouchButtonReward2(engine::Ref*, int eventType) { onRewardCard(1, eventType); }
void ResultLayer::onTouchButtonReward3(engine::Ref*, int eventType) { onRewardCard(2, eventType); }
void ResultLayer::onTouchButtonReward4(engine::Ref*, int eventType) { onRewardCard(3, eventType); }

void ResultLayer::onRewardCard(int cardIndex, int eventType) {
    if (eventType != ENDED) return;
    // The four buttons are turned off together before the flip starts, so a second finger cannot
    // open another card during the effect.
    for (Card& card : m_cards) {
        card.button->setEnabled(false);
        card.button->setTouchEnabled(false);
    }
    GameSoundManager::playEffect(GameSound::SELECT_CARD);
    // Without this the countdown would reach zero during the flip or after it and open card 0 as
    // well.
    unscheduleUpdate();
    startFlip(cardIndex);
}

// The flip's first frame event shows the reward and ends the effect; an effect without its event does the same
// at its last frame, and one that cannot be loaded at once, so a picked card always gets its reward.
void ResultLayer::startFlip(int cardIndex) {
    engine::studio::Timeline* timeline = nullptr;
    engine::Node* effect = loadEffect(kFlipEffect, &timeline);
    if (!effect) {
        showRewardInfo(cardIndex);
        return;
    }
    // The face is still hidden at this moment, but its position is valid and marks where the flip
    // belongs.
    effect->setPosition(m_cards[cardIndex].face->getPosition());
    addChild(effect);
    // Held weakly because the timeline that keeps this callback runs on that same node; a strong
    // reference would close a ring of node, timeline and callback.
    engine::WeakRef<engine::Node> weak(effect);
    auto flipped = [this, weak, cardIndex] {
        engine::Node* node = weak.get();
        // Both the frame event and the last frame call this function. The node's user data, 0
        // before and 1 after, lets the first of them through, so one flip grants one reward.
        if (!node || node->getUserData() != 0) return;
        node->setUserData(1); // the reward of this flip has been shown
        showRewardInfo(cardIndex);
        node->removeFromParentAndCleanup(true);
    };
    timeline->setFrameEventCallback([flipped](const engine::studio::Timeline::FrameEvent&) { flipped(); });
    timeline->setLastFrameCallback(flipped);
    if (!timeline->gotoFrameAndPlay(0, 30, false)) flipped();
}

ResultLayer::RewardRoll ResultLayer::rollReward(const std::map<int, MapRewardInfo>& rewards, int roll) {
    RewardRoll result;
    // Both ends of a range count. With ranges 1-40, 41-90 and 91-100, a roll of 55 takes the
    // second entry as the reward, and the pool becomes 0: first, 1: third. If ranges overlap, the
    // last match in key order is the reward.
    for (const auto& [position, entry] : rewards) {
        if (entry.rewardMinRate <= roll && roll <= entry.rewardMaxRate)
            result.reward = entry;
        else
            result.pool.emplace(static_cast<int>(result.pool.size()), entry);
    }
    return result;
}

void ResultLayer::showRewardLabel(engine::Sprite* times, engine::ui::GlyphText* count, engine::ui::GlyphText* plus,
                                  const MapRewardInfo& reward) {
    // Ids 5 and 6, coins and achievement points in grant, are written as a sum such as "+200". The
    // others are props and show the times sign with a plain count. The labels not used here are
    // left as they are, so callers hide them beforehand.
    if (reward.rewardID == 5 || reward.rewardID == 6) {
        plus->setString("+" + GameUtils::int2string(reward.rewardCount));
        plus->setVisible(true);
    } else {
        count->setString(GameUtils::int2string(reward.rewardCount));
        count->setVisible(true);
        times->setVisible(true);
    }
}

void ResultLayer::showRewardInfo(int cardIndex) {
    GameSoundManager::playEffect(GameSound::REWARD_CARD);
    seedRolls();
    // Index -1 stands for the video card, 0 to 3 for a card of the row. The two cases differ in
    // where the reward is drawn and in whether a reveal follows.
    const bool video = cardIndex == -1;
    for (Card& card : m_cards) {
        card.face->setVisible(!video);
        card.times->setVisible(false);
        card.count->setVisible(false);
        card.plus->setVisible(false);
        setButtonState(card.button, false, false);
    }
    m_pSelectCardTips->setVisible(false);
    m_pSelectCardBarBg->setVisible(false);
    m_pSelectCardBar->setPercent(100);
    m_pSelectCardBar->setVisible(false);
    m_pVideoRewardBg->setVisible(video);
    show(m_pVideoText, false);
    m_pVideoRewardCardBg->setVisible(false);
    m_pVideoRewardX->setVisible(false);
    m_pVideoRewardCard->setVisible(true);
    setButtonState(m_pButtonPlayVideo, false, false);

    // The roll is made after the pick and does not depend on which card was picked, so the
    // position of a card has no influence on the reward.
    const int roll = GameUtils::randomNum(1, 100);
    RewardRoll rolled = rollReward(m_mapBaseInfo.rewards, roll);
    // The entries that were not won are kept for reveal, which lays them on the remaining cards.
    m_mapRewardPool = rolled.pool;
    m_lastReward = rolled.reward;
    const MapRewardInfo& reward = rolled.reward;

    if (isKnownReward(reward.rewardID)) {
        const std::string frame = rewardFrame(reward.rewardID);
        // A missing picture does not cost the reward: the card keeps the picture it has, while the
        // label and the grant go on.
        const bool hasFrame = engine::FrameCatalog::getInstance().hasSpriteFrame(frame);
        if (video) {
            m_pVideoRewardCardBg->setVisible(true);
            if (hasFrame) m_pVideoRewardCard->setSpriteFrame(frame);
            m_pVideoRewardCard->setVisible(true);
            showRewardLabel(m_pVideoRewardX, m_pVideoRewardNum1, m_pVideoRewardNum2, reward);
        } else {
            Card& card = m_cards[cardIndex];
            card.button->setEnabled(false);
            card.button->setTouchEnabled(false);
            card.button->setBright(true);
            // The highlight marks the card that was picked among the four once the others are
            // turned.
            card.button->setHighlighted(true);
            card.button->setVisible(true);
            if (hasFrame) card.face->setSpriteFrame(frame);
            card.face->setVisible(true);
            showRewardLabel(card.times, card.count, card.plus, reward);
        }
        grant(reward);
    } else {
        // A roll that no entry's range holds, or an entry of an unknown id: nothing is granted or reported.
        engine::logWarning("ResultLayer: map %d: the roll %d gives no reward (id %d)", m_nCurrMapID, roll,
                           reward.rewardID);
    }

    // Lists the cards still to be turned, by position. A pick of card 1 gives 0: card 0, 1: card
    // 2, 2: card 3. For the video card the list stays empty, so neither the reveal nor showHero
    // follows; the losing branch brings up its buttons without them.
    m_mapRevealCard.clear();
    if (!video) {
        int position = 0;
        for (int card = 0; card < 4; ++card)
            if (card != cardIndex) m_mapRevealCard[position++] = card;
    }
    if (!m_mapRevealCard.empty()) {
        runAction(engine::Sequence::create(
            {engine::Wait::create(kRevealDelay), engine::Invoke::create([this] { reveal(); })}));
    }
}

void ResultLayer::grant(const MapRewardInfo& reward) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    AdsManager* host = AdsManager::getInstance();
    // The card's reward with all it brings (a level, its tasks and talents): one change, whole or not at all.
    GameDataChange change;
    // The caller has checked the id with isKnownReward: 5 is coins, 6 is achievement points, and
    // the remaining ids are treated as props below.
    const int count = reward.rewardCount;
    if (reward.rewardID == 5) {
        data->setUserInfo(0, "currCoins", TaskRules::addSaturated(data->getUserInfo().currCoins, count));
        GameDataChange::whenStored(
            [host, count] { host->uploadRewardInfo(static_cast<float>(count), AnalyticsEvents::REWARD_RESULT_CARD); });
    } else if (reward.rewardID == 6) {
        // Credited up to level 14, with one achievement level at most (a missing next level gives none).
        TaskRules::addAchievePoint(count, AchieveRise::OneLevel);
    } else {
        // Props are counted from 0 and rewards from 1, so reward id 1 goes to prop 0 and id 4 to
        // prop 3.
        const int propID = reward.rewardID - 1;
        PropBaseInfo prop = data->getPropBaseInfo(propID);
        data->setPropBaseInfo(propID, "currCount", TaskRules::addSaturated(prop.currCount, count));
        const float price = static_cast<float>(data->getPropBaseInfo(propID).salePrice);
        GameDataChange::whenStored([host, propID, count, price] {
            host->uploadRewardInfo(propID, count, price, AnalyticsEvents::REWARD_RESULT_CARD);
        });
    }
    change.commit(); // a failed write was reported; nothing of it is kept
}

void ResultLayer::reveal() {
    seedRolls();
    // Shows what the other cards could have held. This is display only: nothing drawn here is
    // granted.
    for (const auto& [position, cardIndex] : m_mapRevealCard) {
        // Only while the pool holds entries: a short list leaves the remaining cards face down.
        if (m_mapRewardPool.empty()) break;
        // Copied into a vector because erasing leaves gaps in the map's keys. After key 1 of 0, 1,
        // 2 is gone, index 1 has to mean key 2, which the vector gives.
        std::vector<MapRewardInfo> entries;
        for (const auto& [key, entry] : m_mapRewardPool)
            entries.push_back(entry);
        const MapRewardInfo drawn = entries[GameUtils::randomNum(0, static_cast<int>(entries.size()) - 1)];
        Card& card = m_cards[cardIndex];
        if (isKnownReward(drawn.rewardID)) {
            const std::string frame = rewardFrame(drawn.rewardID);
            if (engine::FrameCatalog::getInstance().hasSpriteFrame(frame)) card.face->setSpriteFrame(frame);
            card.face->setVisible(true);
            showRewardLabel(card.times, card.count, card.plus, drawn);
        }
        for (auto it = m_mapRewardPool.begin(); it != m_mapRewardPool.end(); ++it) {
            // The first entry with the drawn id leaves the pool, one per card, so the pool shrinks
            // with each card. The break is needed because the iterator is invalid after erase.
            if (it->second.rewardID == drawn.rewardID) {
                m_mapRewardPool.erase(it);
                break;
            }
        }
    }
    // Runs even if the pool ran out early, because the hero check and the leaving buttons depend
    // on it.
    runAction(
        engine::Sequence::create({engine::Wait::create(kRevealDelay), engine::Invoke::create([this] { showHero(); })}));
}

void ResultLayer::onTouchButtonPlayVideo(engine::Ref*, int eventType) {
    if (eventType != ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    const int slot = m_nWinUserID == 0 ? AnalyticsEvents::VIDEO_RESULT_WON : AnalyticsEvents::VIDEO_RESULT_LOST;
    AdsManager* host = AdsManager::getInstance();
    if (host->isExistVideo(slot)) host->showVideo(slot);
    m_pVideoRewardBg->setVisible(true);
    m_pVideoRewardCard->setVisible(true);
    show(m_pVideoText, false);
    m_pVideoRewardCardBg->setVisible(false);
    m_pVideoRewardX->setVisible(false);
    // Dead from the first release, so the video card cannot be opened a second time while it moves
    // and flips.
    setButtonState(m_pButtonPlayVideo, false, false);

    const engine::Size size = m_pVideoRewardBg->getContentSize();
    const engine::Vec2 anchor = m_pVideoRewardBg->getAnchorPoint();
    // The anchor point of the board in its own coordinates: a board of 200 by 100 with its anchor
    // at 0.5, 0.5 gives (100, 50), its middle.
    const engine::Vec2 target(size.width * anchor.x, size.height * anchor.y);
    m_pVideoRewardCard->runAction(engine::Sequence::create({
        engine::MoveTo::create(kVideoCardMove, target),
        engine::Invoke::create([this, target] {
            engine::studio::Timeline* timeline = nullptr;
            engine::Node* effect = loadEffect(kFlipEffect, &timeline);
            auto flipped = [this, target](engine::Node* node) {
                // The same guard as in startFlip: frame event and last frame both arrive here and
                // the first one wins. A null node means that the effect could not be loaded, and
                // the reward is then shown without a flip.
                if (node && node->getUserData() != 0) return;
                if (node) node->setUserData(1);
                m_pVideoRewardCardBg->setPosition(target);
                m_pVideoRewardCardBg->setVisible(false);
                // Index -1 sends the roll to the video card instead of the row.
                showRewardInfo(-1);
                if (node) node->removeFromParentAndCleanup(true);
            };
            if (!effect) {
                flipped(nullptr);
                return;
            }
            effect->setPosition(target);
            m_pVideoRewardBg->addChild(effect);
            engine::WeakRef<engine::Node> weak(effect);
            // The node is looked up again at each call; once it has been removed the callback does
            // nothing.
            auto once = [flipped, weak] {
                if (engine::Node* node = weak.get()) flipped(node);
            };
            timeline->setFrameEventCallback([once](const engine::studio::Timeline::FrameEvent&) { once(); });
            timeline->setLastFrameCallback(once);
            if (!timeline->gotoFrameAndPlay(0, 30, false)) once();
        }),
    }));
}

// ---- the guide tip -------------------------------------------------------------------------------------------

void ResultLayer::showGuideInfo() {
    // The order is the priority: tasks, heroes, towers, talents. Test type - 1 must belong to the
    // same subject as kGuideTips[type - 1] and to case type in guideTipScene. The first test that
    // holds shows its tip and ends the search, so the panel carries one tip.
    const std::function<bool()> tests[] = {
        [this] { return isShowTaskGuideInfo(); }, [this] { return isShowHeroGuideInfo(); },
        [this] { return isShowTowerGuideInfo(); }, [this] { return isShowTalentGuideInfo(); }};
    // The banner goes even when no test holds and no tip is shown.
    AdsManager::getInstance()->hideBanner();
    for (int type = 1; type <= 4; ++type) {
        if (tests[type - 1]()) {
            showGuideInfo(type);
            return;
        }
    }
}

bool ResultLayer::isShowTaskGuideInfo() {
    for (int type = TaskType::TowerLevel; type < TaskType::kCount; ++type)
        if (TaskRules::hasFinishedTask(type)) return true;
    return false;
}

bool ResultLayer::isShowHeroGuideInfo() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const int coins = data->getUserInfo().currCoins;
    HeroInfo heroes = data->getHeroInfo();
    for (int i = 0; i < heroes.count; ++i) {
        const HeroBaseInfo& hero = heroes.items[i];
        // A hero counts when it is on show, still locked and its cost is covered; a cost equal to
        // the coins is enough.
        if (hero.showSwitch == 1 && hero.unlockStatus == 0 && hero.unlockCondition <= coins) return true;
    }
    return false;
}

bool ResultLayer::isShowTowerGuideInfo() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    // From tower level 6 on no upgrade is suggested, whatever the table holds.
    if (user.towerLevel > 5) return false;
    TowerLevelInfo levels = data->getTowerLevelInfo();
    for (int i = 0; i < levels.count; ++i) {
        const TowerLevelBaseInfo& level = levels.items[i];
        // Looks for the row of the current tower at its current level, which carries the needs of
        // the next one. Both must be met: with level 4 needed and reached but 2000 coins needed
        // and 1999 owned, there is no tip. Without such a row the answer is false.
        if (level.towerID == user.towerID && level.towerLevel == user.towerLevel)
            return level.nextAchieveLevel <= user.achieveLevel && level.nextUpgradeCoin <= user.currCoins;
    }
    return false;
}

bool ResultLayer::isShowTalentGuideInfo() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const int coins = data->getUserInfo().currCoins;
    TalentInfo talents = data->getTalentInfo();
    for (int i = 0; i < talents.count; ++i) {
        const TalentBaseInfo& talent = talents.items[i];
        // A talent counts when it is unlocked, not yet learned and its cost is within the player's
        // coins.
        if (talent.unlockState == 1 && talent.learnState == 0 && talent.learnCondition <= coins) return true;
    }
    return false;
}

void ResultLayer::showGuideInfo(int type) {
    if (type < 1 || type > 4) return;
    GameSoundManager::playEffect(GameSound::RESULT_GUIDE_MESSAGE);
    // Remembered for the Go button, which opens the screen belonging to this type.
    m_nGuideTipType = type;
    const GuideTip& tip = kGuideTips[type - 1];
    if (m_pGuideIcon) {
        m_pGuideIcon->setSpriteFrame(tip.icon);
        m_pGuideIcon->setVisible(true);
    }
    if (m_pGuideText) {
        setText(m_pGuideText, GameConfigManager::getInstance()->getStr(tip.text));
        m_pGuideText->setVisible(true);
    }
    m_pGuideTextBg->setVisible(true);
    // The move is relative to the present position, so this must run once per screen; a second run
    // would lift the panel by another 118 units.
    m_pGuideTextBg->runAction(engine::MoveBy::create(kGuideTipTime, engine::Vec2(0, kGuideTipRise)));
}

void ResultLayer::onTouchButtonGo(engine::Ref*, int eventType) {
    if (eventType != ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    if (m_nGuideTipType < 1 || m_nGuideTipType > 4) return;
    AdsManager::getInstance()->hideBanner();
    AdsManager::getInstance()->hideNativeAd();
    // Go replaces the whole scene directly and calls none of the owner's callbacks, unlike the
    // three leaving buttons. It does not wait for m_isButtonReady, and if no scene could be
    // created the player stays here.
    if (engine::Scene* scene = guideTipScene(m_nGuideTipType)) engine::Director::getInstance().replaceScene(scene);
}
