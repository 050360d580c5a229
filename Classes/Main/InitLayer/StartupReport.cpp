/*
 * Holds one process-wide state and message, replaced together, so a set() without a message clears
 * the earlier text.
 */
#include "Main/InitLayer/StartupReport.h"

namespace {
StartupReport::State s_state = StartupReport::State::LOADING;
std::string s_message;
} // namespace

void StartupReport::set(State state, const std::string& message) {
    s_state = state;
    s_message = message;
}

StartupReport::State StartupReport::state() { return s_state; }

const std::string& StartupReport::message() { return s_message; }
