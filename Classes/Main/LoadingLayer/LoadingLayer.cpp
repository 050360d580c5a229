/*
 * Shows a caption and a tip while a worker decodes the battle's pictures, then makes the battle
 * scene and switches to it. init() builds the layout and picks the tip; onEnter() starts the
 * worker, the caption cycle and a one-shot timer for update(). update() waits for the worker and
 * replaces this scene with the battle, or shows a message and goes back to the map selection. The
 * tip counter outlives the scene, so successive loading scenes go through the tips in turn.
 */
#include "Main/LoadingLayer/LoadingLayer.h"

#include "Main/GameLayer/GameLayer.h"
#include "Main/MapLayer/MapLayer.h"
#include "Main/ScreenHeader/TipToast.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {
// Which of the five tips the next loading scene shows; one counter for the whole process.
int g_tipCounter = 0;

// The result is null both when the name is not found and when the node has another type, so
// callers test each pointer before use.
template <class T> T* bind(engine::Node* root, const char* name) {
    return dynamic_cast<T*>(seekNodeByName(root, name));
}

} // namespace

engine::Scene* LoadingLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be made, the scene is still returned, tagged but without a child.
    if (LoadingLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

LoadingLayer* LoadingLayer::create() { return engine::createObject<LoadingLayer>(); }

LoadingLayer::~LoadingLayer() {
    // The worker must not go on after the layer is gone. valid() is false when onEnter() never
    // started one, and waiting on such a future is undefined.
    if (m_battlePictures.valid()) m_battlePictures.wait();
}

int LoadingLayer::getTipCounter() { return g_tipCounter; }

void LoadingLayer::resetTipCounter() { g_tipCounter = 0; }

bool LoadingLayer::init() {
    if (!BaseLayer::init()) return false;
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    // A layout that cannot be built does not make init() fail, so the timer set in onEnter() still
    // leads on to the battle.
    initLayer();
    return true;
}

// Measures on a separate label with the same string, font and size but no width given, so the
// text's own box and wrapping do not affect the result. A null text counts as zero wide.
float LoadingLayer::renderedWidth(const engine::ui::Text* text) {
    if (!text) return 0.0f;
    engine::Label* measure = engine::Label::createWithTTF(text->getString(), text->getFontName(), text->getFontSize());
    return measure ? measure->getContentSize().width : 0.0f;
}

void LoadingLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return; // the loader has logged the file and node at fault
    addChild(root);
    m_pSpriteBg = bind<engine::Sprite>(root, "SpriteBg");
    m_pTipsBg = bind<engine::ui::ImageView>(root, "Image_TipsBg");
    m_pTips = bind<engine::ui::Text>(root, "Text_Tips");
    m_pCaption = bind<engine::ui::Text>(root, "TextTips");
    if (m_pSpriteBg) m_pSpriteBg->setVisible(true);
    if (m_pTipsBg) m_pTipsBg->setVisible(true);
    if (m_pTips) m_pTips->setVisible(false);
    if (m_pCaption) {
        m_pCaption->setVisible(true);
        m_pCaption->setFontName(GameUtils::getFontName());
        m_pCaption->setString(GameConfigManager::getInstance()->getStr("STR_LOADSCENE_LOADING"));
        m_pCaption->setVisible(true);
    }
    if (m_pTips) {
        // The counter is brought into range before use: with five tips, 4 shows
        // STR_LOADSCENE_LOADINGTIPS5 and is raised to 5, which the next scene turns into 0 to show
        // STR_LOADSCENE_LOADINGTIPS1.
        g_tipCounter %= kTipCount;
        m_pTips->setFontName(GameUtils::getFontName());
        m_pTips->setString(GameConfigManager::getInstance()->getStr("STR_LOADSCENE_LOADINGTIPS" +
                                                                    GameUtils::int2string(g_tipCounter + 1)));
        // A tip narrower than its background stands in its middle; a wider one starts at the left and wraps.
        const float room = m_pTipsBg ? m_pTipsBg->getContentSize().width : 0.0f;
        // The font and string must be set before this, since renderedWidth() reads them back.
        // Without a background room is 0, so the tip is aligned to the left.
        m_pTips->setTextHorizontalAlignment(renderedWidth(m_pTips) < room ? engine::TextHAlignment::CENTER
                                                                          : engine::TextHAlignment::LEFT);
        m_pTips->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        m_pTips->setVisible(true);
        // Raised only when a tip was shown, so a layout without the tip text uses none up. Until
        // the next scene reduces it, getTipCounter() can return kTipCount itself.
        ++g_tipCounter;
    }
    AdsManager::getInstance()->setLevel(-1);
}

void LoadingLayer::showNextCaption() {
    if (!m_pCaption) return;
    // m_captions must not be empty, as it is indexed here and its size is the divisor below. The
    // index wraps to 0 after the last caption.
    m_pCaption->setString(m_captions[m_nCaptionIndex]);
    m_pCaption->setVisible(true);
    m_nCaptionIndex = (m_nCaptionIndex + 1) % static_cast<int>(m_captions.size());
}

void LoadingLayer::onEnter() {
    BaseLayer::onEnter();
    addTouchEventListener();
    // Only pictures are decoded there, into the picture cache; the battle is made on this thread.
    if (!m_battlePictures.valid())
        m_battlePictures = std::async(std::launch::async, GameLayer::decodeAhead, GameLayer::entryPictures());
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    if (m_pCaption) {
        // Anchored at its left edge, the caption grows and shrinks only to the right as its text
        // changes.
        m_pCaption->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // The caption changes before each wait, so the first one appears without delay, and the
        // last one stays once kCaptionSteps rounds are done.
        m_pCaption->runAction(
            engine::Repeat::create(engine::Sequence::create({engine::Invoke::create([this] { showNextCaption(); }),
                                                             engine::Wait::create(kCaptionStep)}),
                                   kCaptionSteps));
    }
    // update() runs from this one-shot timer, not once per frame. It blocks its thread while it
    // waits and builds the battle, so anything the player should see first has to be up before the
    // delay ends.
    scheduleOnce([this](float dt) { update(dt); }, kHandOverDelay, "handOver");
}

void LoadingLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // Without testing the switch: the battle starts its own music.
    GameSoundManager::getInstance()->stopBgMusic(true);
}

void LoadingLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    AdsManager::getInstance()->hideNativeAd();
    AdsManager::getInstance()->hideBanner();
}

void LoadingLayer::update(float) {
    // What the worker has not decoded yet would be decoded here anyway.
    if (m_battlePictures.valid()) m_battlePictures.wait();
    engine::Scene* battle = GameLayer::createScene();
    // A scene without children counts as a failure just like a null one, because switching to it
    // would leave an empty screen.
    if (!battle || battle->getChildrenCount() == 0) {
        // The battle could not be made (a map whose battle could never end, a broken layout; the warning named
        // the file): the player is told, and goes back to the map selection instead of waiting here for ever.
        engine::logDebug("LoadingLayer: the battle scene could not be made");
        engine::Size win = engine::Director::getInstance().getWinSize();
        TipToast::show(this, GameConfigManager::getInstance()->getStr("STR_LOADINGSCENE_BATTLEBROKEN"),
                       engine::Vec2(win.width / 2.0f, win.height / 2.0f), TipToast::Style::LINEAR);
        // The wait keeps this scene up for kBackDelay so that the message can be read; the map
        // scene is made only afterwards.
        runAction(engine::Sequence::create({engine::Wait::create(kBackDelay), engine::Invoke::create([] {
                                                engine::Director::getInstance().replaceScene(MapLayer::createScene());
                                            })}));
        return;
    }
    engine::Director::getInstance().replaceScene(battle);
}

// The touch is accepted and then ignored, and the key handlers are empty too, so input neither
// shortens nor interrupts the loading.
bool LoadingLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void LoadingLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void LoadingLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void LoadingLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}
void LoadingLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}
void LoadingLayer::onKeyReleased(engine::KeyCode, engine::Event*) {}
void LoadingLayer::keyback() {}
