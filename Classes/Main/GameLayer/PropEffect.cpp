/*
 * Builds the scene nodes that show a prop's stages and tells the caller when a stage has run its
 * course. infoOf supplies the file, last frame and looping of a stage; create loads the tree and
 * its timeline, stores the key on the node and starts playing. The end of a one-shot stage arrives
 * by one of two routes: the timeline's last-frame callback, or a timed action from after() when
 * loading failed. Playing the table's sound is left to the caller.
 */
#include "Main/GameLayer/PropEffect.h"

#include "Battle/BattleEffect.h"
#include "SDK/Common/GameSound.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/time/ActionManager.h"

using engine::Node;
using engine::studio::NodeTreeLoader;
using engine::studio::Timeline;

// Rows are picked by the enum's integer value with no range check, so they must stay in the order
// of Stage, and a new stage needs its row at the same place.
const PropEffect::StageInfo& PropEffect::infoOf(Stage stage) {
    static const StageInfo infos[] = {
        {"GameEffect/effect_prop_fire_fly.csb", 9, false, GameSound::FIRE_ATTACK},
        {"GameEffect/effect_prop_fire_exp.csb", 41, false, GameSound::NONE},
        {"GameEffect/effect_prop_ice.csb", 53, false, GameSound::FREEZE_ATTACK},
        {"GameEffect/effect_prop_ice_exp.csb", 25, false, GameSound::FREEZE_ATTACK_END},
        {"GameEffect/effect_prop_lightning_01.csb", 7, false, GameSound::THUNDER_ATTACK},
        {"GameEffect/effect_prop_lightning_02.csb", 25, false, GameSound::THUNDER_ATTACK_END},
        {"GameEffect/effect_prop_horn.csb", 33, true, GameSound::CLARION_ATTACK},
    };
    return infos[static_cast<int>(stage)];
}

int PropEffect::packKey(int caster, int side, int towerId) {
    auto fits = [](int part) { return part >= 0 && part <= 255; };
    // Caster 1, side 2, tower 5 give 65536 + 512 + 5 = 66053; valid keys use 24 bits, so none of
    // them equals -1.
    if (!fits(caster) || !fits(side) || !fits(towerId)) return -1;
    return (caster << 16) | (side << 8) | towerId;
}

Node* PropEffect::create(Stage stage, Node* parent, const engine::Vec2& position, int key, Then atLastFrame) {
    if (!parent) return nullptr;
    const StageInfo& info = infoOf(stage);
    Node* node = NodeTreeLoader::createNode(info.file);
    Timeline* timeline = node ? NodeTreeLoader::createTimeline(info.file) : nullptr;
    if (!node || !timeline) {
        engine::logWarning("prop effect %s cannot be shown: %s", info.file, NodeTreeLoader::getLastError().c_str());
        // If just the timeline failed, the loaded tree is dropped too, so no stage stands frozen
        // on the field.
        node = Node::create();
        timeline = nullptr;
    }
    node->setPosition(position);
    node->setUserData(key);
    parent->addChild(node, kZOrder);
    if (!timeline) {
        if (!info.loop && atLastFrame) after(node, BattleEffect::durationOf(0, info.lastFrame), std::move(atLastFrame));
        return node;
    }
    node->runAction(timeline);
    // The closure belongs to the node's own timeline, so the node is there whenever it runs.
    if (!info.loop && atLastFrame)
        timeline->setLastFrameCallback([node, then = std::move(atLastFrame)] { then(node); });
    timeline->gotoFrameAndPlay(0, info.lastFrame, info.loop);
    return node;
}

void PropEffect::after(Node* node, float seconds, Then then) {
    if (!node || !then) return;
    node->runAction(engine::Sequence::create({engine::Wait::create(seconds < 0.0f ? 0.0f : seconds),
                                              engine::Invoke::create([node, then = std::move(then)] { then(node); })}));
}

Timeline* PropEffect::timelineOf(Node* node) {
    if (!node) return nullptr;
    // A waiting Sequence may run on the same node, so the actions are searched by type.
    for (engine::Action* action : engine::Director::getInstance().getActionManager().getActionsOf(node)) {
        if (auto* timeline = dynamic_cast<Timeline*>(action)) return timeline;
    }
    return nullptr;
}
