/*
 * Turns the window's controls into work queued for the engine's input phase. Hold passes on
 * changed levels and takes an undriven car; Press clicks the screen's buttons and then gives the
 * car its edges. The queued calls use this object, so it must outlive them.
 */
#include "app/PlayerInput.h"

#include "app/GameInputs.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"

namespace ry {
// For each name the buttons are searched from last to first, and the search ends at the first
// interactable match, so one call presses at most one button.
void PressNamed(Engine& engine, const std::vector<std::string>& names) {
    const auto buttons = engine.FindObjectsOfType<Button>();
    for (const std::string& name : names)
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
            if ((*it)->name() == name && (*it)->IsInteractable()) {
                // The button may be gone when the queue runs, hence the Ref and its test.
                engine.QueueInput([&engine, button = Ref<Button>(*it)] {
                    if (button) PressWidget(engine, *button);
                });
                return;
            }
}

void PlayerInput::Hold(Engine& engine, const CarControls& held) {
    // Leaves out fire and camera, so an edge does not count as a changed level.
    const CarControls levels{held.throttle, held.steer, held.brake};
    if (levels == held_) return;
    held_ = levels;
    engine.QueueInput([this, &engine, levels] {
        CarController* car = PlayerCar(engine);
        if (!car) return;
        // A car nobody drives is the player's to take; one the bot drives is not.
        if (!car->driver()) {
            // Drops what the hands still hold from before, such as an old fire edge, before this
            // car reads them.
            hands_.controls = {};
            car->SetDriver(&hands_);
        }
        if (car->driver() != &hands_) return;
        hands_.controls.throttle = levels.throttle;
        hands_.controls.steer = levels.steer;
        hands_.controls.brake = levels.brake;
    });
}

void PlayerInput::Press(Engine& engine, const CarControls& edges) {
    if (edges.fire) PressNamed(engine, buttons_.fire);
    if (edges.camera) PressNamed(engine, buttons_.camera);
    if (!edges.fire && !edges.camera) return;
    engine.QueueInput([this, &engine, fire = edges.fire, camera = edges.camera] {
        CarController* car = PlayerCar(engine);
        if (!car || car->driver() != &hands_) return;
        // Or-ed in, so a camera press does not wipe out a fire press still waiting.
        hands_.controls.fire = hands_.controls.fire || fire;
        hands_.controls.camera = hands_.controls.camera || camera;
    });
}

}  // namespace ry
