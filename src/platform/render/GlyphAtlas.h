#pragma once
// The UI's font: DejaVu Sans baked once by stb_truetype into a single-channel atlas, with the
// metrics to lay text out at any pixel size (glyphs are scaled from the baked size).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ry {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen pixels, y down
    float u0, v0, u1, v1;  // atlas coordinates 0..1
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;    // the atlas is kSize x kSize
    static constexpr float kBakePx = 48;  // pixel height glyphs are baked at

    // Bakes printable ASCII, Latin-1 and the icon symbols the sprites use. Throws FontError
    // when the file cannot be read or is not a font.
    explicit GlyphAtlas(const std::filesystem::path& fontFile);
    // The game's font (RAMYARD_FONT_FILE), baked on first use.
    static const GlyphAtlas& Default();

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool Has(char32_t codepoint) const { return glyphs_.contains(codepoint); }

    // Metrics at a pixel height (the font's em box, as stb_truetype's pixel height).
    float Ascent(float px) const { return ascent_ * px; }
    float Descent(float px) const { return descent_ * px; }  // negative
    float LineHeight(float px) const { return (ascent_ - descent_ + lineGap_) * px; }
    float Advance(char32_t codepoint, float px) const;
    // Width of one line of UTF-8 text (a newline ends the measure).
    float Measure(std::string_view utf8, float px) const;
    // Quads for one line, the pen starting at x on the baseline y. Characters the font lacks
    // are drawn as '?'.
    void Layout(std::string_view utf8, float px, float x, float baseline,
                std::vector<GlyphQuad>& out) const;

    // Decodes one code point from the front of `text` and drops it; bad bytes read as U+FFFD.
    static char32_t NextCodepoint(std::string_view& text);

private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at kBakePx
        float u0, v0, u1, v1;
        float advance;  // at kBakePx
    };
    const Glyph* Find(char32_t codepoint) const;

    std::vector<std::uint8_t> pixels_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per pixel of height
};

}  // namespace ry
