#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Director;
}

namespace app {

using engine::Vec2;

// A headless script: one command per line, '#' starts a comment. Coordinates are design units (1280 x 720,
// origin lower left). Every touch command queues its event and runs one frame so it is delivered.
//   frames N                     run N frames (N >= 0)
//   touch down|move|up X Y       one touch event of touch 0
//   drag X1 Y1 X2 Y2 [FRAMES]    down at the start, FRAMES moves (default 10) along the line, up at the end
//   back                         press and release the Back key, one frame
//   screenshot NAME              save the last drawn frame as NAME.png in the screenshot directory
//   expect scene TAG             the running scene has this tag
//   expect visible NAME          a node with this name is in the running scene and shown (with its ancestors);
//                                with several of that name, one shown is enough
//   battle MAP                   store MAP as the current map and replace the running scene with a new battle of
//                                it at the next frame (runs that frame)
//   tap NAME [N]                 a touch down and up at the centre of the N-th (default first) shown node named
//                                NAME in the running scene, in drawing order (one frame)
//   dump NAME                    write NAME.json (the running scene's tree and, during a battle, its state) into
//                                the screenshot directory; see docs/script-dump.md
//   autoplay on|off              the player's side of the running battle (and of every battle after it) is
//                                played by the game's own player from the next frame on, or no more; no frame
//   quit                         end the run here, successfully
struct ScriptCommand {
    enum class Kind {
        FRAMES,
        TOUCH_DOWN,
        TOUCH_MOVE,
        TOUCH_UP,
        DRAG,
        BACK,
        SCREENSHOT,
        EXPECT_SCENE,
        EXPECT_VISIBLE,
        BATTLE,
        TAP,
        DUMP,
        AUTOPLAY,
        QUIT
    };
    Kind kind = Kind::QUIT;
    int line = 0;
    unsigned long count = 0; // FRAMES; DRAG: moves; TAP: which of the nodes of the name (1 the first)
    Vec2 from, to;           // touches: `from`; DRAG: both
    int tag = 0;             // EXPECT_SCENE; BATTLE: the map id; AUTOPLAY: 1 on, 0 off
    std::string text;        // SCREENSHOT and DUMP name, EXPECT_VISIBLE and TAP node name
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;

    // Parses the whole text. A malformed line gives false and "FILE:LINE: message".
    static bool parse(const std::string& text, const std::string& fileName, Script& out, std::string& error);
    // Reads a script file whole, read as a stream: a regular file, a pipe, a FIFO or a device alike, up to
    // kMaxBytes. False, with what is wrong naming the file, when it cannot be opened or read, is a directory, or
    // holds more.
    static bool read(const std::string& path, std::string& text, std::string& error);
    static constexpr size_t kMaxBytes = 1 << 24;
};

// Runs a script against the director. `stepFrame` runs one frame (it answers false when the run must stop, for
// instance because the window closed).
class ScriptRunner {
public:
    struct Options {
        std::string screenshotDir;
        unsigned long frameLimit = 0; // 0: no limit
        // The game's part of the commands that need it; the program supplies them (without them those commands
        // fail, saying so). startBattle stores the map and asks for the battle scene, or answers false with a
        // message; battleState answers the running battle's state as a JSON object, "" when none runs;
        // guideState the tutorial overlay's on screen, "" when none shows.
        std::function<bool(int mapId, std::string& error)> startBattle;
        std::function<std::string()> battleState;
        std::function<std::string()> guideState;
        // autoplay: switches the game's own player of the player's side on or off (false with a message when
        // it cannot); beforeFrame runs before every frame the script runs (the player looks at the field there).
        std::function<bool(bool on, std::string& error)> setAutoplay;
        std::function<void()> beforeFrame;
    };
    ScriptRunner(engine::Director& director, Options options, std::function<bool()> stepFrame);

    // True when the script ran to its end or to `quit` with every expectation met. Otherwise false with
    // "FILE:LINE: message".
    bool run(const Script& script, std::string& error);
    unsigned long framesRun() const { return m_frames; }

private:
    bool execute(const ScriptCommand& command, std::string& message);
    bool frame(std::string& message);
    bool touch(int phase, const Vec2& at, std::string& message);

    engine::Director& m_director;
    Options m_options;
    std::function<bool()> m_stepFrame;
    unsigned long m_frames = 0;
    bool m_quit = false;
};

} // namespace app
