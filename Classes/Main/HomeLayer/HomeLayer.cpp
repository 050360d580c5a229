/*
 * Builds the home screen from its layout and drives what happens on each entry. init does the
 * one-time work: sheets, node tree, buttons, header, captions and red points. onEnter renews the
 * sheets and the offer wall, and input is attached only after the transition, when either the
 * guide or the daily gift gets its turn. Navigation replaces the scene, while popups are children
 * found again by tag, so getChildByTag tells what is open. The settings, achievement and quit
 * popups share one mask, and each path that closes one of them has to hide it.
 */
#include "Main/HomeLayer/HomeLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/AchieveLayer/AchieveLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/HeroLayer/HeroLayer.h"
#include "Main/LoginGiftLayer/LoginGiftLayer.h"
#include "Main/MapLayer/MapLayer.h"
#include "Main/PropLayer/PropLayer.h"
#include "Main/ScreenHeader/ProgressLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/SetLayer/SetLayer.h"
#include "Main/TalentLayer/TalentLayer.h"
#include "Main/TaskLayer/TaskLayer.h"
#include "Main/TowerLayer/TowerLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "SDK/Common/WarnBoxLayer.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/files/SettingsStore.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
// Used for the quit question and the login gift, which are added beside the layout root and have
// to draw over it.
constexpr int kPopupZOrder = 1000;
constexpr int kDecorationZOrder = 500;
constexpr float kTitleY = 21.0f;
constexpr float kMainTitleScale = 1.053f;
// These two flags are keys in the stored settings. Under a changed name they would read as unset,
// and the guide or the upload would run again for existing players.
constexpr const char* kBattleGuideFlag = "isFinishClickBattleGuide";
constexpr const char* kUploadAchieveLevelFlag = "isUploadAchieveLevel";

// The handlers take the touch phase as an int, which bindButtons casts from the enum, so the
// comparison is made here in one place.
bool isEnded(int type) { return type == static_cast<int>(TouchType::ENDED); }

// The pulse of the buy-coins and offer-wall buttons: 3 s still, then three quick throbs, for ever.
engine::Action* pulse() {
    // Four steps of 0.05 s make a throb of 0.2 s, so one full cycle lasts 3 + 3 * 0.2 = 3.6 s.
    // ScaleTo works with absolute values and the last step is 1.0, so repeated cycles do not drift
    // in size.
    constexpr float kStep = 0.05f;
    auto* throb =
        engine::Sequence::create({engine::ScaleTo::create(kStep, 1.1f), engine::ScaleTo::create(kStep, 1.0f),
                                  engine::ScaleTo::create(kStep, 0.9f), engine::ScaleTo::create(kStep, 1.0f)});
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::Wait::create(3.0f), engine::Repeat::create(throb, 3)}));
}

} // namespace

engine::Scene* HomeLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (HomeLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

HomeLayer* HomeLayer::create() { return engine::createObject<HomeLayer>(); }

HomeLayer::~HomeLayer() = default;

// Runs in init before the node tree is built, and again in onEnter because coming back from a
// pushed scene enters this layer without a new init.
void HomeLayer::loadSheets() {
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The header's pictures come from the common sheet.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(ProgressLayer::kCommonSheet,
                                                                ProgressLayer::kCommonTexture);
}

bool HomeLayer::init() {
    if (!BaseLayer::init()) return false;
    loadSheets();
    initLayer();
    return true;
}

void HomeLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return; // the loader has logged the file and node at fault
    addChild(root);
    // Hidden until openPopup or the quit question in keyback shows it.
    m_pMaskBg = findNode<engine::ui::ImageView>(root, "MaskBg");
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    m_pBg = findNode<engine::Sprite>(root, "Bg");
    if (m_pBg) m_pBg->setVisible(true);
    bindButtons(root);
    // The order has to follow the RedTip enum, since the index ties a holder to its rule in
    // isRedTipDue: entry 2, TowerRedPoint, belongs to REDTIP_TOWER.
    const char* holders[REDTIP_COUNT] = {"HeroRedPoint", "TaskRedPoint", "TowerRedPoint", "TalentRedPoint"};
    for (int i = 0; i < REDTIP_COUNT; ++i) {
        // Hidden: they only give the red points their place and parent.
        m_pRedTipHolders[i] = findNode<engine::Sprite>(root, holders[i]);
        if (m_pRedTipHolders[i]) m_pRedTipHolders[i]->setVisible(false);
    }
    ScreenHeader::Config config;
    // The header reports a finished tap without a phase, so ENDED is supplied here to pass the
    // handler's check. The sender may be null because the handler ignores it.
    config.onAchieveIcon = [this] { onTouchButtonAchieveIconBg(nullptr, static_cast<int>(TouchType::ENDED)); };
    config.buyCoinSound = GameSound::CLICK_CUSTOM_BUTTON;
    config.buyCoinEventValue = AnalyticsEvents::kShopSceneButton;
    // The header works on the same tree, so it is bound once the root is in place and before fill
    // puts values into it.
    m_header.bind(root, config);
    captionButtons();
    m_header.fill();
    updateRedTips();
    uploadAchieveLevel();
    AdsManager::getInstance()->setLevel(-1);
}

// Each table row names a widget, the address of the member that keeps it and the handler it calls.
// Adding a button takes one row. The achievement and buy-coins buttons are absent because they are
// reached through the header.
void HomeLayer::bindButtons(engine::Node* root) {
    struct Binding {
        const char* name;
        engine::ui::Button** slot;
        void (HomeLayer::*handler)(engine::Ref*, int);
    };
    const Binding buttons[] = {
        {"ButtonMain", &m_pButtonMain, &HomeLayer::onTouchButtonMain},
        {"ButtonBattle", &m_pButtonBattle, &HomeLayer::onTouchButtonBattle},
        {"ButtonTask", &m_pButtonTask, &HomeLayer::onTouchButtonTask},
        {"ButtonProp", &m_pButtonProp, &HomeLayer::onTouchButtonProp},
        {"ButtonHero", &m_pButtonHero, &HomeLayer::onTouchButtonHero},
        {"ButtonTalent", &m_pButtonTalent, &HomeLayer::onTouchButtonTalent},
        {"ButtonSet", &m_pButtonSet, &HomeLayer::onTouchButtonSet},
        {"ButtonIntegralWall", &m_pButtonIntegralWall, &HomeLayer::onTouchButtonIntegralWall},
    };
    for (const Binding& b : buttons) {
        *b.slot = findNode<engine::ui::Button>(root, b.name);
        if (!*b.slot) continue; // a missing widget is skipped wherever it is used
        // The listener outlives the local table, so it captures the handler's value and not the
        // row. Capturing this works because the button hangs in this layer's own tree.
        auto handler = b.handler;
        (*b.slot)->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
        (*b.slot)->setBright(true);
        (*b.slot)->setTouchEnabled(true);
    }
}

// Needs the pointers set by bindButtons, so it runs after it. The settings and offer-wall buttons
// get no caption.
void HomeLayer::captionButtons() {
    const std::pair<engine::ui::Button*, const char*> captions[] = {
        {m_pButtonMain, "STR_HOMESCENE_BUTTONCASTLE"},   {m_pButtonBattle, "STR_HOMESCENE_BUTTONBATTLE"},
        {m_pButtonTask, "STR_HOMESCENE_BUTTONTASK"},     {m_pButtonProp, "STR_HOMESCENE_BUTTONPROP"},
        {m_pButtonHero, "STR_HOMESCENE_BUTTONHEROROOM"}, {m_pButtonTalent, "STR_HOMESCENE_BUTTONTATENT"}};
    for (const auto& [button, key] : captions) {
        if (!button) continue;
        button->setTitleFontName(GameUtils::getFontName());
        button->setTitleText(GameConfigManager::getInstance()->getStr(key));
        engine::Label* title = button->getTitleRenderer();
        title->setVisible(true);
        // Centred across the button and at a fixed height: a button 200 wide puts its title at x =
        // 100, y = 21.
        title->setPosition(button->getContentSize().width / 2.0f, kTitleY);
        title->enableOutline(engine::Color4B::BLACK, 1);
        title->enableShadow(engine::Color4B::BLACK, engine::Size(1.0f, -1.0f), 0);
        if (button == m_pButtonMain) title->setScale(kMainTitleScale);
    }
}

void HomeLayer::refreshHeader() { m_header.fill(); }

// Reports achievement level 1 at most once per stored settings. At another level, such as 3,
// nothing is sent and the flag stays unset, so the check is repeated when the screen is next
// built.
void HomeLayer::uploadAchieveLevel() {
    GameDataManager* settings = GameDataManager::getInstance();
    if (settings->getBoolForKey(kUploadAchieveLevelFlag, false)) return;
    if (GameDataBaseManager::getInstance()->getUserInfo().achieveLevel != 1) return;
    // Stored before the upload, so level 1 is not reported a second time whatever becomes of the
    // call.
    settings->setBoolForKey(kUploadAchieveLevelFlag, true);
    AdsManager::getInstance()->uploadAchieveLevel(1);
}

void HomeLayer::onEnter() {
    BaseLayer::onEnter();
    loadSheets();
    addEffect();
    m_header.onEnter();
    // Asked on every entry because the offer may have changed while another scene was on top.
    updateOfferWall();
}

void HomeLayer::updateOfferWall() {
    if (!m_pButtonIntegralWall) return;
    // The tap handler passes the same pair, 2 and 0, to showOffer. The two calls have to stay
    // alike, or the button would announce one offer and open another.
    bool offered = AdsManager::getInstance()->isExistOffer(2, 0);
    m_pButtonIntegralWall->setEnabled(offered);
    m_pButtonIntegralWall->setTouchEnabled(offered);
    m_pButtonIntegralWall->setVisible(offered);
}

void HomeLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // Attached only now, so touches and keys during the transition do not reach this layer's
    // listeners. onExit takes them off again, also when a scene is pushed over this one.
    addTouchEventListener();
    addKeyboardEventListener();
    ScreenSupport::playMenuMusic();
    // The first visit is the battle-button guide's; the daily gift is offered from the next visit on.
    if (GameDataManager::getInstance()->getBoolForKey(kBattleGuideFlag, false)) {
        // Can be called on every entry, since it returns by itself when the gift popup is open or
        // no gift is due.
        showLoginGiftLayer();
    } else {
        // The result is not needed: if the guide could not start, its flag is still unset and the
        // next entry tries again.
        startBattleGuide();
    }
}

bool HomeLayer::startBattleGuide() {
    // A guide that is already up counts as started, so a second overlay is not stacked on it.
    if (m_pGuideLayer) return true;
    // No battle button to lead to: no guide, and the flag stays unset.
    const engine::Rect target = GuideLayer::toWindowRect(m_pButtonBattle);
    if (!m_pButtonBattle || target.size.width <= 0.0f || target.size.height <= 0.0f) return false;
    GuideLayer* guide = GuideLayer::create();
    if (!guide) return false; // the screen stays as it is, fully working
    guide->setAnchorPoint(engine::Vec2::ZERO);
    guide->setPosition(engine::Vec2::ZERO);
    guide->setGuideType(GuideLayer::BATTLE_GUIDE);
    guide->setStencilRect(GuideLayer::RECT_BATTLE_BUTTON, target, 0);
    guide->setCallBack01(this, &HomeLayer::callbackBattleGuideEnd);
    addChild(guide);
    // The parent owns the guide. The weak reference turns null if the guide is destroyed
    // elsewhere, so keyback and the end callback do not meet a dangling pointer.
    m_pGuideLayer = engine::WeakRef<GuideLayer>(guide);
    // Only now that it is shown: the buttons off (the offer wall keeps its touch) and the guide counted as shown
    // from its start, so a player who leaves during it never sees it again.
    setButtonsTouchEnabled(false);
    GameDataManager::getInstance()->setBoolForKey(kBattleGuideFlag, true);
    AdsManager::getInstance()->hideBanner();
    return true;
}

// With false even the battle button stops reacting. During the guide the tap arrives through the
// overlay's callback instead, which calls the battle handler directly.
void HomeLayer::setButtonsTouchEnabled(bool enabled) {
    for (engine::ui::Button* button :
         {m_header.getButtonAchieveIconBg(), m_pButtonBattle, m_header.getButtonBuyCoin(), m_pButtonHero, m_pButtonMain,
          m_pButtonProp, m_pButtonSet, m_pButtonTalent, m_pButtonTask}) {
        if (button) button->setTouchEnabled(enabled);
    }
}

void HomeLayer::callbackBattleGuideEnd(GuideLayer*) {
    GuideLayer* guide = m_pGuideLayer.get();
    // Works from the stored reference and not from the argument. A repeated call finds it empty
    // and stops here, so the scene is not replaced twice.
    if (!guide || guide->getGuideType() != GuideLayer::BATTLE_GUIDE) return;
    guide->stopAllActions();
    guide->removeFromParentAndCleanup(true); // it lives on until this callback returns
    m_pGuideLayer = engine::WeakRef<GuideLayer>();
    // The guided tap stands for a tap on the battle button; the switched-off buttons stay off.
    onTouchButtonBattle(this, static_cast<int>(TouchType::ENDED));
}

// Undoes what onEnterTransitionDidFinish attached. The decorations are left in place, which is why
// addEffect keeps a flag.
void HomeLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    AdsManager::getInstance()->hideBanner();
    m_header.onExit();
}

void HomeLayer::onExitTransitionDidStart() { BaseLayer::onExitTransitionDidStart(); }

bool HomeLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void HomeLayer::onKeyPressed(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyPressed(key, event); }

void HomeLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyReleased(key, event); }

// Checks run from the most pressing state to the least: guide, quit question, login gift,
// settings, achievements, then leaving the game. Each match returns, so one press closes at most
// one thing.
void HomeLayer::keyback() {
    if (GuideLayer* guide = m_pGuideLayer.get(); guide && guide->getGuideType() == GuideLayer::BATTLE_GUIDE) return;
    if (engine::Node* question = getChildByTag(kQuitBoxTag)) {
        // Back over the quit question means staying.
        question->removeFromParentAndCleanup(true);
        if (m_pMaskBg) m_pMaskBg->setVisible(false);
        return;
    }
    if (getChildByTag(LoginGiftLayer::kPopupTag)) return;
    if (getChildByTag(SetLayer::kPopupTag)) {
        // Back bypasses the popup's close button, so the switches are stored and the mask is
        // hidden here.
        SetLayer::storeSwitches();
        ScreenSupport::removePopup(this, SetLayer::kPopupTag);
        if (m_pMaskBg) m_pMaskBg->setVisible(false);
        return;
    }
    // removePopup tells whether there was a popup to remove, so no separate lookup is needed. The
    // settings branch looks first because it has to store before removing.
    if (ScreenSupport::removePopup(this, AchieveLayer::kPopupTag)) {
        if (m_pMaskBg) m_pMaskBg->setVisible(false);
        return;
    }
    // A host shows its own farewell and ends the game itself; without one the game asks, as a host would.
    if (AdsManager::getInstance()->showExitAd()) return;
    WarnBoxLayer* box = WarnBoxLayer::create();
    if (!box) return; // logged by the box; the window's close still ends the game
    box->setBoxType(WarnBoxLayer::BOX_QUIT);
    box->setCallBack(this, &HomeLayer::callbackQuitBox);
    // Shown only once the box exists, so a failed create leaves no mask over the screen.
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    addChild(box, kPopupZOrder, kQuitBoxTag);
}

void HomeLayer::callbackQuitBox(WarnBoxLayer* box) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    // Only an explicit Yes goes on. A null box or any other button id counts as staying, with the
    // mask already hidden above.
    if (!box || box->getClickButtonID() != WarnBoxLayer::CLICK_YES) return;
    // Progress is in the database already; the settings are written now, before the game ends.
    engine::SettingsStore::getInstance().flush();
    engine::Director::getInstance().end();
}

// Replacing drops the running scene and this layer with it, so callers do nothing after this call.
// With a null scene the home screen simply stays.
void HomeLayer::goTo(engine::Scene* scene) {
    if (scene) engine::Director::getInstance().replaceScene(scene);
}

// The six navigation handlers share one order: phase check, click sound, analytics event and,
// last, the scene change. This one leads to the tower screen, so its red point is REDTIP_TOWER.
void HomeLayer::onTouchButtonMain(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kTowerSceneButton);
    goTo(TowerLayer::createScene());
}

// Also called by callbackBattleGuideEnd with ENDED, so a guided tap gives the same sound, event
// and scene as a real one.
void HomeLayer::onTouchButtonBattle(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kBattleSceneButton);
    goTo(MapLayer::createScene());
}

void HomeLayer::onTouchButtonTask(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kTaskSceneButton);
    goTo(TaskLayer::createScene());
}

void HomeLayer::onTouchButtonProp(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kPropSceneButton);
    goTo(PropLayer::createScene());
}

void HomeLayer::onTouchButtonHero(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kHeroSceneButton);
    goTo(HeroLayer::createScene());
}

void HomeLayer::onTouchButtonTalent(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kTalentSceneButton);
    goTo(TalentLayer::createScene());
}

// Hands the tap to the header, which holds the button. bindButtons has no row for it.
void HomeLayer::onTouchButtonBuyCoin(engine::Ref*, int type) {
    if (isEnded(type)) m_header.onTouchButtonBuyCoin();
}

// The null check comes before the mask is shown, so a popup that could not be made does not leave
// the screen covered.
void HomeLayer::openPopup(engine::Node* popup, int tag) {
    if (!popup) return;
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    ScreenSupport::openPopup(this, popup, tag);
}

void HomeLayer::onTouchButtonSet(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // Two touches ending in one frame open one popup.
    if (getChildByTag(SetLayer::kPopupTag)) return;
    SetLayer* popup = SetLayer::create();
    if (!popup) return;
    popup->setCallBack(this, &HomeLayer::callbackCloseSetLayer);
    openPopup(popup, SetLayer::kPopupTag);
}

void HomeLayer::onTouchButtonIntegralWall(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_ACHIEVE_LEVEL_BUTTON);
    AdsManager::getInstance()->showOffer(2, 0);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kIntegralWallButton);
}

// Wired through the header's onAchieveIcon and not through bindButtons. The sound plays even when
// the popup is already open and nothing new is created.
void HomeLayer::onTouchButtonAchieveIconBg(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_ACHIEVE_LEVEL_BUTTON);
    if (getChildByTag(AchieveLayer::kPopupTag)) return;
    AchieveLayer* popup = AchieveLayer::create();
    if (!popup) return;
    popup->setCallBack(this, &HomeLayer::callbackCloseAchieveLayer);
    openPopup(popup, AchieveLayer::kPopupTag);
}

// The mask belongs to this layer and not to the popup, so closing the popup has to be reported
// here.
void HomeLayer::callbackCloseSetLayer(SetLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
}

void HomeLayer::callbackCloseAchieveLayer(AchieveLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
}

// Only the coin figure is renewed. The red points keep their state, as updateRedTips is not called
// here.
void HomeLayer::callbackBuySuccessed(engine::Ref*) { m_header.refreshCoins(); }

void HomeLayer::callbackTaskFinishReward(engine::Ref*) { m_header.refreshCoins(); }

// ---- red points ----

bool HomeLayer::isRedTipShown(int index) const {
    // The range check comes first, so -1 or REDTIP_COUNT gives false without touching the array.
    return index >= 0 && index < REDTIP_COUNT && m_pRedTipAnims[index] != nullptr;
}

void HomeLayer::showRedTips(int index, bool show) {
    if (index < 0 || index >= REDTIP_COUNT) return;
    // A reference to the array slot, so the assignments below update the stored pointer itself.
    engine::Node*& anim = m_pRedTipAnims[index];
    if (!show) {
        if (!anim) return;
        anim->stopAllActions();
        anim->removeFromParentAndCleanup(true);
        // The removal may destroy the node, and isRedTipShown takes any non-null pointer as shown,
        // so the slot has to be cleared.
        anim = nullptr;
        return;
    }
    engine::Sprite* holder = m_pRedTipHolders[index];
    // A point that is already on is left alone, so repeated calls do not stack effects.
    if (anim || !holder || !holder->getParent()) return;
    // The effect goes to the holder's parent and not into the holder, because a hidden node hides
    // its children. Position and drawing order are copied from the holder, so the effect appears
    // where the layout put it.
    anim = ScreenSupport::playLoopEffect(holder->getParent(), kRedTipTree, holder->getPosition(),
                                         holder->getLocalZOrder(), 0, 35);
}

// Reads the game data anew on each call and keeps nothing. In the hero, task and talent cases the
// first entry that qualifies settles the answer.
bool HomeLayer::isRedTipDue(int index) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const UserInfo user = data->getUserInfo();
    switch (index) {
    case REDTIP_HERO: {
        const HeroInfo heroes = data->getHeroInfo();
        // The second bound keeps the index inside the fixed array even if count is larger than its
        // capacity.
        for (int i = 0; i < heroes.count && i < HeroInfo::kCapacity; ++i) {
            const HeroBaseInfo& hero = heroes.items[i];
            // Equality is enough: a condition of 500 is met with 500 coins and not with 499.
            if (hero.showSwitch > 0 && hero.unlockStatus == 0 && hero.unlockCondition <= user.currCoins) return true;
        }
        return false;
    }
    case REDTIP_TASK:
        // The achievement-level tasks (type 0) have no tab and do not count.
        for (const auto& [type, tasks] : data->getTaskInfo()) {
            if (type < 1) continue;
            for (const auto& [position, task] : tasks) {
                if (task.showSwitch > 0 && task.finishStatus == 1) return true;
            }
        }
        return false;
    case REDTIP_TOWER: {
        // Level 30 and above returns before the lookup, so level data is requested for 29 at most.
        if (user.towerLevel > 29) return false;
        const TowerLevelBaseInfo level = data->getTowerLevelBaseInfo(user.towerLevel);
        // Both conditions have to hold: 800 coins against a price of 500 do not help while the
        // achievement level is 2 and 3 is needed.
        return level.nextUpgradeCoin <= user.currCoins && level.nextAchieveLevel <= user.achieveLevel;
    }
    case REDTIP_TALENT: {
        const TalentInfo talents = data->getTalentInfo();
        for (int i = 0; i < talents.count && i < TalentInfo::kCapacity; ++i) {
            const TalentBaseInfo& talent = talents.items[i];
            // Needs all three: unlockState 1, learnState still 0 and enough coins.
            if (talent.unlockState == 1 && talent.learnState == 0 && talent.learnCondition <= user.currCoins)
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Only switches points on. One that is no longer due stays until showRedTips is called with false
// or the screen is built again.
void HomeLayer::updateRedTips() {
    for (int i = 0; i < REDTIP_COUNT; ++i) {
        if (isRedTipDue(i)) showRedTips(i, true);
    }
}

// ---- the daily gift ----

void HomeLayer::showLoginGiftLayer() {
    if (getChildByTag(LoginGiftLayer::kPopupTag)) return; // already offered and still open
    const LoginGiftInfo days = GameDataBaseManager::getInstance()->getLoginGiftInfo();
    // Points into the local map days, so it is valid only while this function runs.
    const LoginGiftBaseInfo* candidate = nullptr;
    // Stops at the first unclaimed day in order: with positions 0 and 1 claimed, position 2 is
    // taken. A position missing from the map is passed over.
    for (int position = 0; position < LoginGiftLayer::kDays && !candidate; ++position) {
        auto found = days.find(position);
        if (found != days.end() && found->second.rewardFinish == 0) candidate = &found->second;
    }
    if (!candidate) return; // all seven claimed: the gift never comes again
    GameDataManager* settings = GameDataManager::getInstance();
    // With giftID 3, a counter of 2 offers nothing yet, while a counter of 5 offers the gift and
    // is then set to 3.
    if (settings->getCurrLoginTime() < candidate->giftID) return;
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, AnalyticsEvents::kShowGiftBox);
    // A counter ahead of the candidate is pulled back to it: at most one more gift per new day.
    settings->setCurrLoginTime(candidate->giftID);
    LoginGiftLayer* popup = LoginGiftLayer::create();
    if (!popup) return;
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(engine::Vec2::ZERO);
    // Starts at half size, so the action below makes it spring open: 0.5 to 1.1, 1.0, 0.9 and back
    // to 1.0 within 0.2 s.
    popup->setScale(0.5f);
    popup->setCallBack(this, &HomeLayer::callbackLoginGiftLayer);
    popup->setData(candidate->giftID, *candidate);
    // Added directly and not through openPopup, so the mask stays hidden and
    // callbackLoginGiftLayer has none to take away.
    addChild(popup, kPopupZOrder, LoginGiftLayer::kPopupTag);
    constexpr float kStep = 0.05f;
    popup->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kStep, 1.1f), engine::ScaleTo::create(kStep, 1.0f),
                                  engine::ScaleTo::create(kStep, 0.9f), engine::ScaleTo::create(kStep, 1.0f)}));
}

// A claimed gift can change the coins, so the header is filled again and the rules that compare
// prices with coins are checked once more.
void HomeLayer::callbackLoginGiftLayer(LoginGiftLayer*) {
    refreshHeader();
    updateRedTips();
}

// ---- decorations ----

void HomeLayer::addEffect() {
    // The flag is not reset on exit. Without it, each return from a pushed scene would add another
    // set of endless actions and effects.
    if (m_effectAdded) return;
    m_effectAdded = true;
    m_header.addEffect();
    // Started even while the button is hidden, since updateOfferWall may reveal it on a later
    // entry, when this function returns early.
    if (m_pButtonIntegralWall) m_pButtonIntegralWall->runAction(pulse());
    if (!m_pBg) return;
    struct Decoration {
        engine::ui::Button* button;
        const char* file;
        float dy;
        int lastFrame;
    };
    // dy shifts the point before it is converted, so -5 sets the battle effect 5 units below its
    // button's position. Each loop runs from frame 0 to lastFrame.
    const Decoration decorations[] = {
        {m_pButtonBattle, "GameEffect/effect_UI_chuansongmen.csb", -5.0f, 9},
        {m_pButtonTalent, "GameEffect/effect_UI_baoshi_shanguang.csb", 0.0f, 45},
        {m_pButtonProp, "GameEffect/effect_UI_yan.csb", 0.0f, 60},
        {m_pButtonTask, "GameEffect/effect_UI_fuwen.csb", 0.0f, 40},
    };
    for (const Decoration& d : decorations) {
        if (!d.button || !d.button->getParent()) continue;
        // The button's place in the background's own space, wherever the two stand.
        engine::Vec2 at =
            d.button->getParent()->convertToWorldSpace(d.button->getPosition() + engine::Vec2(0.0f, d.dy));
        ScreenSupport::playLoopEffect(m_pBg, d.file, m_pBg->convertToNodeSpace(at), kDecorationZOrder, 0, d.lastFrame);
    }
}
