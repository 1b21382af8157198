#pragma once
// Bounds on what the game reads from files: a file is read up to a size cap and no further (a
// device such as /dev/zero has no end), and a JSON document may nest only so deep. Past that
// depth nlohmann's copy, comparison and dump recurse once per level and overflow the stack;
// documents that stay within it can be copied and printed freely.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ry {

inline constexpr int kMaxJsonDepth = 64;

// True for the parser-callback event that opens an object or array deeper than kMaxJsonDepth.
// `depth` is what nlohmann's callback is given: the number of containers around the one
// opening. `Event` is its parse_event_t, the same for every nlohmann document type.
template <class Event>
bool OpensTooDeep(int depth, Event event) {
    return depth >= kMaxJsonDepth && (event == Event::object_start || event == Event::array_start);
}

// A file that cannot be read or is too large; the message is one line naming it.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file, read in chunks and given up on as soon as it holds more than `maxBytes`.
// `what` names the file in messages ("the script FILE is larger than 64 MiB").
std::string ReadFileCapped(const std::filesystem::path& file, std::string_view what,
                           std::size_t maxBytes);

}  // namespace ry
