/*
 * Each input function packs its call into a ReplayInput, hands that to BattleRecorder::Note and
 * then acts on the engine, in that order. ApplyInput goes the other way: it looks up the recorded
 * paths in the present scene and calls the same functions, so an input played back passes through
 * Note again. The kinds share the fields path, other, text, number and values, so the function
 * that fills a field and the ApplyInput case that reads it must change together.
 */
#include "app/GameInputs.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "app/AutoPilot.h"
#include "app/BattleRecorder.h"
#include "app/ReplayFile.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/CarController.h"
#include "platform/weapon/Rocket.h"

namespace ry {
namespace {

using Kind = ReplayInput::Kind;

// Builds the part common to the kinds; number, text and values keep ReplayInput's defaults until
// the caller fills them.
ReplayInput Input(Kind kind, std::string path = {}, std::string other = {}) {
    ReplayInput in;
    in.kind = kind;
    in.path = std::move(path);
    in.other = std::move(other);
    return in;
}

// The path names the game object and not the component, so a replay also needs the component's
// type to find its target again.
std::string PathOf(const Component& c) {
    return Engine::PathOf(c.gameObject());
}

// Null both when the path leads nowhere and when its object has no T, so one check in ApplyInput
// covers the two.
template <class T>
T* Find(Engine& engine, const std::string& path) {
    GameObject* o = engine.FindPath(path);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// The path is read and noted before the click runs, so nothing the click changes in the scene can
// alter what is recorded.
void PressWidget(Engine& engine, Selectable& widget) {
    BattleRecorder::Note(engine, Input(Kind::Press, PathOf(widget)));
    widget.OnPointerClick();
}

// Records the value asked for, before the slider has handled it, so a replay makes the same
// request and leaves the outcome to SetValue.
void SlideWidget(Engine& engine, Slider& slider, float value) {
    ReplayInput in = Input(Kind::Slide, PathOf(slider));
    in.values[0] = value;
    BattleRecorder::Note(engine, std::move(in));
    slider.SetValue(value);
}

void TypeText(Engine& engine, InputField& field, std::string text) {
    ReplayInput in = Input(Kind::Text, PathOf(field));
    // Copied here because the original is still needed: it moves into the field at the end.
    in.text = text;
    BattleRecorder::Note(engine, std::move(in));
    field.SetText(std::move(text));
}

void EndEditing(Engine& engine, InputField& field) {
    BattleRecorder::Note(engine, Input(Kind::EndEdit, PathOf(field)));
    field.EndEdit();
}

// The direction is held by the kind itself, with no number beside it; ApplyInput gets it back by
// comparing the kind with Pause.
void SetAppPaused(Engine& engine, bool paused) {
    BattleRecorder::Note(engine, Input(paused ? Kind::Pause : Kind::Resume));
    engine.SetApplicationPaused(paused);
}

void CollideCars(Engine& engine, CarController& a, CarController& b) {
    BattleRecorder::Note(engine, Input(Kind::Collide, PathOf(a), PathOf(b)));
    // The damage rule of the first car may do away with either object, so both cars and both
    // objects are held through Refs and tested again before the second rule runs. The plain
    // references must not be used after the first call.
    Ref<CarController> carA(&a), carB(&b);
    Ref<GameObject> objectA(&a.gameObject()), objectB(&b.gameObject());
    // Each car of a collision runs the rule for itself.
    if (carA && objectB) carA->ApplyDamageRule(*objectB);
    if (carB && objectA) carB->ApplyDamageRule(*objectA);
}

void HitCar(Engine& engine, CarController& car, GameObject& other) {
    BattleRecorder::Note(engine, Input(Kind::Hit, PathOf(car), Engine::PathOf(other)));
    car.ApplyDamageRule(other);
}

void ExplodeAt(Engine& engine, Vec3 at, float radius) {
    ReplayInput in = Input(Kind::Explode);
    // The order is fixed by the Explode case, which reads it back: a blast at (1, 0, 2) with
    // radius 5 is kept as {1, 0, 2, 5}.
    in.values = {at.x, at.y, at.z, radius};
    BattleRecorder::Note(engine, std::move(in));
    Rocket::ExplodeAt(engine, at, radius);
}

void EnterTrigger(Engine& engine, Collider& trigger, Collider& body) {
    BattleRecorder::Note(engine, Input(Kind::Enter, PathOf(trigger), PathOf(body)));
    DeliverTriggerEnter(trigger, body);
}

// The facing is built from yaw alone, so the rotation handed on has no pitch or roll. The fourth
// value holds the yaw here, where an explosion keeps its radius.
void TeleportObject(Engine& engine, GameObject& object, Vec3 at, float yaw) {
    ReplayInput in = Input(Kind::Teleport, Engine::PathOf(object));
    in.values = {at.x, at.y, at.z, yaw};
    BattleRecorder::Note(engine, std::move(in));
    const Quat facing = Quat::AngleAxis(yaw, Vec3::up());
    if (PhysicsWorld* world = PhysicsWorld::For(engine))
        world->Teleport(object, at, facing);
    else
        object.transform().SetPositionAndRotation(at, facing);
}

void SetAiDrivers(Engine& engine, bool on) {
    ReplayInput in = Input(Kind::Ai);
    in.number = on ? 1 : 0;
    BattleRecorder::Note(engine, std::move(in));
    // Parked drivers brake; without a world nothing moves, so switching them off will do.
    if (PhysicsWorld::For(engine))
        AIDriver::SetDriversOn(engine, on);
    else
        for (AIDriver* driver : engine.FindObjectsOfType<AIDriver>()) driver->SetEnabled(on);
}

void FireLauncher(Engine& engine, LauncherController& launcher) {
    BattleRecorder::Note(engine, Input(Kind::Fire, PathOf(launcher)));
    launcher.Fire();
}

// The type held by the variant picks the kind, so a replay writes the key back with the same type.
// The last branch takes whatever is neither int nor float: a further alternative in PrefValue
// would need its own branch and kind, or std::get would throw there.
void WritePref(Engine& engine, const std::string& key, const PrefValue& value) {
    ReplayInput in;
    in.other = key;
    if (auto* i = std::get_if<std::int32_t>(&value)) {
        in.kind = Kind::PrefInt;
        in.number = *i;
        BattleRecorder::Note(engine, std::move(in));
        engine.prefs().SetInt(key, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        in.kind = Kind::PrefFloat;
        in.values[0] = *f;
        BattleRecorder::Note(engine, std::move(in));
        engine.prefs().SetFloat(key, *f);
    } else {
        in.kind = Kind::PrefString;
        in.text = std::get<std::string>(value);
        BattleRecorder::Note(engine, std::move(in));
        engine.prefs().SetString(key, std::get<std::string>(value));
    }
}

void SetDeviceClock(Engine& engine, std::int64_t utcSeconds) {
    ReplayInput in = Input(Kind::Clock);
    in.number = utcSeconds;
    BattleRecorder::Note(engine, std::move(in));
    engine.device().SetClock(utcSeconds);
}

// Keeps the step and not the time it leads to, so its effect in a replay depends on the clock at
// that point, which earlier clock inputs must have set alike.
void MoveDeviceClock(Engine& engine, std::int64_t seconds) {
    ReplayInput in = Input(Kind::ClockForward);
    in.number = seconds;
    BattleRecorder::Note(engine, std::move(in));
    engine.device().AdvanceClock(seconds);
}

// The skill is stored by name and the seed in the wider number field; ApplyInput converts both
// back and refuses a name or a number that doesn't fit.
void SeatAutoPilot(Engine& engine, CarController& car, BotSkill skill, std::uint32_t seed) {
    ReplayInput in = Input(Kind::AutoPilot, PathOf(car));
    in.text = BotSkillName(skill);
    in.number = seed;
    BattleRecorder::Note(engine, std::move(in));
    car.gameObject().AddComponent<AutoPilot>()->Play(skill, seed);
}

// Every false comes before the input function is called, so a refused input is neither noted nor
// carried out. Kinds that name no object (pause, explosion, drivers, preferences, clock) return
// true without a lookup.
bool ApplyInput(Engine& engine, const ReplayInput& in) {
    switch (in.kind) {
        case Kind::Press: {
            GameObject* o = engine.FindPath(in.path);
            if (!o) return false;
            // One object may carry several widgets under the same path. With the first disabled
            // and the second enabled, the second is pressed.
            auto widgets = o->GetComponents<Selectable>();
            if (widgets.empty()) return false;
            for (Selectable* widget : widgets)
                if (widget->isActiveAndEnabled()) {
                    PressWidget(engine, *widget);
                    return true;
                }
            // With none enabled the first one still gets the press, and its OnPointerClick decides
            // what comes of it. The object was found, so this counts as applied.
            PressWidget(engine, *widgets.front());
            return true;
        }
        case Kind::Slide:
            if (auto* slider = Find<Slider>(engine, in.path)) {
                SlideWidget(engine, *slider, in.values[0]);
                return true;
            }
            return false;
        case Kind::Text:
            if (auto* field = Find<InputField>(engine, in.path)) {
                TypeText(engine, *field, in.text);
                return true;
            }
            return false;
        case Kind::EndEdit:
            if (auto* field = Find<InputField>(engine, in.path)) {
                EndEditing(engine, *field);
                return true;
            }
            return false;
        case Kind::Pause:
        case Kind::Resume:
            SetAppPaused(engine, in.kind == Kind::Pause);
            return true;
        case Kind::Collide: {
            auto* a = Find<CarController>(engine, in.path);
            auto* b = Find<CarController>(engine, in.other);
            // Both cars must be found before anything happens; a collision is not applied to one
            // car alone.
            if (!a || !b) return false;
            CollideCars(engine, *a, *b);
            return true;
        }
        case Kind::Hit: {
            auto* car = Find<CarController>(engine, in.path);
            GameObject* other = engine.FindPath(in.other);
            if (!car || !other) return false;
            HitCar(engine, *car, *other);
            return true;
        }
        case Kind::Explode:
            ExplodeAt(engine, {in.values[0], in.values[1], in.values[2]}, in.values[3]);
            return true;
        case Kind::Enter: {
            // Looked up as an object and not through Find, because its first collider may be a
            // solid one; the loop below takes the first that is a trigger.
            GameObject* zone = engine.FindPath(in.path);
            auto* body = Find<Collider>(engine, in.other);
            if (!zone || !body) return false;
            for (Collider* c : zone->GetComponents<Collider>())
                if (c->isTrigger) {
                    EnterTrigger(engine, *c, *body);
                    return true;
                }
            return false;
        }
        case Kind::Teleport: {
            GameObject* o = engine.FindPath(in.path);
            if (!o) return false;
            TeleportObject(engine, *o, {in.values[0], in.values[1], in.values[2]}, in.values[3]);
            return true;
        }
        case Kind::Ai:
            SetAiDrivers(engine, in.number != 0);
            return true;
        case Kind::Fire:
            if (auto* launcher = Find<LauncherController>(engine, in.path)) {
                FireLauncher(engine, *launcher);
                return true;
            }
            return false;
        case Kind::PrefInt:
            // The cast selects the variant's int alternative, which leads WritePref to SetInt. It
            // loses nothing for a number that WritePref recorded, as that began as an int32.
            WritePref(engine, in.other, static_cast<std::int32_t>(in.number));
            return true;
        case Kind::PrefFloat:
            WritePref(engine, in.other, in.values[0]);
            return true;
        case Kind::PrefString:
            WritePref(engine, in.other, in.text);
            return true;
        case Kind::Clock:
            SetDeviceClock(engine, in.number);
            return true;
        case Kind::ClockForward:
            MoveDeviceClock(engine, in.number);
            return true;
        case Kind::AutoPilot: {
            auto* car = Find<CarController>(engine, in.path);
            const std::optional<BotSkill> skill = BotSkillNamed(in.text);
            // The range is checked before the cast, which would wrap: 4294967296 would otherwise
            // seat the bot with seed 0, and -1 with 4294967295.
            if (!car || !skill || in.number < 0 || in.number > UINT32_MAX) return false;
            SeatAutoPilot(engine, *car, *skill, static_cast<std::uint32_t>(in.number));
            return true;
        }
    }
    // Reached by a kind value that no case handles, which a replay then treats like a missing
    // object.
    return false;
}

}  // namespace ry
