/*
 * Builds small widget trees, has UiBatch::Build turn them into a vertex list for a given screen
 * size, and checks that list: where the quads land, in what order, with which colour and from
 * which texture. Widgets are placed in reference pixels, so at 1920x1080 a plain sprite's vertices
 * carry the same numbers as its widget's rectangle. Shape checks read the list back as rectangles,
 * text checks go by the glyph count and the glyphs' bounds. A Build starts the list anew, so a
 * test that compares two builds has to copy what it needs from the first before it runs the
 * second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/Gui.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetFixture.h"
#include "support/CachedPictures.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

namespace ry {
namespace {

// The bounds of the vertices of the shapes (not glyphs) in a batch, in draw order.
std::vector<Rect> Shapes(const UiBatch& batch) {
    std::vector<Rect> out;
    const auto& v = batch.vertices();
    // A quad is six vertices, with the third (i + 2) at the corner opposite the first, so those
    // two give the whole rectangle. The i + 6 bound keeps the reads inside the list if it does not
    // end on a whole quad.
    for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
        // Only glyphs are left out: downloaded pictures and every other kind count as shapes here.
        if (v[i].kind == static_cast<float>(UiKind::Glyph)) continue;
        out.push_back({v[i].x, v[i].y, v[i + 2].x - v[i].x, v[i + 2].y - v[i].y});
    }
    return out;
}

// One canvas and one batch serve a whole test, so a test can change a widget and build again to
// see the difference.
class UiBatchTest : public testing::WidgetFixture {
protected:
    void SetUp() override {
        canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // A widget placed from the top left corner, in reference pixels.
    GameObject* Widget(const char* name, Rect r, GameObject* parent = nullptr) {
        GameObject* o = Make(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors and the pivot on the same corner, anchoredPosition is the widget's top
        // left corner and sizeDelta its full size. A test that wants a stretched widget has to set
        // the anchors and sizeDelta again afterwards.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    Image* Sprite(GameObject* o, const char* sprite) {
        auto* image = o->AddComponent<Image>();
        image->sprite = sprite;
        return image;
    }

    GameObject* canvas = nullptr;
    UiBatch batch{GlyphAtlas::Default()};
};

// At 1280x720 the scale is 2/3, so the panel's 660, 200, 600, 680 become 440, 133.333, 400,
// 453.333. At 2400x1080 the width alone would give a scale of 1.25 and put x at 825; the expected
// 660 holds the scale to the unchanged height.
TEST_F(UiBatchTest, ShapesLandWhereTheLayoutPutsThemAtEverySize) {
    Sprite(Widget("Panel", {660, 200, 600, 680}), "ui/panel");
    struct Case {
        int w, h;
        Rect expected;
    } cases[] = {
        {1920, 1080, {660, 200, 600, 680}},
        {1280, 720, {440, 133.333f, 400, 453.333f}},
        // Wider than the reference: the canvas grows sideways, the panel keeps its scale.
        {2400, 1080, {660, 200, 600, 680}},
    };
    for (const Case& c : cases) {
        batch.Build(engine, c.w, c.h);
        auto shapes = Shapes(batch);
        // Stops the test here on a wrong count, since the lines below index the first shape.
        ASSERT_EQ(shapes.size(), 1u) << c.w;
        EXPECT_NEAR(shapes[0].x, c.expected.x, 0.01) << c.w;
        EXPECT_NEAR(shapes[0].y, c.expected.y, 0.01) << c.w;
        EXPECT_NEAR(shapes[0].width, c.expected.width, 0.01) << c.w;
        EXPECT_NEAR(shapes[0].height, c.expected.height, 0.01) << c.w;
    }
}

// A quarter of the bar's 400 pixels is 100, with the left edge still at 100. The pulse is 100 wide
// from x 1000, so its centre is 1050; at 1.5 it is 150 wide and starts at 1050 - 75 = 975. Growing
// around its top left pivot would have left x at 1000.
TEST_F(UiBatchTest, FillAmountCutsTheBarFromTheLeftAndTweenScaleGrowsAroundTheCentre) {
    Image* bar = Sprite(Widget("Bar", {100, 100, 400, 40}), "hud/health_fill");
    bar->SetFillAmount(0.25f);
    GameObject* pulse = Widget("Pulse", {1000, 500, 100, 100});
    Sprite(pulse, "ui/btn_green");
    pulse->transform().localScale = {1.5f, 1.5f, 1};
    batch.Build(engine, 1920, 1080);
    auto shapes = Shapes(batch);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FLOAT_EQ(shapes[0].x, 100);
    EXPECT_FLOAT_EQ(shapes[0].width, 100);
    EXPECT_FLOAT_EQ(shapes[1].x, 975);
    EXPECT_FLOAT_EQ(shapes[1].width, 150);
}

TEST_F(UiBatchTest, DrawsInTheWidgetsOrderAndSkipsWhatIsHidden) {
    GameObject* back = Widget("Back", {0, 0, 500, 500});
    Sprite(back, "ui/panel");
    Sprite(Widget("Child", {10, 10, 50, 50}, back), "ui/btn_blue");
    // Two ways to hide are covered: here the whole object is inactive, on the next line only the
    // Image component is disabled. Neither may leave a quad, so six sprites give four shapes.
    Sprite(Widget("Hidden", {600, 0, 50, 50}), "ui/btn_red")->gameObject().SetActive(false);
    Sprite(Widget("Off", {700, 0, 50, 50}), "ui/btn_red")->SetEnabled(false);
    GameObject* top = Make("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Sprite(Widget("Over", {20, 20, 30, 30}, top), "ui/btn_green");
    // A later canvas with a lower order draws first.
    GameObject* under = Make("Under");
    under->AddComponent<Canvas>()->sortingOrder = -5;
    Sprite(Widget("Below", {40, 40, 30, 30}, under), "ui/dim");

    batch.Build(engine, 1920, 1080);
    auto shapes = Shapes(batch);
    ASSERT_EQ(shapes.size(), 4u);
    // The four visible widgets have different x positions, which is how the checks below tell them
    // apart.
    EXPECT_FLOAT_EQ(shapes[0].x, 40);  // Below, order -5
    EXPECT_FLOAT_EQ(shapes[1].x, 0);   // Back
    EXPECT_FLOAT_EQ(shapes[2].x, 10);  // its child, after it
    EXPECT_FLOAT_EQ(shapes[3].x, 20);  // Over, order 5
}

TEST_F(UiBatchTest, PressedAndNotInteractableButtonsLookDifferent) {
    auto colourOf = [&](const UiState& state) {
        batch.Build(engine, 1920, 1080, state);
        // The button is the only widget, so the first vertex belongs to its box. The colour is
        // returned by value because the next call builds the same batch again.
        const UiVertex& v = batch.vertices().front();
        return std::array<int, 4>{v.r, v.g, v.b, v.a};
    };
    GameObject* o = Widget("Btn", {0, 0, 300, 100});
    Sprite(o, "ui/btn_green");
    auto* button = o->AddComponent<Button>();
    const auto normal = colourOf({});
    const auto pressed = colourOf({.pressed = o});
    button->interactable = false;
    const auto disabled = colourOf({});
    // A press darkens the green and leaves the alpha alone, while a disabled button loses alpha.
    // The two states stay distinct from each other as well as from the normal one.
    EXPECT_LT(pressed[1], normal[1]);
    EXPECT_EQ(pressed[3], normal[3]);
    EXPECT_LT(disabled[3], normal[3]);
    // Washed out: no longer green above all.
    EXPECT_LT(disabled[1] - disabled[0], (normal[1] - normal[0]) / 2);
}

TEST_F(UiBatchTest, TextIsCentredInItsRectAndShrinksToFit) {
    auto* label = Widget("Label", {100, 100, 800, 100})->AddComponent<Text>();
    label->text = "RESUME";
    label->fontSize = 44;
    batch.Build(engine, 1920, 1080);
    // One quad for each of the six letters of RESUME.
    EXPECT_EQ(batch.glyphCount(), 6);
    // The bounds start inside out, so the first vertex replaces both ends of each range.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : batch.vertices()) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // The box spans x 100 to 900 and y 100 to 200, so its centre is (500, 150). The tolerances
    // leave room for glyph quads that do not sit evenly around the text's middle.
    EXPECT_NEAR((x0 + x1) / 2, 500, 4);
    EXPECT_NEAR((y0 + y1) / 2, 150, 6);
    EXPECT_GT(x1 - x0, 100);

    label->text = "A LABEL FAR TOO LONG FOR ITS LITTLE BOX";
    // The box now spans x 100 to 300, and the checks below allow one pixel more on either side.
    label->gameObject().GetComponent<RectTransform>()->sizeDelta = {200, 100};
    batch.Build(engine, 1920, 1080);
    x0 = 1e9f, x1 = -1e9f;
    for (const UiVertex& v : batch.vertices()) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    EXPECT_GE(x0, 99);
    EXPECT_LE(x1, 301);
}

TEST_F(UiBatchTest, ALongTextWrapsIntoLinesInsideATallBox) {
    auto* body = Widget("Body", {0, 0, 600, 400})->AddComponent<Text>();
    body->text =
        "We and our partners use a device identifier to show ads that suit you and to "
        "measure them. Accept to agree and play.";
    body->fontSize = 36;
    batch.Build(engine, 1920, 1080);
    std::set<int> rows;
    float x0 = 1e9f, x1 = -1e9f, y1 = -1e9f, tallest = 0;
    const auto& v = batch.vertices();
    // Steps by quads without looking at the kind, which works because a lone Text is the only
    // thing on the canvas.
    for (std::size_t i = 0; i < v.size(); i += 6) {
        // Bottoms in the same 10 pixel band count once: 83.5 and 87 both give 8, while 93 gives 9.
        // The set's size therefore tells text spread over several lines from text on one.
        rows.insert(static_cast<int>(v[i + 2].y / 10));  // glyph bottoms, by line
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i + 2].x), y1 = std::max(y1, v[i + 2].y);
        tallest = std::max(tallest, v[i + 2].y - v[i].y);
    }
    EXPECT_GE(rows.size(), 3u);
    EXPECT_GE(x0, 0);
    EXPECT_LE(x1, 600);
    EXPECT_LE(y1, 400);
    // Still readable: wrapped, not shrunk onto one line.
    EXPECT_GT(tallest, 20);
}

TEST_F(UiBatchTest, ABareButtonShowsItsIconAndALabelledOneOnlyItsWords) {
    GameObject* bare = Widget("Bare", {0, 0, 200, 100});
    Sprite(bare, "ui/btn_next");
    batch.Build(engine, 1920, 1080);
    EXPECT_EQ(batch.glyphCount(), 1);
    GameObject* label = Widget("Label", {0, 0, 200, 100}, bare);
    label->AddComponent<Text>()->text = "NEXT";
    batch.Build(engine, 1920, 1080);
    // Four are the letters of NEXT; a fifth would mean the icon was still drawn beside the label.
    EXPECT_EQ(batch.glyphCount(), 4);
}

TEST_F(UiBatchTest, TheOverlayDrawsOnTopOfTheCanvases) {
    Sprite(Widget("Panel", {0, 0, 100, 100}), "ui/panel");
    // The overlay is recorded through GUI and not through the fixture, so it outlives the test.
    // Beginning a frame here and again at the end keeps this texture out of other tests' batches.
    GUI::BeginFrame();
    GUI::DrawTexture({500, 600, 64, 32}, "ui/white");
    batch.Build(engine, 1920, 1080);
    auto shapes = Shapes(batch);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1], (Rect{500, 600, 64, 32}));
    GUI::BeginFrame();
}

TEST_F(UiBatchTest, AnIconOnATransparentSpriteShowsAndFadesWithItsWidget) {
    // The star prompt's stars are icons over nothing.
    Image* star = Sprite(Widget("Star", {0, 0, 116, 116}), "rate/star_filled");
    batch.Build(engine, 1920, 1080);
    ASSERT_EQ(batch.glyphCount(), 1);
    EXPECT_EQ(batch.vertices().back().a, 255);
    star->color = {1, 1, 1, 0.5f};
    batch.Build(engine, 1920, 1080);
    ASSERT_EQ(batch.glyphCount(), 1);
    // Half of 255 is 127.5, so rounding either way passes.
    EXPECT_NEAR(batch.vertices().back().a, 128, 1);
}

// The vignette darkens a frame along the screen's edges and puts no vertex in the middle: the
// triangles tile the frame exactly (no overlap, no gap), dark at the rim, clear inside.
TEST_F(UiBatchTest, TheVignetteIsAFrameOfGradientsWithNothingInTheMiddle) {
    GameObject* o = Widget("Vignette", {0, 0, 1920, 1080});
    auto* rt = o->GetComponent<RectTransform>();
    // Replaces the fixed placement from Widget with one stretched over the canvas: anchors at
    // opposite corners and no extra size, so the widget fills the landscape screen and the
    // portrait one alike.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    Sprite(o, "hud/vignette")->color = {1, 1, 1, 0.5f};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        batch.Build(engine, w, h);
        const auto& v = batch.vertices();
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        float reach = 0, area = 0;
        int rim = 0;
        for (const UiVertex& p : v) {
            // Distance to the nearest screen edge: 0 on the rim, negative off the screen. The
            // largest one found, reach, is taken as the frame's thickness.
            const float inset = std::min(std::min(p.x, w - p.x), std::min(p.y, h - p.y));
            ASSERT_GE(inset, -0.01f);
            reach = std::max(reach, inset);
            if (inset < 0.01f) {
                ++rim;
                EXPECT_GT(p.a, 90) << w;
            }
        }
        ASSERT_GT(reach, 0);
        EXPECT_LT(reach, std::min(w, h) * 0.25f) << w;
        for (std::size_t i = 0; i < v.size(); i += 3) {
            const UiVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
            // Half the cross product of two sides is the triangle's area; abs makes the winding
            // direction irrelevant.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            // Every triangle stays in the frame: none reaches past the inner edge.
            for (const UiVertex* p : {&a, &b, &c}) {
                const float inset = std::min(std::min(p->x, w - p->x), std::min(p->y, h - p->y));
                if (inset > reach - 0.01f) {
                    EXPECT_EQ(p->a, 0) << w;
                }
            }
        }
        // The screen minus the clear middle. With a reach of 100 at 1280x720 that is 921600 - 1080
        // * 520 = 360000. Overlapping triangles would push the summed area above it, gaps would
        // leave it below.
        const float frame = static_cast<float>(w) * h - (w - 2 * reach) * (h - 2 * reach);
        EXPECT_NEAR(area, frame, frame * 1e-3f) << w;
        EXPECT_GT(rim, 0);
    }
}

TEST_F(UiBatchTest, DownloadedPicturesDrawFromTheirOwnTextureInRuns) {
    test::TempDir dir;
    CurlHttpClient http;
    ImageCache cache{http, dir / "images"};
    engine.SetImageCache(&cache);
    const std::string icon = test::PlaceCached(cache, "http://x/icon", test::MakePng(8, 8));
    const std::string other = test::PlaceCached(cache, "http://x/other", test::MakePng(8, 8));

    Sprite(Widget("Panel", {0, 0, 400, 400}), "ui/panel");
    Sprite(Widget("Icon", {100, 200, 180, 180}), icon.c_str());
    Sprite(Widget("Twin", {300, 200, 180, 180}), icon.c_str());
    Widget("Label", {0, 400, 400, 60})->AddComponent<Text>()->text = "GO";
    GUI::BeginFrame();
    GUI::DrawTexture({1000, 10, 64, 64}, other);
    batch.Build(engine, 1920, 1080);

    // The two icons of one picture side by side share a run; the overlay's picture has its own.
    const auto& runs = batch.pictureRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].sprite, icon);
    // Two quads of six vertices each.
    EXPECT_EQ(runs[0].count, 12u);
    EXPECT_EQ(runs[1].sprite, other);
    EXPECT_EQ(runs[1].count, 6u);
    EXPECT_EQ(runs[1].first + runs[1].count, batch.vertices().size());
    const UiVertex& first = batch.vertices()[runs[0].first];
    EXPECT_EQ(first.kind, static_cast<float>(UiKind::Picture));
    EXPECT_FLOAT_EQ(first.x, 100);
    EXPECT_FLOAT_EQ(first.y, 200);
    // The whole picture over the whole rectangle.
    const UiVertex& far = batch.vertices()[runs[0].first + 2];
    // The third vertex is the corner opposite the first, so it carries the far end of the texture
    // coordinates.
    EXPECT_FLOAT_EQ(far.u, 1);
    EXPECT_FLOAT_EQ(far.v, 1);
    for (const UiPictureRun& run : runs)
        for (std::size_t i = run.first; i < run.first + run.count; ++i)
            EXPECT_EQ(batch.vertices()[i].kind, static_cast<float>(UiKind::Picture));
    std::size_t pictures = 0;
    for (const UiVertex& p : batch.vertices())
        if (p.kind == static_cast<float>(UiKind::Picture)) ++pictures;
    // The runs hold 12 + 6 vertices; the same total over the whole list shows that no picture
    // vertex lies outside them.
    EXPECT_EQ(pictures, 18u);
    GUI::BeginFrame();
    // The engine was given a pointer to a cache local to this test, so it is taken back before
    // that cache is destroyed.
    engine.SetImageCache(nullptr);
}

// The pictures made of shapes (the padlock, the logo, the arena maps) keep the list in whole
// quads, as the renderer and the dirty rectangles count it, stay inside their widget, draw a
// padlock with no glyph (never a cross that reads as a close button), and wash out with a
// disabled control like any sprite.
TEST_F(UiBatchTest, PicturesMadeOfShapesStayInQuadsInsideTheirWidgetAndWashOut) {
    const Rect at{400, 200, 620, 460};
    GameObject* o = Widget("Picture", at);
    Image* image = Sprite(o, "ui/lock");
    auto* button = o->AddComponent<Button>();
    for (const char* sprite : {"ui/lock", "ui/logo", "ui/mode_derby", "ui/mode_whirlpool"}) {
        SCOPED_TRACE(sprite);
        image->sprite = sprite;
        // The previous sprite's pass left the button disabled.
        button->interactable = true;
        batch.Build(engine, 1920, 1080);
        // A copy, not a reference: the disabled build below overwrites the batch's own list.
        const auto lit = batch.vertices();
        ASSERT_GT(lit.size(), 6u * 4);
        EXPECT_EQ(lit.size() % 6, 0u);
        for (const UiVertex& v : lit) {
            EXPECT_GE(v.x, at.x - 0.5f);
            EXPECT_LE(v.x, at.x + at.width + 0.5f);
            EXPECT_GE(v.y, at.y - 0.5f);
            EXPECT_LE(v.y, at.y + at.height + 0.5f);
        }
        if (std::string_view(sprite) == "ui/lock") {
            EXPECT_EQ(batch.glyphCount(), 0);
        }
        button->interactable = false;
        batch.Build(engine, 1920, 1080);
        // The loop below compares vertex by vertex, so both builds must have the same number of
        // them.
        ASSERT_EQ(batch.vertices().size(), lit.size());
        int washed = 0;
        // Adds one for each vertex whose alpha dropped. More than half must drop, not all of them.
        for (std::size_t i = 0; i < lit.size(); ++i) washed += batch.vertices()[i].a < lit[i].a;
        EXPECT_GT(washed, static_cast<int>(lit.size()) / 2);
    }
}

// A day of the calendar not yet due is a plain card: its labels, no icon.
TEST_F(UiBatchTest, ADayNotYetDueShowsNoIcon) {
    GameObject* day = Widget("Day", {0, 0, 170, 260});
    Sprite(day, "daily/day_locked");
    // The label is empty, so any glyph counted would have to be an icon.
    Widget("DayLabel", {0, 16, 170, 44}, day)->AddComponent<Text>()->text = "";
    batch.Build(engine, 1920, 1080);
    EXPECT_EQ(batch.glyphCount(), 0);
    Sprite(Widget("Due", {200, 0, 170, 260}), "daily/day_active");
    batch.Build(engine, 1920, 1080);
    EXPECT_GT(batch.glyphCount(), 0);
}

// The field being typed into has a ring around it, drawn under it; the others have none.
TEST_F(UiBatchTest, TheFocusedFieldHasARingAroundIt) {
    GameObject* o = Widget("Name", {640, 415, 640, 100});
    Sprite(o, "ui/input_box");
    o->AddComponent<InputField>();
    batch.Build(engine, 1920, 1080);
    const auto plain = Shapes(batch);
    batch.Build(engine, 1920, 1080, {.focused = o});
    const auto focused = Shapes(batch);
    // Focus adds exactly one shape. It comes first in the list, and so under the field, whose own
    // box follows unchanged. The field ends at x 640 + 640 = 1280 and y 415 + 100 = 515, and the
    // ring must pass it on all four sides.
    ASSERT_EQ(focused.size(), plain.size() + 1);
    const Rect ring = focused.front();
    EXPECT_LT(ring.x, 640);
    EXPECT_LT(ring.y, 415);
    EXPECT_GT(ring.x + ring.width, 1280);
    EXPECT_GT(ring.y + ring.height, 515);
    EXPECT_EQ(focused[1], plain.front());
}

}  // namespace
}  // namespace ry
