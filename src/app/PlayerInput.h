#pragma once
// The player's hands on the player's car, as the window reads them (keys, touch pads, a game
// controller): the window hands it the held controls at every poll and each press of the
// rocket or camera button as it comes. It is the car's driver as long as no other driver (the
// autoplay bot) has that car.
#include <string>
#include <utility>
#include <vector>

#include "app/InputMap.h"
#include "platform/vehicle/CarDriver.h"
#include "platform/vehicle/ManualDriver.h"

namespace ry {

class Engine;

// Presses the first usable button of the names, in the order given, in the next frame's input
// phase (the button is chosen now).
void PressNamed(Engine& engine, const std::vector<std::string>& names);

class PlayerInput {
public:
    // `buttons`: what fire and camera press.
    explicit PlayerInput(InputMap buttons) : buttons_(std::move(buttons)) {}

    // The held throttle, steer and brake. Only a change reaches the car (in the next frame's
    // input phase), so a car nobody touches keeps what it was given; the player's car of that
    // moment takes it when nobody else drives it, and these hands are its driver from then on.
    void Hold(Engine& engine, const CarControls& held);
    // The presses among `edges` (fire, camera): the battle's RocketBtn and CameraBtn are
    // pressed now, and the player's car, when these hands drive it, gets the edges with its
    // next controls.
    void Press(Engine& engine, const CarControls& edges);

    CarDriver& driver() { return hands_; }

private:
    InputMap buttons_;
    ManualDriver hands_;
    CarControls held_;
};

}  // namespace ry
