/*
 * Checks how choosePresentation picks between direct blitting and GL from a set of facts about the
 * display. Each table row gives the facts, the answer of a fake GL probe and the expected choice.
 * The loop also records whether the probe was called, because an override, another video driver or
 * a plain software setting must settle the matter without it.
 */
#include "engine/sdl/Presentation.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Presentation DIRECT = Presentation::DIRECT_BLIT;
constexpr Presentation GL = Presentation::GL;

} // namespace

TEST(Presentation, ChoiceFollowsTheOverrideThenTheGlBehindTheWindow) {
    struct Case {
        const char* what;
        PresentationFacts facts;
        const char* renderer; // the probe's answer; null: the probe must not be asked
        Presentation expected;
    };
    // With no arguments this is an X11 display with no settings and direct rendering on, the state
    // in which only the probe can decide. Each row then changes just the facts it is about.
    auto x11 = [](const char* acceleration = "", const char* software = "", const char* gallium = "", bool dri = true) {
        PresentationFacts facts;
        facts.videoDriver = "x11";
        facts.acceleration = acceleration;
        facts.alwaysSoftware = software;
        facts.galliumDriver = gallium;
        facts.directRendering = dri;
        return facts;
    };
    PresentationFacts wayland;
    wayland.videoDriver = "wayland";
    // Rows with a null renderer must be decided before the probe. In the third one both
    // acceleration and alwaysSoftware are "1", and the override wins.
    const Case cases[] = {
        {"override off", x11("0"), nullptr, DIRECT},
        {"override software", x11("software"), nullptr, DIRECT},
        {"override on wins over a software GL", x11("1", "1"), nullptr, GL},
        {"override named renderer", x11("opengl", "", "", false), nullptr, GL},
        {"other drivers keep SDL's choice", wayland, nullptr, GL},
        {"Mesa told to render in software", x11("", "1"), nullptr, DIRECT},
        {"LIBGL_ALWAYS_SOFTWARE=0 is no order", x11("", "0"), "Mesa Intel(R) UHD Graphics 620", GL},
        {"a software gallium driver", x11("", "", "llvmpipe"), nullptr, DIRECT},
        {"a hardware gallium driver", x11("", "", "radeonsi"), "AMD Radeon RX 6600", GL},
        {"a virtual X server without direct rendering", x11("", "", "", false), nullptr, DIRECT},
        {"llvmpipe", x11(), "llvmpipe (LLVM 15.0.6, 256 bits)", DIRECT},
        {"softpipe", x11(), "softpipe", DIRECT},
        {"an old software rasterizer", x11(), "Software Rasterizer", DIRECT},
        {"no GL context", x11(), "", DIRECT},
        {"a hardware GL", x11(), "NVIDIA GeForce GTX 1060/PCIe/SSE2", GL},
    };
    for (const Case& c : cases) {
        // A copy, since the probe set on it refers to locals of this pass and must not outlive it.
        PresentationFacts facts = c.facts;
        bool asked = false;
        facts.glRenderer = [&] {
            asked = true;
            // A null renderer cannot become a std::string, so an unwanted probe gets a stand-by
            // answer and the check on `asked` reports it.
            return std::string(c.renderer ? c.renderer : "llvmpipe");
        };
        PresentationChoice choice = choosePresentation(facts);
        EXPECT_EQ(choice.presentation, c.expected) << c.what << ": " << choice.reason;
        EXPECT_EQ(asked, c.renderer != nullptr) << c.what << ": the GL is probed only when nothing else decides";
        EXPECT_FALSE(choice.reason.empty()) << c.what;
    }
}
