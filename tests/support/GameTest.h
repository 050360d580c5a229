#pragma once

#include "GameServices.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <string>

namespace testing_support {

// A test of game code on the game's services as a new process has them (GameServices): the packaged resources,
// a fresh writable directory, no singleton, setting, clock or cache left from an earlier test. A fixture with its
// own directories overrides services(); one that needs a clock or a recording audio engine sets it after
// GameTest::SetUp() (the services' stop puts both back).
class GameTest : public EngineTest {
protected:
    bool startServices(std::string& error) override { return GameServices::start(services(), &error); }
    void stopServices() override { GameServices::stop(); }

    GameServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, m_data.file("data"), {}}; }

private:
    TempDir m_data;
};

} // namespace testing_support
