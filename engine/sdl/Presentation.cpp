/*
 * Decides how the window shows its picture and gives the reason as a line of text. The checks run
 * from the user's explicit setting through the driver and environment to the GL renderer's name,
 * and the first that applies returns. The order matters: each check relies on the earlier ones not
 * having decided.
 */
#include "Presentation.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool isSoftwareRasterizerName(const std::string& name) {
    const std::string n = lower(name);
    // Matches anywhere in the lowered name, so a longer renderer string that contains "llvmpipe"
    // counts.
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "swr", "software", "lavapipe"})
        if (contains(n, word)) return true;
    return false;
}

} // namespace

bool isSoftwareGlRenderer(const std::string& renderer) { return isSoftwareRasterizerName(renderer); }

PresentationChoice choosePresentation(const PresentationFacts& facts) {
    if (!facts.acceleration.empty()) {
        const std::string value = lower(facts.acceleration);
        // Letter case doesn't matter, so "Software" works too. A value such as "1" picks GL even
        // where that GL is a software one.
        bool off = value == "0" || value == "false" || value == "software";
        return {off ? Presentation::DIRECT_BLIT : Presentation::GL,
                "SDL_FRAMEBUFFER_ACCELERATION=" + facts.acceleration + " chooses " + (off ? "the direct blit" : "GL")};
    }
    if (facts.videoDriver != "x11")
        return {Presentation::GL, "the " + facts.videoDriver + " video driver presents as SDL chooses"};
    if (!facts.alwaysSoftware.empty() && facts.alwaysSoftware != "0")
        return {Presentation::DIRECT_BLIT,
                "LIBGL_ALWAYS_SOFTWARE=" + facts.alwaysSoftware + ": the GL is a software one"};
    if (!facts.galliumDriver.empty() && isSoftwareRasterizerName(facts.galliumDriver))
        return {Presentation::DIRECT_BLIT, "GALLIUM_DRIVER=" + facts.galliumDriver + ": the GL is a software one"};
    if (!facts.directRendering)
        return {Presentation::DIRECT_BLIT, "the X server offers no direct rendering: its GL is a software one"};
    // An unset callback gives an empty name and so counts as having no GL context.
    const std::string renderer = facts.glRenderer ? facts.glRenderer() : std::string();
    if (renderer.empty()) return {Presentation::DIRECT_BLIT, "no GL context can be made"};
    if (isSoftwareGlRenderer(renderer))
        return {Presentation::DIRECT_BLIT, "the GL renderer is a software one: " + renderer};
    return {Presentation::GL, "the GL renderer is a hardware one: " + renderer};
}

} // namespace engine
