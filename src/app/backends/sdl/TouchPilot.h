#pragma once
// A player's two thumbs on the touch pads, for playing a battle by touch alone: one finger
// steers (the left or the right pad), the other works the pedals (gas or brake). From the
// battle's state it chooses which pads to hold, hunting the nearest enemy as the enemies' AI
// drives; what it does to the game is only holding pads, through the same touch events a
// screen sends.
#include <optional>

#include "app/backends/sdl/DrivingInput.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class Engine;

struct PadHold {
    std::optional<TouchPad> steer;  // Left or Right
    std::optional<TouchPad> pedal;  // Gas or Brake
    bool operator==(const PadHold&) const = default;
};

// The pads to hold this frame for continuous controls. A steering pad is all or nothing, so a
// thumb gives half a turn by holding it half the time: what is owed carries over to the next
// frames in `carry`. The pedals are held as the throttle leans.
PadHold PadsFor(const CarControls& controls, float& carry);

class TouchPilot {
public:
    // What to hold this frame for the player's car; nothing while there is no car or no enemy.
    PadHold Decide(const Engine& engine);

private:
    ChaseState chase_;
    float carry_ = 0;
};

// "won" or "lost" once the battle's result panel (or the treasure found on a win) shows, else
// nothing.
std::optional<const char*> BattleResult(const Engine& engine);

}  // namespace ry
