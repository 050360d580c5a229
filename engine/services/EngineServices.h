#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>

namespace engine {

// The engine's process-wide services, made and torn down in one place and one order, so that the program and
// every test begin from the state of a new process. The services themselves stay reachable through their own
// getInstance() (the game's code uses them that way); this class decides when they begin and end.
//
// start() ends what a previous start left (see stop()), then sets the resource root and the writable directory,
// installs the audio factory, and makes the director fresh (no scenes, timers, actions, listeners or queued
// work). The caches, the notification centre, the settings store, the audio engine and the grey effect are then
// made on first use.
//
// stop() tears down, in this order: the director's scenes (exited and cleaned up while every service still
// stands), its actions, timers, listeners, queued input and work, its view and backend pointer; the notification
// centre; the armature registry; the node-tree cache; the animation, sprite-frame and texture caches; the grey
// effect; the audio engine (and the audio factory, back to the platform's); the open fonts; the settings store
// (written first when it has changes); the resource root and writable directory. Then the release pool is
// drained and the process-wide counters start again (node arrival order, frames). Calling it twice, or without
// a start, is harmless.
class EngineServices {
public:
    struct Settings {
        std::string resourceRoot;   // the packaged resources; empty: none set
        std::string writablePath;   // the player's files, created when missing; empty: nothing is persisted
        AudioEngine::Factory audio; // empty: the platform's engine
    };

    // False, with a message naming the directory, when the writable directory cannot be made; the services are
    // then stopped.
    static bool start(const Settings& settings, std::string* error = nullptr);
    // Ends the director's scenes only (the first step of stop()): a game tears its own services down between this
    // and stop(), while the engine's still stand.
    static void stopScenes();
    static void stop();
};

} // namespace engine
