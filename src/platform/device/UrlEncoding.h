#pragma once
// Percent-encoding of outside text put into an address: what reaches the browser or the store
// app is always one well-formed address, whatever the text holds.
#include <string>
#include <string_view>

namespace ry {

// A query value: letters, digits and -._~ stay, a space becomes '+', every other byte %XX.
std::string EncodeQueryValue(std::string_view text);
// A path segment: letters, digits and -._~ stay, every other byte (space, '/') %XX.
std::string EncodePathSegment(std::string_view text);

}  // namespace ry
