#include "Main/InitLayer/InitLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/InitLayer/StartupReport.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "SDK/Common/WarnBoxLayer.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kSheet = "InitLayer/initlayer.plist";
constexpr const char* kSheetTexture = "InitLayer/initlayer.png";
constexpr const char* kLayout = "InitScene.csb";
// The home hub's picture sheets, decoded on a worker while the bar runs, so that the hub opens without decoding.
constexpr const char* kHubPictures[] = {"HomeLayer/homelayer.png", "UI/widgets.png", "UI/digits.png"};
constexpr float kLoadingDelay = 0.1f;  // seconds after entering
constexpr float kHandOverDelay = 0.1f; // seconds after the bar is full
constexpr float kFullProgress = 100.0f;
// The popup layer and tag of the warning box (design units for the failure text's block, centred on the screen).
constexpr int kPopupZOrder = 1000;
constexpr int kWarnBoxTag = 1012;
constexpr int kBackdropTag = 1011;
constexpr uint8_t kBackdropAlpha = 150;
constexpr float kFailureWidth = 1100.0f;
constexpr float kFailureHeight = 230.0f;
constexpr float kPanelMargin = 30.0f;
constexpr uint8_t kPanelAlpha = 190;
constexpr float kFailureCentreX = 640.0f;
constexpr float kFailureCentreY = 190.0f;
constexpr float kFailureFontSize = 24.0f;

template <class T> T* bind(engine::Node* root, const char* name) {
    return dynamic_cast<T*>(seekNodeByName(root, name));
}
} // namespace

engine::Scene* InitLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (InitLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

InitLayer* InitLayer::create() { return engine::createObject<InitLayer>(); }

InitLayer::~InitLayer() {
    if (m_hubPictures.valid()) m_hubPictures.wait();
}

bool InitLayer::init() {
    if (!BaseLayer::init()) return false;
    StartupReport::set(StartupReport::State::LOADING);
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    initLayer();
    return true;
}

void InitLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return; // the loader has logged the file and node at fault
    addChild(root);
    m_pBgSprite = bind<engine::Sprite>(root, "Bg");
    m_pLogoSprite = bind<engine::Sprite>(root, "Logo");
    m_pLoadingBarBg = bind<engine::Sprite>(root, "LoadingBarBg");
    m_pLoadingBar = bind<engine::ui::LoadingBar>(root, "LoadingBar");
    m_pLoadingText = bind<engine::ui::Text>(root, "LoadingText");
    for (engine::Node* shown : {static_cast<engine::Node*>(m_pBgSprite), static_cast<engine::Node*>(m_pLogoSprite),
                                static_cast<engine::Node*>(m_pLoadingBarBg)}) {
        if (shown) shown->setVisible(true);
    }
    if (m_pLoadingBar) {
        m_pLoadingBar->setPercent(0.0f);
        m_pLoadingBar->setVisible(true);
    }
    showCaption(GameConfigManager::getInstance()->getStr("STR_INITSCENE_LOADINGTEXT1"));
}

void InitLayer::showCaption(const std::string& text) {
    if (!m_pLoadingText) return;
    m_pLoadingText->setFontName(GameUtils::getFontName());
    m_pLoadingText->setString(text);
    m_pLoadingText->setVisible(true);
}

void InitLayer::onEnter() {
    BaseLayer::onEnter();
    addTouchEventListener();
    // Only pictures are decoded there, into the picture cache; the game's rules stay on this thread.
    if (!m_hubPictures.valid()) {
        m_hubPictures = std::async(std::launch::async, [] {
            for (const char* picture : kHubPictures)
                engine::PictureCache::getInstance().load(picture);
        });
    }
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    AdsManager::getInstance()->setLevel(-1);
    // The purchase and reward notifications may come before any screen that handles them.
    auto& notifications = engine::NotificationCenter::getInstance();
    notifications.addObserver(
        this, [] {}, "GameBuySuccessed");
    notifications.addObserver(
        this, [] {}, "GameTaskFinishReward");
    scheduleOnce([this](float dt) { startLoading(dt); }, kLoadingDelay, "startLoading");
    scheduleUpdate();
}

void InitLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // The first use of the sound manager, and through it of the stored settings (the daily bookkeeping).
    GameSoundManager::getInstance();
}

void InitLayer::onExit() {
    BaseLayer::onExit();
    // The start-up sheet is shown nowhere else: the picture goes with the texture at the next screen's purge
    // instead of staying in the picture cache.
    engine::PictureCache::getInstance().forget(kSheetTexture);
    removeTouchEventListener();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    unscheduleUpdate();
}

void InitLayer::onExitTransitionDidStart() { BaseLayer::onExitTransitionDidStart(); }

void InitLayer::startLoading(float) {
    GameConfigManager::getInstance();
    AdsManager::getInstance();
    loadDataBase();
    loadSound();
}

void InitLayer::loadDataBase() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    takeLoadOutcome(data);
}

void InitLayer::takeLoadOutcome(GameDataBaseManager* data) {
    const GameDataProblem& problem = data->getLoadProblem();
    if (problem.kind == GameDataProblem::Kind::DAMAGED) return askAboutDamagedProgress(problem);
    if (!problem.isNone()) {
        // Nothing can be played without the game data: say why and what to do, and stay; the player's file is
        // left as it is.
        m_isLoadFailed = true;
        unscheduleUpdate();
        engine::logError("%s", problem.message().c_str());
        StartupReport::set(StartupReport::State::FAILED, problem.message());
        showFailure(problem);
        return;
    }
    StartupReport::set(StartupReport::State::READY);
    // Purchases and rewards the host reported meanwhile can now be credited.
    HostCallbacks::onGameDataLoaded();
}

void InitLayer::showFailure(const GameDataProblem& problem) {
    using Kind = GameDataProblem::Kind;
    const char* key = "STR_INITSCENE_ERROR_UNREADABLE";
    switch (problem.kind) {
    case Kind::NOT_A_FILE:
        key = "STR_INITSCENE_ERROR_NOTAFILE";
        break;
    case Kind::BROKEN_LINK:
        key = "STR_INITSCENE_ERROR_BROKENLINK";
        break;
    case Kind::LOCKED:
        key = "STR_INITSCENE_ERROR_LOCKED";
        break;
    case Kind::SHIPPED_BROKEN:
        key = "STR_INITSCENE_ERROR_SHIPPED";
        break;
    case Kind::CANNOT_WRITE:
        key = "STR_INITSCENE_ERROR_CANNOTWRITE";
        break;
    case Kind::DAMAGED_IN_PLACE:
        key = "STR_INITSCENE_ERROR_DAMAGEDINPLACE";
        break;
    default:
        break;
    }
    std::string text =
        GameConfigManager::getInstance()->getStr(key, "%s%s", problem.path.c_str(), problem.detail.c_str());
    // The reason takes the place of the bar, wrapped inside the screen.
    for (engine::Node* bar : {static_cast<engine::Node*>(m_pLoadingBar), static_cast<engine::Node*>(m_pLoadingBarBg)}) {
        if (bar) bar->setVisible(false);
    }
    if (!m_pLoadingText) return;
    // On a dark panel, over the picture of the start-up screen.
    if (engine::Node* parent = m_pLoadingText->getParent()) {
        engine::ColorLayer* panel = engine::ColorLayer::create(engine::Color4B(10, 12, 30, kPanelAlpha),
                                                               kFailureWidth + 2 * kPanelMargin, kFailureHeight);
        panel->setPosition(
            engine::Vec2(kFailureCentreX - kFailureWidth / 2 - kPanelMargin, kFailureCentreY - kFailureHeight / 2));
        parent->addChild(panel, 1);
        m_pLoadingText->setLocalZOrder(2);
    }
    m_pLoadingText->ignoreContentAdaptWithSize(false);
    m_pLoadingText->setContentSize(engine::Size(kFailureWidth, kFailureHeight));
    m_pLoadingText->setPosition(engine::Vec2(kFailureCentreX, kFailureCentreY));
    m_pLoadingText->setFontSize(kFailureFontSize);
    showCaption(text);
}

void InitLayer::askAboutDamagedProgress(const GameDataProblem& problem) {
    unscheduleUpdate();
    engine::logWarning("%s", problem.message().c_str());
    StartupReport::set(StartupReport::State::ASKING, problem.message());
    WarnBoxLayer* box = WarnBoxLayer::create();
    if (!box) {
        // Without the box there is no one to ask: a fresh game is the way on, and the old file is kept.
        GameDataBaseManager::releaseInstance();
        GameDataBaseManager::chooseFreshGame();
        GameDataBaseManager* fresh = GameDataBaseManager::getInstance();
        fresh->loadAllTables();
        takeLoadOutcome(fresh);
        if (!m_isLoadFailed) scheduleUpdate();
        return;
    }
    box->setBoxType(WarnBoxLayer::BOX_DAMAGED_PROGRESS);
    box->setMessageArgument(problem.movedTo);
    box->setCallBack(this, &InitLayer::onDamagedBoxClosed);
    // The start-up screen dims behind the question.
    addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, kBackdropAlpha)), kPopupZOrder - 1, kBackdropTag);
    addChild(box, kPopupZOrder, kWarnBoxTag);
}

void InitLayer::onDamagedBoxClosed(WarnBoxLayer* box) {
    removeChildByTag(kBackdropTag);
    if (box->getClickButtonID() != WarnBoxLayer::CLICK_YES) {
        StartupReport::set(StartupReport::State::DECLINED, StartupReport::message());
        engine::Director::getInstance().end();
        return;
    }
    // A fresh game: the damaged file is already aside, so a new manager starts from the shipped copy.
    GameDataBaseManager::releaseInstance();
    GameDataBaseManager::chooseFreshGame();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    takeLoadOutcome(data);
    if (!m_isLoadFailed && StartupReport::state() == StartupReport::State::READY) scheduleUpdate();
}

void InitLayer::loadSound() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->registerGameSounds();
    // No music yet: the menu music is first heard on the home hub, which starts it.
}

void InitLayer::update(float) {
    m_fProgress += 1.0f;
    if (m_pLoadingBar) {
        m_pLoadingBar->setPercent(m_fProgress);
        m_pLoadingBar->setVisible(true);
    }
    const char* key = m_fProgress <= 24.0f   ? "STR_INITSCENE_LOADINGTEXT1"
                      : m_fProgress <= 40.0f ? "STR_INITSCENE_LOADINGTEXT2"
                                             : "STR_INITSCENE_LOADINGTEXT3";
    showCaption(GameConfigManager::getInstance()->getStr(key));
    if (m_fProgress < kFullProgress) return;
    unscheduleUpdate();
    runAction(engine::Sequence::create({engine::Wait::create(kHandOverDelay), engine::Invoke::create([] {
                                            engine::Director::getInstance().replaceScene(HomeLayer::createScene());
                                        })}));
}

bool InitLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void InitLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void InitLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void InitLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}
void InitLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}
void InitLayer::onKeyReleased(engine::KeyCode, engine::Event*) {}
void InitLayer::keyback() {}
