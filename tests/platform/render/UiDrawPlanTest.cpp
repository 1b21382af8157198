#include <gtest/gtest.h>

#include <vector>

#include "platform/render/UiDrawPlan.h"

namespace ry {
namespace {

struct Q {
    UiProgram program;
    Rect rect;
};

// Six vertices a quad as UiBatch lays them out; `u` carries the quad's number, to follow it.
std::vector<UiVertex> Quads(const std::vector<Q>& quads) {
    std::vector<UiVertex> v;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Rect& r = quads[i].rect;
        const float kind = quads[i].program == UiProgram::Glyph     ? 0.0f
                           : quads[i].program == UiProgram::Picture ? 3.0f
                                                                    : 1.0f;
        const float radius = quads[i].program == UiProgram::Shape ? 4.0f : 0.0f;
        const float x1 = r.x + r.width, y1 = r.y + r.height;
        const float id = static_cast<float>(i);
        for (auto [x, y] :
             {std::pair{r.x, r.y}, {x1, r.y}, {x1, y1}, {r.x, r.y}, {x1, y1}, {r.x, y1}})
            v.push_back({x, y, id, 0, 0, 0, 0, 0, radius, 0, kind, 255, 255, 255, 255});
    }
    return v;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

struct Case {
    const char* name;
    std::vector<Q> quads;
    int runs;
};

class UiDrawPlanCases : public testing::TestWithParam<Case> {};

// Whatever the plan merges, quads that overlap are drawn in the batch's order, every quad is
// drawn once, whole, by the program of its kind, and disjoint work is merged into few runs.
TEST_P(UiDrawPlanCases, KeepsTheOrderOfWhatOverlapsAndMergesTheRest) {
    const Case& c = GetParam();
    const std::vector<UiVertex> in = Quads(c.quads);
    UiDrawPlan plan;
    plan.Plan(in);
    plan.Plan(in);  // a second frame on the kept buffers plans the same
    const auto& out = plan.vertices();
    ASSERT_EQ(out.size(), in.size());
    std::vector<int> position(c.quads.size(), -1);
    int drawn = 0;
    for (const UiRun& run : plan.runs()) {
        ASSERT_EQ(run.first, drawn);
        ASSERT_EQ(run.count % 6, 0);
        for (int v = run.first; v < run.first + run.count; v += 6) {
            const auto id = static_cast<std::size_t>(out[static_cast<std::size_t>(v)].u);
            ASSERT_LT(id, c.quads.size());
            EXPECT_EQ(run.program, c.quads[id].program) << "quad " << id;
            EXPECT_EQ(position[id], -1) << "quad " << id << " drawn twice";
            position[id] = v / 6;
            if (v == run.first) {
                EXPECT_EQ(run.source, id * 6) << "quad " << id;
            }
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(out[static_cast<std::size_t>(v + k)].x,
                          in[id * 6 + static_cast<std::size_t>(k)].x);
        }
        drawn += run.count;
    }
    for (std::size_t i = 0; i < c.quads.size(); ++i)
        for (std::size_t j = i + 1; j < c.quads.size(); ++j)
            if (Overlap(c.quads[i].rect, c.quads[j].rect)) {
                EXPECT_LT(position[i], position[j]) << "quads " << i << " and " << j;
            }
    EXPECT_EQ(static_cast<int>(plan.runs().size()), c.runs);
}

constexpr UiProgram F = UiProgram::Flat, S = UiProgram::Shape, G = UiProgram::Glyph,
                    P = UiProgram::Picture;

INSTANTIATE_TEST_SUITE_P(
    Ui, UiDrawPlanCases,
    testing::Values(Case{"empty", {}, 0},
                    // A row of labelled buttons: their boxes in one run, their labels in another.
                    Case{"buttons",
                         {{S, {0, 0, 100, 40}},
                          {G, {10, 10, 20, 20}},
                          {S, {120, 0, 100, 40}},
                          {G, {130, 10, 20, 20}},
                          {S, {240, 0, 100, 40}},
                          {G, {250, 10, 20, 20}}},
                         2},
                    // A dialog over a dimmed menu: the dim covers the menu's labels, the dialog's
                    // labels stay over the dialog.
                    Case{"dialog over a dim",
                         {{F, {0, 0, 1280, 720}},
                          {G, {10, 10, 20, 20}},
                          {F, {0, 0, 1280, 720}},
                          {S, {200, 100, 800, 500}},
                          {G, {300, 200, 20, 20}},
                          {G, {400, 400, 20, 20}}},
                         5},
                    // Touching edges share no pixel.
                    Case{"edge to edge",
                         {{F, {0, 0, 10, 10}},
                          {G, {10, 0, 10, 10}},
                          {F, {20, 0, 10, 10}},
                          {G, {0, 10, 10, 10}},
                          {F, {10, 10, 10, 10}}},
                         2},
                    // Each picture binds its own texture: apart as they are, two never share
                    // a run, while the frames around them do.
                    Case{"pictures",
                         {{S, {0, 0, 100, 100}},
                          {P, {10, 10, 80, 80}},
                          {S, {200, 0, 100, 100}},
                          {P, {210, 10, 80, 80}}},
                         3},
                    // A glyph under a box cannot join a later glyph run past that box.
                    Case{"covered",
                         {{G, {0, 0, 10, 10}},
                          {F, {0, 0, 50, 50}},
                          {G, {20, 20, 10, 10}},
                          {S, {100, 0, 10, 10}},
                          {G, {200, 0, 10, 10}}},
                         4}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

TEST(UiDrawPlan, ProgramFollowsTheQuadsKind) {
    UiVertex v{};
    v.kind = static_cast<float>(UiKind::Glyph);
    EXPECT_EQ(UiDrawPlan::ProgramOf(v), UiProgram::Glyph);
    v.kind = static_cast<float>(UiKind::ShadedShape);
    EXPECT_EQ(UiDrawPlan::ProgramOf(v), UiProgram::Flat);  // its gradient comes per vertex
    v.border = 2;
    EXPECT_EQ(UiDrawPlan::ProgramOf(v), UiProgram::Shape);
    v.kind = static_cast<float>(UiKind::Shape);
    v.border = 0;
    v.radius = 1;
    EXPECT_EQ(UiDrawPlan::ProgramOf(v), UiProgram::Shape);
}

// An opaque box over the whole screen hides what was drawn before it; a translucent one, or
// one that leaves an edge uncovered, does not.
TEST(UiDrawPlan, AnOpaqueFullScreenBoxHidesWhatLiesUnder) {
    std::vector<UiVertex> v = Quads({{G, {10, 10, 20, 20}},
                                     {F, {0, 0, 1280, 720}},
                                     {S, {100, 100, 50, 50}},
                                     {F, {0, 0, 1280, 720}},
                                     {F, {0, 0, 1279, 720}},
                                     {G, {10, 10, 20, 20}}});
    for (int k = 18; k < 24; ++k) v[static_cast<std::size_t>(k)].a = 128;
    EXPECT_EQ(UiDrawPlan::CoveringQuad(v, 1280, 720), 1u);  // quad 3 is translucent
    for (int k = 18; k < 24; ++k) v[static_cast<std::size_t>(k)].a = 255;
    EXPECT_EQ(UiDrawPlan::CoveringQuad(v, 1280, 720), 3u);
    EXPECT_EQ(UiDrawPlan::CoveringQuad(v, 1281, 720), std::nullopt);
    EXPECT_EQ(UiDrawPlan::CoveringQuad({}, 1280, 720), std::nullopt);
    // A menu's own background is the batch's very first quad, and hides the scene all the same.
    EXPECT_EQ(
        UiDrawPlan::CoveringQuad(Quads({{F, {0, 0, 1280, 720}}, {G, {10, 10, 20, 20}}}), 1280, 720),
        0u);

    UiDrawPlan plan;
    plan.Plan(v, 3);
    ASSERT_EQ(plan.vertices().size(), 3u * 6);
    EXPECT_EQ(plan.vertices().front().u, 3.0f);
}

}  // namespace
}  // namespace ry
