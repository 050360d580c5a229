/*
 * Connects a screen layer to touch and key input and clears unused art as the screen comes on
 * stage. Listeners call back into the layer's virtual handlers, and releasing Back goes through
 * onKeyReleased to keyback(). The weak handles let a second registration be refused and tell the
 * destructor what is still registered. The tree searches at the end work on any node and need no
 * layer.
 */
#include "BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/FrameCatalog.h"

// The listeners' callbacks hold a plain pointer to this layer, so they must leave the dispatcher
// before the layer is gone.
BaseLayer::~BaseLayer() {
    removeTouchEventListener();
    removeKeyboardEventListener();
}

bool BaseLayer::init() { return engine::Layer::init(); }

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
    // Clean up before loading: frames just loaded and not yet used by a sprite would count as
    // unused and be dropped again.
    cleanupCached();
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kEffectSheet, kEffectTexture);
}

void BaseLayer::onEnterTransitionDidFinish() { engine::Layer::onEnterTransitionDidFinish(); }

void BaseLayer::onExit() { engine::Layer::onExit(); }

void BaseLayer::onExitTransitionDidStart() { engine::Layer::onExitTransitionDidStart(); }

bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void BaseLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}

void BaseLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) keyback();
}

void BaseLayer::cleanupCached() {
    // The order matters: animations hold frames and frames hold textures, so each step lets go of
    // what the next one can then drop.
    engine::AnimationCache::destroyInstance();
    engine::FrameCatalog::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

void BaseLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void BaseLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

void BaseLayer::addKeyboardEventListener() {
    // A second listener would call each key handler twice, and the handle could name just one of
    // them for removal.
    if (m_pKeyboardListener.get()) return;
    auto* listener = engine::KeyListener::create();
    listener->onKeyPressed = [this](engine::KeyCode key, engine::Event* e) { onKeyPressed(key, e); };
    listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    m_pKeyboardListener = engine::WeakRef<engine::KeyListener>(listener);
}

void BaseLayer::removeKeyboardEventListener() { removeRegisteredListener(m_pKeyboardListener); }

engine::Node* seekNodeByName(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    // The first match is passed straight up through the calls, so later siblings are not visited.
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = seekNodeByName(child, name)) return found;
    return nullptr;
}

engine::Node* seekNodeByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = seekNodeByTag(child, tag)) return found;
    return nullptr;
}

const char* enterTest(const char* name) { return name; }

const char* exitTest(const char* name) { return name; }
