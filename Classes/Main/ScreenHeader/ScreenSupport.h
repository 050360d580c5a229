#pragma once

#include "BaseLayer.h"
#include "engine/base/Geometry.h"

#include <string>

namespace engine {
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

// Small steps every progression screen takes alike.
namespace ScreenSupport {

// The node named `name` under `root` when it is of the kind T; null otherwise (a missing node is left alone by
// every step that uses it).
template <class T> T* findNode(engine::Node* root, const std::string& name) {
    return dynamic_cast<T*>(seekNodeByName(root, name));
}

// Whether the game speaks Chinese (else English): language-bound pictures follow it.
bool isChinese();

// The menu music rule (GameSoundManager::playMenuMusic): music 1, looping, when the music switch is on and music 1
// is not already playing.
void playMenuMusic();

// part / whole x 100 within 0..100; `whenNoWhole` when whole is 0 or less (or the result is not a number).
float percentOf(double part, double whole, float whenNoWhole);

// A text filled from the string table in the language's font, then shown; nothing for a null node.
void setText(engine::ui::Text* text, const std::string& key);
// A button that can be used ("on": bright, not highlighted, enabled, touchable, shown) or not ("off": bright, not
// highlighted, disabled, not touchable, hidden).
void setButtonOn(engine::ui::Button* button, bool on);
// A button's title: the language's font, the text, placed at (width / 2 + dx, height / 2 + dy) of the button,
// a black outline of 1 and a black shadow offset (1, -1).
void setButtonTitle(engine::ui::Button* button, const std::string& text, float dx = 0.0f, float dy = 2.0f);

// The design point of a node's position in window coordinates (through its parent).
engine::Vec2 windowPositionOf(engine::Node* node);
// Half the window width and two thirds of its height: where most tip toasts stand.
engine::Vec2 toastPosition();

// Removes the popup with the tag from the screen (with clean-up); answers whether there was one.
bool removePopup(engine::Node* screen, int tag);
// Places and fades in a popup the way every screen opens one: anchored at its middle at the window centre,
// cascading opacity from 100, a 0.2 s fade-in, added at z-order 1000 with the popup tag.
void openPopup(engine::Node* screen, engine::Node* popup, int tag);

// Loads an effect node tree, places it at `position` in `parent` at z-order `z`, plays frames first..last once
// and removes it at its last frame. Null (logged) when the tree cannot be loaded.
engine::Node* playOnceEffect(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z,
                             int first, int last);

// Loads an effect node tree, anchored at its middle at `position` in `parent` at z-order `z`, and plays frames
// first..last for ever. Null (logged) when the tree cannot be loaded.
engine::Node* playLoopEffect(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z,
                             int first, int last);

// Tells a tap on a list cell from a scroll of its list by the cell's own travel: its position in window space at
// touch-down against its position at each move; 10 units or more along the list's axis make the touch a scroll.
class CellTravel {
public:
    static constexpr float kScrollDistance = 10.0f;
    void begin(engine::Node* cell);
    // Answers whether the touch is a scroll now.
    bool move(engine::Node* cell, bool vertical);
    bool isMoved() const { return m_moved; }

private:
    engine::Vec2 m_start;
    bool m_moved = false;
};

// Replaces the running scene with the home hub.
void goHome();

} // namespace ScreenSupport
