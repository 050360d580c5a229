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
        QUIT
    };
    Kind kind = Kind::QUIT;
    int line = 0;
    unsigned long count = 0; // FRAMES; DRAG: moves
    Vec2 from, to;           // touches: `from`; DRAG: both
    int tag = 0;             // EXPECT_SCENE
    std::string text;        // SCREENSHOT name, EXPECT_VISIBLE node name
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;

    // Parses the whole text. A malformed line gives false and "FILE:LINE: message".
    static bool parse(const std::string& text, const std::string& fileName, Script& out, std::string& error);
};

// Runs a script against the director. `stepFrame` runs one frame (it answers false when the run must stop, for
// instance because the window closed).
class ScriptRunner {
public:
    struct Options {
        std::string screenshotDir;
        unsigned long frameLimit = 0; // 0: no limit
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
