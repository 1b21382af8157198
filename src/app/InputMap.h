#pragma once
// What the player's keys, pads and controller press on the screen, by button name
// (assets/content/input.json): Space and the controller's A press `fire`, C and Y press
// `camera`. Escape, a phone's back button and the controller's B and Start take the way out
// the screen offers, which each screen's content marks (WayOut, UI::Back).
#include <string>
#include <vector>

namespace ry {

class ContentLibrary;

struct InputMap {
    std::vector<std::string> fire;
    std::vector<std::string> camera;
};

// Throws ContentError for a missing or malformed file (each list: button names, not empty).
InputMap ReadInputMap(ContentLibrary& content);

}  // namespace ry
