/*
 * Shows two on/off switches whose real state lives in GameSoundManager; the popup keeps no copy
 * and reads the manager whenever it draws or stores them. Building loads the sprite sheet, then
 * the layout, and ties each button to its handler. Entering the stage registers the touch listener
 * and draws both switches at rest. A tap then runs one path: the knob is disabled, the manager is
 * changed, both settings are stored and the knob slides to its new side, where it becomes usable
 * again.
 */
#include "Main/SetLayer/SetLayer.h"

#include "BaseLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
constexpr const char* kFrameOn = "setlayer_on.png";
constexpr const char* kFrameOff = "setlayer_off.png";

// The knob is kept bright in both states, so being disabled during the slide does not change its
// look. Null is accepted because the layout may lack the button and the slide's weak handle may
// have expired.
void setKnobUsable(engine::ui::Button* knob, bool usable) {
    if (!knob) return;
    knob->setBright(true);
    knob->setHighlighted(false);
    knob->setEnabled(usable);
    knob->setTouchEnabled(usable);
}
} // namespace

SetLayer* SetLayer::create() { return engine::createObject<SetLayer>(); }

// The listener is removed here as well as in onExit, so the removal has to tolerate being
// repeated.
SetLayer::~SetLayer() { removeTouchEventListener(); }

bool SetLayer::init() {
    if (!engine::Layer::init()) return false;
    // The frames are registered before anything is built, because showSwitch later picks the track
    // pictures by frame name alone.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    return initLayer();
}

bool SetLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    // A missing layout makes init fail, whereas single nodes missing from it are tolerated: their
    // fields stay null and are tested before use.
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pMusicIcon = findNode<engine::Sprite>(root, "MusicIcon");
    m_pSoundIcon = findNode<engine::Sprite>(root, "SoundIcon");
    m_pMusicSwitch = findNode<engine::Sprite>(root, "MusicSwitch");
    m_pSoundSwitch = findNode<engine::Sprite>(root, "SoundSwitch");
    for (engine::Node* shown : {static_cast<engine::Node*>(m_pBoardBg), static_cast<engine::Node*>(m_pMusicIcon),
                                static_cast<engine::Node*>(m_pSoundIcon), static_cast<engine::Node*>(m_pMusicSwitch),
                                static_cast<engine::Node*>(m_pSoundSwitch)}) {
        if (shown) shown->setVisible(true);
    }
    // The popup's title on the board's band.
    ScreenSupport::setText(findNode<engine::ui::Text>(root, "TitleText"), "STR_SETLAYER_TITLE");
    // Each row pairs a node name with the address of the field to fill and the member function to
    // call, so one loop serves all three buttons.
    struct Binding {
        const char* name;
        engine::ui::Button** slot;
        void (SetLayer::*handler)(engine::Ref*, int);
    };
    const Binding buttons[] = {{"ButtonMusic", &m_pButtonMusic, &SetLayer::onTouchButtonMusic},
                               {"ButtonSound", &m_pButtonSound, &SetLayer::onTouchButtonSound},
                               {"ButtonClose", &m_pButtonClose, &SetLayer::onTouchButtonClose}};
    for (const Binding& b : buttons) {
        *b.slot = findNode<engine::ui::Button>(root, b.name);
        if (!*b.slot) {
            engine::logDebug("%s: no button %s", kLayout, b.name);
            continue;
        }
        // The member pointer is copied because the lambda outlives this function, while the table
        // that b refers to is a local array.
        auto handler = b.handler;
        (*b.slot)->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
        (*b.slot)->setBright(true);
        (*b.slot)->setTouchEnabled(true);
    }
    return true;
}

void SetLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    // Both switches are drawn again at each entry, so they show what the manager holds at that
    // moment, whatever changed it.
    initMusicSwitch();
    initSoundSwitch();
}

void SetLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

void SetLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void SetLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

// Claiming the touch is what lets the listener swallow it, so nothing below the popup receives it.
// The other three handlers have no work left to do.
bool SetLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void SetLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void SetLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void SetLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

engine::Vec2 SetLayer::knobPosition(engine::Node* track, bool on) {
    if (!track) return engine::Vec2::ZERO;
    // For a track 120 wide with anchor x 0.5 standing at x 300, half is 120 x 0.5 / 2 = 30, so the
    // knob goes to 330 when on and 270 when off. The result is in the space of the track's parent,
    // so knob and track must share that parent.
    float half = track->getContentSize().width * track->getAnchorPoint().x / 2.0f;
    const engine::Vec2& at = track->getPosition();
    return engine::Vec2(on ? at.x + half : at.x - half, at.y);
}

void SetLayer::showSwitch(engine::Sprite* track, engine::ui::Button* knob, bool on, bool slide) {
    if (track) {
        // The track changes its picture at once, even when the knob still has to slide.
        track->setSpriteFrame(on ? kFrameOn : kFrameOff);
        track->setVisible(true);
    }
    if (!knob) return;
    engine::Vec2 target = knobPosition(track, on);
    if (!slide) {
        knob->setPosition(target);
        return;
    }
    // The slide's last step makes the knob usable again, which undoes the disabling done by the
    // tap handlers. The handle is weak so that the action does not keep alive the very button that
    // runs it.
    engine::WeakRef<engine::ui::Button> weak(knob);
    knob->runAction(engine::Sequence::create({engine::MoveTo::create(kKnobSlide, target),
                                              engine::Invoke::create([weak] { setKnobUsable(weak.get(), true); })}));
}

void SetLayer::initMusicSwitch() {
    showSwitch(m_pMusicSwitch, m_pButtonMusic, GameSoundManager::getInstance()->isOpenMusicSwitch(), false);
}

void SetLayer::initSoundSwitch() {
    showSwitch(m_pSoundSwitch, m_pButtonSound, GameSoundManager::getInstance()->isOpenSoundSwitch(), false);
}

// The manager gets the new state before storeSwitches runs, because that function reads the
// manager and takes no argument. The same order holds in changeSoundSwitch.
void SetLayer::changeMusicSwitch(bool on, GameSound::Id musicId) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->setOpenMusicSwitch(on);
    if (on) {
        sound->playBgMusic(musicId, true);
    } else {
        sound->stopBgMusic(true);
    }
    storeSwitches();
    showSwitch(m_pMusicSwitch, m_pButtonMusic, on, true);
}

void SetLayer::changeSoundSwitch(bool on) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->setOpenSoundSwitch(on);
    if (!on) sound->stopAllSoundEff();
    storeSwitches();
    showSwitch(m_pSoundSwitch, m_pButtonSound, on, true);
}

void SetLayer::onTouchButtonMusic(engine::Ref*, int type) {
    if (type != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The knob is disabled before the change, so a second tap cannot start another slide while the
    // first is running. The new state is the opposite of the manager's current one: with music on,
    // this tap passes false and the music stops.
    setKnobUsable(m_pButtonMusic, false);
    changeMusicSwitch(!GameSoundManager::getInstance()->isOpenMusicSwitch(), GameSound::HALL_BG);
}

void SetLayer::onTouchButtonSound(engine::Ref*, int type) {
    if (type != static_cast<int>(TouchType::ENDED)) return;
    // Tested before the change: switching effects on is silent, switching them off stops this click too.
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    setKnobUsable(m_pButtonSound, false);
    changeSoundSwitch(!GameSoundManager::getInstance()->isOpenSoundSwitch());
}

void SetLayer::onTouchButtonClose(engine::Ref*, int type) {
    if (type != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    storeSwitches();
    engine::RefPtr<SetLayer> keep(this); // the owner's callback may drop its last handle
    // The callback is empty when setCallBack was never used. It runs before the removal, so the
    // owner still finds the popup in its place.
    if (m_callback) m_callback(this);
    removeFromParentAndCleanup(true);
}

// Both keys are written whichever switch changed. Being static, it needs no popup, so an opener
// can call it while closing the popup in its own way.
void SetLayer::storeSwitches() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    GameDataManager::getInstance()->setBoolForKey("isOpenMusicSwitch", sound->isOpenMusicSwitch());
    GameDataManager::getInstance()->setBoolForKey("isOpenSoundSwitch", sound->isOpenSoundSwitch());
}
