#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// One map card of a map page: the map's number, its best star result and a locked or unlocked look, filled from
// the map's row each time the card enters the stage (so a map unlocked meanwhile shows unlocked). A tap on an
// unlocked card reports it to the owner; a touch during which the card itself travelled 10 units or more
// sideways (the strip of pages scrolled) is a drag and reports nothing. On the first visit of the map selection
// map 3's card shows a hero tip.
//
// The card's origin is the centre of its face: the page places it at a position node's place.
class MapViewItemLayer : public engine::Layer {
public:
    static constexpr float kDragDistance = 10.0f; // design units
    static constexpr float kPressedScale = 1.2f;

    static MapViewItemLayer* create();
    bool init() override;

    void setID(int mapID) { m_nID = mapID; }
    int getID() const { return m_nID; }
    template <class T> void setCallBack(T* target, void (T::*selector)(MapViewItemLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](MapViewItemLayer* card) {
            if (T* owner = weak.get()) (owner->*selector)(card);
        };
    }

    void onEnter() override;
    void onExit() override;
    void onTouchButtonViewItem(engine::Ref* sender, int type);

    bool isMoved() const { return m_isMoved; }
    engine::ui::Button* getViewItem() const { return m_pViewItem; }

    // The face pictures of a map id: the last map of each module of 15 (ids 14, 29, 44) has its own.
    static bool isModuleEnd(int mapID) { return mapID > 13 && (mapID - 14) % 15 == 0; }

    static constexpr const char* kLayout = "MapViewItemLayer.csb";

private:
    bool initLayer();
    void fill();
    engine::Vec2 worldPosition() const;

    int m_nID = 0;
    bool m_isMoved = false;
    engine::Vec2 m_touchPoint;
    std::function<void(MapViewItemLayer*)> m_callback;
    engine::ui::Button* m_pViewItem = nullptr;
    engine::Sprite* m_pStar = nullptr;
    engine::ui::GlyphText* m_pIndex = nullptr;
    engine::Sprite* m_pHeroIcon = nullptr;
    engine::ui::ImageView* m_pBubbleBg = nullptr;
    engine::ui::Text* m_pHeroTip = nullptr;
};
