// The environment every test program runs in, whether CTest starts it or a developer does: no display, no
// sound card, Qt tools offscreen, temporary files under the build tree. Values already set are kept.
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("OSTROVEL_TEST_TMP", (std::string(OSTROVEL_BUILD_DIR) + "/test-tmp").c_str(), 0);
    }
};

const TestEnvironment g_testEnvironment;

} // namespace
