/*
 * Percent-encodes text byte by byte for use inside an address; the two public functions differ
 * only in how they write a space.
 */
#include "platform/device/UrlEncoding.h"

namespace ry {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string Encode(std::string_view text, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that c >> 4 stays within 0..15 for bytes above 0x7F: 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string EncodeQueryValue(std::string_view text) {
    return Encode(text, true);
}

// A plus sign stands for a space only in queries, so here "a b" becomes "a%20b".
std::string EncodePathSegment(std::string_view text) {
    return Encode(text, false);
}

}  // namespace ry
