#pragma once

#include "engine/platform/Application.h"

// The game's application: surface attributes, the window and its design resolution, and the first scene.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    void initSurfaceAttributes() override;
    bool onLaunched() override;
    // Stops the frame loop while the game is in the background.
    void onEnterBackground() override;
    void onEnterForeground() override;
};
