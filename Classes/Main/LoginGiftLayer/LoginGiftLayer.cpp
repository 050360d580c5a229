/*
 * Shows the seven day cards on a board and turns a tap on the claimable one into a stored claim.
 * init builds the frame, setData supplies the login day, and the first onEnter reads the gift
 * table and creates the cards, so setData has to come before the popup is added. A tapped card
 * calls callbackRewardSuccessed, which writes the claim and the reward inside one GameDataChange
 * and touches the screen only after the commit succeeded. m_claimed is set after that commit, so a
 * failed write can be tried again while a stored one cannot be repeated.
 */
#include "Main/LoginGiftLayer/LoginGiftLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/LoginGiftLayer/LoginGiftItemLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/ScreenHeader/TipToast.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;

LoginGiftLayer* LoginGiftLayer::create() { return engine::createObject<LoginGiftLayer>(); }

// Covers a popup destroyed while its listener is still registered; after a normal onExit the
// listener has already been removed.
LoginGiftLayer::~LoginGiftLayer() { removeTouchEventListener(); }

bool LoginGiftLayer::init() {
    if (!engine::Layer::init()) return false;
    // The sheet is registered before the layout is built, so that its frames are known when the
    // nodes are created.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    return initLayer();
}

// The board is the one widget the popup cannot do without: the cards become its children and
// buildCards uses it without a test, so a layout lacking it makes init fail. The titles and day
// nodes may be absent.
bool LoginGiftLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    m_pBoardBg = findNode<engine::Sprite>(root, "Sprite_BoardBg");
    m_pTitleBg = findNode<engine::Sprite>(root, "Sprite_TitleBg");
    m_pTitle = findNode<engine::ui::Text>(root, "Text_Title");
    m_pClaimHint = findNode<engine::ui::Text>(root, "Text_ClaimHint");
    for (engine::Node* shown : {static_cast<engine::Node*>(m_pBoardBg), static_cast<engine::Node*>(m_pTitleBg),
                                static_cast<engine::Node*>(m_pTitle), static_cast<engine::Node*>(m_pClaimHint)}) {
        if (shown) shown->setVisible(true);
    }
    for (int i = 0; i < kDays; ++i) {
        // Layout names count from 1 and the array from 0: index 0 holds Node_Day1 and index 6
        // holds Node_Day7. The nodes only mark places for the cards, so they are hidden.
        m_pDayNodes[i] = seekNodeByName(root, "Node_Day" + GameUtils::int2string(i + 1));
        if (m_pDayNodes[i]) m_pDayNodes[i]->setVisible(false);
    }
    ScreenSupport::setText(m_pTitle, "STR_LOGINGIFTLAYER_TITLE");
    // The lit card is what to tap: the line under the cards says so until the gift is claimed.
    ScreenSupport::setText(m_pClaimHint, "STR_LOGINGIFTLAYER_CLAIMHINT");
    if (!m_pBoardBg) engine::logDebug("%s: no sprite Sprite_BoardBg", kLayout);
    return m_pBoardBg != nullptr;
}

void LoginGiftLayer::setData(int currentDay, const LoginGiftBaseInfo& day) {
    m_currentDay = currentDay;
    m_day = day;
}

void LoginGiftLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    // The cards are built once. Entering the stage again registers the touch listener anew but
    // keeps the existing cards and their states.
    if (m_cards.empty()) buildCards();
}

void LoginGiftLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

// Makes a card for each position even when the table lacks its row, so a gap shows as a locked
// card and the calendar keeps its shape.
void LoginGiftLayer::buildCards() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const LoginGiftInfo days = data->getLoginGiftInfo();
    bool anyClaimable = false;
    for (int i = 0; i < kDays; ++i) {
        // Looked up by key rather than walked in order, so a missing row 3 leaves position 3 empty
        // and does not shift rows 4 to 6.
        auto found = days.find(i);
        const bool present = found != days.end();
        const LoginGiftBaseInfo row = present ? found->second : LoginGiftBaseInfo{};
        const LoginGiftRewardBaseInfo reward =
            present ? data->getLoginGiftRewardBaseInfo(row.rewardID) : LoginGiftRewardBaseInfo{};
        LoginGiftItemLayer* card = LoginGiftItemLayer::create();
        if (!card) continue;
        // With the anchor at zero and respected, the card's lower left corner lands on the
        // marker's position.
        card->setIgnoreAnchorPointForPosition(false);
        card->setAnchorPoint(engine::Vec2::ZERO);
        if (engine::Node* anchor = m_pDayNodes[i]) {
            engine::Node* parent = anchor->getParent();
            // The marker's position is relative to its own parent, while the card will be a child
            // of the board. Going through world space gives the right spot even when the two
            // parents differ in position or scale.
            engine::Vec2 world = parent ? parent->convertToWorldSpace(anchor->getPosition()) : anchor->getPosition();
            card->setPosition(m_pBoardBg->convertToNodeSpace(world));
        }
        card->setCallBack(this, &LoginGiftLayer::callbackRewardSuccessed);
        // The data must be in place before addChild, because the card reads it in its onEnter.
        card->setData(i, m_currentDay, row, reward, present);
        m_pBoardBg->addChild(card);
        m_cards.push_back(card);
        // The card works out its state in onEnter, so it is read only after addChild; before that
        // it would still be the LOCKED default.
        anyClaimable = anyClaimable || card->getState() == LoginGiftItemLayer::State::CLAIMABLE;
    }
    if (!anyClaimable) {
        // Nothing to claim, and a claim is the popup's only way out: go away rather than trap the player.
        engine::logDebug("LoginGiftLayer: no card of day %d can be claimed; the popup closes", m_currentDay);
        // Removal is queued as an action because this code runs inside the popup's own onEnter;
        // taking it off its parent right here would pull it away while it is still being added.
        runAction(engine::RemoveFromParent::create());
    }
}

// Accepting the touch makes the swallowing listener keep it from whatever lies beneath the popup.
bool LoginGiftLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void LoginGiftLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void LoginGiftLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void LoginGiftLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void LoginGiftLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void LoginGiftLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

int LoginGiftLayer::getLoginGiftRewardType(const LoginGiftRewardBaseInfo& reward) {
    return LoginGiftItemLayer::rewardType(reward);
}

// Runs in a fixed order: store, mark the card, lock the others, tell the opener, then leave. The
// steps after the commit rely on the claim being stored.
void LoginGiftLayer::callbackRewardSuccessed(LoginGiftItemLayer* card) {
    if (!card || m_claimed) return;
    const LoginGiftRewardBaseInfo reward = card->getLoginGiftRewardBaseInfo();
    const int type = getLoginGiftRewardType(reward);
    {
        // The day claimed and its reward credited: one change, stored whole or not at all.
        GameDataChange change;
        // The day is written as claimed even when the reward has type 0, so an unusable reward
        // uses up the day without crediting anything.
        GameDataBaseManager::getInstance()->setLoginGiftBaseInfo(card->getLoginGiftBaseInfo().giftID, "rewardFinish",
                                                                 1);
        if (type != 0) updateDataBase(type, reward);
        if (!change.commit()) return; // nothing changed (the failed write was reported); the card stays claimable
    }
    m_claimed = true;
    card->markClaimed();
    // One claim per popup: a second card of the same day (a data slip) cannot be claimed as well.
    for (LoginGiftItemLayer* other : m_cards) {
        if (other != card && other->getState() == LoginGiftItemLayer::State::CLAIMABLE) other->showClaimed(false);
    }
    if (m_pClaimHint) m_pClaimHint->setVisible(false);
    // The tip rises from the middle of the window over the cards, below the popup's title (from two thirds of
    // the window's height it stood over the title).
    engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Vec2 tipAt(win.width / 2.0f, win.height / 2.0f);
    // The opener's callback may drop the popup, yet the toast and the closing action below still
    // need it.
    engine::RefPtr<LoginGiftLayer> keep(this);
    if (type == 0) {
        showTipsLayer(kTipFailure, tipAt);
    } else {
        if (m_callback) m_callback(this);
        showTipsLayer(kTipSuccess, tipAt);
    }
    // The delay leaves the tip time to be read. m_claimed stays set meanwhile, so taps during
    // these 2.5 seconds claim nothing.
    runAction(engine::Sequence::create({engine::Wait::create(kRemoveDelay), engine::RemoveFromParent::create()}));
}

// Opens no change of its own: the caller's GameDataChange makes these writes whole with the claim
// flag. Reports go through whenStored, so they are tied to the storing of that change, and they
// capture plain values because the locals here are gone by the time they may run.
void LoginGiftLayer::updateDataBase(int type, const LoginGiftRewardBaseInfo& reward) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    AdsManager* host = AdsManager::getInstance();
    if (type == 1 || type == 2) {
        // The new total is the current balance plus the gift through a saturating add, so a very
        // large balance stops at the limit instead of overflowing. The report carries the gift's
        // own amount, not the total.
        const int coins = TaskRules::addSaturated(data->getUserInfo().currCoins, reward.rewardCoin);
        data->setUserInfo(0, "currCoins", coins);
        const int granted = reward.rewardCoin;
        GameDataChange::whenStored([host, granted] {
            host->uploadRewardInfo(static_cast<float>(granted), AnalyticsEvents::REWARD_LOGIN_GIFT);
        });
        // Points only below the top level, and at most one level per gift.
        if (type == 2) TaskRules::addAchievePoint(reward.rewardExp, AchieveRise::OneLevel);
        return;
    }
    if (type != 3 && type != 4) return;
    // Indexed by propID. A type 3 reward with 2 of prop 0 and 1 of prop 1 gives 2, 1, 0, 0, and
    // the zeros make the loop pass over props 2 and 3.
    const int amounts[4] = {reward.rewardProp1, reward.rewardProp2, type == 4 ? reward.rewardProp3 : 0,
                            type == 4 ? reward.rewardProp4 : 0};
    const PropInfo props = data->getPropInfo();
    // Bounded by the array's capacity as well as by count, so a count that is too large does not
    // read past the items.
    for (int i = 0; i < props.count && i < PropInfo::kCapacity; ++i) {
        const PropBaseInfo& prop = props.items[i];
        // The range is tested before propID is used as an index into the four amounts; the order
        // of these conditions matters.
        if (prop.propID < 0 || prop.propID > 3 || amounts[prop.propID] <= 0) continue;
        const int amount = amounts[prop.propID];
        data->setPropBaseInfo(prop.propID, "currCount", TaskRules::addSaturated(prop.currCount, amount));
        const int propID = prop.propID;
        const float price = static_cast<float>(data->getPropBaseInfo(prop.propID).salePrice);
        GameDataChange::whenStored([host, propID, amount, price] {
            host->uploadRewardInfo(propID, amount, price, AnalyticsEvents::REWARD_LOGIN_GIFT);
        });
    }
}

// The code only selects the text key; a code other than the two known ones returns before a toast
// is made.
void LoginGiftLayer::showTipsLayer(int code, const engine::Vec2& position) {
    const char* key = code == kTipSuccess   ? "STR_LOGINGIFT_SUCCESS"
                      : code == kTipFailure ? "STR_LOGINGIFT_FAILURE"
                                            : nullptr;
    if (!key) return;
    TipToast::show(this, GameConfigManager::getInstance()->getStr(key), position, TipToast::Style::EASED);
}
