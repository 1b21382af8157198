#pragma once
// The vehicle camera: follows one car in one of six modes. Every LateUpdate it places its own
// object's transform (position + rotation) from the followed car's pose; a renderer's camera on
// the same object only has to read that transform (and the followed body, to draw the view
// carried with the car). Wherever it stands it keeps inside the arena, clear of every static
// collider, with a clear line to the car: against a wall it rises, closes in or, for the stands
// of the fixed camera, moves, gliding rather than jumping. The physics world's queries are how
// it sees the arena.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/fx/CameraDriver.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class PhysicsWorld;

enum class CameraMode { ThirdPerson = 0, Hood, Wheel, Fixed, Cinematic, Top };
std::string_view CameraModeName(CameraMode mode);  // "third-person", "hood", ...

class VehicleCamera : public CameraDriver {
public:
    CameraMode cameraMode = CameraMode::ThirdPerson;
    Ref<CarController> playerCar;  // the followed car; SetTarget changes it
    // Third person is always available; the others may be switched off per camera.
    bool useHoodCameraMode = true;
    bool useWheelCameraMode = true;
    bool useFixedCameraMode = true;
    bool useCinematicCameraMode = true;
    bool useTopCameraMode = true;

    float distance = 7;
    float height = 2.5f;
    // How fast the chase camera closes on where it wants to be (per second; higher = stiffer).
    float chaseSmoothing = 6.0f;
    // The camera keeps this far off every static collider: past the corners of its near plane.
    float wallMargin = 0.5f;
    // What the cinematic view frames together with the car while it is there and near (a
    // wreck); the view circles the two.
    Ref<GameObject> cinematicSubject;

    // The next-mode operation. It keeps its own switch counter, which starts at third person
    // and is independent of cameraMode: each call moves the counter one position on
    // (wrapping after top), skipping disabled modes, and sets the mode from it. It ends any
    // staged shot: the player has chosen.
    void ChangeCamera();
    void SetTarget(CarController* car) {
        playerCar = car;
        followedBody = car ? &car->gameObject() : nullptr;
    }
    int cameraSwitchCount() const { return switchCount_; }
    bool IsEnabled(CameraMode mode) const;
    // The mode the player chose with the camera button: the counter's.
    CameraMode chosenMode() const { return static_cast<CameraMode>(switchCount_); }

    // A staged shot (a ramming kill, a jump): the cinematic view, for `seconds` of game time
    // from now at the least; shots staged close together hold it until the last one is over.
    void StageCinematic(float seconds);
    // The staged shot is over: the view goes back to the mode the player chose, unless a later
    // shot still holds it or the view is no longer the staged one (the player pressed the
    // camera button). Returns whether it went back.
    bool EndStaging();

    void LateUpdate() override;
    // Where the camera looks from and at, after this frame's LateUpdate.
    Vec3 eye() const { return eye_; }
    Vec3 lookAt() const { return lookAt_; }

private:
    // Where an eye belongs at `reach` and `elevation` (radians) out from `anchor` along the
    // level direction `out`: raised, then pulled in, as the arena needs, so that it stands
    // inside the walls, off every collider, with a clear line to `anchor` and to `car` (the
    // followed car's middle).
    // `knownRoom`: the room along `out`, when it has just been measured.
    Vec3 Place(PhysicsWorld* world, Vec3 anchor, Vec3 out, float reach, float elevation, Vec3 car,
               float knownRoom = -1) const;
    // The same for an eye already chosen (a glide between two good places): brought back
    // inside the walls and out of whatever it would enter.
    Vec3 Keep(PhysicsWorld* world, Vec3 anchor, Vec3 eye) const;
    // How far out from `from`, along the level direction `out`, the eye may stand before a
    // wall (less its margin), up to `reach`.
    float Room(PhysicsWorld* world, Vec3 from, Vec3 out, float reach) const;
    // Nothing static between `from` and `eye`, with room for the eye all the way, nor between
    // the eye and `car`.
    bool LineClear(PhysicsWorld* world, Vec3 from, Vec3 eye, Vec3 car) const;
    // An eye carried on the car (hood, wheel): drawn back towards `inside` out of a wall.
    Vec3 OnTheCar(PhysicsWorld* world, Vec3 inside, Vec3 eye) const;
    Vec3 FixedStand(PhysicsWorld* world, Vec3 pos, Vec3 heading) const;

    int switchCount_ = 0;
    Vec3 eye_{0, 10, -10};
    Vec3 lookAt_{};
    // A new mode or a new car snaps into place instead of gliding across the arena.
    CameraMode lastMode_ = CameraMode::ThirdPerson;
    const CarController* lastCar_ = nullptr;
    float swing_ = 0;      // degrees the chase camera has swung round the car
    float swingSide_ = 1;  // the side it swung to last
    Vec3 fixedEye_{};
    float fixedBlocked_ = 0;  // seconds the fixed stand has lost sight of the car
    // The cinematic orbit: where it is, and what it circles, gliding as a subject comes and
    // goes.
    float orbitAngle_ = 0;  // radians round the focus, from +z towards +x
    float orbitTurn_ = 1;   // which way it circles
    Vec3 orbitFocus_{};
    float orbitReach_ = 0;  // level distance from the focus, walls aside
    float orbitSlant_ = 0;  // and where the walls leave it
    float orbitElevation_ = 0;
    // Game time until which staged shots hold the cinematic view.
    double stagedUntil_ = -1;
};

}  // namespace ry
