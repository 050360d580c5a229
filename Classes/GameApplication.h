#pragma once

#include "engine/app/Application.h"

// The game's application: the drawing-surface attributes, the window and its 1280 x 720 exact-fit design
// resolution, the first scene, the background and foreground hooks, and the teardown of the shared services
// when it is destroyed. One per process, on the main thread.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    // Tears down the shared services (GameServices::stop()): the scenes end, then the notification centre
    // (every observer goes with it), then AdsManager, GameDataManager, GameConfigManager, GameDataBaseManager,
    // GameAnimManager (and with it the armature registry) and GameSoundManager (and with it the audio engine),
    // then the rest of the game's and the engine's services. The debug hook hears "teardown: <name>" as each of
    // the game's steps begins.
    ~GameApplication() override;

    // Red, green, blue and alpha 8 bits each, depth 24, stencil 8.
    void initSurfaceAttributes() override;
    // Makes the window titled "Ostrovel" unless a view exists already (that view stays, untitled anew), sets
    // the design resolution to 1280 x 720 exact fit (stretched along each axis, nothing cut or bordered) and
    // runs the start-up scene. Answers true.
    bool onLaunched() override;
    // Stops the frame loop, then pauses the background music; effects play on.
    void onEnterBackground() override;
    // Starts the frame loop again, then resumes the music where it was paused.
    void onEnterForeground() override;
};
