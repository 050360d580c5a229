// battle_sim: one battle of the game, headless, as fast as the machine allows; prints one JSON line. See
// tools/battle/README.md.
//
// Exit codes: 0 the battle ran (whatever its outcome), 2 it could not run (a bad flag or map number, a missing map
// or database, a map whose battle could never end, an orders file that cannot be read, is malformed or names a
// tower the map lacks).

#include "BattleSim.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    engine::setLogProgramName("battle_sim");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(battle_sim::usage().c_str(), stdout);
            return 0;
        }
    }
    battle_sim::Options options;
    std::string error;
    if (!battle_sim::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "battle_sim: %s\nTry 'battle_sim --help'.\n", error.c_str());
        return 2;
    }
    options.endsProcess = true;
    battle_sim::Result result;
    if (!battle_sim::run(options, result, error)) {
        std::fprintf(stderr, "battle_sim: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", battle_sim::toJson(result).c_str());
    // The run left its scene and caches to the system (the data on disk is complete): end without a teardown.
    std::fflush(stdout);
    std::_Exit(0);
}
