#pragma once

#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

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

    bool hasTouchEventListener() const { return m_pTouchListener != nullptr; }
    bool hasKeyboardEventListener() const { return m_pKeyboardListener != nullptr; }

    // The shared effect sheet every screen has.
    static constexpr const char* kEffectSheet = "GameEffect/Images/effect1.plist";
    static constexpr const char* kEffectTexture = "GameEffect/Images/effect1.png";

private:
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr; // held by the dispatcher while set
    engine::EventListenerKeyboard* m_pKeyboardListener = nullptr;
};

// The first node named `name` in the tree under `root`, depth first in pre-order (the root itself first, then
// each child's subtree in child order); null for a null root or when none matches.
engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
// The same search by tag.
engine::Node* seekNodeByTag(engine::Node* root, int tag);

// Trace hooks placed at the start and end of some routines: they answer their argument and do nothing else.
const char* enterTest(const char* name);
const char* exitTest(const char* name);
