/*
 * Blocks touches beneath a popup while it is on stage and gives subclasses helpers to load and
 * fill a layout. The listener follows onEnter and onExit, so a popup taken off and added again
 * blocks again. A subclass calls loadLayout first, then binds nodes in the tree it returns.
 */
#include "Main/PopupLayer/PopupLayer.h"

#include "BaseLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

PopupLayer::~PopupLayer() { removeTouchEventListener(); }

void PopupLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
}

void PopupLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

// True claims the touch; with false the listener would not swallow it and it would go on to the
// layers beneath.
bool PopupLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void PopupLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void PopupLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void PopupLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void PopupLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void PopupLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

engine::Node* PopupLayer::loadLayout(const char* popupName, const char* file) {
    engine::Node* layout = engine::studio::NodeTreeLoader::createNode(file);
    if (!layout) {
        engine::logWarning("%s: %s", popupName, engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    addChild(layout, 0);
    return layout;
}

// The bindNode template lives in the header; the search and the logging sit here so that the
// header needs no declaration of either.
engine::Node* PopupLayer::findNode(engine::Node* root, const char* name) { return seekNodeByName(root, name); }

void PopupLayer::logMissing(const char* layoutFile, const char* name) {
    engine::logWarning("%s has no node \"%s\" of the kind the popup needs", layoutFile, name);
}

void PopupLayer::styleButtonTitle(engine::ui::Button* button, const std::string& text) {
    if (!button) return;
    button->setTitleFontName(GameUtils::getFontName());
    button->setTitleText(text);
    // The position is set on the label itself, in the button's space: a 200 x 80 button gets its
    // title at (100, 42).
    engine::Label* title = button->getTitleRenderer();
    title->setVisible(true);
    const engine::Size& size = button->getContentSize();
    title->setPosition(engine::Vec2(size.width / 2, size.height / 2 + 2));
    title->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    title->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 0);
}

// Accepts null so that a caller can pass on an optional node without a test.
void PopupLayer::setText(engine::ui::Text* text, const std::string& string) {
    if (!text) return;
    text->setFontName(GameUtils::getFontName());
    text->setString(string);
}
