/*
 * These are free helpers that screens call for chores they share: filling texts and buttons,
 * opening and removing popups, playing effect trees and telling a tap from a scroll. Apart from
 * CellTravel, which remembers one touch, they keep no state, and each works on the nodes passed in
 * or on the engine's singletons. Helpers that take a node accept null and then do nothing or
 * answer with a neutral value, so a screen can pass on the result of a failed lookup. openPopup
 * and removePopup work as a pair through the tag given to both.
 */
#include "Main/ScreenHeader/ScreenSupport.h"

#include "Main/HomeLayer/HomeLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace ScreenSupport {

namespace {
constexpr int kPopupZOrder = 1000;
constexpr unsigned char kPopupStartOpacity = 100;
constexpr float kPopupFadeIn = 0.2f;
} // namespace

// Without an application object the answer is false, which callers treat as English.
bool isChinese() {
    engine::Application* application = engine::Application::getInstance();
    return application && application->getCurrentLanguage() == engine::Language::CHINESE;
}

void playMenuMusic() { GameSoundManager::getInstance()->playMenuMusic(); }

// For example, 30 of 40 gives 75, and 50 of 40 gives 125, which is cut to 100. The test is written
// as !(whole > 0.0) so that a NaN whole is turned away along with zero and negative ones.
float percentOf(double part, double whole, float whenNoWhole) {
    if (!(whole > 0.0)) return whenNoWhole;
    double percent = part / whole * 100.0;
    // std::clamp would pass a NaN straight through, because every comparison with it is false, so
    // it has to be caught first.
    if (std::isnan(percent)) return whenNoWhole;
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}

void setText(engine::ui::Text* text, const std::string& key) {
    if (!text) return;
    text->setFontName(GameUtils::getFontName());
    text->setString(GameConfigManager::getInstance()->getStr(key));
    text->setVisible(true);
}

void setButtonOn(engine::ui::Button* button, bool on) {
    if (!button) return;
    button->setBright(true);
    button->setHighlighted(false);
    button->setEnabled(on);
    button->setTouchEnabled(on);
    button->setVisible(on);
}

void setButtonTitle(engine::ui::Button* button, const std::string& text, float dx, float dy) {
    if (!button) return;
    button->setTitleFontName(GameUtils::getFontName());
    button->setTitleText(text);
    engine::Label* title = button->getTitleRenderer();
    const engine::Size size = button->getContentSize();
    // Old effects are cleared first, so that setting a title again starts from a plain label
    // before the outline and shadow go on. With the default offsets, a 200 x 80 button gets its
    // title at (100, 42).
    title->disableEffect();
    title->setPosition(engine::Vec2(size.width / 2.0f + dx, size.height / 2.0f + dy));
    title->enableOutline(engine::Color4B::BLACK, 1);
    title->enableShadow(engine::Color4B::BLACK, engine::Size(1.0f, -1.0f), 0);
}

// A node's position is expressed in its parent's space, so it is the parent that converts it. A
// node without a parent gives its position unchanged.
engine::Vec2 windowPositionOf(engine::Node* node) {
    if (!node) return engine::Vec2::ZERO;
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 toastPosition() {
    engine::Size win = engine::Director::getInstance().getWinSize();
    return engine::Vec2(win.width / 2.0f, win.height * 2.0f / 3.0f);
}

bool removePopup(engine::Node* screen, int tag) {
    engine::Node* popup = screen ? screen->getChildByTag(tag) : nullptr;
    if (!popup) return false;
    popup->removeFromParentAndCleanup(true);
    return true;
}

void openPopup(engine::Node* screen, engine::Node* popup, int tag) {
    if (!screen || !popup) return;
    engine::Size win = engine::Director::getInstance().getWinSize();
    // A node that ignores its anchor for positioning would put its lower left corner at the window
    // centre, so the flag is cleared before the anchor and position are set.
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(engine::Vec2(win.width / 2.0f, win.height / 2.0f));
    popup->setCascadeOpacityEnabled(true);
    popup->setOpacity(kPopupStartOpacity);
    popup->runAction(engine::FadeIn::create(kPopupFadeIn));
    screen->addChild(popup, kPopupZOrder, tag);
}

engine::Node* playOnceEffect(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z,
                             int first, int last) {
    if (!parent) return nullptr;
    engine::Node* effect = engine::studio::NodeTreeLoader::createNode(file);
    // The timeline is only asked for once the tree has loaded, so the error logged below belongs
    // to the first step that failed.
    engine::studio::Timeline* timeline = effect ? engine::studio::NodeTreeLoader::createTimeline(file) : nullptr;
    if (!effect || !timeline) {
        engine::logWarning("effect %s cannot be played: %s", file.c_str(),
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    effect->setPosition(position);
    parent->addChild(effect, z);
    effect->runAction(timeline);
    // The callback holds the node weakly: the node runs the timeline and the timeline holds the
    // callback, so a strong handle would close a ring. The effect leaves its parent at its last
    // frame, so a caller must not rely on the returned pointer after that.
    engine::WeakRef<engine::Node> weak(effect);
    timeline->setLastFrameCallback([weak] {
        if (engine::Node* node = weak.get()) node->removeFromParentAndCleanup(true);
    });
    timeline->gotoFrameAndPlay(first, last, false);
    return effect;
}

engine::Node* playLoopEffect(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z,
                             int first, int last) {
    if (!parent) return nullptr;
    engine::Node* effect = engine::studio::NodeTreeLoader::createNode(file);
    engine::studio::Timeline* timeline = effect ? engine::studio::NodeTreeLoader::createTimeline(file) : nullptr;
    if (!effect || !timeline) {
        engine::logWarning("effect %s cannot be played: %s", file.c_str(),
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    effect->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    effect->setPosition(position);
    parent->addChild(effect, z);
    effect->runAction(timeline);
    // No last-frame callback is set here, so the effect stays until the caller or the parent
    // removes it.
    timeline->gotoFrameAndPlay(first, last, true);
    return effect;
}

void CellTravel::begin(engine::Node* cell) {
    // The window position is used because a scrolling list moves the cell's parent, while the
    // cell's position inside that parent stays the same.
    m_start = windowPositionOf(cell);
    m_moved = false;
}

bool CellTravel::move(engine::Node* cell, bool vertical) {
    engine::Vec2 now = windowPositionOf(cell);
    float travel = vertical ? now.y - m_start.y : now.x - m_start.x;
    // The flag is only ever set here and is cleared by begin(). A cell that starts at y 300 and
    // reaches 311 has travelled 11, and the touch still counts as a scroll after the cell comes
    // back to 302.
    if (std::fabs(travel) >= kScrollDistance) m_moved = true;
    return m_moved;
}

void goHome() { engine::Director::getInstance().replaceScene(HomeLayer::createScene()); }

} // namespace ScreenSupport
