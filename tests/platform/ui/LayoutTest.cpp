#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

class UiLayout : public testing::WidgetFixture {
protected:
    RectTransform* Widget(GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size,
                          const char* name = "W") {
        auto* rt = Add<RectTransform>(name, parent);
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    void SetUp() override {
        canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiLayout, ScalesWithTheSmallerRatioAndFollowsTheRealEdges) {
    // A 300x100 button 40 px in from the top right corner; a bar stretched along the bottom
    // edge, 60 px high, 20 px in from each side.
    auto* corner = Widget(canvas, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {300, 100}, "Corner");
    // With the anchors spread from 0 to 1 in x, the width is the parent's plus sizeDelta.x: 1920 -
    // 40 = 1880, centred by the 0.5 pivot so that x is 20. The pivot y of 1 rests the bottom edge
    // on the anchor, so y is 1080 - 60 = 1020.
    auto* bar = Widget(canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 60}, "Bar");
    auto* centre = Widget(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});

    struct Case {
        int w, h;
        Rect corner, bar, centre;
    } cases[] = {
        {1920, 1080, {1580, 40, 300, 100}, {20, 1020, 1880, 60}, {860, 490, 200, 100}},
        {960, 540, {790, 20, 150, 50}, {10, 510, 940, 30}, {430, 245, 100, 50}},
        // A wide phone: height decides the scale, the extra width goes to the sides.
        {2400, 1080, {2060, 40, 300, 100}, {20, 1020, 2360, 60}, {1100, 490, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(corner->ScreenRect(c.w, c.h), c.corner);
        EXPECT_EQ(bar->ScreenRect(c.w, c.h), c.bar);
        EXPECT_EQ(centre->ScreenRect(c.w, c.h), c.centre);
    }
}

TEST_F(UiLayout, ResolvesThroughParentsAndTreatsPlainObjectsAsTheCanvas) {
    auto* panel =
        Widget(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600}, "Panel");
    // Anchors are taken from the panel's rectangle: its right edge is 560 + 800 = 1360, so 10 in
    // and 50 wide puts the left at 1300, and the top is 240 + 10 = 250.
    auto* close =
        Widget(&panel->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, "Close");
    EXPECT_EQ(panel->ScreenRect(1920, 1080), (Rect{560, 240, 800, 600}));
    EXPECT_EQ(close->ScreenRect(1920, 1080), (Rect{1300, 250, 50, 50}));
    EXPECT_EQ(close->ScreenRect(960, 540), (Rect{650, 125, 25, 25}));

    GameObject* plain = Make("Group", &panel->gameObject());
    auto* inner = Widget(plain, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Fill");
    // Group has no RectTransform, so Fill stretches over the whole screen, not over the 800x600
    // panel above it.
    EXPECT_EQ(inner->ScreenRect(1920, 1080), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(RectTransform::ScreenRectOf(*plain, 1280, 720), (Rect{0, 0, 1280, 720}));
}

// A widget that keeps to the safe area lays out, with all under it, as if the safe area were
// the screen; the rest of the canvas still has the whole screen.
TEST_F(UiLayout, TheSafeAreaIsTheScreenForWhatKeepsToIt) {
    SafeArea::Set(engine, {0, 0, 0, 90});
    auto* panel = Widget(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Panel");
    panel->safeArea = true;
    auto* corner =
        Widget(&panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {300, 100}, "Corner");
    auto* dim = Widget(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Dim");
    // 1920x990 is left: height decides the scale, 0.9166.
    const float s = 990.0f / 1080.0f;
    EXPECT_EQ(panel->ScreenRect(1920, 1080), (Rect{0, 0, 1920, 990}));
    const Rect r = corner->ScreenRect(1920, 1080);
    EXPECT_FLOAT_EQ(r.x + r.width, 1920 - 40 * s);
    EXPECT_FLOAT_EQ(r.y + r.height, 990 - 40 * s);
    EXPECT_FLOAT_EQ(r.width, 300 * s);
    EXPECT_FLOAT_EQ(RectTransform::CanvasScale(corner->gameObject(), 1920, 1080), s);
    EXPECT_EQ(dim->ScreenRect(1920, 1080), (Rect{0, 0, 1920, 1080}));
    EXPECT_FLOAT_EQ(RectTransform::CanvasScale(dim->gameObject(), 1920, 1080), 1.0f);

    // Further down the tree the mark means nothing: only a widget right under a canvas keeps
    // to the safe area.
    auto* inner = Widget(&dim->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "In");
    inner->safeArea = true;
    EXPECT_EQ(inner->ScreenRect(1920, 1080), (Rect{0, 0, 1920, 1080}));

    // Insets wider than the screen leave nothing, never less.
    SafeArea::Set(engine, {1000, 0, 1000, 0});
    EXPECT_EQ(panel->ScreenRect(1920, 1080).width, 0);
}

TEST_F(UiLayout, CanvasReferenceSizeSetsTheScale) {
    canvas->GetComponent<Canvas>()->referenceWidth = 960;
    canvas->GetComponent<Canvas>()->referenceHeight = 540;
    auto* w = Widget(canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    // The scale is 1920 / 960 = 2 on both axes, so offset and size double.
    EXPECT_EQ(w->ScreenRect(1920, 1080), (Rect{20, 20, 200, 100}));
}

// A widget that keeps to the safe area lays out against it, its children with it; one that
// does not (a panel's dim) still fills the screen, notch and all.
TEST_F(UiLayout, ASafeAreaWidgetLaysOutInsideTheInsetsAndTheRestFillTheScreen) {
    SafeArea::Set(engine, {88, 10, 44, 20});
    auto* hud = Widget(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Hud");
    hud->safeArea = true;
    auto* corner = Widget(&hud->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 30}, {100, 50});
    auto* dim = Widget(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Dim");
    const Rect h = hud->ScreenRect(1920, 1080);
    EXPECT_FLOAT_EQ(h.x, 88);
    EXPECT_FLOAT_EQ(h.y, 10);
    EXPECT_FLOAT_EQ(h.width, 1920 - 88 - 44);
    EXPECT_FLOAT_EQ(h.height, 1080 - 10 - 20);
    // At the scale that fits the reference size in what is left.
    const float s = std::min((1920.0f - 88 - 44) / 1920.0f, (1080.0f - 10 - 20) / 1080.0f);
    const Rect c = corner->ScreenRect(1920, 1080);
    EXPECT_FLOAT_EQ(c.x, 88 + 40 * s);
    EXPECT_FLOAT_EQ(c.y, 10 + 30 * s);
    EXPECT_FLOAT_EQ(c.width, 100 * s);
    const Rect d = dim->ScreenRect(1920, 1080);
    EXPECT_FLOAT_EQ(d.x, 0);
    EXPECT_FLOAT_EQ(d.width, 1920);
    SafeArea::Set(engine, {});
    EXPECT_FLOAT_EQ(hud->ScreenRect(1920, 1080).width, 1920);
}

// The banner's strip stands inside the screen's own insets: the two add up on an edge, and
// either changes without losing the other.
TEST_F(UiLayout, TheScreensInsetsAndTheOverlaysStripsAddUp) {
    SafeArea::Set(engine, {88, 0, 44, 21});
    SafeArea::Reserve(engine, {0, 0, 0, 50});
    EXPECT_EQ(SafeArea::Of(engine), (SafeArea{88, 0, 44, 71}));
    EXPECT_EQ(SafeArea::Screen(engine), (SafeArea{88, 0, 44, 21}));
    SafeArea::Set(engine, {0, 30, 0, 0});
    EXPECT_EQ(SafeArea::Of(engine), (SafeArea{0, 30, 0, 50}));
    SafeArea::Reserve(engine, {});
    EXPECT_EQ(SafeArea::Of(engine), (SafeArea{0, 30, 0, 0}));
    SafeArea::Set(engine, {});
}

}  // namespace
}  // namespace ry
