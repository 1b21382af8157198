#pragma once
// Draws a frame's DrawList with OpenGL (3.3 core, or ES 3.0): the opaque meshes, the
// billboards (contact shades, particles, bars over cars) and what blends, then the UI batch
// on top. It only submits what the list says (the list builder decides what is drawn, in
// what order); what it keeps is GPU state: meshes uploaded on first use, the downloaded
// pictures' textures, the UI's damage from frame to frame. Needs a current context; no GL
// type shows here, so callers need no GL headers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ry {

struct DrawList;

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GlRenderer {
public:
    // `gles`: the context is OpenGL ES 3.0. Throws RenderError when a shader does not build.
    explicit GlRenderer(bool gles);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(const DrawList& list);
    // `kept`: the back buffer still holds the frame after a swap (the window copies it out).
    // Frames that are UI alone then repaint only what changed.
    void SetBackBufferKept(bool kept);
    // The frame drawn into the back buffer and not shown yet, RGBA rows from the top, at the
    // size of the last Draw (frameWidth x frameHeight). Reading it back every frame would
    // cost software GL a full copy, so a screenshot draws the frame again and reads that.
    std::vector<std::uint8_t> ReadPixels() const;
    int frameWidth() const;
    int frameHeight() const;
    // CPU time of the last Draw's GL submission, milliseconds (the list's making is the list
    // builder's to time).
    double submitMs() const { return submitMs_; }

private:
    // The list's UI batch from quad `firstQuad` on, over whatever is drawn.
    void DrawUi(const DrawList& list, std::size_t firstQuad);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    double submitMs_ = 0;
};

}  // namespace ry
