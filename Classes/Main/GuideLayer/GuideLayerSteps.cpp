// The nine guides of GuideLayer: what each shows while its intro plays, what it sets up when "appear" ends, and
// its step machine. The battle guides (types 2 to 6) are tables of steps; the home, map and result guides are
// one tap each and written out.
#include "GuideLayer.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/MaskNode.h"

#include <map>
#include <vector>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kTowerStencil = "GuideLayer/guidelayer_tower.png";
constexpr const char* kStarStencil = "GuideLayer/guidelayer_star.png";
constexpr const char* kCardStencil = "GuideLayer/guidelayer_card.png";
constexpr const char* kBattleStencil = "GuideLayer/guidelayer_battlecity.png";
constexpr const char* kMapItemStencil = "GuideLayer/guidelayer_mapitem.png";
constexpr int kCards = 4;

// Entry `index` of the rect kind `kind` under the overlay's guide type; kind -1 is none.
struct RectRef {
    int kind = -1;
    int index = 0;
};

// How a battle step treats the touch-down that runs it (or the host's call):
enum class StepKind {
    TAP,        // any touch: tap sound, then the step's work, then the next step; kept
    GUIDED,     // tap sound; a touch inside `target` removes the hand, sets destRect to `dest` and is passed
    SET,        // run by the host (or again by a touch, which it keeps): the step's work, then `next` if any
    TARGET_TAP, // tap sound; a touch inside `target` removes the hand and calls the type's selector; kept
    EXIT,       // the end: pointers and holes go, "disappear", the end callbacks
};

enum class Op {
    TAP_SOUND,
    REMOVE_ARROW,
    ADD_ARROW,
    REMOVE_STENCILS, // the tower holes over every entry of `rect.kind`, named `text` + i
    ADD_STENCILS,    // tower holes over every entry of `rect.kind`, named `text` + i
    REMOVE_CLIPPING,
    PLAY,        // the guide tree's clip `text`
    BATTLE_HAND, // battle hand `value` (1 to 5) on `rect`
    CLICK_HAND,  // the click hand at the middle of `rect`
    PROP,        // prop animation `value` (0 fire, 1 freeze, 2 lightning, 3 horn) at the middle of `rect`
};

struct StepOp {
    Op op;
    int value = 0;
    RectRef rect;
    const char* text = "";
};

struct Step {
    StepKind kind;
    std::vector<StepOp> ops;
    int next = -1; // -1: the step stays
    RectRef target;
    RectRef dest;
};

using StepTable = std::map<int, Step>;

constexpr RectRef r(int kind, int index = 0) { return RectRef{kind, index}; }
constexpr RectRef kNoRect{-1, 0};

StepOp play(const char* clip) { return StepOp{Op::PLAY, 0, kNoRect, clip}; }
StepOp hand(int which, RectRef at) { return StepOp{Op::BATTLE_HAND, which, at, ""}; }
StepOp click(RectRef at) { return StepOp{Op::CLICK_HAND, 0, at, ""}; }
StepOp prop(int which, RectRef at) { return StepOp{Op::PROP, which, at, ""}; }
StepOp stencils(Op op, int kind, const char* prefix) { return StepOp{op, 0, RectRef{kind, 0}, prefix}; }
const StepOp kRemoveArrow{Op::REMOVE_ARROW, 0, kNoRect, ""};
const StepOp kAddArrow{Op::ADD_ARROW, 0, kNoRect, ""};
const StepOp kRemoveClipping{Op::REMOVE_CLIPPING, 0, kNoRect, ""};
const StepOp kTapSound{Op::TAP_SOUND, 0, kNoRect, ""};

Step tap(std::vector<StepOp> ops, int next) { return Step{StepKind::TAP, std::move(ops), next, kNoRect, kNoRect}; }
Step hostStep(std::vector<StepOp> ops, int next = -1) {
    return Step{StepKind::SET, std::move(ops), next, kNoRect, kNoRect};
}
Step guided(RectRef target, RectRef dest) { return Step{StepKind::GUIDED, {}, -1, target, dest}; }
Step targetTap(RectRef target) { return Step{StepKind::TARGET_TAP, {}, -1, target, kNoRect}; }
Step exitStep() { return Step{StepKind::EXIT, {}, -1, kNoRect, kNoRect}; }

constexpr int AI = GuideLayer::RECT_AI_TOWER, THIRD = GuideLayer::RECT_THIRD_TOWER, ME = GuideLayer::RECT_ME_TOWER,
              STAR = GuideLayer::RECT_STAR, PROPS = GuideLayer::RECT_PROP_ICON, HERO = GuideLayer::RECT_HERO_ICON,
              STOP = GuideLayer::RECT_STOP_BUTTON;

// Game guide 1: the enemy's towers, the own towers, a guided attack, the battle runs, a stream called off
// with the cancel-dispatch popup's stop button, a second attack.
const StepTable kGameGuide1 = {
    {1, tap({kRemoveArrow, stencils(Op::REMOVE_STENCILS, AI, "AiTowerStencil_"),
             stencils(Op::ADD_STENCILS, ME, "MeTowerStencil_"), play("step0102"), kAddArrow},
            2)},
    {2, tap({kRemoveArrow, stencils(Op::REMOVE_STENCILS, ME, "MeTowerStencil_"), kRemoveClipping, play("step0103"),
             hand(1, r(ME))},
            3)},
    {3, guided(r(ME), r(AI))},
    {4, hostStep({play("step0104")})},
    {5, hostStep({play("step0105"), hand(5, r(ME))}, 6)},
    {6, guided(r(ME), r(ME))},
    {7, hostStep({play("step0105"), click(r(STOP))}, 8)},
    {8, guided(r(STOP), r(STOP))},
    {9, hostStep({play("step0106"), hand(1, r(ME))}, 10)},
    {10, guided(r(ME), r(AI))},
    {11, exitStep()},
};

// Game guide 2: the neutral towers, a guided take, the battle runs until a capture, an attack from the new
// tower (the host's extra own-tower rectangle r6[1]).
const StepTable kGameGuide2 = {
    {1, tap({kRemoveArrow, stencils(Op::REMOVE_STENCILS, THIRD, "ThirdTowerStencil_"), kRemoveClipping,
             play("step0202"), hand(1, r(ME))},
            2)},
    {2, guided(r(ME), r(THIRD))},
    {3, hostStep({play("step0203")})},
    {4, hostStep({play("step0204"), hand(1, r(ME, 1))}, 5)},
    {5, guided(r(ME, 1), r(AI))},
    {6, exitStep()},
};

// Game guide 3: the stars, two guided takes of neutral towers with the battle running between them (step 3
// waits for the host and is not listed: touches are kept and change nothing).
const StepTable kGameGuide3 = {
    {1, tap({kRemoveArrow, stencils(Op::REMOVE_STENCILS, STAR, "StarStencil_"), kRemoveClipping, play("step0302"),
             hand(3, r(ME))},
            2)},
    {2, guided(r(ME), r(THIRD))},
    {4, hostStep({play("step0303"), hand(2, r(ME))}, 5)},
    {5, guided(r(ME), r(THIRD, 1))},
    {6, exitStep()},
};

// Game guide 4: a guided take, then each prop dragged onto its tower.
const StepTable kGameGuide4 = {
    {1, hostStep({kTapSound, hand(4, r(ME)), play("step0401")}, 2)},
    {2, guided(r(ME), r(THIRD, 2))},
    {3, hostStep({play("step0402")})},
    {4, hostStep({prop(0, r(PROPS, 0)), play("step0403")}, 5)},
    {5, guided(r(PROPS, 0), r(AI))},
    {6, hostStep({prop(1, r(PROPS, 1)), play("step0404")}, 7)},
    {7, guided(r(PROPS, 1), r(AI))},
    {8, hostStep({prop(2, r(PROPS, 2)), play("step0405")}, 9)},
    {9, guided(r(PROPS, 2), r(THIRD, 2))},
    {10, hostStep({prop(3, r(PROPS, 3)), play("step0406")}, 11)},
    {11, guided(r(PROPS, 3), r(ME))},
    {12, exitStep()},
};

// Hero guide: the hero icon (the host switches hero-move mode on), then the enemy's main city.
const StepTable kHeroGuide = {
    {1, targetTap(r(HERO))},
    {2, hostStep({click(r(AI))}, 3)},
    {3, guided(r(AI), r(AI))},
    {4, exitStep()},
};

const StepTable* tableOf(int type) {
    switch (type) {
    case GuideLayer::GAME_GUIDE_1:
        return &kGameGuide1;
    case GuideLayer::GAME_GUIDE_2:
        return &kGameGuide2;
    case GuideLayer::GAME_GUIDE_3:
        return &kGameGuide3;
    case GuideLayer::GAME_GUIDE_4:
        return &kGameGuide4;
    case GuideLayer::HERO_GUIDE:
        return &kHeroGuide;
    }
    return nullptr;
}

std::string describe(RectRef ref) {
    return "rectangle " + std::to_string(ref.index) + " of kind " + std::to_string(ref.kind);
}

} // namespace

// --- Intros ------------------------------------------------------------------------------------------------------

// What a guide needs before its intro can be built; a missing rectangle ends the guide at once.
bool GuideLayer::introNeedsAreMet() {
    std::vector<RectRef> needs;
    switch (guideType) {
    case BATTLE_GUIDE:
        needs = {r(RECT_BATTLE_BUTTON)};
        break;
    case MAP_ITEM_GUIDE:
        needs = {r(RECT_MAP_ITEM)};
        break;
    case GAME_GUIDE_4:
        needs = {r(ME)};
        break;
    case HERO_GUIDE:
        needs = {r(HERO)};
        break;
    case GAME_WIN_GUIDE:
        for (int i = 0; i < kCards; ++i)
            needs.push_back(r(RECT_REWARD_CARD, i));
        break;
    }
    for (RectRef need : needs) {
        if (!findRect(need.kind, need.index)) {
            abandonGuide(describe(need));
            return false;
        }
    }
    return true;
}

void GuideLayer::initBattleGuide() {
    addDimLayer(true);
    addGuideNode([this] {
        if (m_bEnding) return;
        const Rect* button = findRect(RECT_BATTLE_BUTTON, 0);
        if (!button) return abandonGuide(describe(r(RECT_BATTLE_BUTTON)));
        hideDimLayer();
        addClipingNode(0.85f, true);
        addStencil(kBattleStencil, Vec2(0, 0), button->origin, button->size, "BattleStencil");
        addBoardLayer();
        addClickAction01(centreOf(*button));
        setCurrStep(1);
        setCurrSubStep(0);
    });
}

void GuideLayer::initMapItemGuide() {
    addDimLayer(true);
    addGuideNode([this] {
        if (m_bEnding) return;
        const Rect* card = findRect(RECT_MAP_ITEM, 0);
        if (!card) return abandonGuide(describe(r(RECT_MAP_ITEM)));
        hideDimLayer();
        addClipingNode(0.85f, true);
        addStencil(kMapItemStencil, Vec2(0, 0), card->origin, card->size, "MapItemStencil");
        addBoardLayer();
        addClickAction02(centreOf(*card));
        setCurrStep(1);
        setCurrSubStep(0);
    });
}

namespace {

// The first highlight of the guides 1 to 3 and the clip that follows "appear".
struct BoardIntro {
    int kind;
    const char* picture;
    const char* prefix;
    const char* firstClip;
};

BoardIntro boardIntroOf(int type) {
    switch (type) {
    case GuideLayer::GAME_GUIDE_2:
        return {THIRD, kTowerStencil, "ThirdTowerStencil_", "step0201"};
    case GuideLayer::GAME_GUIDE_3:
        return {STAR, kStarStencil, "StarStencil_", "step0301"};
    }
    return {AI, kTowerStencil, "AiTowerStencil_", "step0101"};
}

} // namespace

// Guides 1 to 3 darken everything but their first targets, then bring the guide tree in; when "appear" ends
// the first step clip plays and the continue marker shows.
void GuideLayer::initGameGuide1() { initBoardIntro(); }
void GuideLayer::initGameGuide2() { initBoardIntro(); }
void GuideLayer::initGameGuide3() { initBoardIntro(); }

void GuideLayer::initBoardIntro() {
    addDimLayer(true);
    const BoardIntro intro = boardIntroOf(guideType);
    engine::WeakRef<GuideLayer> weak(this);
    runAction(engine::Sequence::create({engine::Invoke::create([weak, intro] {
                                            GuideLayer* guide = weak.get();
                                            if (!guide || guide->m_bEnding) return;
                                            guide->hideDimLayer();
                                            guide->addClipingNode(1.0f, true);
                                            guide->addStencils(intro.kind, intro.picture, intro.prefix);
                                            guide->addBoardLayer();
                                        }),
                                        engine::Wait::create(0.02f), engine::Invoke::create([weak, intro] {
                                            GuideLayer* guide = weak.get();
                                            if (!guide || guide->m_bEnding) return;
                                            guide->hideDimLayer();
                                            guide->addGuideNode([guide, intro] {
                                                if (guide->m_bEnding) return;
                                                guide->playGuideClip(intro.firstClip);
                                                guide->addArrowAction(arrowPoint());
                                                guide->setCurrStep(1);
                                                guide->setCurrSubStep(0);
                                            });
                                        })}));
}

void GuideLayer::initGameGuide4() {
    addDimLayer(true);
    engine::WeakRef<GuideLayer> weak(this);
    runAction(engine::Sequence::create({engine::Invoke::create([weak] {
                                            GuideLayer* guide = weak.get();
                                            if (!guide || guide->m_bEnding) return;
                                            guide->hideDimLayer();
                                            if (const Rect* own = guide->findRect(ME, 0))
                                                guide->addHandAction04(handPointOf(*own));
                                        }),
                                        engine::Wait::create(0.02f), engine::Invoke::create([weak] {
                                            GuideLayer* guide = weak.get();
                                            if (!guide || guide->m_bEnding) return;
                                            guide->hideDimLayer();
                                            guide->addGuideNode([guide] {
                                                if (guide->m_bEnding) return;
                                                guide->playGuideClip("step0401");
                                                guide->setCurrStep(2);
                                                guide->setCurrSubStep(0);
                                            });
                                        })}));
}

void GuideLayer::initHeroGuide() {
    addDimLayer(false);
    if (const Rect* icon = findRect(HERO, 0)) addClickAction01(centreOf(*icon));
    addGuideNode([this] {
        if (m_bEnding) return;
        hideDimLayer();
        playGuideClip("step0501");
        setCurrStep(1);
        setCurrSubStep(0);
    });
}

void GuideLayer::initGameWinGuide() {
    addDimLayer(true);
    addGuideNode([this] {
        if (m_bEnding) return;
        for (int i = 0; i < kCards; ++i)
            if (!findRect(RECT_REWARD_CARD, i)) return abandonGuide(describe(r(RECT_REWARD_CARD, i)));
        hideDimLayer();
        addClipingNode(0.85f, true);
        for (int i = 0; i < kCards; ++i) {
            const Rect* card = findRect(RECT_REWARD_CARD, i);
            addStencil(kCardStencil, Vec2(0, 0), card->origin, card->size, "CardIconStencil_" + std::to_string(i));
        }
        addBoardLayer();
        setCurrStep(1);
        setCurrSubStep(0);
    });
}

void GuideLayer::initGameLoseGuide() {
    addDimLayer(true);
    addArrowAction(arrowPoint());
    addGuideNode([this] {
        if (m_bEnding) return;
        hideDimLayer();
        setCurrStep(1);
        setCurrSubStep(0);
    });
}

// --- Home, map and result guides --------------------------------------------------------------------------------

// Types 0 and 1: one guided tap on the target; every touch is kept, the host does the tap's work in its
// selector when "disappear" has ended. The holes fade out a second after the tap, whatever the clip's length.
bool GuideLayer::runMenuTap(int type) {
    if (guideType != type) return true;
    if (currStep != 1 || m_bEnding) return true;
    playTapSound();
    const Rect* target = findRect(type == BATTLE_GUIDE ? RECT_BATTLE_BUTTON : RECT_MAP_ITEM, 0);
    if (!target) {
        abandonGuide(describe(r(type == BATTLE_GUIDE ? RECT_BATTLE_BUTTON : RECT_MAP_ITEM)));
        return true;
    }
    if (!hits(*target, touchLocation)) return true;
    removeClickAction();
    if (engine::MaskNode* clip = getMaskNode()) {
        clip->runAction(engine::Sequence::create(
            {engine::Wait::create(0.5f), engine::FadeOut::create(0.5f), engine::RemoveFromParent::create(true)}));
    }
    playExit();
    return true;
}

bool GuideLayer::startBattleGuide() { return runMenuTap(BATTLE_GUIDE); }
bool GuideLayer::stattMapItemGuide() { return runMenuTap(MAP_ITEM_GUIDE); }

bool GuideLayer::startGameWinGuide() {
    if (guideType != GAME_WIN_GUIDE || m_bEnding) return true;
    if (currStep == 1) {
        playTapSound();
        if (m_bCardPicked) return true; // one pick only; the host moves the step on
        for (int i = 0; i < kCards; ++i) {
            const Rect* card = findRect(RECT_REWARD_CARD, i);
            if (!card || !hits(*card, touchLocation)) continue;
            m_bCardPicked = true;
            selectCardIndex = i + 1;
            for (int k = 0; k < kCards; ++k)
                removeStencil("CardIconStencil_" + std::to_string(k));
            removeClickAction();
            removeHandAction();
            removePropAction();
            removeBoardLayer();
            removeClipingNode();
            callSelector(8);
            return true;
        }
        return true;
    }
    if (currStep == 2) playExit();
    return true;
}

bool GuideLayer::startGameLoseGuide() {
    if (guideType != GAME_LOSE_GUIDE || m_bEnding) return true;
    if (currStep != 1) return true;
    currStep = 2;
    currSubStep = 0;
    playTapSound();
    removeClickAction();
    removeHandAction();
    removePropAction();
    removeBoardLayer();
    removeClipingNode();
    playExit(); // the arrow stays until the overlay goes
    return true;
}

// --- Battle guides ------------------------------------------------------------------------------------------------

bool GuideLayer::startGameGuide1() { return runBattleStep(GAME_GUIDE_1); }
bool GuideLayer::startGameGuide2() { return runBattleStep(GAME_GUIDE_2); }
bool GuideLayer::startGameGuide3() { return runBattleStep(GAME_GUIDE_3); }
bool GuideLayer::startGameGuide4() { return runBattleStep(GAME_GUIDE_4); }
bool GuideLayer::startHeroGuide() { return runBattleStep(HERO_GUIDE); }

bool GuideLayer::runBattleStep(int type) {
    if (guideType != type || m_bEnding) return true;
    const StepTable* table = tableOf(type);
    auto found = table ? table->find(currStep) : StepTable::const_iterator();
    if (!table || found == table->end()) return true; // the intro, a waiting step the host ends, the end
    const Step& step = found->second;

    // Every fixed rectangle the step reads must be there, or the guide ends before anything changes.
    std::vector<RectRef> needs;
    for (const StepOp& op : step.ops)
        if (op.op == Op::BATTLE_HAND || op.op == Op::CLICK_HAND || op.op == Op::PROP) needs.push_back(op.rect);
    if (step.target.kind >= 0) needs.push_back(step.target);
    if (step.dest.kind >= 0) needs.push_back(step.dest);
    for (RectRef need : needs) {
        if (!findRect(need.kind, need.index)) {
            abandonGuide(describe(need));
            return true;
        }
    }

    switch (step.kind) {
    case StepKind::EXIT:
        removeClickAction();
        removeHandAction();
        removeArrowAction();
        removePropAction();
        removeBoardLayer();
        removeClipingNode();
        playExit();
        return true;
    case StepKind::GUIDED: {
        playTapSound();
        hideDimLayer();
        if (!hits(*findRect(step.target.kind, step.target.index), touchLocation)) return true;
        removeClickAction();
        removeHandAction();
        removePropAction();
        destRect = *findRect(step.dest.kind, step.dest.index);
        return false;
    }
    case StepKind::TARGET_TAP: {
        playTapSound();
        hideDimLayer();
        if (hits(*findRect(step.target.kind, step.target.index), touchLocation)) {
            removeClickAction();
            callSelector(7); // the host runs the next step from here
        }
        return true;
    }
    case StepKind::TAP:
        playTapSound();
        hideDimLayer();
        break;
    case StepKind::SET:
        break;
    }

    for (const StepOp& op : step.ops) {
        const Rect* at = op.rect.kind >= 0 ? findRect(op.rect.kind, op.rect.index) : nullptr;
        switch (op.op) {
        case Op::TAP_SOUND:
            playTapSound();
            break;
        case Op::REMOVE_ARROW:
            removeArrowAction();
            break;
        case Op::ADD_ARROW:
            addArrowAction(arrowPoint());
            break;
        case Op::REMOVE_STENCILS:
            removeStencils(op.rect.kind, op.text);
            break;
        case Op::ADD_STENCILS:
            addStencils(op.rect.kind, kTowerStencil, op.text);
            break;
        case Op::REMOVE_CLIPPING:
            removeClipingNode();
            break;
        case Op::PLAY:
            playGuideClip(op.text);
            break;
        case Op::BATTLE_HAND:
            switch (op.value) {
            case 1:
                addHandAction01(handPointOf(*at));
                break;
            case 2:
                addHandAction02(handPointOf(*at));
                break;
            case 3:
                addHandAction03(handPointOf(*at));
                break;
            case 4:
                addHandAction04(handPointOf(*at));
                break;
            default:
                addHandAction05(handPointOf(*at));
                break;
            }
            break;
        case Op::CLICK_HAND:
            addClickAction01(centreOf(*at));
            break;
        case Op::PROP:
            switch (op.value) {
            case 0:
                addFirePropAnim(centreOf(*at));
                break;
            case 1:
                addFreezePropAnim(centreOf(*at));
                break;
            case 2:
                addThunderPropAnim(centreOf(*at));
                break;
            default:
                addClarionPropAnim(centreOf(*at));
                break;
            }
            break;
        }
    }
    if (step.next >= 0) {
        currStep = step.next;
        currSubStep = 0;
    }
    return true;
}
