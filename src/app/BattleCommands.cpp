/*
 * Registers the script commands that act on a battle, and the probe that adds battle values to
 * what a script can see of an object. Apart from the camera query, a command takes one path: read
 * its arguments, find and check any objects it names, make sure the game has not quit, then queue
 * a lambda as engine input and run a frame so that it takes effect. Objects reach the lambda as
 * Refs and are tested again there, because they may be gone by the time it runs. A command that
 * fails its checks throws before anything is queued.
 */
#include "app/BattleCommands.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameInputs.h"
#include "app/ScriptRunner.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ManualDriver.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"

namespace ry {
namespace {

std::string Quoted(const GameObject& o) {
    // Appended rather than prefixed: g++ 12 at -O3 warns (wrongly) on "literal" + string.
    std::string quoted(1, '"');
    quoted += Engine::PathOf(o);
    quoted += '"';
    return quoted;
}

// The physics reports nothing for an object that is hidden or already on its way out.
GameObject& Present(ScriptRunner& runner, const std::string& path) {
    GameObject& o = runner.ObjectAt(path);
    // Activity in the hierarchy is what counts, so an object under a hidden parent is refused too.
    // One that is both hidden and being destroyed is reported as inactive, since this test comes
    // first.
    if (!o.activeInHierarchy()) throw ScriptError(Quoted(o) + " is inactive in hierarchy");
    if (o.destroyRequested()) throw ScriptError(Quoted(o) + " is being destroyed");
    return o;
}

// The CarController has to sit on the named object itself. A path to one of the car's parts is an
// error and is not resolved up to the car.
CarController& CarAt(ScriptRunner& runner, const std::string& path) {
    GameObject& o = Present(runner, path);
    auto* car = o.GetComponent<CarController>();
    if (!car) throw ScriptError(Quoted(o) + " has no CarController (not a car root)");
    return *car;
}

// Called after the arguments and objects are checked and just before queueing, so a mistake in the
// command is reported as such even when the game has quit.
void RequireRunning(const ScriptRunner& runner) {
    if (runner.device().quitRequested()) throw ScriptError("the game has quit");
}

// The optional last word of collide and hit: how many rams, one a frame.
std::int64_t Times(ScriptArgs& a) {
    // AtEnd is asked before a number is read, so "collide A B" gives 1 and "collide A B 5" gives
    // 5. End then refuses words left over, which is why callers read their other words first.
    const std::int64_t times = a.AtEnd() ? 1 : a.Int("TIMES", 1, 1000);
    a.End();
    return times;
}

// Turns a missing player car into a script error, so callers can use the reference without a test
// of their own.
CarController& ThePlayerCar(ScriptRunner& runner) {
    if (CarController* car = PlayerCar(runner.engine())) return *car;
    throw ScriptError("no active player car");
}

}  // namespace

void AddBattleCommands(ScriptRunner& runner) {
    // Like press, each acts in the next frame's input phase and runs that frame, so what
    // the frame ends with (destroyed cars removed, a scene load) shows to the next command.
    // An optional count repeats the collision, one a frame, as separate rams; once a car of
    // it is gone the rest do nothing.
    runner.AddCommand("collide", "collide A B [TIMES]", [&runner](ScriptArgs& a) {
        const std::string first = a.Word("A");
        const std::string second = a.Word("B");
        const std::int64_t times = Times(a);
        Ref<CarController> carA(&CarAt(runner, first));
        Ref<CarController> carB(&CarAt(runner, second));
        // The cars are compared, not the paths, so two spellings that lead to the same car are
        // caught as well.
        if (carA == carB) a.Fail("A and B are the same car");
        RequireRunning(runner);
        for (std::int64_t k = 0; k < times; ++k) {
            // What the vehicle package does at the end of a damaging collision: each car's
            // own rule, with the other car.
            runner.engine().QueueInput([&engine = runner.engine(), carA, carB] {
                if (carA && carB) CollideCars(engine, *carA, *carB);
            });
            // The frame runs whether or not the cars are still there: "collide A B 5" takes five
            // frames even when the second ram removes one of them.
            runner.RunFrames(1);
        }
    });

    // Unlike collide, only A has to be a car. B can be any active object, so the sameness test is
    // made between game objects.
    runner.AddCommand("hit", "hit A B [TIMES]", [&runner](ScriptArgs& a) {
        const std::string first = a.Word("A");
        const std::string second = a.Word("B");
        const std::int64_t times = Times(a);
        Ref<CarController> car(&CarAt(runner, first));
        Ref<GameObject> other(&Present(runner, second));
        if (&car->gameObject() == other.get()) a.Fail("A and B are the same object");
        RequireRunning(runner);
        for (std::int64_t k = 0; k < times; ++k) {
            runner.engine().QueueInput([&engine = runner.engine(), car, other] {
                if (car && other) HitCar(engine, *car, *other);
            });
            runner.RunFrames(1);
        }
    });

    runner.AddCommand("explode", "explode X Y Z R", [&runner](ScriptArgs& a) {
        // Arguments come off the list in the order they are asked for, so each is read in a
        // statement of its own; inside one call their order would be unspecified. The limits are
        // those of float because converting a larger double is undefined: 1e39 is refused, not
        // narrowed.
        const auto x = static_cast<float>(a.Number("X", -FLT_MAX, FLT_MAX));
        const auto y = static_cast<float>(a.Number("Y", -FLT_MAX, FLT_MAX));
        const auto z = static_cast<float>(a.Number("Z", -FLT_MAX, FLT_MAX));
        const auto r = static_cast<float>(a.Number("R", 0, FLT_MAX));
        a.End();
        RequireRunning(runner);
        Engine& engine = runner.engine();
        engine.QueueInput([&engine, x, y, z, r] { ExplodeAt(engine, {x, y, z}, r); });
        runner.RunFrames(1);
    });

    runner.AddCommand("enter", "enter TRIGGER CAR", [&runner](ScriptArgs& a) {
        const std::string triggerPath = a.Word("TRIGGER");
        const std::string carPath = a.Word("CAR");
        a.End();
        GameObject& zone = Present(runner, triggerPath);
        Collider* trigger = nullptr;
        // An object may carry solid colliders beside its trigger. The first trigger found is taken
        // and later ones are ignored.
        for (Collider* c : zone.GetComponents<Collider>())
            if (c->isTrigger && !trigger) trigger = c;
        if (!trigger) throw ScriptError(Quoted(zone) + " has no trigger collider");
        GameObject& car = Present(runner, carPath);
        // The collider must be on the named object itself, but no CarController is asked for, so
        // any object with a collider can be sent in.
        auto* body = car.GetComponent<Collider>();
        if (!body) throw ScriptError(Quoted(car) + " has no collider");
        if (&zone == &car) a.Fail("TRIGGER and CAR are the same object");
        RequireRunning(runner);
        Ref<Collider> t(trigger), b(body);
        Engine& engine = runner.engine();
        engine.QueueInput([&engine, t, b] {
            if (t && b) EnterTrigger(engine, *t, *b);
        });
        runner.RunFrames(1);
    });

    // The script's hands on the player's car: it takes the wheel with its first drive, and
    // what it set holds until the next.
    auto hands = std::make_shared<ManualDriver>();
    // The handler shares ownership of the driver because the car is handed only a bare pointer to
    // it: the driver has to stay alive between commands, while the car goes on using it.
    runner.AddCommand("drive", "drive THROTTLE STEER [BRAKE]", [&runner, hands](ScriptArgs& a) {
        const auto throttle = static_cast<float>(a.Number("THROTTLE", -1, 1));
        const auto steer = static_cast<float>(a.Number("STEER", -1, 1));
        // Without a third word the brake is off. With one, only a number above zero puts it on: 1
        // brakes, 0 and -0.5 do not.
        const bool brake = !a.AtEnd() && a.Number("BRAKE", -1, 1) > 0;
        a.End();
        Ref<CarController> car(&ThePlayerCar(runner));
        RequireRunning(runner);
        runner.engine().QueueInput([car, hands, throttle, steer, brake] {
            if (!car) return;
            // Seated at every drive, not just the first: after a scene load the player's car may
            // be a new one, and another driver may have taken the wheel since.
            car->SetDriver(hands.get());
            hands->controls = {throttle, steer, brake};
        });
        runner.RunFrames(1);
    });

    runner.AddCommand("fire", "fire", [&runner](ScriptArgs& a) {
        a.End();
        CarController& car = ThePlayerCar(runner);
        // The launcher may sit on a child of the car. Having none at this moment is an error, so a
        // script can tell it from a shot that was fired.
        auto* launcher = car.gameObject().GetComponentInChildren<LauncherController>();
        if (!launcher) throw ScriptError("the player car has no active launcher");
        RequireRunning(runner);
        Ref<LauncherController> fire(launcher);
        runner.engine().QueueInput([&engine = runner.engine(), fire] {
            if (fire) FireLauncher(engine, *fire);
        });
        runner.RunFrames(1);
    });

    runner.AddCommand("teleport", "teleport PATH X Y Z [YAW]", [&runner](ScriptArgs& a) {
        const std::string path = a.Word("PATH");
        // A tighter range than explode's: at 1e6 a float still tells positions a sixteenth of a
        // unit apart.
        const auto x = static_cast<float>(a.Number("X", -1e6, 1e6));
        const auto y = static_cast<float>(a.Number("Y", -1e6, 1e6));
        const auto z = static_cast<float>(a.Number("Z", -1e6, 1e6));
        // A yaw left out is passed on as 0, not as the object's present heading.
        const auto yaw = a.AtEnd() ? 0.0f : static_cast<float>(a.Number("YAW", -3600, 3600));
        a.End();
        Ref<GameObject> object(&Present(runner, path));
        RequireRunning(runner);
        Engine& engine = runner.engine();
        engine.QueueInput([&engine, object, x, y, z, yaw] {
            if (object) TeleportObject(engine, *object, {x, y, z}, yaw);
        });
        runner.RunFrames(1);
    });

    runner.AddCommand("ai", "ai on|off", [&runner](ScriptArgs& a) {
        const std::string mode = a.Word("on|off");
        a.End();
        if (mode != "on" && mode != "off") a.Fail("expected on or off, found \"" + mode + "\"");
        const bool on = mode == "on";
        RequireRunning(runner);
        Engine& engine = runner.engine();
        engine.QueueInput([&engine, on] { SetAiDrivers(engine, on); });
        runner.RunFrames(1);
    });

    // Only reads, so it queues nothing, runs no frame and still answers after the game has quit.
    runner.AddCommand("camera", "camera", [&runner](ScriptArgs& a) {
        a.End();
        auto* camera = runner.engine().FindObjectOfType<VehicleCamera>();
        if (!camera) throw ScriptError("no active vehicle camera");
        runner.PrintLine(CameraModeName(camera->cameraMode));
    });

    // Sections are added only for components the object has, so a missing key means a missing
    // component, not zero values.
    runner.AddStateProbe([](const GameObject& object, nlohmann::ordered_json& j) {
        if (auto* h = object.GetComponent<HealthManager>())
            j["health"] = {{"max_health", h->max_health},
                           {"damage_mult", h->damage_mult},
                           {"hasPowerPick", h->hasPowerPick},
                           {"hasShieldPick", h->hasShieldPick},
                           {"hasRocketPick", h->hasRocketPick}};
        if (auto* level = object.GetComponent<LevelManager>())
            j["level"] = {{"TotalEnemies", level->TotalEnemies},
                          {"CurrentEnemies", level->CurrentEnemies},
                          {"DeadEnemies", level->DeadEnemies},
                          {"levelReward", level->levelReward}};
        if (auto* camera = object.GetComponent<VehicleCamera>()) {
            j["camera"] = {{"mode", CameraModeName(camera->cameraMode)}};
            // The "follows" key is left out while the camera has no car.
            if (CarController* car = camera->playerCar.get())
                j["camera"]["follows"] = Engine::PathOf(car->gameObject());
        }
    });
}

}  // namespace ry
