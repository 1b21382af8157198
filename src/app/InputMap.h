#pragma once
// What the player's keys, pads and controller press on the screen, by button name
// (assets/content/input.json): Escape, a phone's back button and the controller's B and Start
// press the first usable button of `back`, in its order, the way out the screen offers, the
// nearest first; Space and the controller's A press `fire`, C and Y press `camera`.
#include <string>
#include <vector>

namespace ry {

class ContentLibrary;

struct InputMap {
    std::vector<std::string> back;
    std::vector<std::string> fire;
    std::vector<std::string> camera;
};

// Throws ContentError for a missing or malformed file (each list: button names, not empty).
InputMap ReadInputMap(ContentLibrary& content);

}  // namespace ry
