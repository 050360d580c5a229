#pragma once

#include <string>

namespace engine {

// The grey picture effect of disabled pictures. Its two programs are resources ("configs/gray.vsh" and
// "configs/gray.fsh"); the effect is loaded once and shared. A sprite wears it as a state (Sprite::setGrey):
// a backend that draws with programs uses the sources, the software backend draws the picture's grey copy.
class GreyEffect {
public:
    static constexpr const char* kVertexFile = "configs/gray.vsh";
    static constexpr const char* kFragmentFile = "configs/gray.fsh";

    // The shared effect, loaded on first use (again after a failed load).
    static GreyEffect& getInstance();

    // False when a program file is missing or empty (the warning names the file).
    bool isValid() const { return m_valid; }
    // Reads the program files again (after the resource root changed).
    bool reload();
    // Forgets the programs; the next getInstance() reads them again (the services' teardown).
    static void forget();

private:
    GreyEffect() = default;
    static GreyEffect& shared();
    bool m_valid = false;
    bool m_loaded = false;
};

} // namespace engine
