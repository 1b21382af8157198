#pragma once
// The UI batch's quads regrouped for drawing. Software GL runs every branch of a fragment
// shader on every pixel, so one shader for glyphs, plain boxes and rounded shapes pays for a
// texture fetch and a distance function on each pixel of a full-screen dim. Each kind of quad
// gets its own small program instead, and to keep that to a handful of draw calls a quad
// joins an earlier run of its program when it overlaps nothing drawn since: what overlaps
// keeps its order, so the picture is the one the batch's order paints.
#include <optional>
#include <vector>

#include "platform/render/UiBatch.h"

namespace ry {

enum class UiProgram : std::uint8_t {
    Flat,     // a box without rounding or border: its colour (gradients come from the vertices)
    Shape,    // rounded or bordered: the distance function
    Glyph,    // the atlas's coverage
    Picture,  // a downloaded picture: a run of its own, as each binds its own texture
};

struct UiRun {
    UiProgram program;
    int first;           // vertex index
    int count;           // vertices
    std::size_t source;  // the input's vertex index of the run's first quad
};

class UiDrawPlan {
public:
    static UiProgram ProgramOf(const UiVertex& quadCorner);
    // The last opaque box that covers all of a w x h screen, if one does: it hides the scene
    // and everything drawn before it, so drawing starts there.
    static std::optional<std::size_t> CoveringQuad(const std::vector<UiVertex>& vertices, int w,
                                                   int h);

    // `vertices` as UiBatch makes them: six a quad, the first and third at opposite corners.
    // Quads before `firstQuad` are left out. Keeps its buffers, so a steady UI allocates
    // nothing frame to frame.
    void Plan(const std::vector<UiVertex>& vertices, std::size_t firstQuad = 0);
    const std::vector<UiVertex>& vertices() const { return out_; }
    const std::vector<UiRun>& runs() const { return runs_; }

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Batch {
        UiProgram program;
        Box bounds;
        std::vector<int> quads;
    };
    bool Overlaps(const Batch& batch, const Box& box) const;

    std::vector<Box> boxes_;
    std::vector<Batch> batches_;
    std::size_t used_ = 0;  // batches_ in use; the rest keep their capacity
    std::vector<UiVertex> out_;
    std::vector<UiRun> runs_;
};

}  // namespace ry
