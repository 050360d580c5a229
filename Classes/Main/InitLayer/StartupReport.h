#pragma once

#include <string>

// How the start-up went, told by the start-up screen to the program around the game. A run with no player at it
// (headless without a script) ends at a failure and at a question only a player can answer, with an exit code
// that says the game did not start; a window shows either and waits for the player.
class StartupReport {
public:
    enum class State {
        LOADING,  // the start-up screen has not finished loading the game data
        READY,    // the game data is loaded
        ASKING,   // a damaged saved game was moved aside; the warning box asks for a fresh game or quit
        FAILED,   // the game data cannot be loaded; message() says why and what to do
        DECLINED, // the player chose to quit rather than start a fresh game
    };
    static void set(State state, const std::string& message = "");
    static State state();
    // English, as in the log.
    static const std::string& message();
};
