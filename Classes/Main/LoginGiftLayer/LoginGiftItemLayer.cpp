/*
 * Builds one day card from its layout, works out whether it is claimed, claimable or locked, and
 * passes a tap on a claimable card to its owner. The owner calls setData before the card enters
 * the stage, because onEnter derives the caption, the reward widgets and the state from the stored
 * copies. A tap changes nothing in the card itself: the owner stores the claim first and then
 * answers with markClaimed. showState and showClaimed are the places that set m_state, and the
 * touch handler checks that state before it calls out.
 */
#include "Main/LoginGiftLayer/LoginGiftItemLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/LoginGiftLayer/LoginGiftLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
// Index of the seventh card, counted from 0; onEnter gives it the red day plate and the others the
// blue one.
constexpr int kLastDayIndex = 6;

// Accepts null, so a widget the layout lacks is skipped instead of stopping the card.
template <class T> void setShown(T* node, bool shown) {
    if (node) node->setVisible(shown);
}
// Sets the digits before it shows the label, so the layout's placeholder text is not seen.
void showNumber(engine::ui::GlyphText* atlas, int value) {
    if (!atlas) return;
    atlas->setString(GameUtils::int2string(value));
    atlas->setVisible(true);
}
} // namespace

LoginGiftItemLayer* LoginGiftItemLayer::create() { return engine::createObject<LoginGiftItemLayer>(); }

bool LoginGiftItemLayer::init() {
    if (!engine::Layer::init()) return false;
    return initLayer();
}

// Fails only when the layout itself cannot be built. A widget that is not found leaves its pointer
// null, and the later code tests each pointer before use.
bool LoginGiftItemLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    setContentSize(root->getContentSize());
    m_pButtonItem = findNode<engine::ui::Button>(root, "Button_Item");
    m_pNodeReward1 = findNode<engine::Node>(root, "Node_Reward1");
    m_pSpriteRewardCoin1 = findNode<engine::Sprite>(root, "Sprite_RewardCoin1");
    m_pRewardCoinNum1 = findNode<engine::ui::GlyphText>(root, "AtlasLabel_RewardCoinNum1");
    m_pNodeReward2 = findNode<engine::Node>(root, "Node_Reward2");
    m_pSpriteRewardCoin2 = findNode<engine::Sprite>(root, "Sprite_RewardCoin2");
    m_pRewardCoinNum2 = findNode<engine::ui::GlyphText>(root, "AtlasLabel_RewardCoinNum2");
    m_pSpriteRewardExp2 = findNode<engine::Sprite>(root, "Sprite_RewardExp2");
    m_pRewardExpNum2 = findNode<engine::ui::GlyphText>(root, "AtlasLabel_RewardExpNum2");
    m_pSpriteReward3 = findNode<engine::Sprite>(root, "Sprite_Reward3");
    m_pSpriteReward4 = findNode<engine::Sprite>(root, "Sprite_Reward4");
    m_pSpriteRewardMask = findNode<engine::Sprite>(root, "Sprite_RewardMask");
    m_pSpriteRewardFinish = findNode<engine::Sprite>(root, "Sprite_RewardFinish");
    m_pNodeEffect = findNode<engine::Node>(root, "Node_Effect");
    m_pSpriteDayNumBg = findNode<engine::Sprite>(root, "Sprite_DayNumBg");
    m_pTextDayNum = findNode<engine::ui::Text>(root, "Text_DayNum");
    if (m_pButtonItem) {
        // The widget's touch type is passed on as an int because onTouchButtonItem takes it in
        // that form and compares it with ENDED.
        m_pButtonItem->addTouchEventListener(
            [this](engine::Ref* sender, TouchType type) { onTouchButtonItem(sender, static_cast<int>(type)); });
        m_pButtonItem->setBright(true);
        m_pButtonItem->setTouchEnabled(true);
    }
    // Everything that depends on the data starts hidden, since the reward and the state are known
    // only in onEnter. showRewardInfo only turns widgets on, so it relies on this pass. The casts
    // give the braced list a single element type.
    for (engine::Node* hidden :
         {m_pNodeReward1, static_cast<engine::Node*>(m_pSpriteRewardCoin1),
          static_cast<engine::Node*>(m_pRewardCoinNum1), m_pNodeReward2,
          static_cast<engine::Node*>(m_pSpriteRewardCoin2), static_cast<engine::Node*>(m_pRewardCoinNum2),
          static_cast<engine::Node*>(m_pSpriteRewardExp2), static_cast<engine::Node*>(m_pRewardExpNum2),
          static_cast<engine::Node*>(m_pSpriteReward3), static_cast<engine::Node*>(m_pSpriteReward4),
          static_cast<engine::Node*>(m_pSpriteRewardMask), static_cast<engine::Node*>(m_pSpriteRewardFinish),
          m_pNodeEffect, static_cast<engine::Node*>(m_pSpriteDayNumBg)}) {
        setShown(hidden, false);
    }
    setShown(m_pTextDayNum, true);
    return true;
}

// Only stores copies and redraws nothing, so it has to run before onEnter; a later call shows no
// effect until the card enters again.
void LoginGiftItemLayer::setData(int index, int currentDay, const LoginGiftBaseInfo& info,
                                 const LoginGiftRewardBaseInfo& reward, bool rowPresent) {
    m_index = index;
    m_currentDay = currentDay;
    m_info = info;
    m_reward = reward;
    m_rowPresent = rowPresent;
}

// The four patterns exclude each other, so the order of the tests does not matter. Coins 100 with
// points 20 and no props give 2; props 1, 1, 0, 0 with no coins or points give 3. Mixtures fall
// through to 0: points alone, coins together with a prop, or a single prop. A negative amount also
// ends in 0, because each test asks for exactly zero or more than zero.
int LoginGiftItemLayer::rewardType(const LoginGiftRewardBaseInfo& r) {
    const bool noCoinNoExp = r.rewardCoin == 0 && r.rewardExp == 0;
    const bool noProps = r.rewardProp1 == 0 && r.rewardProp2 == 0 && r.rewardProp3 == 0 && r.rewardProp4 == 0;
    if (r.rewardProp1 > 0 && r.rewardProp2 > 0 && r.rewardProp3 > 0 && r.rewardProp4 > 0 && noCoinNoExp) return 4;
    if (r.rewardProp1 > 0 && r.rewardProp2 > 0 && r.rewardProp3 == 0 && r.rewardProp4 == 0 && noCoinNoExp) return 3;
    if (noProps && r.rewardExp > 0 && r.rewardCoin > 0) return 2;
    if (noProps && r.rewardExp == 0 && r.rewardCoin > 0) return 1;
    return 0;
}

int LoginGiftItemLayer::getCurrRewardType() const { return rewardType(m_reward); }

// Adds the widgets of one type and hides none, so calling it with a second type would leave both
// rewards visible. Types 3 and 4 show a picture without amounts.
void LoginGiftItemLayer::showRewardInfo(int type) {
    switch (type) {
    case 1:
        showNumber(m_pRewardCoinNum1, m_reward.rewardCoin);
        setShown(m_pSpriteRewardCoin1, true);
        setShown(m_pNodeReward1, true);
        break;
    case 2:
        showNumber(m_pRewardExpNum2, m_reward.rewardExp);
        setShown(m_pSpriteRewardExp2, true);
        showNumber(m_pRewardCoinNum2, m_reward.rewardCoin);
        setShown(m_pSpriteRewardCoin2, true);
        setShown(m_pNodeReward2, true);
        break;
    case 3:
        setShown(m_pSpriteReward3, true);
        break;
    case 4:
        setShown(m_pSpriteReward4, true);
        break;
    default:
        break;
    }
}

// The sheet is registered before setSpriteFrame looks a frame up by name, and showState comes last
// because it may lay the grey cover over the finished card.
void LoginGiftItemLayer::onEnter() {
    engine::Layer::onEnter();
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(LoginGiftLayer::kSheet, LoginGiftLayer::kSheetTexture);
    if (m_pSpriteDayNumBg) {
        m_pSpriteDayNumBg->setSpriteFrame(m_index == kLastDayIndex ? "logingiftlayer_daynumred.png"
                                                                   : "logingiftlayer_daynumblue.png");
        m_pSpriteDayNumBg->setVisible(true);
    }
    // The text key counts from 0 like the index: the first card uses STR_LOGINGIFTLAYER_DAY0,
    // although the popup's layout calls its place Node_Day1.
    ScreenSupport::setText(m_pTextDayNum, "STR_LOGINGIFTLAYER_DAY" + GameUtils::int2string(m_index));
    showRewardInfo(getCurrRewardType());
    showState();
}

void LoginGiftItemLayer::onExit() { engine::Layer::onExit(); }

void LoginGiftItemLayer::showState() {
    // Tested first because a missing row arrives as a default LoginGiftBaseInfo: its giftID of 0
    // would match login day 0 and light up a card that has nothing behind it.
    if (!m_rowPresent) {
        m_state = State::LOCKED;
    } else if (m_info.rewardFinish == 1) {
        m_state = State::CLAIMED;
    } else {
        // The row's giftID is compared with the login day, not the card's position. With login day
        // 2, an unclaimed row with giftID 2 is claimable, while those with giftID 1 and 3 are
        // locked.
        m_state = m_info.giftID == m_currentDay ? State::CLAIMABLE : State::LOCKED;
    }
    if (m_state != State::CLAIMABLE) {
        showClaimed(m_state == State::CLAIMED);
        return;
    }
    // Undoes what showClaimed sets, so a card that was covered before can become tappable again.
    if (m_pButtonItem) {
        m_pButtonItem->setEnabled(true);
        m_pButtonItem->setTouchEnabled(true);
        m_pButtonItem->setBright(true);
        m_pButtonItem->setHighlighted(false);
    }
    setShown(m_pSpriteRewardMask, false);
    setShown(m_pSpriteRewardFinish, false);
    // The name marks the running border, so a card that enters the stage again does not stack a
    // second one on top.
    if (m_pNodeEffect && !m_pNodeEffect->getChildByName("Border")) {
        if (engine::Node* border =
                ScreenSupport::playLoopEffect(m_pNodeEffect, kBorderEffect, engine::Vec2::ZERO, 0, 0, 30))
            border->setName("Border");
        m_pNodeEffect->setVisible(true);
    }
}

// Sets the state as well as the look, so the popup can lock another card through this call alone
// and that card's touch handler then refuses taps.
void LoginGiftItemLayer::showClaimed(bool stamp) {
    m_state = stamp ? State::CLAIMED : State::LOCKED;
    if (m_pButtonItem) {
        m_pButtonItem->setEnabled(false);
        m_pButtonItem->setTouchEnabled(false);
        // The disabled button keeps its bright picture; the grey look comes from the mask shown
        // below.
        m_pButtonItem->setBright(true);
        m_pButtonItem->setHighlighted(false);
    }
    setShown(m_pSpriteRewardMask, true);
    setShown(m_pSpriteRewardFinish, stamp);
    setShown(m_pNodeEffect, false);
}

void LoginGiftItemLayer::onTouchButtonItem(engine::Ref*, int type) {
    // Only a released tap on a claimable card counts. The state is tested here too, so the claim
    // does not depend on the button's own enabled flag.
    if (type != static_cast<int>(TouchType::ENDED) || m_state != State::CLAIMABLE) return;
    GameSoundManager::playEffect(GameSound::CLICK_DAILY_REWARD);
    // The owner stores the claim with its reward, in one change, and then calls markClaimed.
    engine::RefPtr<LoginGiftItemLayer> keep(this);
    // The callback can lead to the card's removal from its parent; the reference held above keeps
    // it alive until the call returns.
    if (m_callback) m_callback(this);
}

// Updates the card's own copy of the row too, so that showState still finds the day claimed if the
// card enters the stage again. It comes after the owner's commit, so a claim that could not be
// stored is not reported.
void LoginGiftItemLayer::markClaimed() {
    m_info.rewardFinish = 1;
    AdsManager::getInstance()->uploadUMengEvent(
        AnalyticsEvents::kLoginGiftEvent, AnalyticsEvents::loginGiftValue(m_info.giftID, AnalyticsEvents::kFinish));
    showClaimed(true);
}
