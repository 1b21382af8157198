/*
 * Turns the downloaded text into the list of apps to rotate, with plain functions that share no
 * state. ReadList splits the body and keeps the lines whose second field ParseInt accepts,
 * FilterForCategory narrows those to one category, and DistinctApps drops lines with an empty or
 * repeated identifier. Unusable input gives nullopt or a skipped line. Returned fields are views
 * into the caller's line, so they must not outlive it.
 */
#include "crosspromo/PromoFeed.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace ry::promo {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
    if (b == e) return std::nullopt;
    std::int64_t value = 0;
    // The limit is 2147483648, one above the largest int32, because the magnitude is read before
    // the sign is applied: "-2147483648" has to pass. Checking after each digit also keeps the
    // 64-bit value from overflowing on a long run of digits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (std::size_t k = b; k < e; ++k) {
        if (!IsDigit(text[k])) return std::nullopt;
        value = value * 10 + (text[k] - '0');
        if (value > kLimit) return std::nullopt;
    }
    if (negative) value = -value;
    // Without a minus sign, 2147483648 gets through the loop and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::string_view> Field(std::string_view line, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t sep = line.find('_', start);
        if (sep == std::string_view::npos) return std::nullopt;
        start = sep + 1;
    }
    // For "app_3_x", field 1 starts at 4 and ends before the next underscore, giving "3". Field 0
    // exists even for an empty line.
    std::size_t end = line.find('_', start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::optional<int> OwnCategoryDigit(std::string_view line) {
    std::size_t last = line.rfind('_');
    if (last == std::string_view::npos || last + 1 >= line.size()) return std::nullopt;
    char c = line[last + 1];
    if (!IsDigit(c)) return std::nullopt;
    return c - '0';
}

std::vector<std::string> ReadList(std::string_view body, std::size_t maxLines, std::size_t* total) {
    // Counts the whole body, beyond maxLines too; a trailing line feed adds one, so "a_1\n" counts
    // as 2.
    if (total) *total = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t read = 0; read < maxLines; ++read) {
        std::size_t end = body.find('\n', start);
        std::string_view line =
            body.substr(start, end == std::string_view::npos ? body.npos : end - start);
        auto category = Field(line, 1);
        if (category && ParseInt(*category)) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> FilterForCategory(const std::vector<std::string>& lines,
                                           std::string_view ownIdentifier, int& selectCategory) {
    for (const auto& line : lines) {
        if (Field(line, 0) != ownIdentifier) continue;
        // With no own line, or one without a digit, the caller's value stands.
        if (auto digit = OwnCategoryDigit(line)) selectCategory = *digit;
    }
    if (selectCategory == 0) return lines;
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        auto category = Field(line, 1);
        auto number = category ? ParseInt(*category) : std::nullopt;
        if (number && *number == selectCategory && Field(line, 0) != ownIdentifier)
            kept.push_back(line);
    }
    return kept;
}

std::vector<std::string> DistinctApps(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    // The views point into `lines`, which stays unchanged while the set lives.
    std::unordered_set<std::string_view> seen;
    for (const auto& line : lines) {
        const std::string_view id = *Field(line, 0);
        if (!id.empty() && seen.insert(id).second) kept.push_back(line);
    }
    return kept;
}

}  // namespace ry::promo
