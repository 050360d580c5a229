#pragma once

#include "SDK/Common/GameSound.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {
class Node;
namespace studio {
class Timeline;
}
} // namespace engine

// The pictures of a prop acting on the battlefield: the node trees of the prop stages, played from frame 0 to
// their last frame, and the key that ties an effect node to the side that cast it and the tower it acts on.
//
// A stage's node carries its key as its user data, so a stage's callback knows which caster and which tower it
// belongs to. Timelines run at 60 frames a second; frame k of a stage is shown on the (k + 1)-th step after the
// node starts playing.
class PropEffect {
public:
    PropEffect() = delete;

    enum class Stage {
        FIRE_FLY,         // the fireball falling onto the tower, 0-9
        FIRE_EXPLOSION,   // flames and smoke, 0-41
        ICE,              // the ice growing over the tower, 0-53, its last frame held while the tower is frozen
        ICE_THAW,         // the ice bursting, 0-25
        LIGHTNING_FLASH,  // the sky's flash over the window (one per struck tower), 0-7
        LIGHTNING_STRIKE, // the bolt landing on a tower, 0-25
        HORN,             // golden waves around a tower, 0-33, looping while the horn lasts
    };
    struct StageInfo {
        const char* file;
        int lastFrame; // the stage plays frames 0..lastFrame
        bool loop;
        GameSound::Id sound; // the effect played when the stage starts
    };
    static const StageInfo& infoOf(Stage stage);

    // The sheet the stages draw from; the battle loads it while it is on stage.
    static constexpr const char* kSheet = "GameEffect/Images/effect_prop.plist";
    // Every stage stands at this z-order on its parent.
    static constexpr int kZOrder = 1000;

    // The key of (caster side, tower side, tower id): caster in bits 16 to 23, tower side in bits 8 to 15, tower
    // id in bits 0 to 7. -1 when a part lies outside 0 to 255 (it could not be told apart from another tower).
    static int packKey(int caster, int side, int towerId);
    static int casterOf(int key) { return (key >> 16) & 255; }
    static int sideOf(int key) { return (key >> 8) & 255; }
    static int towerOf(int key) { return key & 255; }

    // What comes after a stage, called with the stage's node.
    using Then = std::function<void(engine::Node*)>;

    // The stage's node tree at `position` on `parent` (z-order kZOrder), with the key as its user data, playing
    // its frames. A stage played once holds its last frame and calls `atLastFrame` (when given) on reaching it;
    // the node stays until its owner removes it. A file that cannot be loaded is logged and gives an empty node
    // that still calls `atLastFrame` after the time its frames would take, so a prop's rules never wait for a
    // picture. Null for a null parent.
    static engine::Node* create(Stage stage, engine::Node* parent, const engine::Vec2& position, int key,
                                Then atLastFrame = nullptr);
    // Runs `then` with the node `seconds` later (0: at its next action step). The wait is an action of the node,
    // so it stands still while the node is paused and never comes once the node's actions are stopped.
    static void after(engine::Node* node, float seconds, Then then);
    // The timeline a stage's node plays, or null (an empty stand-in, or another node).
    static engine::studio::Timeline* timelineOf(engine::Node* node);
};
