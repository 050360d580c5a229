/*
 * Builds the map selection screen from its layout and runs it until a map is chosen. init
 * registers the picture sheets, binds the buttons and the header, then groups the map rows by
 * module and lays one page per module on a strip inside the scroll view. A tap goes from card to
 * page to callbackGameEnter, which checks the map's status, stores it as the current map and
 * replaces the scene. The guide flag links several steps: it is read when the strip is first
 * placed and again once the transition is over, and set when the guide is up.
 */
#include "Main/MapLayer/MapLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "Main/MapLayer/MapViewItemLayer.h"
#include "Main/MapLayer/MapViewLayer.h"
#include "Main/ScreenHeader/ProgressLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/SetLayer/SetLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
// Finds the page of the highest map: map 17 gives 17 / 15 = 1. The pages themselves are keyed by
// each row's mapModule, so the data must number its modules the same way or the strip stays at
// offset 0.
constexpr int kMapsPerModule = 15;

bool isEnded(int type) { return type == static_cast<int>(TouchType::ENDED); }
} // namespace

engine::Scene* MapLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MapLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

MapLayer* MapLayer::create() { return engine::createObject<MapLayer>(); }

MapLayer::~MapLayer() = default;

// Comes before initLayer in init, so that the frames are registered when the layout and the pages
// are built, and runs again from onEnter.
void MapLayer::loadSheets() {
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(MapViewLayer::kSheet, MapViewLayer::kSheetTexture);
    // The header's pictures come from the common sheet.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(ProgressLayer::kCommonSheet,
                                                                ProgressLayer::kCommonTexture);
}

// A layout that does not load still gives a valid layer: initLayer returns early and the widget
// pointers stay null, which is why the later methods test them before use.
bool MapLayer::init() {
    if (!BaseLayer::init()) return false;
    loadSheets();
    initLayer();
    return true;
}

void MapLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return; // the loader has logged the file and node at fault
    addChild(root);
    m_pMaskBg = findNode<engine::ui::ImageView>(root, "MaskBg");
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    m_pScrollView = findNode<engine::ui::ScrollView>(root, "ScrollView");
    if (m_pScrollView) m_pScrollView->setVisible(true);
    // Ties a node name to the field that receives the button and to its handler, so one loop binds
    // them all. A button missing from the layout is logged and its field stays null.
    struct Binding {
        const char* name;
        engine::ui::Button** slot;
        void (MapLayer::*handler)(engine::Ref*, int);
    };
    const Binding buttons[] = {{"ButtonReturn", &m_pButtonReturn, &MapLayer::onTouchButtonReturn},
                               {"ButtonSet", &m_pButtonSet, &MapLayer::onTouchButtonSet}};
    for (const Binding& b : buttons) {
        *b.slot = findNode<engine::ui::Button>(root, b.name);
        if (!*b.slot) {
            engine::logDebug("%s: no button %s", kLayout, b.name);
            continue;
        }
        // Copied out of the table because the listener outlives both the loop variable and the
        // local array.
        auto handler = b.handler;
        (*b.slot)->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
        (*b.slot)->setBright(true);
        (*b.slot)->setTouchEnabled(true);
    }
    ScreenHeader::Config config;
    config.buyCoinSound = GameSound::CLICK_CUSTOM_BUTTON;
    config.buyCoinEventValue = AnalyticsEvents::kBuyCoinsButton;
    m_header.bind(root, config); // the achievement block only displays here
    m_header.fill();
    initScrollView();
    AdsManager::getInstance()->setLevel(-1);
}

// With a strip 3840 wide and a view 1280 wide: a card at 400 gives 0, one at 2000 gives 640 - 2000
// = -1360, and one at 3000 gives 1280 - 3840 = -2560. The result is zero or negative because the
// strip moves left under the view.
float MapLayer::offsetFor(float cardX, float stripWidth, float viewWidth) {
    if (cardX <= viewWidth / 2.0f) return 0.0f;
    if (cardX >= stripWidth - viewWidth) return viewWidth - stripWidth;
    return viewWidth / 2.0f - cardX;
}

void MapLayer::initScrollView() {
    if (!m_pScrollView) return;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const MapInfo maps = data->getMapInfo();
    // The nested ordered maps sort the rows by module, then by map id, whatever order the data
    // has. Two rows with the same module and id leave only the later one.
    std::map<int, std::map<int, MapBaseInfo>> modules;
    // Bounded by the capacity as well as by the count, so a count larger than the array never
    // reads past its end.
    for (int i = 0; i < maps.count && i < MapInfo::kCapacity; ++i)
        modules[maps.items[i].mapModule][maps.items[i].mapID] = maps.items[i];

    const int maxMapID = data->getUserInfo().maxMapID;
    const float stripWidth = static_cast<float>(modules.size()) * MapViewLayer::kPageWidth;
    engine::ui::Layout* strip = engine::ui::Layout::create();
    strip->setAnchorPoint(engine::Vec2::ZERO);
    strip->setContentSize(engine::Size(stripWidth, kViewHeight));
    strip->setPosition(engine::Vec2::ZERO);
    float x = 0.0f;
    for (const auto& [module, rows] : modules) {
        MapViewLayer* page = MapViewLayer::create(module);
        // A page that cannot be built is skipped without moving x, so the next page takes its
        // place.
        if (!page) continue;
        page->setAnchorPoint(engine::Vec2::ZERO);
        page->setPosition(engine::Vec2(x, 0.0f));
        page->setCallBack(this, &MapLayer::callbackGameEnter);
        page->setData(rows);
        strip->addChild(page);
        x += MapViewLayer::kPageWidth;
        m_pages[module] = page;
        // Only the page that holds the highest map sets the offset. If no page matches, or the
        // page has no card for that map, the offset keeps its initial 0.
        if (module != maxMapID / kMapsPerModule) continue;
        if (MapViewItemLayer* card = page->getMapViewItemLayer(maxMapID)) {
            // The strip is not on stage yet: world space is the strip's own.
            engine::Node* parent = card->getParent();
            float cardX = parent ? parent->convertToWorldSpace(card->getPosition()).x : card->getPositionX();
            m_fOffset = offsetFor(cardX, stripWidth, kViewWidth);
        }
    }
    m_pScrollView->addChild(strip);
    m_pScrollView->setInnerContainerSize(engine::Size(stripWidth, kViewHeight));
    m_pScrollView->setScrollBarEnabled(false);
    m_pScrollView->setBounceEnabled(false);
    m_pScrollView->setInertiaScrollEnabled(true);
    m_pScrollView->setClippingEnabled(true);
    m_pScrollView->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    m_pScrollView->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    // The first visit shows page 0, where the tutorial leads to the first map.
    const bool guided = GameDataManager::getInstance()->getBoolForKey(kGuideFlag, false);
    m_pScrollView->setInnerContainerPosition(engine::Vec2(guided ? m_fOffset : 0.0f, 0.0f));
}

void MapLayer::addEffect() { m_header.addEffect(); }

void MapLayer::onEnter() {
    BaseLayer::onEnter();
    loadSheets();
    addEffect();
    m_header.onEnter();
}

// Input starts only when the transition is over, and onExit takes both listeners away again. The
// guide also waits until now, so the card's window rectangle is measured on a screen at rest.
void MapLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    addTouchEventListener();
    addKeyboardEventListener();
    ScreenSupport::playMenuMusic();
    if (!GameDataManager::getInstance()->getBoolForKey(kGuideFlag, false)) startMapItemGuide();
}

// Returns whether the overlay is up. Every check comes before the first change to the screen, so a
// false result leaves the widgets enabled and the flag unset, and the next visit tries again.
bool MapLayer::startMapItemGuide() {
    if (m_pGuideLayer) return true;
    // The first card's place ("Tower1" of page 0) in window coordinates; without it no guide and no flag.
    auto first = m_pages.find(0);
    // Position 0 is the node "Tower1". The node is hidden, but its rectangle still tells where the
    // first card stands.
    engine::Sprite* tower = first != m_pages.end() ? first->second->getTower(0) : nullptr;
    const engine::Rect target = GuideLayer::toWindowRect(tower);
    if (!tower || target.size.width <= 0.0f || target.size.height <= 0.0f) return false;
    GuideLayer* guide = GuideLayer::create();
    if (!guide) return false; // the screen stays as it is, fully working
    guide->setAnchorPoint(engine::Vec2::ZERO);
    guide->setPosition(engine::Vec2::ZERO);
    guide->setGuideType(GuideLayer::MAP_ITEM_GUIDE);
    guide->setStencilRect(GuideLayer::RECT_MAP_ITEM, target, 0);
    guide->setCallBack02(this, &MapLayer::callbacMapItemGuideEnd);
    addChild(guide);
    // The scene graph owns the overlay. The weak reference reads as null once the overlay is gone,
    // so keyback and the end callback never meet a dead pointer.
    m_pGuideLayer = engine::WeakRef<GuideLayer>(guide);
    // Leaves the guide as the way on: the buttons and the scroll view stop reacting, so the strip
    // cannot move the card away from the marked rectangle. They are not switched back on, since
    // the guide ends by going to the loading scene. The casts give the list one element type.
    for (engine::ui::Widget* widget :
         {static_cast<engine::ui::Widget*>(m_header.getButtonAchieveIconBg()),
          static_cast<engine::ui::Widget*>(m_header.getButtonBuyCoin()),
          static_cast<engine::ui::Widget*>(m_pButtonReturn), static_cast<engine::ui::Widget*>(m_pButtonSet),
          static_cast<engine::ui::Widget*>(m_pScrollView)}) {
        if (widget) widget->setTouchEnabled(false);
    }
    // Set when the guide starts, not when it ends, so leaving halfway does not bring it back. The
    // cards filled themselves on entering the stage, before this point, so map 3's hero tip, which
    // depends on the same flag, still shows during this visit.
    GameDataManager::getInstance()->setBoolForKey(kGuideFlag, true);
    AdsManager::getInstance()->hideBanner();
    return true;
}

// A repeated call finds the weak reference empty and returns, so the battle is started once. Map 0
// is stored without the status check that callbackGameEnter makes.
void MapLayer::callbacMapItemGuideEnd(GuideLayer*) {
    GuideLayer* guide = m_pGuideLayer.get();
    if (!guide || guide->getGuideType() != GuideLayer::MAP_ITEM_GUIDE) return;
    guide->stopAllActions();
    guide->removeFromParentAndCleanup(true); // it lives on until this callback returns
    m_pGuideLayer = engine::WeakRef<GuideLayer>();
    // The first battle is always map 0.
    GameDataBaseManager::getInstance()->setCurrMapID(0);
    goToLoading();
}

void MapLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    AdsManager::getInstance()->hideBanner();
    m_header.onExit();
}

bool MapLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void MapLayer::onKeyPressed(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyPressed(key, event); }

void MapLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyReleased(key, event); }

// The innermost thing open answers first. During the guide the key does nothing; an open settings
// popup is closed, with its switches stored before it is removed; otherwise the key leads home.
void MapLayer::keyback() {
    if (GuideLayer* guide = m_pGuideLayer.get(); guide && guide->getGuideType() == GuideLayer::MAP_ITEM_GUIDE) return;
    if (getChildByTag(SetLayer::kPopupTag)) {
        SetLayer::storeSwitches();
        ScreenSupport::removePopup(this, SetLayer::kPopupTag);
        if (m_pMaskBg) m_pMaskBg->setVisible(false);
        return;
    }
    ScreenSupport::goHome();
}

// If the loading scene cannot be created, the present screen stays.
void MapLayer::goToLoading() {
    if (engine::Scene* loading = LoadingLayer::createScene()) engine::Director::getInstance().replaceScene(loading);
}

void MapLayer::onTouchButtonReturn(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    ScreenSupport::goHome();
}

void MapLayer::onTouchButtonBuyCoin(engine::Ref*, int type) {
    if (isEnded(type)) m_header.onTouchButtonBuyCoin();
}

void MapLayer::onTouchButtonSet(engine::Ref*, int type) {
    if (!isEnded(type)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    if (getChildByTag(SetLayer::kPopupTag)) return; // two touches in one frame open one popup
    SetLayer* popup = SetLayer::create();
    if (!popup) return;
    popup->setCallBack(this, &MapLayer::callbackCloseSetLayer);
    // The mask appears only after the popup exists, so a failed creation does not leave the screen
    // darkened with nothing to close.
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    ScreenSupport::openPopup(this, popup, SetLayer::kPopupTag);
}

// The status is read from the data again instead of relying on the card's look, so a locked map is
// refused here too. The map id must be stored before the scene is replaced, because the loading
// scene prepares the battle for the current map.
void MapLayer::callbackGameEnter(MapViewLayer* page) {
    if (!page) return; // no page: no map to start
    const int mapID = page->getClickMapID();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    if (data->getMapBaseInfo(mapID).mapStatus != 1) {
        engine::logDebug("MapLayer: map %d is locked", mapID);
        return;
    }
    data->setCurrMapID(mapID);
    goToLoading();
}

void MapLayer::callbackCloseSetLayer(SetLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
}

// No coins are added here; the header is only told to refresh its display. The task reward
// callback below works the same way.
void MapLayer::callbackBuySuccessed(engine::Ref*) { m_header.refreshCoins(); }

void MapLayer::callbackTaskFinishReward(engine::Ref*) { m_header.refreshCoins(); }
