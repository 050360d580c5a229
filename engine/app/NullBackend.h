#pragma once

#include "engine/app/Backend.h"

namespace engine {

// Draws nothing and reads no device: the fastest way to run game logic (tests, headless runs).
class NullBackend : public Backend {
public:
    const char* name() const override { return "null"; }
    Renderer* renderer() override { return nullptr; }
    bool saveScreenshot(const std::string& path, std::string& error) override;
};

} // namespace engine
