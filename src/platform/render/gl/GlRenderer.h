#pragma once
// Draws a frame with OpenGL (3.3 core, or ES 3.0): the 3D scene through the main Camera
// (mesh renderers, contact shades, particle billboards, bars over cars), then the UI batch on
// top. Needs a current context; no GL type shows here, so callers need no GL headers.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/render/UiBatch.h"

namespace ry {

class Engine;

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CPU time of the last Draw, milliseconds.
struct RenderTiming {
    double scene = 0;  // walking the scene and submitting its draws
    double ui = 0;     // building and submitting the UI batch
};

class GlRenderer {
public:
    // `gles`: the context is OpenGL ES 3.0. Throws RenderError when a shader does not build.
    explicit GlRenderer(bool gles);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // `extraUi` adds the backend's own widgets (touch controls) after the game's UI.
    void Draw(Engine& engine, int width, int height, const UiState& ui,
              const std::function<void(UiBatch&)>& extraUi = {});
    // `kept`: the back buffer still holds the frame after a swap (the window copies it out).
    // Frames that are UI alone then repaint only what changed.
    void SetBackBufferKept(bool kept);
    // The frame drawn into the back buffer and not shown yet, RGBA rows from the top, at the
    // size of the last Draw (frameWidth x frameHeight). Reading it back every frame would
    // cost software GL a full copy, so a screenshot draws the frame again and reads that.
    std::vector<std::uint8_t> ReadPixels() const;
    int frameWidth() const;
    int frameHeight() const;
    const RenderTiming& timing() const { return timing_; }
    int drawCalls() const { return drawCalls_; }

private:
    // The frame's UI batch from quad `firstQuad` on, over whatever is drawn.
    void DrawUi(int width, int height, std::size_t firstQuad);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderTiming timing_;
    int drawCalls_ = 0;
};

}  // namespace ry
