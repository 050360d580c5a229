#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class MaskNode;
class Event;
class TouchListener;
class ColorLayer;
class Sprite;
class Touch;
namespace studio {
class Timeline;
}
} // namespace engine

// The tutorial overlay. A host screen creates one per guide, sets its guide type, registers the rectangles of
// the targets (window coordinates: origin lower left, design units) and its callbacks, and adds it as a
// full-window child (anchor (0, 0) at (0, 0), z-order 0). On entering the stage the overlay builds the look of
// its type: a darkening layer, the guide's node tree with the herald's texts, pointer animations and, for most
// types, highlight holes cut into the darkening over the host's rectangles.
//
// Its only input is the touch-down: each one runs the current step of the type's step machine, which keeps the
// touch (the host sees nothing of it) or passes it to the host's own handling after storing where the guided
// action has to end (getDestRect()). Steps that depend on the game (a guided drag that worked or not, a capture,
// a delay) are run by the host: runStep(n), or setCurrStep(n), setCurrSubStep(0) and the type's step function.
// The overlay calls its host back at fixed points. It never removes itself and stores no settings: the host
// keeps each guide's once-only flag and removes the overlay in a callback.
//
// Guide types, their end step and the callbacks at the end (after the clip "disappear"):
//   0 home battle button (2: selector 01)      1 first map card (2: selector 02)
//   2 game guide 1 (12: 03, then the common)   3 game guide 2 (7: 04, common)   4 game guide 3 (7: 05, common)
//   5 prop guide (13: 06, common)              6 hero guide (5: 07, common)
//   7 result win (3: common)                   8 result loss (2: 09, common)
// Selector 07 is also called when the hero icon is tapped at step 1 of type 6, selector 08 when a reward card
// is picked at step 1 of type 7. The fake host of the overlay's tests (tests/Classes/Main/GuideLayer) registers
// what each type's host registers and answers the steps as a host does.
//
// Safety beyond the plain step machines:
// - A step (or the intro) that needs a rectangle the host never registered, or one of zero size, ends the guide
//   through its normal end: "disappear", then the end callbacks. Nothing reads outside a list.
// - A guide tree or clip that is missing does not stop the machine: what would have followed its end follows at
//   the next step of the actions (logged).
// - Once the end callbacks have run, an overlay that is still on stage hides itself and passes every touch.
// - Type 7 takes one card pick only.
class GuideLayer : public engine::Layer {
public:
    enum GuideType {
        BATTLE_GUIDE = 0,
        MAP_ITEM_GUIDE = 1,
        GAME_GUIDE_1 = 2,
        GAME_GUIDE_2 = 3,
        GAME_GUIDE_3 = 4,
        GAME_GUIDE_4 = 5,
        HERO_GUIDE = 6,
        GAME_WIN_GUIDE = 7,
        GAME_LOSE_GUIDE = 8,
    };
    // The first argument of setStencilRect.
    enum RectKind {
        RECT_BATTLE_BUTTON = 0,
        RECT_MAP_ITEM = 1,
        RECT_STAR = 2, // the battle host's highlight of guide 3: a star badge of a tower not of the player
        RECT_PROP_ICON = 3,
        RECT_AI_TOWER = 4,
        RECT_THIRD_TOWER = 5,
        RECT_ME_TOWER = 6,
        RECT_HERO_ICON = 7,
        RECT_REWARD_CARD = 8,
        RECT_STOP_BUTTON = 9,
    };
    // A member function of the callback target, called with the overlay.
    template <class T> using Selector = void (T::*)(GuideLayer*);

    static constexpr unsigned char kDimAlpha = 180;
    // Each hole's glow frame: the stencil picture's name with this before its extension, a child of the
    // holes' node named kHoleFramePrefix + the hole's name, over the darkening.
    static constexpr const char* kHoleFrameSuffix = "_frame";
    static constexpr const char* kHoleFramePrefix = "Frame_";
    static constexpr int kHoleFrameZOrder = 1;
    static constexpr const char* kSheetFile = "GuideLayer/guidelayer.plist";
    static constexpr const char* kSheetTexture = "GuideLayer/guidelayer.png";
    // How long the battle runs after a guided success before the host pauses it for the next step (game guides 1,
    // 3 and 4): the delay hosts pass to runStepAfter.
    static constexpr float kTimedStepSeconds = 3.0f;
    // The tag of the timeline actions the overlay runs on its guide tree and its pointers.
    static constexpr int kTimelineTag = 7101;

    // Null when the overlay cannot be made. No listener and no display yet.
    static GuideLayer* create();
    bool init() override;
    ~GuideLayer() override;

    void onEnter() override;
    void onExit() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // --- Configuration (before the overlay is added) ----------------------------------------------------
    void setGuideType(int type) { guideType = type; }
    int getGuideType() const { return guideType; }
    // Appends the rectangle (window coordinates) to the list of its kind under the current guide type, so the
    // type comes first; keeps the third argument (no guide draws with it).
    void setStencilRect(int kind, const engine::Rect& rect, int towerSpriteNo);
    // Empties the lists of kinds 4, 5 and 6 filed under guide type 2, whatever this overlay's type is: a type-3
    // overlay keeps its own lists, and rectangles registered afterwards go behind its earlier ones.
    void resetStencilRect();
    // A copy of the list of a kind under a guide type (empty when none was registered).
    std::vector<engine::Rect> getStencilRects(int type, int kind) const;
    int getTowerSpriteNo() const { return towerSpriteNo; }

    // Each setter makes `target` the one callback target of every selector and sets its own selector. A
    // selector runs with the overlay only while the target lives and is of the selector's class.
    template <class T> void setCallBack(T* target, Selector<T> selector) { setSelector(0, target, selector); }
    template <class T> void setCallBack01(T* target, Selector<T> selector) { setSelector(1, target, selector); }
    template <class T> void setCallBack02(T* target, Selector<T> selector) { setSelector(2, target, selector); }
    template <class T> void setCallBack03(T* target, Selector<T> selector) { setSelector(3, target, selector); }
    template <class T> void setCallBack04(T* target, Selector<T> selector) { setSelector(4, target, selector); }
    template <class T> void setCallBack05(T* target, Selector<T> selector) { setSelector(5, target, selector); }
    template <class T> void setCallBack06(T* target, Selector<T> selector) { setSelector(6, target, selector); }
    template <class T> void setCallBack07(T* target, Selector<T> selector) { setSelector(7, target, selector); }
    template <class T> void setCallBack08(T* target, Selector<T> selector) { setSelector(8, target, selector); }
    template <class T> void setCallBack09(T* target, Selector<T> selector) { setSelector(9, target, selector); }

    // --- State ----------------------------------------------------------------------------------------------
    void setCurrStep(int step) { currStep = step; }
    int getCurrStep() const { return currStep; }
    void setCurrSubStep(int step) { currSubStep = step; }
    int getCurrSubStep() const { return currSubStep; }
    void setSelectCardIndex(int index) { selectCardIndex = index; }
    // The card (1 to 4) picked in guide type 7; 0 before.
    int getSelectCardIndex() const { return selectCardIndex; }
    void setDestRect(const engine::Rect& rect) { destRect = rect; }
    // Where the guided action of the last passed touch has to end (window coordinates).
    engine::Rect getDestRect() const { return destRect; }
    const engine::Vec2& getTouchLocation() const { return touchLocation; }
    // The step where the guide ends (by the guide type); -1 for an unknown type.
    static int getEndStep(int type);
    // Whether the guide has reached its end step (its "disappear" plays or has played).
    bool isEnding() const { return m_bEnding; }

    // --- Steps ----------------------------------------------------------------------------------------------
    // Run the current step of the machine of one guide type; true keeps the touch, false passes it. Called for
    // an overlay of another type they do nothing and keep the touch.
    bool startBattleGuide();   // type 0
    bool stattMapItemGuide();  // type 1
    bool startGameGuide1();    // type 2
    bool startGameGuide2();    // type 3
    bool startGameGuide3();    // type 4
    bool startGameGuide4();    // type 5
    bool startHeroGuide();     // type 6
    bool startGameWinGuide();  // type 7
    bool startGameLoseGuide(); // type 8
    // setCurrStep(step), setCurrSubStep(0), then the step function of this overlay's type.
    bool runStep(int step);
    // After `seconds` on `host` (an action, so it stops with the host): runs step `nextStep`, calling `before`
    // first, but only when this overlay still exists, is on stage, has the same type and stands at
    // `expectedStep`; otherwise nothing happens.
    void runStepAfter(engine::Node* host, float seconds, int expectedStep, int nextStep,
                      std::function<void()> before = {});

    // Build functions, one per type (onEnter calls the one of the type).
    void initBattleGuide();
    void initMapItemGuide();
    void initGameGuide1();
    void initGameGuide2();
    void initGameGuide3();
    void initGameGuide4();
    void initHeroGuide();
    void initGameWinGuide();
    void initGameLoseGuide();

    // --- Display ------------------------------------------------------------------------------------------
    // Pointer animations, each a node tree centred on the point and looping its frames. Adding one replaces the
    // one of its kind that is shown; removing one that is not shown does nothing.
    void addArrowAction(const engine::Vec2& point);
    void removeArrowAction();
    void addClickAction01(const engine::Vec2& point);
    void addClickAction02(const engine::Vec2& point);
    void removeClickAction();
    void addHandAction01(const engine::Vec2& point);
    void addHandAction02(const engine::Vec2& point);
    void addHandAction03(const engine::Vec2& point);
    void addHandAction04(const engine::Vec2& point);
    void addHandAction05(const engine::Vec2& point);
    void removeHandAction();
    void addFirePropAnim(const engine::Vec2& point);
    void addFreezePropAnim(const engine::Vec2& point);
    void addThunderPropAnim(const engine::Vec2& point);
    void addClarionPropAnim(const engine::Vec2& point);
    void removePropAction();
    // The highlight holes: a clipping node over the whole window with an (inverted) stencil of pictures; its
    // content is the board. Nothing when one is shown (its threshold stays).
    void addClipingNode(float alphaThreshold, bool inverted);
    void removeClipingNode();
    // Replaces the stencil picture of the name with the picture file, its `anchor` placed on `position` (window
    // coordinates). The picture keeps its own size; `size` is not applied.
    void addStencil(const std::string& picture, const engine::Vec2& anchor, const engine::Vec2& position,
                    const engine::Size& size, const std::string& name);
    void removeStencil(const std::string& name);
    void addHoleFrame(const std::string& picture, const engine::Sprite& stencil, const std::string& name);
    // Hides the dim layer and adds the darkening board inside the clipping node (once).
    void addBoardLayer();
    void removeBoardLayer();
    void addTouchEventListener();
    void removeTouchEventListener();

    // What is shown now (null when not shown).
    engine::ColorLayer* getDimLayer() const;
    engine::Node* getGuideNode() const;
    engine::studio::Timeline* getGuideTimeline() const;
    engine::Node* getArrowNode() const;
    engine::Node* getClickHandNode() const;
    engine::Node* getBattleHandNode() const;
    engine::Node* getPropAnimNode() const;
    engine::MaskNode* getMaskNode() const;
    engine::ColorLayer* getBoardLayer() const;
    engine::Sprite* getStencil(const std::string& name) const;
    bool hasTouchEventListener() const;

    // --- Helpers for hosts ------------------------------------------------------------------------------------
    // The bounding box of `node` (a box in its parent's space) in window coordinates, through every ancestor's
    // transform (a scrolled map, a moved panel); an empty rectangle for null.
    static engine::Rect toWindowRect(const engine::Node* node);
    // A rectangle given in the space of `space` (its node coordinates), in window coordinates.
    static engine::Rect toWindowRect(const engine::Node* space, const engine::Rect& rect);
    // The guide tree of a type for a language: "GameAnimation/CN_yindao_<name>.csb" or ".../EN_yindao_...".
    static std::string getGuideFileName(int type, bool chinese);

    // Public for createObject(); made with create().
    GuideLayer() = default;

private:
    enum PointerKind { POINTER_ARROW, POINTER_CLICK, POINTER_HAND, POINTER_PROP, POINTER_KINDS };
    struct Pointer {
        engine::WeakRef<engine::Node> node;
    };
    using AnySelector = std::function<void(engine::Ref*, GuideLayer*)>;

    template <class T> void setSelector(int index, T* target, Selector<T> selector) {
        callbackTarget = engine::WeakRef<engine::Ref>(target);
        if (!selector) {
            m_selectors[index] = nullptr;
            return;
        }
        m_selectors[index] = [selector, index](engine::Ref* owner, GuideLayer* guide) {
            if (T* typed = dynamic_cast<T*>(owner))
                (typed->*selector)(guide);
            else
                engine::logWarning("GuideLayer: the callback target is not of the class of selector %d; skipped",
                                   index);
        };
    }
    // Calls a selector (0 the common one) with this overlay; skipped without a target or selector.
    void callSelector(int index);

    void initLayer();
    void addDimLayer(bool visible);
    void hideDimLayer();
    // The type's node tree at the bottom middle of the window, playing "appear"; `then` runs when it ends.
    void addGuideNode(std::function<void()> then);
    // Plays a clip of the guide tree once; with `then`, that runs when the clip ends, or at the next step of the
    // actions when the tree or the clip is missing.
    void playGuideClip(const std::string& clip, std::function<void()> then = {});
    // Runs `then` as an action of the overlay (at the next step of the actions; never once the overlay is gone).
    void runNextFrame(std::function<void()> then);
    void addPointer(PointerKind kind, const char* file, int lastFrame, const engine::Vec2& point);
    void removePointer(PointerKind kind);
    void playTapSound();

    // The rectangle entry a step reads; null when it was never registered or has no area.
    const engine::Rect* findRect(int kind, size_t index) const;
    const std::vector<engine::Rect>& rectList(int kind) const;
    void addStencils(int kind, const std::string& picture, const std::string& prefix);
    void removeStencils(int kind, const std::string& prefix);
    static engine::Vec2 centreOf(const engine::Rect& rect);
    // The point a battle hand stands on: the middle of the rectangle's bottom, raised by H x 37 / 720.
    static engine::Vec2 handPointOf(const engine::Rect& rect);
    static engine::Vec2 arrowPoint();
    static bool hits(const engine::Rect& rect, const engine::Vec2& point) { return rect.containsPoint(point); }

    // The shared end: the end step, the clip "disappear", then the type's selector and the common one.
    void playExit();
    // Ends a guide that cannot go on (a rectangle it needs is missing): every pointer and hole goes, then the
    // normal end. `what` names the missing rectangle in the log.
    void abandonGuide(const std::string& what);
    void afterExit();
    bool introNeedsAreMet();

    // The intro of guides 1 to 3: holes over the first targets, then the tree.
    void initBoardIntro();
    bool runBattleStep(int type);
    bool runMenuTap(int type);

    int guideType = 0;
    int currStep = 0;
    int currSubStep = 0;
    int towerSpriteNo = 0;
    int selectCardIndex = 0;
    engine::WeakRef<engine::Ref> callbackTarget;
    std::array<AnySelector, 10> m_selectors;
    // guide type -> rect kind -> rectangles in registration order.
    std::map<int, std::map<int, std::vector<engine::Rect>>> stencilRects;
    engine::Vec2 touchLocation;
    engine::Rect destRect;

    // Display: non-owning handles of children, null once gone.
    engine::WeakRef<engine::ColorLayer> m_pDimLayer;
    engine::WeakRef<engine::Node> m_pGuideNode;
    engine::WeakRef<engine::studio::Timeline> m_pGuideTimeline;
    std::array<Pointer, POINTER_KINDS> m_pointers;
    engine::WeakRef<engine::MaskNode> m_pMaskNode;
    engine::WeakRef<engine::ColorLayer> m_pBoardLayer;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher

    bool m_bEnding = false;  // the end step is reached
    bool m_bEnded = false;   // the end callbacks have run
    bool m_bPassAll = false; // ended but left on stage: every touch goes to the host
    bool m_bCardPicked = false;
    bool m_bBuilt = false; // the display of the type has been built (once per overlay)
};
