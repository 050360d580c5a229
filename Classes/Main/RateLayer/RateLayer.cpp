/*
 * Builds the rating prompt from its layout and carries out its three buttons. init runs initLayer,
 * which binds five nodes, connects each button to its handler and fills in the texts; a missing
 * node makes it fail. Every handler waits for the ENDED phase, plays the click and finishes in
 * close(), which tells the owner before the prompt leaves its parent. The comment button also
 * stores the rated flag and the coins, and that change is committed before the owner is called.
 */
#include "Main/RateLayer/RateLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/KeepAlive.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using TouchType = engine::ui::Widget::TouchEventType;

RateLayer* RateLayer::create() { return engine::createObject<RateLayer>(); }

RateLayer::~RateLayer() { m_callback = nullptr; }

bool RateLayer::init() {
    if (!PopupLayer::init()) return false;
    return initLayer();
}

bool RateLayer::initLayer() {
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    engine::Node* layout = loadLayout("RateLayer", kLayoutFile);
    if (!layout) return false;
    m_pBoardBg = bindNode<engine::Sprite>(layout, "BoardBg", kLayoutFile, true);
    m_pRateText = bindNode<engine::ui::Text>(layout, "RateText", kLayoutFile, true);
    m_pButtonNextTime = bindNode<engine::ui::Button>(layout, "ButtonNextTime", kLayoutFile, true);
    m_pButtonComment = bindNode<engine::ui::Button>(layout, "ButtonComment", kLayoutFile, true);
    m_pButtonClose = bindNode<engine::ui::Button>(layout, "ButtonClose", kLayoutFile, true);
    // The code below uses the five nodes without further null checks, so a layout that lacks one
    // has to fail here.
    if (!m_pBoardBg || !m_pRateText || !m_pButtonNextTime || !m_pButtonComment || !m_pButtonClose) return false;
    m_pBoardBg->setVisible(true);
    m_pRateText->setVisible(true);
    const struct {
        engine::ui::Button* button;
        void (RateLayer::*handler)(engine::Ref*, int);
    } buttons[] = {{m_pButtonNextTime, &RateLayer::onTouchButtonNextTime},
                   {m_pButtonComment, &RateLayer::onTouchButtonComment},
                   {m_pButtonClose, &RateLayer::onTouchButtonClose}};
    for (const auto& entry : buttons) {
        // Copied out of the table so that the lambda holds the member pointer by value; the table
        // is a local and is gone when the first touch arrives.
        auto handler = entry.handler;
        entry.button->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
        entry.button->setBright(true);
        entry.button->setTouchEnabled(true);
    }
    GameConfigManager* strings = GameConfigManager::getInstance();
    setText(m_pRateText, strings->getStr("STR_RATELAYER_TEXT"));
    m_pRateText->setVisible(true);
    styleButtonTitle(m_pButtonNextTime, strings->getStr("STR_RATELAYER_NEXTTIME"));
    styleButtonTitle(m_pButtonComment, strings->getStr("STR_RATELAYER_COMMENT"));
    m_pButtonNextTime->setVisible(true);
    m_pButtonComment->setVisible(true);
    return true;
}

void RateLayer::onTouchButtonNextTime(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    close();
}

void RateLayer::onTouchButtonClose(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    close();
}

void RateLayer::onTouchButtonComment(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->showReview();
    {
        // Rated and rewarded in one change: the reward is never given twice, nor the prompt silenced without it.
        GameDataChange change;
        GameDataManager::getInstance()->setBoolForKey(kRatedKey, true);
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        // With 2147483000 coins, 5000 more would pass the int maximum, so the balance stops at
        // 2147483647 instead of turning negative.
        data->setUserInfo(0, "currCoins", TaskRules::addSaturated(data->getUserInfo().currCoins, kRewardCoins));
        // Registered while the change is still open, so the report belongs to this change and has
        // to stay above commit().
        GameDataChange::whenStored(
            [] { AdsManager::getInstance()->uploadRewardInfo(static_cast<float>(kRewardCoins), kRewardSource); });
        change.commit(); // a failed write was reported; nothing of it is kept
    }
    close();
}

void RateLayer::close() {
    engine::KeepAlive keep(this); // the owner may let go of the prompt in its callback
    // The call goes through a copy, so the function object stays alive while it runs even if the
    // owner sets another callback or drops this one from inside it.
    std::function<void(RateLayer*)> callback = m_callback;
    if (callback) callback(this);
    removeFromParentAndCleanup(true);
}
