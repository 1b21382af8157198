// The promotion list and settings readers, fed arbitrary server bodies: no more lines than the
// cap are read, every line the rotation keeps can be indexed and put into an address, and no two
// apps it keeps share a mark.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crosspromo/PromoFeed.h"
#include "platform/device/UrlEncoding.h"

namespace {

bool IsUnreservedOrEscape(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '%';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ry;
    using namespace ry::promo;
    std::string_view body(reinterpret_cast<const char*>(data), size);
    ParseInt(body);

    std::size_t total = 0;
    auto lines = ReadList(body, kMaxListLines, &total);
    if (lines.size() > kMaxListLines || lines.size() > total) __builtin_trap();
    // The first byte picks a starting category; the first line plays this app's own.
    int category = size > 0 ? data[0] % 10 : 0;
    std::string own = lines.empty() ? std::string() : std::string(*Field(lines[0], 0));
    auto kept = FilterForCategory(lines, own, category);
    if (kept.size() > lines.size()) __builtin_trap();

    for (const auto& line : kept) {
        // Every line the rotation may index has an identifier and a numeric category.
        auto id = Field(line, 0);
        auto number = Field(line, 1);
        if (!id || !number || !ParseInt(*number)) __builtin_trap();
        if (category != 0 && (*ParseInt(*number) != category || *id == own)) __builtin_trap();
        for (char c : EncodePathSegment(line))
            if (!IsUnreservedOrEscape(c)) __builtin_trap();
        OwnCategoryDigit(line);
    }
    // No two apps the rotation keeps share a mark.
    auto distinct = DistinctApps(kept);
    for (std::size_t a = 0; a < distinct.size(); ++a) {
        if (Field(distinct[a], 0)->empty()) __builtin_trap();
        for (std::size_t b = a + 1; b < distinct.size(); ++b)
            if (*Field(distinct[a], 0) == *Field(distinct[b], 0)) __builtin_trap();
    }
    return 0;
}
