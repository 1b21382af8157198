#pragma once
// Reading what the promotion server sends: the settings text and the app list. Both are
// outside input, so every reader here takes any bytes and never throws; nothing depends on the
// engine, which keeps the parsing testable (and fuzzable) on its own.
//
// A list line is fields separated by '_': the app identifier, then its category number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ry::promo {

// A decimal 32-bit integer with an optional sign and white space around it; nothing else.
std::optional<std::int32_t> ParseInt(std::string_view text);

// Field n (0-based) of a line, empty fields included; nullopt when the line has fewer fields.
std::optional<std::string_view> Field(std::string_view line, std::size_t n);

// The category this app gives itself on its own line: the character right after the last
// underscore, when that is a decimal digit (so "_12" reads as 1).
std::optional<int> OwnCategoryDigit(std::string_view line);

// The most lines of a list that are read; the rest are ignored. A rotation that long already
// takes hours to come round, and it bounds the pictures, marks and work of a hostile list.
inline constexpr std::size_t kMaxListLines = 200;

// The list's lines, split at every line feed, without the lines whose second field is not a
// decimal integer (an empty line after a trailing line feed included): such a line could
// never be shown. Only the first `maxLines` lines are read; `total`, when given, receives how
// many lines the body holds.
std::vector<std::string> ReadList(std::string_view body, std::size_t maxLines = kMaxListLines,
                                  std::size_t* total = nullptr);

// The lines to rotate. `selectCategory` becomes the category of this app's own line (the last
// one when several match); when it is then not 0, only the other apps of that category stay,
// in list order. With category 0 every line stays, this app's own included.
std::vector<std::string> FilterForCategory(const std::vector<std::string>& lines,
                                           std::string_view ownIdentifier, int& selectCategory);

// The lines whose app can keep a mark of its own: a line with an empty identifier, or with an
// identifier an earlier line has already, would share a mark (and a picture) and is left out.
std::vector<std::string> DistinctApps(const std::vector<std::string>& lines);

}  // namespace ry::promo
