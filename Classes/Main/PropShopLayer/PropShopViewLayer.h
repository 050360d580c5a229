#pragma once

#include "Data/GameDataInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {
class Event;
class TouchListener;
class Touch;
namespace ui {
class Layout;
}
} // namespace engine

class PropShopItemLayer;

// The card carousel of the battle's prop shop: one card per prop on a ring of four places, the left card, the
// centre card (in front, full size, the only live buy button), the right card and the back card. Dragging
// sideways turns the ring with the finger and settles every card on the nearest place when released; a tap on
// the left or right card turns it by one place. The card that arrives in the centre becomes the current prop
// (sound 156). Cards grow and shrink and change their drawing order as they travel, which makes the ring look
// round.
//
// Geometry, in the coordinates of the panel "pLayout" (layout "PropShopViewLayer.csb"): the four cards of the
// build order stand side by side at the slots s0..s3 (x = the widths before it + half its own, y = half its
// height). Places: left s0, centre s1, right s2, back s3 on the right side or s0 - w on the left (w the card's
// width); a card pushed past s3 comes back at s0 - w and one pushed past s0 - w comes back at s3.
//
//   place    scale  z-order  buy button
//   centre   1.0    10       on
//   sides    0.8    9        off
//   back     0.6    8        off
//
// The panel's parent must be aligned with the window (touches are tested against the panel's box). A touch-down
// is taken at most once every 500 ms of the game's clock (GameUtils::getCurrMillisecond), counted from the
// carousel's creation; the cards' buy buttons take their own touches. The ring is built only
// for a prop table of exactly four rows; with any other count it stays empty (logged).
class PropShopViewLayer : public engine::Layer {
public:
    // Null (logged, naming the layout) when the layout cannot be built.
    static PropShopViewLayer* create();
    bool init() override;
    ~PropShopViewLayer() override;

    // Registers the touch listener and builds the cards from the prop table.
    void onEnter() override;
    // Starts the per-frame pass.
    void onEnterTransitionDidFinish() override;
    // Drops the touch listener and stops the per-frame pass.
    void onExit() override;

    // The per-frame pass: wrap-around, then each card's scale, z-order and button (dt is not used).
    void update(float dt) override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // The owner's callback after a card's buy button was released, with the carousel (its user data holds the
    // card's BuyResult, getPropBaseInfo() the card's record); skipped once the target is gone.
    template <class T> void setCallBack(T* target, void (T::*selector)(PropShopViewLayer*)) {
        m_callback = nullptr;
        if (!target || !selector) return;
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](PropShopViewLayer* view) {
            if (T* owner = weak.get()) (owner->*selector)(view);
        };
    }

    // The prop in the centre: set by the shop before the carousel enters, then by the per-frame pass.
    void setCurrPropID(int propID) { m_nCurrPropID = propID; }
    int getCurrPropID() const { return m_nCurrPropID; }
    // The record of the card whose buy button was released last.
    PropBaseInfo getPropBaseInfo() const { return m_propBaseInfo; }
    void setPropBaseInfo(const PropBaseInfo& record) { m_propBaseInfo = record; }

    // Loads the layout and finds the panel.
    bool initLayer();

    // A turn by one place after a tap: the right card comes to the centre (jumpLeft), or the left one
    // (jumpRight).
    void jumpLeft();
    void jumpRight();
    // After a drag to the left (moveLeft) or to the right (moveRight): every card settles on its nearest place;
    // one exactly half-way goes to the place against the drag's direction.
    void moveLeft();
    void moveRight();
    // Whether a release tapped the left or the right card; sets the direction (1 the right card, 2 the left
    // card, 0 the centre card; unchanged when no card is hit).
    bool isTouchPropShopItem(engine::Touch* touch);

    // The cards' buy callback: keeps the card's record and result and tells the owner.
    void callbackBuyItem(PropShopItemLayer* sender);

    // A swallowing one-by-one listener at scene-graph priority, registered at most once.
    void addTouchEventListener();
    void removeTouchEventListener();

    // Cards in build order, their slot positions (panel space) and their directions (0 at rest, 1 moving
    // left, 2 moving right); empty until the carousel has entered with a four-row prop table.
    const std::deque<PropShopItemLayer*>& getPropItems() const { return m_deqPropItem; }
    const std::vector<engine::Vec2>& getSlotPositions() const { return m_vecPosition; }
    const std::vector<int>& getItemDirections() const { return m_vecDirection; }
    int getDirection() const { return m_nDirection; }
    bool isDragging() const { return m_isDragging; }
    engine::ui::Layout* getPanel() const { return m_pLayout; }

    static constexpr const char* kLayoutFile = "PropShopViewLayer.csb";
    static constexpr int kRingSize = 4;
    static constexpr int64_t kTouchInterval = 500; // milliseconds between two accepted touch-downs
    static constexpr float kDragStart = 8.0f;      // a first move must be longer than this to start a drag
    static constexpr float kMoveLimit = 100.0f;    // a move this long or longer in one step is ignored
    static constexpr float kTurnTime = 0.1f;       // seconds of each card's move after a tap or a drag
    static constexpr int kMoveActionTag = 0x5053;

private:
    enum Direction { DIRECTION_NONE = 0, DIRECTION_LEFT = 1, DIRECTION_RIGHT = 2 };

    bool isRingBuilt() const { return m_deqPropItem.size() == static_cast<size_t>(kRingSize); }
    void buildItems();
    bool isInsidePanel(engine::Touch* touch) const;
    void updateLook(size_t index);
    // The card moves to x (the slots' y) in kTurnTime, travelling in `direction`.
    void moveCardTo(size_t index, float x, int direction);
    // The card is put at x at once.
    void placeCardAt(size_t index, float x, int direction);
    void stopMoves();

    bool m_isDragging = false;
    int m_nDirection = DIRECTION_NONE;
    int m_nDragDirection = DIRECTION_NONE; // the last non-zero direction of the drag under way
    int m_nCurrPropID = 0;
    int64_t m_nCurrMilliSecond = 0; // the last accepted touch-down (the creation time at first)
    std::vector<int> m_vecDirection;
    std::vector<engine::Vec2> m_vecPosition;
    std::deque<PropShopItemLayer*> m_deqPropItem; // children of the panel, owned by the scene graph
    PropBaseInfo m_propBaseInfo;
    std::function<void(PropShopViewLayer*)> m_callback;
    engine::ui::Layout* m_pLayout = nullptr;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
