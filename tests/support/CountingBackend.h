#pragma once

#include "engine/app/Backend.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <string>

namespace testing_support {

// A backend that draws nothing but has a renderer, so the director draws through it: it counts the frames and
// can tell when one begins. Its window stays open until `open` is cleared.
class CountingBackend : public engine::Backend {
public:
    struct NoRenderer : engine::Renderer {
        void drawTexture(const engine::Texture&, const engine::Rect&, const Quad&, const engine::Color4B&,
                         bool) override {}
        void fillQuad(const Quad&, const engine::Color4B&) override {}
        void pushClipRect(const engine::Rect&) override {}
        void popClipRect() override {}
        void beginStencil(float, bool) override {}
        void beginStencilContent() override {}
        void endStencil() override {}
    };
    const char* name() const override { return "counting"; }
    engine::Renderer* renderer() override { return &m_renderer; }
    void beginFrame() override {
        ++drawn;
        if (onFrame) onFrame();
    }
    bool pollEvents(engine::Director&) override { return open; }
    bool isRealTime() const override { return true; }
    bool saveScreenshot(const std::string& path, std::string& error) override {
        error = "the counting backend keeps no pixels (" + path + ")";
        return false;
    }

    int drawn = 0;
    bool open = true;
    std::function<void()> onFrame;

private:
    NoRenderer m_renderer;
};

} // namespace testing_support
