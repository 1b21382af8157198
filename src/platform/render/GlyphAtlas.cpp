/*
 * Turns a font file into a packed glyph bitmap and a table of glyph boxes, then answers text
 * queries from that table. The constructor does all the baking and the tables do not change
 * afterwards. Measure and Layout both decode with NextCodepoint, look glyphs up through Find and
 * step by the same scaled advance, so a measured width matches where the pen ends.
 */
#include "platform/render/GlyphAtlas.h"

#include <array>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace ry {
namespace {

// Symbols the sprite looks draw as icons (AssetCatalogue), and the eight arrows the HUD points
// at enemies with.
constexpr std::array<char32_t, 31> kSymbols{
    0x2605, 0x25CE, 0x27A4, 0x25C0, 0x25B6, 0x25B2, 0x25BC, 0x2630, 0x21BB, 0x2715, 0x2190,
    0x2716, 0x2714, 0x2192, 0x2713, 0x25CF, 0x2022, 0x2302, 0x263A, 0x2699, 0x2642, 0x2640,
    0x2606, 0x2191, 0x2193, 0x2196, 0x2197, 0x2198, 0x2199, 0x26A1, 0x2B22};

// An empty file gives an empty vector, which LooksLikeAFont then refuses.
std::vector<unsigned char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FontError("cannot read the font " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a big-endian number; the caller makes sure that at + 3 is inside d. The bytes 00 01 00 00
// give 0x00010000.
std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16 |
           static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// stb_truetype trusts the file; a font whose table directory points outside it is refused
// before stb reads it.
bool LooksLikeAFont(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const std::uint32_t magic = Be32(d, 0);
    if (magic != 0x00010000u && magic != 0x74727565u /* true */ && magic != 0x4F54544Fu /* OTTO */)
        return false;
    // The header takes 12 bytes and each table record 16, so 10 tables need at least 172 bytes
    // before any record may be read.
    const std::size_t tables = static_cast<std::size_t>(d[4]) << 8 | d[5];
    if (12 + tables * 16 > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        // Summed in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass the test.
        const std::uint64_t offset = Be32(d, 12 + i * 16 + 8), length = Be32(d, 12 + i * 16 + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const std::filesystem::path& fontFile)
    : pixels_(static_cast<std::size_t>(kSize) * kSize) {
    // info keeps pointers into data, so data has to live until the last stbtt call below.
    const std::vector<unsigned char> data = ReadAll(fontFile);
    stbtt_fontinfo info;
    if (!LooksLikeAFont(data) ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw FontError("the font " + fontFile.string() + " is not a TrueType font");
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The scale for a height of one pixel, so the stored metrics are multiplied by the wanted size
    // later. With ascent 1900 and descent -500, unit is 1 / 2400, and at 48 px the ascent is 38
    // and the descent -10.
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = static_cast<float>(ascent) * unit;
    descent_ = static_cast<float>(descent) * unit;
    lineGap_ = static_cast<float>(gap) * unit;

    std::vector<int> codepoints;
    // The two loops leave out the control codes 127 to 159. U+FFFD is added last because
    // NextCodepoint returns it for bad bytes.
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    for (char32_t c : kSymbols) codepoints.push_back(static_cast<int>(c));
    codepoints.push_back(0xFFFD);

    // Parallel to codepoints: entry i describes codepoint i. The range holds raw pointers into
    // both vectors, so neither may grow before packing is done.
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = kBakePx;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    stbtt_pack_context pack;
    // Two pixels of padding keep neighbouring glyphs from bleeding into each other when the atlas
    // is sampled at other sizes.
    if (!stbtt_PackBegin(&pack, pixels_.data(), kSize, kSize, 0, 2, nullptr))
        throw FontError("cannot pack the font atlas");
    const int ok = stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1);
    stbtt_PackEnd(&pack);
    // Tested only after stbtt_PackEnd, so that the packer's memory is released before a throw.
    if (!ok) throw FontError("the font atlas is too small for " + fontFile.string());

    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int glyphIndex = stbtt_FindGlyphIndex(&info, codepoints[i]);
        // Glyph 0 is the font's missing-character box. Leaving such codepoints out lets Find fall
        // back to '?', while U+FFFD is kept even with that box.
        if (glyphIndex == 0 && codepoints[i] != 0xFFFD) continue;  // not in the font
        const stbtt_packedchar& p = packed[i];
        constexpr float inv = 1.0f / kSize;
        glyphs_[static_cast<char32_t>(codepoints[i])] = {p.xoff,     p.yoff,     p.xoff2,
                                                         p.yoff2,    p.x0 * inv, p.y0 * inv,
                                                         p.x1 * inv, p.y1 * inv, p.xadvance};
    }
}

// A failed bake throws and is tried again on the next call.
const GlyphAtlas& GlyphAtlas::Default() {
    static const GlyphAtlas atlas(RAMYARD_FONT_FILE);
    return atlas;
}

// Null only when the font lacks '?' as well.
const GlyphAtlas::Glyph* GlyphAtlas::Find(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it == glyphs_.end()) it = glyphs_.find(U'?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

float GlyphAtlas::Advance(char32_t codepoint, float px) const {
    const Glyph* g = Find(codepoint);
    // An advance of 24 at the baked 48 px is 8 at 16 px.
    return g ? g->advance * px / kBakePx : 0;
}

float GlyphAtlas::Measure(std::string_view utf8, float px) const {
    float width = 0;
    while (!utf8.empty()) {
        char32_t c = NextCodepoint(utf8);
        if (c == U'\n') break;
        width += Advance(c, px);
    }
    return width;
}

void GlyphAtlas::Layout(std::string_view utf8, float px, float x, float baseline,
                        std::vector<GlyphQuad>& out) const {
    const float s = px / kBakePx;
    while (!utf8.empty()) {
        char32_t c = NextCodepoint(utf8);
        if (c == U'\n') break;
        const Glyph* g = Find(c);
        if (!g) continue;
        // A glyph with an empty box, such as a space, gives no quad but still moves the pen.
        if (g->x1 > g->x0)
            out.push_back({x + g->x0 * s, baseline + g->y0 * s, x + g->x1 * s, baseline + g->y1 * s,
                           g->u0, g->v0, g->u1, g->v1});
        x += g->advance * s;
    }
}

// `text` must not be empty. The lead byte sets the length n: E2 98 85 has n = 3 and gives 2, then
// 0x98, then 0x2605.
char32_t GlyphAtlas::NextCodepoint(std::string_view& text) {
    const auto b0 = static_cast<unsigned char>(text.front());
    int n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || static_cast<std::size_t>(n) > text.size()) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            // Drops only the lead byte, so the byte that broke the sequence is decoded afresh and
            // a valid character there is not lost.
            text.remove_prefix(1);
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
    return c;
}

}  // namespace ry
