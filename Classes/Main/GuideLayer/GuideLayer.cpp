/*
 * Runs a tutorial overlay above a host's scene: it darkens the window, cuts holes over the spots
 * that matter, shows animated pointers and plays the guide's own node tree. onEnter builds the
 * opening for guideType, so the type must be set before the layer enters. After that a touch, or a
 * delayed runStepAfter, leads to the start method of that type. The end runs through playExit and
 * afterExit, which report to the host by selectors and expect it to take the layer away. Child
 * nodes are held by weak handles, so one removed elsewhere simply reads as absent.
 */
#include "GuideLayer.h"

#include "SDK/Common/GameSoundManager.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"

#include <algorithm>

using engine::Rect;
using engine::Vec2;

namespace {

engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }

// Guide tree names by guide type.
const char* const kGuideNames[] = {"main",     "checkpoint", "battle_1",       "battle_2",       "battle_3",
                                   "battle_4", "battle_5",   "settlement_win", "settlement_fail"};
// End step, the type's selector at the end (0: none) and whether the common selector follows, by guide type.
struct EndOfType {
    int step;
    int selector;
    bool common;
};
// Rows follow the guide type's number, as in kGuideNames: type 2 (battle_1) ends at step 12 and
// calls selector 3, then the common one in slot 0. Type 7 has no selector of its own and calls
// just the common one.
const EndOfType kEnds[] = {{2, 1, false}, {2, 2, false}, {12, 3, true}, {7, 4, true}, {7, 5, true},
                           {13, 6, true}, {5, 7, true},  {3, 0, true},  {2, 9, true}};

// Guards the two tables above, which have nine rows each; a new type needs a row in both and a
// wider range here.
bool validType(int type) { return type >= 0 && type <= 8; }

// A child handle that only answers while the node still hangs in the tree.
template <class T> T* shown(const engine::WeakRef<T>& handle) {
    // A node taken off its parent can live on while something still holds it, so a live handle
    // alone does not prove that the node is in the tree.
    T* node = handle.get();
    return node && node->getParent() ? node : nullptr;
}

} // namespace

// --- Creation and life cycle -------------------------------------------------------------------------------

GuideLayer* GuideLayer::create() { return engine::createObject<GuideLayer>(); }

bool GuideLayer::init() {
    if (!engine::Layer::init()) return false;
    initLayer();
    return true;
}

void GuideLayer::initLayer() {
    setContentSize(winSize());
    setIgnoreAnchorPointForPosition(false);
}

GuideLayer::~GuideLayer() = default;

void GuideLayer::onEnter() {
    engine::Layer::onEnter();
    // Registered before the built check because onExit drops the listener: a layer that enters
    // again needs a new one although its content is still there.
    addTouchEventListener();
    if (m_bBuilt) return; // entering again (a scene pushed over the host and popped) builds nothing twice
    m_bBuilt = true;
    if (!engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture))
        engine::logWarning("GuideLayer: sheet %s not found; the guide shows without its pictures", kSheetFile);
    if (!validType(guideType)) {
        engine::logWarning("GuideLayer: unknown guide type %d; the overlay passes every touch", guideType);
        // Each flag has its own effect: the first keeps abandonGuide from acting, the second keeps
        // afterExit from indexing kEnds with a bad type, and the third lets touches through.
        m_bEnding = m_bEnded = m_bPassAll = true;
        return;
    }
    // m_bBuilt is already set here, so a guide that stops at this check is not tried again on a
    // later enter.
    if (!introNeedsAreMet()) return;
    switch (guideType) {
    case BATTLE_GUIDE:
        initBattleGuide();
        break;
    case MAP_ITEM_GUIDE:
        initMapItemGuide();
        break;
    case GAME_GUIDE_1:
        initGameGuide1();
        break;
    case GAME_GUIDE_2:
        initGameGuide2();
        break;
    case GAME_GUIDE_3:
        initGameGuide3();
        break;
    case GAME_GUIDE_4:
        initGameGuide4();
        break;
    case HERO_GUIDE:
        initHeroGuide();
        break;
    case GAME_WIN_GUIDE:
        initGameWinGuide();
        break;
    case GAME_LOSE_GUIDE:
        initGameLoseGuide();
        break;
    }
}

void GuideLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

void GuideLayer::addTouchEventListener() {
    // One listener at a time: a second would run a step twice for a single touch.
    if (m_pTouchListener) return;
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    // Swallowing applies to touches that onTouchBegan claims by returning true; when a step
    // returns false, the touch goes on to the nodes beneath the overlay.
    listener->setSwallowTouches(true);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    m_pTouchListener = engine::WeakRef<engine::TouchListener>(listener);
}

void GuideLayer::removeTouchEventListener() {
    if (auto* listener = m_pTouchListener.get())
        engine::Director::getInstance().getEventDispatcher().removeEventListener(listener);
    m_pTouchListener = engine::WeakRef<engine::TouchListener>();
}

bool GuideLayer::hasTouchEventListener() const { return m_pTouchListener.get() != nullptr; }

// --- Touches ---------------------------------------------------------------------------------------------------

bool GuideLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (m_bPassAll) return false;
    engine::KeepAlive keep(this); // a callback may remove the overlay
    // Stored before the dispatch, so that the step being run sees this touch and not the one
    // before it; a null touch counts as the window's origin.
    touchLocation = touch ? touch->getLocation() : Vec2::ZERO;
    switch (guideType) {
    case BATTLE_GUIDE:
        return startBattleGuide();
    case MAP_ITEM_GUIDE:
        return stattMapItemGuide();
    case GAME_GUIDE_1:
        return startGameGuide1();
    case GAME_GUIDE_2:
        return startGameGuide2();
    case GAME_GUIDE_3:
        return startGameGuide3();
    case GAME_GUIDE_4:
        return startGameGuide4();
    case HERO_GUIDE:
        return startHeroGuide();
    case GAME_WIN_GUIDE:
        return startGameWinGuide();
    case GAME_LOSE_GUIDE:
        return startGameLoseGuide();
    }
    return true;
}

void GuideLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void GuideLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void GuideLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

// Enters a step from code instead of from a touch: it restarts the substeps at 0 and calls the
// same start method a touch would. touchLocation is left alone, so it still holds the last real
// touch.
bool GuideLayer::runStep(int step) {
    setCurrStep(step);
    setCurrSubStep(0);
    switch (guideType) {
    case BATTLE_GUIDE:
        return startBattleGuide();
    case MAP_ITEM_GUIDE:
        return stattMapItemGuide();
    case GAME_GUIDE_1:
        return startGameGuide1();
    case GAME_GUIDE_2:
        return startGameGuide2();
    case GAME_GUIDE_3:
        return startGameGuide3();
    case GAME_GUIDE_4:
        return startGameGuide4();
    case HERO_GUIDE:
        return startHeroGuide();
    case GAME_WIN_GUIDE:
        return startGameWinGuide();
    case GAME_LOSE_GUIDE:
        return startGameLoseGuide();
    }
    return true;
}

// Schedules a step change as an action of the host, so the wait ends with the host's actions. When
// it fires, it does nothing if the guide is gone, off the tree, ending, of another type or no
// longer at expectedStep. With expectedStep 3 and nextStep 4, a touch that has already moved the
// guide to step 4 makes the late call harmless, so step 4 is not entered twice.
void GuideLayer::runStepAfter(engine::Node* host, float seconds, int expectedStep, int nextStep,
                              std::function<void()> before) {
    if (!host) return;
    engine::WeakRef<GuideLayer> weak(this);
    const int type = guideType;
    host->runAction(engine::Sequence::create(
        {engine::Wait::create(seconds), engine::Invoke::create([weak, type, expectedStep, nextStep, before] {
             GuideLayer* guide = weak.get();
             if (!guide || !guide->getParent() || guide->isEnding() || guide->getGuideType() != type ||
                 guide->getCurrStep() != expectedStep)
                 return;
             // `before` may remove the guide, and the check after it still reads the guide's
             // members.
             engine::KeepAlive keep(guide);
             if (before) before();
             // Checked a second time because `before` can itself remove the guide or move it to
             // another step.
             if (guide->getParent() && guide->getCurrStep() == expectedStep) guide->runStep(nextStep);
         })}));
}

// --- Configuration ---------------------------------------------------------------------------------------------

void GuideLayer::setStencilRect(int kind, const Rect& rect, int towerSpriteNo) {
    // The rect is filed under the type set at this moment, so set the guide type first. Repeated
    // calls add to the list, and a rect's place in it is the index findRect takes, while
    // towerSpriteNo keeps just the last value given.
    stencilRects[guideType][kind].push_back(rect);
    this->towerSpriteNo = towerSpriteNo;
}

void GuideLayer::resetStencilRect() {
    // Just the three tower lists of GAME_GUIDE_1 are emptied, whatever the current type is; the
    // rects of other types and kinds stay.
    std::map<int, std::vector<Rect>>& lists = stencilRects[GAME_GUIDE_1];
    for (int kind : {RECT_AI_TOWER, RECT_THIRD_TOWER, RECT_ME_TOWER})
        lists[kind].clear();
}

std::vector<Rect> GuideLayer::getStencilRects(int type, int kind) const {
    // Looked up with find, since operator[] would add empty lists for types and kinds that were
    // merely asked about.
    auto byType = stencilRects.find(type);
    if (byType == stencilRects.end()) return {};
    auto byKind = byType->second.find(kind);
    return byKind == byType->second.end() ? std::vector<Rect>{} : byKind->second;
}

// Like getStencilRects but for the current type and without a copy; the reference follows later
// changes to the list, so don't hold it across setStencilRect or resetStencilRect.
const std::vector<Rect>& GuideLayer::rectList(int kind) const {
    static const std::vector<Rect> kNone;
    auto byType = stencilRects.find(guideType);
    if (byType == stencilRects.end()) return kNone;
    auto byKind = byType->second.find(kind);
    return byKind == byType->second.end() ? kNone : byKind->second;
}

// Treats a rect without width or height like one that was not registered, so callers have a single
// null case to handle. The pointer leads into the stored list and is lost when that list grows or
// is cleared.
const Rect* GuideLayer::findRect(int kind, size_t index) const {
    const std::vector<Rect>& list = rectList(kind);
    if (index >= list.size()) return nullptr;
    const Rect& rect = list[index];
    return rect.size.width > 0 && rect.size.height > 0 ? &rect : nullptr;
}

void GuideLayer::callSelector(int index) {
    engine::Ref* target = callbackTarget.get();
    // With no target, an index outside the list or an empty slot the call is silently dropped, so
    // a host may leave out selectors it has no use for.
    if (!target || index < 0 || index >= int(m_selectors.size()) || !m_selectors[index]) return;
    AnySelector selector = m_selectors[index]; // the callee may set selectors again
    selector(target, this);
}

int GuideLayer::getEndStep(int type) { return validType(type) ? kEnds[type].step : -1; }

// Type 2 in English gives "GameAnimation/EN_yindao_battle_1.csb", type 0 in Chinese
// "GameAnimation/CN_yindao_main.csb"; an unknown type gives an empty name.
std::string GuideLayer::getGuideFileName(int type, bool chinese) {
    if (!validType(type)) return "";
    return std::string("GameAnimation/") + (chinese ? "CN_" : "EN_") + "yindao_" + kGuideNames[type] + ".csb";
}

// --- Display ---------------------------------------------------------------------------------------------------

engine::ColorLayer* GuideLayer::getDimLayer() const { return shown(m_pDimLayer); }
engine::Node* GuideLayer::getGuideNode() const { return shown(m_pGuideNode); }
engine::studio::Timeline* GuideLayer::getGuideTimeline() const {
    // The timeline counts only while its node is shown, so a clip is not started on a tree that
    // has been taken away.
    return getGuideNode() ? m_pGuideTimeline.get() : nullptr;
}
engine::Node* GuideLayer::getArrowNode() const { return shown(m_pointers[POINTER_ARROW].node); }
engine::Node* GuideLayer::getClickHandNode() const { return shown(m_pointers[POINTER_CLICK].node); }
engine::Node* GuideLayer::getBattleHandNode() const { return shown(m_pointers[POINTER_HAND].node); }
engine::Node* GuideLayer::getPropAnimNode() const { return shown(m_pointers[POINTER_PROP].node); }
engine::MaskNode* GuideLayer::getMaskNode() const { return shown(m_pMaskNode); }
// The board hangs inside the mask and keeps its parent when the mask is removed, so the mask has
// to be checked as well.
engine::ColorLayer* GuideLayer::getBoardLayer() const { return getMaskNode() ? shown(m_pBoardLayer) : nullptr; }

engine::Sprite* GuideLayer::getStencil(const std::string& name) const {
    engine::MaskNode* clip = getMaskNode();
    engine::Node* stencil = clip ? clip->getStencil() : nullptr;
    return stencil ? dynamic_cast<engine::Sprite*>(stencil->getChildByName(name)) : nullptr;
}

void GuideLayer::addDimLayer(bool visible) {
    engine::Size size = winSize();
    engine::ColorLayer* dim = engine::ColorLayer::create(engine::Color4B(0, 0, 0, kDimAlpha), size.width, size.height);
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setAnchorPoint(Vec2(0, 0));
    dim->setPosition(Vec2(0, 0));
    dim->setVisible(visible);
    // The darkening stands at z-order 0, the guide tree at 1 and the pointers at 2, so neither of
    // those is dimmed.
    addChild(dim, 0);
    m_pDimLayer = engine::WeakRef<engine::ColorLayer>(dim);
}

void GuideLayer::hideDimLayer() {
    if (engine::ColorLayer* dim = getDimLayer()) dim->setVisible(false);
}

// Shows the guide's tree in the current language and plays its "appear" clip. `then` is handed on
// even when the tree or its timeline fails to load, so the guide moves on without its picture.
void GuideLayer::addGuideNode(std::function<void()> then) {
    const engine::Application* application = engine::Application::getInstance();
    const bool chinese = application && application->getCurrentLanguage() == engine::Language::CHINESE;
    const std::string file = getGuideFileName(guideType, chinese);
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    if (!node) {
        engine::logWarning("GuideLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
    } else {
        engine::Size size = winSize();
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        // In a window 1280 wide the tree stands at x = 640, or at 720 for the map item guide.
        node->setPosition(Vec2(size.width / 2 + (guideType == MAP_ITEM_GUIDE ? 80.0f : 0.0f), 0));
        addChild(node, 1);
        m_pGuideNode = engine::WeakRef<engine::Node>(node);
        if (engine::studio::Timeline* timeline = engine::studio::NodeTreeLoader::createTimeline(file)) {
            timeline->setTag(kTimelineTag);
            node->runAction(timeline);
            m_pGuideTimeline = engine::WeakRef<engine::studio::Timeline>(timeline);
        }
    }
    playGuideClip("appear", std::move(then));
}

// Plays a clip once and calls `then` at its end. A missing tree, timeline or clip must not stall
// the guide, so `then` is in that case run by an action instead.
void GuideLayer::playGuideClip(const std::string& clip, std::function<void()> then) {
    engine::studio::Timeline* timeline = getGuideTimeline();
    if (timeline && timeline->findClip(clip)) {
        if (then) {
            engine::WeakRef<GuideLayer> weak(this);
            // Set before play() so that the end of even a very short clip is caught. The weak
            // handle covers a guide destroyed meanwhile, and KeepAlive one that `then` itself
            // removes.
            timeline->setAnimationEndCallback(clip, [weak, then] {
                if (GuideLayer* guide = weak.get()) {
                    engine::KeepAlive keep(guide);
                    then();
                }
            });
        }
        timeline->play(clip, false);
        return;
    }
    engine::logWarning("GuideLayer: %s has no clip \"%s\"%s", getGuideFileName(guideType, false).c_str(), clip.c_str(),
                       then ? "; the guide goes on without it" : "");
    // Deferred, not called on the spot: the caller finishes its own work first, just as it does
    // when a clip plays.
    if (then) runNextFrame(std::move(then));
}

// Hangs the call on the layer's own actions, so it is dropped if those are stopped before it runs.
void GuideLayer::runNextFrame(std::function<void()> then) {
    engine::WeakRef<GuideLayer> weak(this);
    runAction(engine::Invoke::create([weak, then] {
        if (GuideLayer* guide = weak.get()) {
            engine::KeepAlive keep(guide);
            then();
        }
    }));
}

// Shows a looping pointer at a point in the layer's space. There is one slot per kind, so a new
// pointer replaces the one of its kind and leaves the other kinds standing. The old one goes
// before the new file is loaded, so a failed load leaves the slot empty.
void GuideLayer::addPointer(PointerKind kind, const char* file, int lastFrame, const Vec2& point) {
    removePointer(kind);
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    if (!node) {
        engine::logWarning("GuideLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(point);
    addChild(node, 2);
    m_pointers[kind].node = engine::WeakRef<engine::Node>(node);
    // Without a timeline the node stays as a still picture, which marks the spot all the same.
    if (engine::studio::Timeline* timeline = engine::studio::NodeTreeLoader::createTimeline(file)) {
        timeline->setTag(kTimelineTag);
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, lastFrame, true);
    }
}

void GuideLayer::removePointer(PointerKind kind) {
    // Removed with cleanup, which stops the looping timeline along with the node.
    if (engine::Node* node = shown(m_pointers[kind].node)) node->removeFromParentAndCleanup(true);
    m_pointers[kind].node = engine::WeakRef<engine::Node>();
}

// The arrow replaces a shown one like every other pointer, so a step run twice never shows two.
void GuideLayer::addArrowAction(const Vec2& point) {
    addPointer(POINTER_ARROW, "GameAnimation/yindao_arrow.csb", 30, point);
}
void GuideLayer::removeArrowAction() { removePointer(POINTER_ARROW); }
void GuideLayer::addClickAction01(const Vec2& point) {
    addPointer(POINTER_CLICK, "GameAnimation/yindao_hand.csb", 20, point);
}
// Shares its slot with addClickAction01, so showing one hand takes the other away and
// removeClickAction serves both.
void GuideLayer::addClickAction02(const Vec2& point) {
    addPointer(POINTER_CLICK, "GameAnimation/yindao_hand_checkpoint.csb", 20, point);
}
void GuideLayer::removeClickAction() { removePointer(POINTER_CLICK); }
// The five hand animations use one slot: a step can switch from one to the next without removing
// it first, and removeHandAction takes away whichever is shown.
void GuideLayer::addHandAction01(const Vec2& point) {
    addPointer(POINTER_HAND, "GameAnimation/yindao_battle_arrow1.csb", 40, point);
}
void GuideLayer::addHandAction02(const Vec2& point) {
    addPointer(POINTER_HAND, "GameAnimation/yindao_battle_arrow2.csb", 40, point);
}
void GuideLayer::addHandAction03(const Vec2& point) {
    addPointer(POINTER_HAND, "GameAnimation/yindao_battle_arrow3.csb", 42, point);
}
void GuideLayer::addHandAction04(const Vec2& point) {
    addPointer(POINTER_HAND, "GameAnimation/yindao_battle_arrow4.csb", 42, point);
}
void GuideLayer::addHandAction05(const Vec2& point) {
    addPointer(POINTER_HAND, "GameAnimation/yindao_battle_stopattack.csb", 75, point);
}
void GuideLayer::removeHandAction() { removePointer(POINTER_HAND); }
// The four prop animations also share a slot, so no two of them are on screen together.
void GuideLayer::addFirePropAnim(const Vec2& point) {
    addPointer(POINTER_PROP, "GameAnimation/yindao_battle_firespell.csb", 70, point);
}
void GuideLayer::addFreezePropAnim(const Vec2& point) {
    addPointer(POINTER_PROP, "GameAnimation/yindao_battle_freezespell.csb", 70, point);
}
void GuideLayer::addThunderPropAnim(const Vec2& point) {
    addPointer(POINTER_PROP, "GameAnimation/yindao_battle_flashspell.csb", 70, point);
}
void GuideLayer::addClarionPropAnim(const Vec2& point) {
    addPointer(POINTER_PROP, "GameAnimation/yindao_battle_roarspell.csb", 73, point);
}
void GuideLayer::removePropAction() { removePointer(POINTER_PROP); }

void GuideLayer::addClipingNode(float alphaThreshold, bool inverted) {
    // While a mask is shown, a further call changes nothing, not even the threshold or the
    // inversion; remove the mask first to change them.
    if (getMaskNode()) return;
    engine::Size size = winSize();
    // The stencil starts as an empty node, and addStencil hangs the pictures under it; with an
    // inverted mask each picture becomes a hole in the board.
    engine::Node* stencil = engine::Node::create();
    engine::MaskNode* clip = engine::MaskNode::create(stencil);
    clip->setAnchorPoint(Vec2(0, 0));
    clip->setPosition(Vec2(0, 0));
    clip->setContentSize(size);
    clip->setAlphaThreshold(alphaThreshold);
    clip->setInverted(inverted);
    clip->setCascadeOpacityEnabled(true); // a fade of the holes reaches the board
    addChild(clip, 0);
    m_pMaskNode = engine::WeakRef<engine::MaskNode>(clip);
}

// Takes the holes, their glows and the board away in one go, since all of them hang under the
// mask. The board's handle is cleared too, so that a new mask starts without one.
void GuideLayer::removeClipingNode() {
    if (engine::MaskNode* clip = getMaskNode()) clip->removeFromParentAndCleanup(true);
    m_pMaskNode = engine::WeakRef<engine::MaskNode>();
    m_pBoardLayer = engine::WeakRef<engine::ColorLayer>();
}

// Adds a picture to the mask's stencil under a name. addClipingNode has to come first, as without
// a mask nothing is added. An existing hole of the same name is replaced, so a step that runs
// twice does not stack pictures.
void GuideLayer::addStencil(const std::string& picture, const Vec2& anchor, const Vec2& position,
                            const engine::Size& size, const std::string& name) {
    removeStencil(name);
    engine::MaskNode* clip = getMaskNode();
    if (!clip || !clip->getStencil()) return;
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) {
        engine::logWarning("GuideLayer: stencil picture %s not found; no hole %s", picture.c_str(), name.c_str());
        return;
    }
    // The picture keeps its own size: `size` only tells what the host meant to cover.
    (void)size;
    sprite->setAnchorPoint(anchor);
    // Hosts give window coordinates, while the stencil's children are placed in the mask's space.
    sprite->setPosition(clip->convertToNodeSpace(position));
    clip->getStencil()->addChild(sprite, 0, name);
    addHoleFrame(picture, *sprite, name);
}

// The soft glow round a hole: the stencil picture's "_frame" companion, centred on the hole, drawn over the
// darkening (so only its part outside the hole shows) and fading and going with the holes.
void GuideLayer::addHoleFrame(const std::string& picture, const engine::Sprite& stencil, const std::string& name) {
    engine::MaskNode* clip = getMaskNode();
    const std::string::size_type dot = picture.rfind('.');
    // A name without an extension leaves no place to insert the suffix, so that hole gets no glow.
    if (!clip || dot == std::string::npos) return;
    const std::string file = picture.substr(0, dot) + kHoleFrameSuffix + picture.substr(dot);
    if (!engine::FileSystem::getInstance().isFileExist(file)) return; // a hole without its glow still works
    engine::Sprite* frame = engine::Sprite::create(file);
    if (!frame) return;
    const engine::Size& size = stencil.getContentSize();
    const Vec2& anchor = stencil.getAnchorPoint();
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Moves from the stencil's anchor to its centre: a 100 by 60 picture anchored at (0, 0) and
    // placed at (200, 300) has its glow at (250, 330). The stencil node sits at the mask's origin,
    // so both use the same coordinates.
    frame->setPosition(stencil.getPosition() + Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height));
    clip->addChild(frame, kHoleFrameZOrder, kHoleFramePrefix + name);
}

void GuideLayer::removeStencil(const std::string& name) {
    // The picture hangs under the stencil node and its glow under the mask itself, so each is
    // looked up and removed separately.
    engine::MaskNode* clip = getMaskNode();
    engine::Node* stencil = clip ? clip->getStencil() : nullptr;
    if (engine::Node* picture = stencil ? stencil->getChildByName(name) : nullptr)
        picture->removeFromParentAndCleanup(true);
    if (engine::Node* frame = clip ? clip->getChildByName(kHoleFramePrefix + name) : nullptr)
        frame->removeFromParentAndCleanup(true);
}

void GuideLayer::addBoardLayer() {
    // The board darkens as strongly as the plain dim layer, but with holes; if both were visible
    // the window would be darkened twice and the holes would still look dim.
    hideDimLayer();
    engine::MaskNode* clip = getMaskNode();
    if (!clip || getBoardLayer()) return;
    engine::Size size = winSize();
    engine::ColorLayer* board =
        engine::ColorLayer::create(engine::Color4B(0, 0, 0, kDimAlpha), size.width, size.height);
    board->setIgnoreAnchorPointForPosition(false);
    board->setAnchorPoint(Vec2(0, 0));
    board->setPosition(Vec2(0, 0));
    clip->addChild(board, 0);
    m_pBoardLayer = engine::WeakRef<engine::ColorLayer>(board);
}

void GuideLayer::removeBoardLayer() {
    if (engine::ColorLayer* board = getBoardLayer()) board->removeFromParentAndCleanup(true);
    m_pBoardLayer = engine::WeakRef<engine::ColorLayer>();
}

void GuideLayer::addStencils(int kind, const std::string& picture, const std::string& prefix) {
    const std::vector<Rect>& list = rectList(kind);
    // Names are the prefix and the index, so the prefix "tower" with two rects gives "tower0" and
    // "tower1"; prefixes of different kinds must differ or their holes replace each other.
    for (size_t i = 0; i < list.size(); ++i)
        addStencil(picture, Vec2(0, 0), list[i].origin, list[i].size, prefix + std::to_string(i));
}

void GuideLayer::removeStencils(int kind, const std::string& prefix) {
    // Counts the rects registered now, not the holes shown: call this before the list is cleared,
    // or the holes stay.
    const size_t count = rectList(kind).size();
    for (size_t i = 0; i < count; ++i)
        removeStencil(prefix + std::to_string(i));
}

void GuideLayer::playTapSound() { GameSoundManager::playEffect(GameSound::RESULT_GUIDE_BUTTON_CLICKED); }

Vec2 GuideLayer::centreOf(const Rect& rect) {
    return Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}

Vec2 GuideLayer::handPointOf(const Rect& rect) {
    // The hand stands above the rect's lower edge by 37 units at a window height of 720: a rect at
    // (100, 200) that is 80 wide gives (140, 237).
    return Vec2(rect.origin.x + rect.size.width / 2, rect.origin.y + winSize().height * 37.0f / 720.0f);
}

Vec2 GuideLayer::arrowPoint() {
    engine::Size size = winSize();
    // Scaled from a 1280 by 720 layout: a 1920 by 1080 window gives (1635, 52.5).
    return Vec2(size.width * 1090.0f / 1280.0f, size.height * 35.0f / 720.0f);
}

// --- Helpers for hosts ----------------------------------------------------------------------------------------

Rect GuideLayer::toWindowRect(const engine::Node* node) {
    if (!node) return Rect();
    // A bounding box is in the parent's space, so it is the parent that converts it; a node
    // without a parent gives its box unchanged.
    return node->getParent() ? toWindowRect(node->getParent(), node->getBoundingBox()) : node->getBoundingBox();
}

Rect GuideLayer::toWindowRect(const engine::Node* space, const Rect& rect) {
    if (!space) return rect;
    // All four corners are needed once a parent is rotated. For a square of side 100 turned by 45
    // degrees, two opposite corners lie on one vertical line and would give width 0, while four
    // give about 141.
    const Vec2 corners[] = {space->convertToWorldSpace(Vec2(rect.getMinX(), rect.getMinY())),
                            space->convertToWorldSpace(Vec2(rect.getMaxX(), rect.getMinY())),
                            space->convertToWorldSpace(Vec2(rect.getMinX(), rect.getMaxY())),
                            space->convertToWorldSpace(Vec2(rect.getMaxX(), rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- The end -----------------------------------------------------------------------------------------------------

void GuideLayer::playExit() {
    // Set before the clip starts, so that a pending runStepAfter or a call to abandonGuide does
    // nothing while the guide fades out.
    m_bEnding = true;
    currStep = getEndStep(guideType);
    currSubStep = 0;
    playGuideClip("disappear", [this] { afterExit(); });
}

void GuideLayer::afterExit() {
    // Makes the report to the host a one-time event, even if the exit is played twice.
    if (m_bEnded) return;
    m_bEnded = true;
    const EndOfType& end = kEnds[guideType];
    // The type's own selector comes before the common one. Either may remove the layer; the
    // KeepAlive held by playGuideClip or runNextFrame keeps it valid for the lines below.
    if (end.selector) callSelector(end.selector);
    if (end.common) callSelector(0);
    // A host that did not take the overlay away would be left behind a layer that keeps every touch.
    if (getParent()) {
        engine::logWarning("GuideLayer: guide type %d has ended but is still shown; it now passes every touch",
                           guideType);
        // Hiding alone would not release the touches, since the listener stays registered until
        // onExit.
        m_bPassAll = true;
        setVisible(false);
    }
}

void GuideLayer::abandonGuide(const std::string& what) {
    // An exit already under way is left to finish, so a second missing rect does not restart it.
    if (m_bEnding) return;
    engine::logWarning("GuideLayer: guide type %d at step %d needs %s, which was not registered; the guide ends",
                       guideType, currStep, what.c_str());
    // Pointers, holes and darkening go at once, as they belong to the step that cannot continue.
    removeClickAction();
    removeHandAction();
    removeArrowAction();
    removePropAction();
    removeClipingNode();
    hideDimLayer();
    // Leaves by the normal exit, so the host receives the same selectors as after a completed
    // guide and can carry on.
    playExit();
}
