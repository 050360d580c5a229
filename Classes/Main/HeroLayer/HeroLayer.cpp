/*
 * Runs the hero screen: it binds the layout, builds the list of cells and fills the panel of one
 * hero, then serves the buttons. Two ids drive it: m_nCurrHeroID is the hero in the panel,
 * m_nBattleHeroID mirrors heroID in the user record, where 0 means none. A tap on a cell reaches
 * callbackSelectItem and from there changeHero, which picks the visible parts from the records.
 * Buying and selecting read the hero's record again before they act, then adjust the cells through
 * m_heroItemMap instead of rebuilding the list.
 */
#include "Main/HeroLayer/HeroLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/HeroLayer/HeroItemLayer.h"
#include "Main/HeroLayer/SkillLayer.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
constexpr const char* kSheet = "HeroLayer/herolayer.plist";
constexpr const char* kSheetTexture = "HeroLayer/herolayer.png";
constexpr const char* kLayout = "HeroScene.csb";
constexpr int kFreeHero = 1; // never sold: the result screen gives it free on a win of map 4 or later
// Codes handed to showTipsLayer and matched with their text keys in getTipKey; a new tip needs an
// entry there too.
constexpr int kTipBought = 8, kTipNotOpen = 10;
constexpr int kFlashZOrder = 500;

// Accepts null, so callers need not test for widgets the layout lacks.
template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}

// Bar and number are treated as a pair: if either is missing, the other is left untouched. The
// text is set even when the number is hidden.
void setBar(engine::ui::LoadingBar* bar, engine::ui::GlyphText* number, float percent, const std::string& text,
            bool showNumber) {
    if (!bar || !number) return;
    bar->setPercent(percent);
    bar->setVisible(true);
    number->setString(text);
    number->setVisible(showNumber);
}
} // namespace

HeroLayer::HeroLayer() : ProgressLayer(kSheet, kSheetTexture) {}

// showSwitch outranks ownership: showSwitch 0 with unlockStatus 1 is still NOT_OPEN, so such a
// hero cannot be sent to battle. With showSwitch 1, unlockStatus 1 gives BOUGHT and 0 gives
// ON_SALE.
HeroLayer::HeroState HeroLayer::getHeroState(const HeroBaseInfo& hero) {
    if (hero.showSwitch <= 0) return HeroState::NOT_OPEN;
    if (hero.unlockStatus > 0) return HeroState::BOUGHT;
    return HeroState::ON_SALE;
}

engine::Scene* HeroLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a tagged scene, only an empty one.
    if (HeroLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

HeroLayer* HeroLayer::create() { return engine::createObject<HeroLayer>(); }

bool HeroLayer::init() {
    if (!initProgressLayer()) return false;
    initLayer();
    return true;
}

// Widgets are bound and given their fixed texts first, and the records are read last, because
// initHeroInfo fills the widgets through the pointers set here.
void HeroLayer::initLayer() {
    engine::Node* root = loadLayout(kLayout);
    bindCommon(ScreenHeader::Config(), "STR_HEROSCENE_TITLE");
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pScrollViewBg = findNode<engine::ui::ImageView>(root, "ScrollViewBg");
    m_pScrollView = findNode<engine::ui::ScrollView>(root, "ScrollView");
    m_pHeroFloor = findNode<engine::Sprite>(root, "HeroFloor");
    m_pHeroRole = findNode<engine::Sprite>(root, "HeroRole");
    m_pNotOpen = findNode<engine::ui::Text>(root, "NotOpen");
    m_pFreeUnlock = findNode<engine::ui::Text>(root, "FreeUnlock");
    m_pButtonUnselectHero = findNode<engine::ui::Button>(root, "ButtonUnselectHero");
    m_pButtonSelectHero = findNode<engine::ui::Button>(root, "ButtonSelectHero");
    m_pButtonBuyHero = findNode<engine::ui::Button>(root, "ButtonBuyHero");
    m_pBuyHeroCoin = findNode<engine::ui::GlyphText>(root, "BuyHeroCoin");
    m_pHeroDescInfoBg = findNode<engine::Sprite>(root, "HeroDescInfoBg");
    m_pHeroName = findNode<engine::ui::Text>(root, "HeroName");
    m_pHeroDesc = findNode<engine::ui::Text>(root, "HeroDesc");
    m_pButtonSkillTip = findNode<engine::ui::Button>(root, "ButtonSkillTip");
    m_pHeroBloodBar = findNode<engine::ui::LoadingBar>(root, "HeroBloodBar");
    m_pHeroAttackBar = findNode<engine::ui::LoadingBar>(root, "HeroAttackBar");
    m_pHeroMoveSpeedBar = findNode<engine::ui::LoadingBar>(root, "HeroMoveSpeedBar");
    m_pHeroAttackSpeedBar = findNode<engine::ui::LoadingBar>(root, "HeroAttackSpeedBar");
    m_pHeroBloodNum = findNode<engine::ui::GlyphText>(root, "HeroBloodNum");
    m_pHeroAttackNum = findNode<engine::ui::GlyphText>(root, "HeroAttackNum");
    m_pHeroMoveSpeedNum = findNode<engine::ui::GlyphText>(root, "HeroMoveSpeedNum");
    m_pHeroAttackSpeedNum = findNode<engine::ui::GlyphText>(root, "HeroAttackSpeedNum");
    m_pTitleBg = findNode<engine::Sprite>(root, "TitleBg");
    // Everything is switched on here; changeHero, reached through initHeroInfo below, then hides
    // what the hero's state does not call for.
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             m_pBoardBg,      m_pScrollViewBg,  m_pScrollView,       m_pHeroFloor,          m_pHeroRole,
             m_pNotOpen,      m_pFreeUnlock,    m_pBuyHeroCoin,      m_pHeroDescInfoBg,     m_pHeroName,
             m_pHeroDesc,     m_pHeroBloodBar,  m_pHeroAttackBar,    m_pHeroMoveSpeedBar,   m_pHeroAttackSpeedBar,
             m_pHeroBloodNum, m_pHeroAttackNum, m_pHeroMoveSpeedNum, m_pHeroAttackSpeedNum, m_pTitleBg})
        show(node);
    struct Handler {
        engine::ui::Button* button;
        void (HeroLayer::*handler)(engine::Ref*, Widget::TouchEventType);
    };
    for (const Handler& h : {Handler{m_pButtonUnselectHero, &HeroLayer::onTouchButtonUnselectHero},
                             Handler{m_pButtonSelectHero, &HeroLayer::onTouchButtonSelectHero},
                             Handler{m_pButtonBuyHero, &HeroLayer::onTouchButtonBuyHero},
                             Handler{m_pButtonSkillTip, &HeroLayer::onTouchButtonSkillTip}}) {
        if (!h.button) continue;
        // The member pointer is copied because the closure outlives the loop and its temporary
        // list; capturing h by reference would leave it dangling.
        auto handler = h.handler;
        h.button->addTouchEventListener(
            [this, handler](engine::Ref* sender, Widget::TouchEventType type) { (this->*handler)(sender, type); });
        ScreenSupport::setButtonOn(h.button, true);
    }
    if (m_pScrollView) m_pScrollView->addEventListener([](engine::Ref*, engine::ui::ScrollView::EventType) {});

    // These captions do not depend on the hero, so their nodes are looked up once and not kept as
    // fields.
    for (const auto& [name, key] : {std::pair{"HeroBloodName", "STR_HEROSCENE_HEROBLOODNAME"},
                                    {"HeroAttackName", "STR_HEROSCENE_HEROATTACKNAME"},
                                    {"HeroMoveSpeedName", "STR_HEROSCENE_HEROMOVESPEEDNAME"},
                                    {"HeroAttackSpeedName", "STR_HEROSCENE_HEROATTACKSPEEDNAME"},
                                    {"HeroSkillInfo", "STR_HEROSCENE_SKILLINFO"}})
        ScreenSupport::setText(findNode<engine::ui::Text>(root, name), key);
    ScreenSupport::setText(m_pNotOpen, "STR_HEROSCENE_COMINGSOON");
    ScreenSupport::setText(m_pFreeUnlock, "STR_HEROSCENE_FREEUNLOCK");
    GameConfigManager* texts = GameConfigManager::getInstance();
    ScreenSupport::setButtonTitle(m_pButtonSelectHero, texts->getStr("STR_HEROSCENE_BUTTONSELECT"));
    ScreenSupport::setButtonTitle(m_pButtonUnselectHero, texts->getStr("STR_HEROSCENE_BUTTONDESELECT"));

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    // The screen opens on the battle hero, or on hero 1 when the record holds none.
    HeroBaseInfo first = data->getHeroBaseInfo(user.heroID > 0 ? user.heroID : kFreeHero);
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
    initHeroInfo(user, first);
    AdsManager::getInstance()->setLevel(-1);
}

// Both ids are set before the cells are built, since each cell takes its selected and battle look
// from them. Meant to run once per screen: each call adds another container to the list.
void HeroLayer::initHeroInfo(const UserInfo& user, const HeroBaseInfo& hero) {
    m_nBattleHeroID = user.heroID;
    m_nCurrHeroID = hero.heroID;
    changeHero(user, hero);

    const HeroInfo heroes = GameDataBaseManager::getInstance()->getHeroInfo();
    const int n = heroes.count;
    const float height = kCellSlot * n;
    // By default the list shows its top. Five heroes make a height of 5 * 132 = 660, so the offset
    // is 476 - 660 = -184.
    float offset = kListHeight - height;
    auto* container = engine::ui::Layout::create();
    for (int i = 0; i < n; ++i) {
        const int id = heroes.items[i].heroID;
        HeroItemLayer* cell = HeroItemLayer::create();
        // A cell that cannot be created leaves its slot blank; the others keep their places
        // because y depends on i alone.
        if (!cell) continue;
        // y grows upwards, so the first hero takes the highest slot: with five heroes the cell
        // centres are 594, 462, 330, 198 and 66.
        const float y = height - kCellSlot / 2.0f - kCellSlot * i;
        cell->setPosition(engine::Vec2(kListWidth / 2.0f, y));
        // The id has to be set before the cell enters the scene, when HeroItemLayer::onEnter reads
        // it.
        cell->setHeroID(id);
        cell->setSelect(id == m_nCurrHeroID);
        cell->setBattle(id == m_nBattleHeroID);
        cell->setCallBack(this, &HeroLayer::callbackSelectItem);
        container->addChild(cell);
        // Plain pointers, valid only while the container holds the cells. Removing a cell from the
        // list means erasing its entry here as well.
        m_heroItemMap[id] = cell;
        // Brings the battle hero's cell into view. With five heroes, the second has its top at
        // 528, above the view's 476, so the offset is 476 - 528 = -52 and the cell sits at the
        // view's top edge. The third has its top at 396 and already fits with offset 0.
        if (id == m_nBattleHeroID) {
            const float top = y + kCellSlot / 2.0f;
            offset = top > kListHeight ? kListHeight - top : 0.0f;
        }
    }
    container->setContentSize(engine::Size(kListWidth, height));
    // A list shorter than its view starts at the view's top.
    container->setPosition(engine::Vec2(0.0f, height < kListHeight ? kListHeight - height : 0.0f));
    if (!m_pScrollView) return;
    m_pScrollView->addChild(container);
    m_pScrollView->setInnerContainerSize(engine::Size(kListWidth, height));
    m_pScrollView->setScrollBarEnabled(false);
    m_pScrollView->setBounceEnabled(true);
    m_pScrollView->setClippingEnabled(true);
    m_pScrollView->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    m_pScrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // Set after the inner size, for which the offset was worked out.
    m_pScrollView->setInnerContainerPosition(engine::Vec2(0.0f, offset));
}

// Works from the two records passed in, not from m_nBattleHeroID, so callers must pass a current
// user record. At most one of the buy, select and unselect buttons is on; a hero not open, or hero
// 1 while not owned, gets none of them.
void HeroLayer::changeHero(const UserInfo& user, const HeroBaseInfo& hero) {
    const std::string id = GameUtils::int2string(hero.heroID);
    if (m_pHeroRole) {
        m_pHeroRole->setTexture("HeroLayer/herolayer_herorole" + id + ".png");
        m_pHeroRole->setVisible(true);
    }
    ScreenSupport::setText(m_pHeroName, "STR_HEROSCENE_HERONAME" + id);
    ScreenSupport::setText(m_pHeroDesc, "STR_HEROSCENE_HERODESC" + id);
    if (m_pBuyHeroCoin) m_pBuyHeroCoin->setString(GameUtils::int2string(hero.unlockCondition));

    const HeroState state = getHeroState(hero);
    // The user record holds 0 when no hero is in battle; the last test keeps a hero record with id
    // 0 from matching it.
    const bool battle = state == HeroState::BOUGHT && user.heroID == hero.heroID && hero.heroID > 0;
    const bool free = state == HeroState::ON_SALE && hero.heroID == kFreeHero;
    show(m_pNotOpen, state == HeroState::NOT_OPEN);
    show(m_pFreeUnlock, free);
    // The price stands only where it buys something: under the buy button of a hero on sale. Hero 1 joins free
    // and a hero not open is not sold, so neither shows a figure (it would stand over their own text).
    show(m_pBuyHeroCoin, state == HeroState::ON_SALE && !free);
    ScreenSupport::setButtonOn(m_pButtonBuyHero, state == HeroState::ON_SALE && !free);
    ScreenSupport::setButtonOn(m_pButtonSelectHero, state == HeroState::BOUGHT && !battle);
    ScreenSupport::setButtonOn(m_pButtonUnselectHero, battle);
    ScreenSupport::setButtonOn(m_pButtonSkillTip, state != HeroState::NOT_OPEN);

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const HeroLevelBaseInfo l1 = data->getHeroLevelBaseInfo(hero.heroID, 1);
    const HeroLevelBaseInfo l5 = data->getHeroLevelBaseInfo(hero.heroID, 5);
    const bool open = state != HeroState::NOT_OPEN;
    // Level 1 against level 5; a level-5 figure of 0 or less (a missing row) reads as an empty bar.
    auto against = [open](double level1, double level5) {
        // A hero not open gets full bars, and its numbers are hidden through the same flag.
        return open ? ScreenSupport::percentOf(level1, level5, 0.0f) : 100.0f;
    };
    // A shorter wait means a faster attack, so the plain ratio of level 1 to level 5 would run the
    // wrong way. Subtracting the level-1 wait from the sum leaves the level-5 wait: with waits of
    // 1.2 and 0.8 the bar sets 0.8 against 2.0. The number beside it is the level-1 wait itself.
    const double waits = static_cast<double>(l1.attackWaitTime) + l5.attackWaitTime;
    setBar(m_pHeroBloodBar, m_pHeroBloodNum, against(l1.bloodCount, l5.bloodCount),
           GameUtils::int2string(l1.bloodCount), open);
    setBar(m_pHeroAttackBar, m_pHeroAttackNum, against(l1.attackValue, l5.attackValue),
           GameUtils::int2string(l1.attackValue), open);
    setBar(m_pHeroMoveSpeedBar, m_pHeroMoveSpeedNum, against(l1.moveSpeed, l5.moveSpeed),
           GameUtils::float2string(l1.moveSpeed), open);
    setBar(m_pHeroAttackSpeedBar, m_pHeroAttackSpeedNum, against(waits - l1.attackWaitTime, waits),
           GameUtils::float2string(l1.attackWaitTime), open);
}

// Moves the selection and the panel to the tapped cell. The battle hero does not change; that
// takes the select button or a purchase.
void HeroLayer::callbackSelectItem(HeroItemLayer* cell) {
    if (!cell) return;
    m_nCurrHeroID = cell->getHeroID();
    // Id 0 stands for no hero: marks and panel stay as they were, and the skill button ignores
    // taps while the current id is 0.
    if (m_nCurrHeroID == 0) return;
    // All cells are cleared first, so exactly one ends up selected whichever was selected before.
    for (auto& [id, item] : m_heroItemMap)
        item->setSelect(false);
    cell->setSelect(true);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    HeroBaseInfo hero = data->getHeroBaseInfo(m_nCurrHeroID);
    changeHero(data->getUserInfo(), hero);
    // A hero not open can still be viewed; the tip comes on top of its panel.
    if (getHeroState(hero) == HeroState::NOT_OPEN) showTipsLayer(kTipNotOpen, getToastPosition());
}

// Only x follows the hero picture; y stays as ScreenSupport gives it. The picture's position is
// read as a point in the floor's space and turned into world space. Without a floor the picture's
// window position serves, and without a picture the default stands.
engine::Vec2 HeroLayer::getToastPosition() const {
    engine::Vec2 position = ScreenSupport::toastPosition();
    if (m_pHeroRole && m_pHeroFloor)
        position.x = m_pHeroFloor->convertToWorldSpace(m_pHeroRole->getPosition()).x;
    else if (m_pHeroRole)
        position.x = ScreenSupport::windowPositionOf(m_pHeroRole).x;
    return position;
}

// Checks come first, then one stored change, then the screen is brought into line with it. Sound
// and flash answer each finished tap, even one that ends in the coin shop.
void HeroLayer::onTouchButtonBuyHero(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    if (m_pButtonBuyHero && m_pHeroFloor) {
        // The flash becomes a child of the floor, so the button's window position has to be
        // converted into the floor's space.
        engine::Vec2 at = m_pHeroFloor->convertToNodeSpace(ScreenSupport::windowPositionOf(m_pButtonBuyHero));
        ScreenSupport::playOnceEffect(m_pHeroFloor, HeroItemLayer::kFlashEffect, at, kFlashZOrder, 0, 10);
    }
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    // Both records are read afresh, so price and balance are the stored ones, not those last
    // drawn. The id comparison below stops a lookup that returned some other hero.
    HeroBaseInfo hero = data->getHeroBaseInfo(m_nCurrHeroID);
    // Only a hero on sale is sold, and never the free one.
    if (getHeroState(hero) != HeroState::ON_SALE || hero.heroID == kFreeHero || hero.heroID != m_nCurrHeroID) return;
    // Having exactly the price is enough: 500 coins buy a hero costing 500 and leave 0, while 499
    // lead to the coin shop.
    if (user.currCoins < hero.unlockCondition) {
        ScreenHeader::pushCoinShop();
        return;
    }
    {
        // Paid, owned, taken into battle and its task counted in one change: all of it is stored or none.
        GameDataChange change;
        data->setHeroBaseInfo(hero.heroID, "unlockStatus", 1);
        // Uses the balance read before the change, so 800 coins and a price of 500 store 300.
        // Anything else that altered currCoins between that read and this write would be
        // overwritten.
        data->setUserInfo(0, "currCoins", user.currCoins - hero.unlockCondition);
        data->setUserInfo(0, "heroID", hero.heroID);
        updateTaskBuyHero(hero.heroID);
        // Copied so that the closure carries the id itself and does not depend on this function's
        // locals when it runs.
        const int heroID = hero.heroID;
        // The buy event is tied to the change being stored, so that a purchase that was not kept
        // is not counted.
        GameDataChange::whenStored([heroID] {
            AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kHeroEvent,
                                                        AnalyticsEvents::heroValue(heroID, AnalyticsEvents::kBuy));
        });
        Milestones::addUseCoinCount(hero.unlockCondition);
        // Leaving here skips the success sound, the tip and every update below, so coins, cells
        // and buttons go on showing the hero as unsold.
        if (!change.commit()) return; // nothing changed; the failed write was reported
    }
    GameSoundManager::playEffect(GameSound::BUY_HERO_SUCCESS);
    showTipsLayer(kTipBought, getToastPosition());
    // The earlier copy still holds the balance from before the purchase, so the record is read
    // again for the coin display.
    user = data->getUserInfo();
    initCoinInfo(user);

    auto cell = m_heroItemMap.find(hero.heroID);
    if (cell != m_heroItemMap.end()) {
        // The cell reads its lock from the record only on entering the scene, so the lock has to
        // be taken off by hand here.
        cell->second->setUnlock(true);
        cell->second->showEffect();
    }
    if (m_pBuyHeroCoin) {
        m_pBuyHeroCoin->setString(GameUtils::int2string(hero.unlockCondition));
        m_pBuyHeroCoin->setVisible(false);
    }
    // From here the panel is switched piece by piece to what changeHero would show for a bought
    // battle hero: no price, no buy or select button, only unselect.
    ScreenSupport::setButtonOn(m_pButtonBuyHero, false);
    m_nBattleHeroID = hero.heroID;
    setBattleMark(m_nBattleHeroID);
    ScreenSupport::setButtonOn(m_pButtonSelectHero, false);
    ScreenSupport::setButtonOn(m_pButtonUnselectHero, true);
}

void HeroLayer::onTouchButtonSelectHero(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Only a bought hero goes to battle.
    if (getHeroState(GameDataBaseManager::getInstance()->getHeroBaseInfo(m_nCurrHeroID)) != HeroState::BOUGHT) return;
    GameSoundManager::playEffect(GameSound::CLICK_SELECT_HERO);
    // The field, the stored record and the mark on the cells must name the same hero, so the three
    // are changed together.
    m_nBattleHeroID = m_nCurrHeroID;
    GameDataBaseManager::getInstance()->setUserInfo(0, "heroID", m_nBattleHeroID);
    setBattleMark(m_nBattleHeroID);
    ScreenSupport::setButtonOn(m_pButtonSelectHero, false);
    ScreenSupport::setButtonOn(m_pButtonUnselectHero, true);
}

// Stands the battle hero down by storing 0. The button is on only while the panel shows the battle
// hero, which is a bought one, so the select button can return without another state check.
void HeroLayer::onTouchButtonUnselectHero(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_DESELECT_HERO);
    m_nBattleHeroID = 0;
    GameDataBaseManager::getInstance()->setUserInfo(0, "heroID", 0);
    setBattleMark(0);
    ScreenSupport::setButtonOn(m_pButtonSelectHero, true);
    ScreenSupport::setButtonOn(m_pButtonUnselectHero, false);
}

// Clears every mark before setting one, so two cells never carry it. Id 0, or one with no cell,
// leaves the whole list unmarked.
void HeroLayer::setBattleMark(int heroID) {
    for (auto& [id, cell] : m_heroItemMap)
        cell->setBattle(false);
    auto cell = m_heroItemMap.find(heroID);
    if (cell != m_heroItemMap.end()) cell->second->setBattle(true);
}

void HeroLayer::onTouchButtonSkillTip(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The tag lookup keeps a second tap from opening another popup over the first.
    if (m_nCurrHeroID == 0 || getChildByTag(SkillLayer::kPopupTag)) return;
    SkillLayer* popup = SkillLayer::create();
    if (!popup) return;
    // The mask appears only once the popup exists; shown earlier, it would stay up if creation
    // failed.
    show(m_pMaskBg);
    // Id and callback are handed over before the popup is opened, so it has both when it appears.
    popup->setHeroID(m_nCurrHeroID);
    popup->setCallBack(this, &HeroLayer::callbackCloseSkillLayer);
    ScreenSupport::openPopup(this, popup, SkillLayer::kPopupTag);
}

// Only the mask is handled here. keyback takes the popup away by another path and so hides the
// mask itself.
void HeroLayer::callbackCloseSkillLayer(SkillLayer*) { show(m_pMaskBg, false); }

void HeroLayer::updateTaskBuyHero(int heroID) { TaskRules::calculateHeroOwnedTask(heroID); }

void HeroLayer::uploadEnterHeroLayerCount(int count) { Milestones::uploadEnterHeroLayerCount(count); }

// The visit is counted once the transition has ended, so a screen that was built but never fully
// shown does not count.
void HeroLayer::onEnterTransitionDidFinish() {
    ProgressLayer::onEnterTransitionDidFinish();
    Milestones::countEnterHeroLayer();
}

// Back closes an open skill popup first and stays on this screen; only without a popup does it go
// on to the base class.
void HeroLayer::keyback() {
    if (ScreenSupport::removePopup(this, SkillLayer::kPopupTag)) {
        show(m_pMaskBg, false);
        return;
    }
    ProgressLayer::keyback();
}

const char* HeroLayer::getTipKey(int code) const {
    switch (code) {
    case kTipBought:
        return "STR_BUYHERO_SUCCESS";
    case kTipNotOpen:
        return "STR_SELECTHERO_NOTOPEN";
    // Codes this screen does not know yield null, so a caller must test the result before using it
    // as a key.
    default:
        return nullptr;
    }
}
