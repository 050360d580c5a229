#pragma once

#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Touch;
} // namespace engine

// Registers on `layer` a one-by-one touch listener at scene-graph priority that swallows the touches it claims
// and calls the layer's onTouchBegan, onTouchMoved, onTouchEnded and onTouchCancelled; nothing when `handle`
// names one already. The event dispatcher holds the listener; `handle` is weak, so it turns null by itself when the
// layer's clean-up takes the listener away.
template <class LayerType>
void addSwallowingTouchListener(LayerType* layer, engine::WeakRef<engine::TouchListener>& handle) {
    if (handle) return;
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
    listener->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
    listener->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
    listener->onTouchCancelled = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchCancelled(t, e); };
    listener->setSwallowTouches(true);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    handle = engine::WeakRef<engine::TouchListener>(listener);
}

// Removes the listener `handle` names from the event dispatcher and clears `handle`; nothing when it is gone.
template <class ListenerType> void removeRegisteredListener(engine::WeakRef<ListenerType>& handle) {
    if (ListenerType* listener = handle.get()) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(listener);
    }
    handle = engine::WeakRef<ListenerType>();
}

// The base of every full-screen layer. Entering the stage drops the cached pictures nothing uses any more and
// loads the shared effect sheet; touch and keyboard listeners are registered on request, each at most once;
// releasing the Back key (Escape) reaches keyback(). A screen that overrides a handler calls the BaseLayer
// version first.
class BaseLayer : public engine::Layer {
public:
    ~BaseLayer() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool init() override;

    // Touch handlers of the one-by-one listener; touch began claims the touch (and, the listener swallowing,
    // keeps it from the listeners below) when it answers true, as this base does.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onKeyPressed(engine::KeyCode key, engine::Event* event);
    // Calls keyback() when the key is Back.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // What the Back key does on this screen.
    virtual void keyback() = 0;

    // Destroys the animation cache, then drops the sprite frames and textures that nothing uses.
    static void cleanupCached();

    // A swallowing one-by-one touch listener at scene-graph priority calling the four touch handlers;
    // nothing when one is registered already.
    void addTouchEventListener();
    // Nothing when none is registered.
    void removeTouchEventListener();
    // A keyboard listener at scene-graph priority calling the two key handlers; registered at most once.
    void addKeyboardEventListener();
    void removeKeyboardEventListener();

    bool hasTouchEventListener() const { return m_pTouchListener.get() != nullptr; }
    bool hasKeyboardEventListener() const { return m_pKeyboardListener.get() != nullptr; }

    // The shared effect sheet every screen has.
    static constexpr const char* kEffectSheet = "GameEffect/Images/effect1.plist";
    static constexpr const char* kEffectTexture = "GameEffect/Images/effect1.png";

private:
    // Weak: the event dispatcher owns the listeners, and a clean-up may release them before this layer goes.
    engine::WeakRef<engine::TouchListener> m_pTouchListener;
    engine::WeakRef<engine::KeyListener> m_pKeyboardListener;
};

// The first node named `name` in the tree under `root`, depth first in pre-order (the root itself first, then
// each child's subtree in child order); null for a null root or when none matches.
engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
// The same search by tag.
engine::Node* seekNodeByTag(engine::Node* root, int tag);

// Trace hooks placed at the start and end of some routines: they answer their argument and do nothing else.
const char* enterTest(const char* name);
const char* exitTest(const char* name);
