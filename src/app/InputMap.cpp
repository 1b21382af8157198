/*
 * Reads the button names for fire and camera from the "input" content, refusing an empty list.
 */
#include "app/InputMap.h"

#include "platform/content/Content.h"

namespace ry {
namespace {

// Keeps the order of the content, since PressNamed tries the names in that order.
std::vector<std::string> Names(const ContentNode& list) {
    std::vector<std::string> names;
    for (const ContentNode& name : list) names.push_back(name.String());
    if (names.empty()) list.Fail("needs at least one button name");
    return names;
}

}  // namespace

InputMap ReadInputMap(ContentLibrary& content) {
    const ContentNode root = content.Get("input");
    return {Names(root["fire"]), Names(root["camera"])};
}

}  // namespace ry
