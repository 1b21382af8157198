/*
 * Checks the default font atlas from its pixels up to laid-out text: which glyphs it holds, how
 * text is measured, where quads land and how UTF-8 is read. Nearly all tests share the atlas
 * returned by Atlas() and only read from it. The last one builds atlases from unusable files and
 * expects FontError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/GlyphAtlas.h"

namespace ry {
namespace {

const GlyphAtlas& Atlas() {
    return GlyphAtlas::Default();
}

TEST(GlyphAtlas, HoldsTheTextAndIconGlyphsTheGameDraws) {
    for (char32_t c : {U'A', U'z', U'0', U'$', U'\u00E9', U'\u00FC', U'\u2605', U'\u25B6'})
        EXPECT_TRUE(Atlas().Has(c)) << static_cast<int>(c);
    // Something was rendered into it.
    const auto& px = Atlas().pixels();
    EXPECT_EQ(px.size(), static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kSize);
    // The atlas holds one byte per pixel, so this counts those brighter than half and fails on a
    // blank image.
    EXPECT_GT(std::count_if(px.begin(), px.end(), [](auto v) { return v > 128; }), 10000);
}

TEST(GlyphAtlas, MetricsScaleWithThePixelSize) {
    const float w24 = Atlas().Measure("Level Complete", 24);
    const float w48 = Atlas().Measure("Level Complete", 48);
    EXPECT_GT(w24, 100);
    EXPECT_NEAR(w48, 2 * w24, 0.01);
    EXPECT_GT(Atlas().Measure("WWWW", 30), Atlas().Measure("iiii", 30));
    EXPECT_NEAR(Atlas().LineHeight(40), 2 * Atlas().LineHeight(20), 0.01);
    EXPECT_GT(Atlas().Ascent(40), 0);
    EXPECT_LT(Atlas().Descent(40), 0);
    // A measure stops at the end of the first line.
    EXPECT_FLOAT_EQ(Atlas().Measure("ab\ncdefgh", 30), Atlas().Measure("ab", 30));
}

TEST(GlyphAtlas, LayoutPlacesOneQuadPerVisibleCharacterLeftToRight) {
    std::vector<GlyphQuad> quads;
    Atlas().Layout("A B", 32, 10, 100, quads);
    ASSERT_EQ(quads.size(), 2u);  // the space has no pixels
    EXPECT_GE(quads[0].x0, 10);
    EXPECT_GT(quads[1].x0, quads[0].x1);
    // Capitals sit on the baseline, reaching up by about the cap height.
    EXPECT_NEAR(quads[0].y1, 100, 2);
    // y grows downwards: with the baseline at 100 and a size of 32, the top of the A must lie
    // above 100 - 19.2 = 80.8.
    EXPECT_LT(quads[0].y0, 100 - 32 * 0.6);
    for (const GlyphQuad& q : quads) {
        EXPECT_LT(q.u0, q.u1);
        EXPECT_LT(q.v0, q.v1);
        EXPECT_LE(q.u1, 1);
    }
}

TEST(GlyphAtlas, DecodesUtf8AndReplacesBadBytes) {
    // In the last case E2 announces more bytes but 28 cannot continue it, so E2 alone becomes
    // U+FFFD. The 28 is then read as "(", and the stray A1 becomes a second U+FFFD.
    struct Case {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"abc", U"abc"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xE2\x98\x85!", U"\u2605!"},
        {"\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xC3", U"\uFFFD"},                 // cut short
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // a bad continuation byte
    };
    for (const Case& c : cases) {
        // NextCodepoint shortens this view by what it has read. It must take at least one byte
        // even from bad input, or the loop would never end.
        std::string_view rest = c.text;
        std::u32string got;
        while (!rest.empty()) got += GlyphAtlas::NextCodepoint(rest);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // A character the font lacks still advances, as '?'.
    EXPECT_FLOAT_EQ(Atlas().Advance(U'\U0001F697', 20), Atlas().Advance(U'?', 20));
}

TEST(GlyphAtlas, AFileThatIsNotAFontIsRefused) {
    EXPECT_THROW(GlyphAtlas("/nonexistent/font.ttf"), FontError);
    // This file exists and can be read but holds text, so the refusal has to come from its
    // content; the path above fails for being absent.
    EXPECT_THROW(GlyphAtlas(RAMYARD_SOURCE_DIR "/README.md"), FontError);
}

}  // namespace
}  // namespace ry
