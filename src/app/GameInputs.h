#pragma once
// Every input that reaches the game from outside goes through one of these: a player's press
// in the window, a script's command, the autoplay bot taking the wheel, a replay playing a
// battle back. Each does what the input does and tells the battle recorder first, so a
// recording holds every input in the same form however it came, and a replay does it again
// through the same code. Those on objects act where their callers run them (a press in the
// frame's input phase); a pause, a store write and the clock act between frames.
//
// The player's car's driving is not among them: the recorder takes what the car drove with at
// each fixed step (CarController::controls), whoever was at the wheel.
#include <cstdint>
#include <string>

#include "app/BotSkill.h"
#include "platform/engine/Math.h"
#include "platform/store/PreferenceStore.h"

namespace ry {

class CarController;
class Collider;
class Engine;
class GameObject;
class InputField;
class LauncherController;
class Selectable;
class Slider;
struct ReplayInput;

// The UI: a press (a button clicks, a toggle flips), a slider moved, text put into a field and
// the field left.
void PressWidget(Engine& engine, Selectable& widget);
void SlideWidget(Engine& engine, Slider& slider, float value);
void TypeText(Engine& engine, InputField& field, std::string text);
void EndEditing(Engine& engine, InputField& field);
// The app goes to the background or comes back.
void SetAppPaused(Engine& engine, bool paused);

// A script's battle commands (README, Battle), one call each.
void CollideCars(Engine& engine, CarController& a, CarController& b);
void HitCar(Engine& engine, CarController& car, GameObject& other);
void ExplodeAt(Engine& engine, Vec3 at, float radius);
void EnterTrigger(Engine& engine, Collider& trigger, Collider& body);
void TeleportObject(Engine& engine, GameObject& object, Vec3 at, float yaw);
void SetAiDrivers(Engine& engine, bool on);
void FireLauncher(Engine& engine, LauncherController& launcher);
void WritePref(Engine& engine, const std::string& key, const PrefValue& value);
void SetDeviceClock(Engine& engine, std::int64_t utcSeconds);
void MoveDeviceClock(Engine& engine, std::int64_t seconds);

// The autoplay bot takes the wheel of `car`, playing as `skill` with its own draws from `seed`.
void SeatAutoPilot(Engine& engine, CarController& car, BotSkill skill, std::uint32_t seed);

// A recorded input done again, its objects found by their paths as they are now (a press on
// the first enabled widget of its object, as a pointer's press reaches it). False when an
// object it names is missing: the replay has left the recorded battle.
bool ApplyInput(Engine& engine, const ReplayInput& input);

}  // namespace ry
