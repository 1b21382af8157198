/*
 * Sends frames made of plain boxes to UiDirtyRect and checks which pixels it wants repainted.
 * Update compares a frame with the one given before it, so the order of calls matters: a first
 * frame has nothing to compare with and yields the whole screen, and only the second shows the
 * damage under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/UiDirtyRect.h"

namespace ry {
namespace {

// Holds two corners, not a corner and a size. The shade goes into red, green and blue alike, with
// alpha fixed at 255.
struct Box {
    float x0, y0, x1, y1;
    std::uint8_t shade = 255;
};

// Six vertices a quad as UiBatch lays them out, the first and third at opposite corners.
std::vector<UiVertex> Quads(const std::vector<Box>& boxes) {
    std::vector<UiVertex> v;
    for (const Box& b : boxes)
        for (auto [x, y] : {std::pair{b.x0, b.y0},
                            {b.x1, b.y0},
                            {b.x1, b.y1},
                            {b.x0, b.y0},
                            {b.x1, b.y1},
                            {b.x0, b.y1}})
            v.push_back({x, y, 0, 0, 0, 0, 0, 0, 0, 0, 1, b.shade, b.shade, b.shade, 255});
    return v;
}

PixelRect Update(UiDirtyRect& damage, const std::vector<Box>& boxes, int w = 100, int h = 80) {
    // The vertices live only for this call, so a later Update cannot compare against this buffer.
    const std::vector<UiVertex> v = Quads(boxes);
    return damage.Update(v.data(), v.size(), w, h);
}

void ExpectRect(const PixelRect& r, int x0, int y0, int x1, int y1) {
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
}

const Box kBack{0, 0, 100, 80, 40};
const Box kButton{10, 10, 30, 20};
// Half pixel edges: 12.5 to 27.5 touches pixels 12 up to 28, and one more on each side gives the
// 11 to 29 expected below.
const Box kLabel{12.5f, 12.5f, 27.5f, 17.5f};
const Box kCorner{70, 60, 90, 70};

struct Case {
    const char* name;
    std::vector<Box> before, after;
    PixelRect damage;  // a pixel beyond each changed quad's box, within the screen
};

class UiDirtyRectCases : public testing::TestWithParam<Case> {};

TEST_P(UiDirtyRectCases, RepaintsWhatCameWentOrChanged) {
    const Case& c = GetParam();
    UiDirtyRect damage;
    ExpectRect(Update(damage, c.before), 0, 0, 100, 80);  // nothing to build on yet
    const PixelRect r = Update(damage, c.after);
    ExpectRect(r, c.damage.x0, c.damage.y0, c.damage.x1, c.damage.y1);
    // The frame after, unchanged, repaints nothing.
    EXPECT_TRUE(Update(damage, c.after).empty());
}

// Works on a copy, so the shared constants keep their shade.
Box Pressed(Box b) {
    b.shade = 200;
    return b;
}

// A moved quad joins its old box (9, 9, 31, 21) and its new one (39, 29, 51, 41) into (9, 9, 51,
// 41). The clamped box grows to (-21, 69, 11, 96) and is cut to the 100x80 screen. When the label
// goes from the middle, the corner quad shifts one place in the list but must not count as
// changed.
INSTANTIATE_TEST_SUITE_P(
    Frames, UiDirtyRectCases,
    testing::Values(
        Case{"Still", {kBack, kButton, kLabel}, {kBack, kButton, kLabel}, {}},
        Case{"OneQuadRecoloured",
             {kBack, kButton, kLabel, kCorner},
             {kBack, Pressed(kButton), kLabel, kCorner},
             {9, 9, 31, 21}},
        Case{"FractionalEdgesTakeTheWholePixel",
             {kBack, kButton, kLabel},
             {kBack, kButton, Pressed(kLabel)},
             {11, 11, 29, 19}},
        Case{"APopupOnTop", {kBack, kButton}, {kBack, kButton, kCorner}, {69, 59, 91, 71}},
        Case{"AQuadGoneFromTheMiddle",
             {kBack, kButton, kLabel, kCorner},
             {kBack, kButton, kCorner},
             {11, 11, 29, 19}},
        Case{"AQuadMovedTakesBothPlaces",
             {kBack, kButton},
             {kBack, {40, 30, 50, 40}},
             {9, 9, 51, 41}},
        Case{"TwoChangesTakeTheBoxAroundBoth",
             {kBack, kButton, kCorner},
             {kBack, Pressed(kButton), Pressed(kCorner)},
             {9, 9, 91, 71}},
        Case{"ClampedToTheScreen", {kBack}, {kBack, {-20, 70, 10, 95}}, {0, 69, 11, 80}},
        Case{"TheBackgroundChangedIsEverything",
             {kBack, kButton},
             {Pressed(kBack), kButton},
             {0, 0, 100, 80}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(UiDirtyRect, ANewSizeOrALostFrameRepaintsTheWholeScreen) {
    UiDirtyRect damage;
    Update(damage, {kBack, kButton});
    // The boxes are the same as before; the new width alone forces the full repaint.
    ExpectRect(Update(damage, {kBack, kButton}, 120, 80), 0, 0, 120, 80);
    EXPECT_TRUE(Update(damage, {kBack, kButton}, 120, 80).empty());
    // Drops the baseline, so an identical frame at the same size is repainted whole.
    damage.Invalidate();
    ExpectRect(Update(damage, {kBack, kButton}, 120, 80), 0, 0, 120, 80);
}

}  // namespace
}  // namespace ry
