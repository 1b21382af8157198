#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

constexpr int kModeCount = 6;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kCinematicTurnRate = 20.0f;  // degrees a second around the car
// The fixed camera stands beside the line the car is driving, this far ahead and out, and
// takes a new stand once the car is this far from it, or out of its sight for a moment.
constexpr float kFixedAhead = 14.0f;
constexpr float kFixedOut = 5.0f;
constexpr float kFixedHeight = 3.0f;
constexpr float kFixedRange = 35.0f;
constexpr float kFixedSightSeconds = 0.25f;
// Where the chase and the orbit look: this far over the car's middle.
constexpr float kLookHeight = 1.0f;
// The steepest the camera looks down on the car when walls leave it no room behind: beyond
// it, it closes in instead.
constexpr float kSteepest = 72.0f * kDegToRad;
constexpr float kRiseStep = 10.0f * kDegToRad;
// How far the chase camera swings round the car, in degrees, when a wall right behind leaves
// it no room.
constexpr float kSwings[] = {40.0f, 70.0f};
// From this angle down on the car, the chase view tips forwards, up to this much at the
// steepest.
constexpr float kSteepFrom = 30.0f * kDegToRad;
constexpr float kSteepTip = 16.0f * kDegToRad;
// A hit this level is floor (a bowl, a ramp), not a wall.
constexpr float kFloorNormal = 0.7f;
// The cinematic view frames a subject this near the car, and fits both in its picture
// (half the view's height, with room around them).
constexpr float kSubjectRange = 25.0f;
constexpr float kHalfView = 30.0f * kDegToRad;
constexpr float kFrameRoom = 2.5f;
// A staged shot ends with the reset that comes when its time is up.
constexpr double kStagingSlack = 0.05;

Vec3 Level(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

std::string_view CameraModeName(CameraMode mode) {
    switch (mode) {
        case CameraMode::ThirdPerson:
            return "third-person";
        case CameraMode::Hood:
            return "hood";
        case CameraMode::Wheel:
            return "wheel";
        case CameraMode::Fixed:
            return "fixed";
        case CameraMode::Cinematic:
            return "cinematic";
        case CameraMode::Top:
            return "top";
    }
    return "third-person";
}

bool VehicleCamera::IsEnabled(CameraMode mode) const {
    switch (mode) {
        case CameraMode::ThirdPerson:
            return true;
        case CameraMode::Hood:
            return useHoodCameraMode;
        case CameraMode::Wheel:
            return useWheelCameraMode;
        case CameraMode::Fixed:
            return useFixedCameraMode;
        case CameraMode::Cinematic:
            return useCinematicCameraMode;
        case CameraMode::Top:
            return useTopCameraMode;
    }
    return false;
}

void VehicleCamera::ChangeCamera() {
    // Third person cannot be switched off, so one full turn of the counter always lands.
    for (int tries = 0; tries < kModeCount; ++tries) {
        switchCount_ = (switchCount_ + 1) % kModeCount;
        if (IsEnabled(static_cast<CameraMode>(switchCount_))) break;
    }
    cameraMode = static_cast<CameraMode>(switchCount_);
    stagedUntil_ = -1;
}

void VehicleCamera::StageCinematic(float seconds) {
    cameraMode = CameraMode::Cinematic;
    stagedUntil_ = std::max(stagedUntil_, Time::time() + seconds);
}

bool VehicleCamera::EndStaging() {
    if (cameraMode != CameraMode::Cinematic) return false;
    if (Time::time() + kStagingSlack < stagedUntil_) return false;
    cameraMode = chosenMode();
    stagedUntil_ = -1;
    return true;
}

float VehicleCamera::Room(PhysicsWorld* world, Vec3 from, Vec3 out, float reach) const {
    if (!world || reach <= 0) return reach;
    // A sphere, not a ray: it keeps its margin off a wall met at a slant too.
    const GameObject* own = playerCar ? &playerCar->gameObject() : nullptr;
    const float length = reach + wallMargin;
    auto cast = [&](Vec3 start) {
        return world->SphereCast(start, start + out * length, wallMargin, own, Solids::Static);
    };
    auto hit = cast(from);
    // The floor rising ahead (a bowl's side, a ramp) is no wall: look again from over it.
    if (hit && hit->normal.y > kFloorNormal) {
        hit = cast(from + Vec3::up() * (wallMargin * 2));
        if (hit && hit->normal.y > kFloorNormal) hit.reset();
    }
    return hit ? std::clamp(hit->distance, 0.0f, reach) : reach;
}

bool VehicleCamera::LineClear(PhysicsWorld* world, Vec3 from, Vec3 eye, Vec3 car) const {
    if (!world) return true;
    const GameObject* own = playerCar ? &playerCar->gameObject() : nullptr;
    if (world->SphereCast(from, eye, wallMargin, own, Solids::Static)) return false;
    const Vec3 toCar = car - eye;
    const float length = toCar.Magnitude();
    return length < 1e-3f || !world->Raycast(eye, toCar, length, own, Solids::Static);
}

Vec3 VehicleCamera::Place(PhysicsWorld* world, Vec3 anchor, Vec3 out, float reach, float elevation,
                          Vec3 car, float knownRoom) const {
    const Vec3 from = anchor + Vec3::up() * kLookHeight;
    auto at = [&](float r, float e) {
        return anchor + out * (r * std::cos(e)) + Vec3::up() * (r * std::sin(e));
    };
    if (!world) return at(reach, elevation);
    // Walls behind leave this much room: the camera rises to keep its reach above it, and
    // closes in once it looks down as steeply as it will.
    const float room =
        knownRoom >= 0 ? knownRoom : Room(world, from, out, reach * std::cos(elevation));
    auto fitted = [&](float e) {
        const float r = std::min(reach, room / std::max(std::cos(e), 1e-3f));
        return at(r, e);
    };
    float e = elevation;
    if (reach * std::cos(e) > room)
        e = std::min(std::acos(std::clamp(room / reach, 0.0f, 1.0f)), kSteepest);
    // Something lower than the walls between it and the car (a tyre stack, a pillar): higher
    // still, until it sees over.
    for (; e <= kSteepest + 1e-4f; e += kRiseStep) {
        const Vec3 eye = fitted(e);
        if (LineClear(world, from, eye, car)) return eye;
    }
    return Keep(world, anchor, fitted(kSteepest));
}

Vec3 VehicleCamera::Keep(PhysicsWorld* world, Vec3 anchor, Vec3 eye) const {
    if (!world) return eye;
    const Vec3 from = anchor + Vec3::up() * kLookHeight;
    const Vec3 level = Level(eye - anchor);
    const float away = level.Magnitude();
    if (away > 1e-3f) {
        const Vec3 out = level / away;
        const float room = Room(world, from, out, away);
        if (room < away) eye = anchor + out * room + Vec3::up() * (eye.y - anchor.y);
    }
    // A glide that would take it into something (the corner of a pillar) stops in front of it;
    // a line crossed for a moment is left to the glide.
    const GameObject* car = playerCar ? &playerCar->gameObject() : nullptr;
    if (world->OverlapSphere(eye, wallMargin, car, Solids::Static).empty()) return eye;
    const Vec3 span = eye - from;
    const float length = span.Magnitude();
    if (length < 1e-3f) return eye;
    if (auto hit = world->SphereCast(from, eye, wallMargin, car, Solids::Static))
        eye = from + span * (std::max(hit->distance, 0.0f) / length);
    return eye;
}

Vec3 VehicleCamera::OnTheCar(PhysicsWorld* world, Vec3 inside, Vec3 eye) const {
    if (!world) return eye;
    const GameObject* car = playerCar ? &playerCar->gameObject() : nullptr;
    if (world->OverlapSphere(eye, wallMargin, car, Solids::Static).empty()) return eye;
    const Vec3 span = eye - inside;
    const float length = span.Magnitude();
    if (length < 1e-3f) return eye;
    auto hit = world->SphereCast(inside, eye, wallMargin, car, Solids::Static);
    return hit ? inside + span * (std::max(hit->distance, 0.0f) / length) : eye;
}

Vec3 VehicleCamera::FixedStand(PhysicsWorld* world, Vec3 pos, Vec3 heading) const {
    const Vec3 side = Vec3::Cross(Vec3::up(), heading);
    const float elevation = std::atan2(kFixedHeight, std::hypot(kFixedAhead, kFixedOut));
    const float reach = std::hypot(std::hypot(kFixedAhead, kFixedOut), kFixedHeight);
    Vec3 best{};
    float bestRoom = -1;
    // Ahead and to either side, whichever leaves it the wider view.
    for (float s : {1.0f, -1.0f}) {
        const Vec3 out = (heading * kFixedAhead + side * (s * kFixedOut)).Normalized();
        const Vec3 stand = Place(world, pos, out, reach, elevation, pos);
        const float room = Vec3::Distance(stand, pos);
        if (room > bestRoom + 1.0f) {
            best = stand;
            bestRoom = room;
        }
    }
    return best;
}

void VehicleCamera::LateUpdate() {
    CarController* car = playerCar.get();
    if (!car) return;
    PhysicsWorld* world = PhysicsWorld::For(gameObject().engine());
    const Transform& t = car->transform();
    const Vec3 pos = t.position();
    const Vec3 fwd = t.forward();
    const Vec3 up = t.up();
    const Vec3 right = t.right();

    const bool snap = cameraMode != lastMode_ || car != lastCar_;
    const float dt = std::max(Time::deltaTime(), 0.0f);
    lastMode_ = cameraMode;
    lastCar_ = car;
    const float follow = snap ? 1.0f : 1.0f - std::exp(-chaseSmoothing * dt);
    // Along the car's heading on the ground, so a roll or a jump does not throw a camera
    // under the floor.
    Vec3 heading = Level(fwd);
    heading = heading.Magnitude() > 1e-3f ? heading.Normalized() : Vec3::forward();

    Quat rotation;
    switch (cameraMode) {
        case CameraMode::ThirdPerson: {
            // Behind the car. Backed onto a wall, it rises over the car and looks down on it
            // rather than stand beyond the wall or on the roof, and right against one it swings
            // round to the side; the glide between places is kept inside too.
            const Vec3 middle = pos + Vec3::up() * kLookHeight;
            const float rest = std::atan2(height, distance);
            const float reach = std::hypot(distance, height);
            // Backed so close onto a wall that rising would not keep its reach, it swings out
            // to the side with the most room, and back behind once there is room again.
            float swing = 0;
            const float roomBehind =
                world ? Room(world, middle, heading * -1.0f, reach * std::cos(rest)) : reach;
            if (roomBehind < reach * std::cos(kSteepest)) {
                float best = -1;
                for (float degrees : kSwings)
                    for (float side : {swingSide_, -swingSide_}) {
                        const Vec3 out =
                            Quat::AngleAxis(side * degrees, Vec3::up()) * heading * -1.0f;
                        const float room = Room(world, middle, out, reach);
                        if (room > best + 0.5f) {
                            best = room;
                            swing = side * degrees;
                        }
                    }
                if (swing != 0) swingSide_ = swing > 0 ? 1.0f : -1.0f;
            }
            swing_ = snap ? swing : swing_ + (swing - swing_) * follow;
            if (swing == 0 && std::fabs(swing_) < 0.5f) swing_ = 0;
            const Vec3 behind = Quat::AngleAxis(swing_, Vec3::up()) * heading * -1.0f;
            const Vec3 desired =
                Place(world, pos, behind, reach, rest, pos, swing_ == 0 ? roomBehind : -1.0f);
            eye_ = Keep(world, pos, Vec3::Lerp(eye_, desired, follow));
            // Looking down steeply, it tips its view forwards, so that the car sits low in the
            // picture with what it faces above it.
            const Vec3 back = middle - eye_;
            const float steep = std::atan2(-back.y, Level(back).Magnitude());
            const float tip =
                kSteepTip * std::clamp((steep - kSteepFrom) / (kSteepest - kSteepFrom), 0.0f, 1.0f);
            lookAt_ = middle + heading * (back.Magnitude() * std::tan(tip));
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        }
        case CameraMode::Hood:
            eye_ = OnTheCar(world, pos, pos + up * 1.3f + fwd * 0.9f);
            lookAt_ = eye_ + fwd * 20.0f;
            rotation = t.rotation();
            break;
        case CameraMode::Wheel: {
            // Low beside the front wheel, out past the flank, so the body stays at the edge.
            const Vec3 hub = pos + up * (car->wheelHeight + car->wheelRadius);
            eye_ =
                OnTheCar(world, hub + fwd * (car->wheelBase * 0.8f),
                         hub + right * (car->wheelTrack + 0.45f) + fwd * (car->wheelBase * 0.8f));
            lookAt_ = eye_ + fwd * 20.0f;
            rotation = t.rotation();
            break;
        }
        case CameraMode::Fixed: {
            // A trackside camera: it stands ahead of the car and off its line, watches it
            // drive by, and moves on when the car has gone too far or out of its sight.
            const Vec3 middle = pos + Vec3::up() * kLookHeight;
            const bool seen = LineClear(world, middle, fixedEye_, pos);
            fixedBlocked_ = seen || snap ? 0.0f : fixedBlocked_ + dt;
            if (snap || Vec3::Distance(fixedEye_, pos) > kFixedRange ||
                fixedBlocked_ > kFixedSightSeconds) {
                fixedEye_ = FixedStand(world, pos, heading);
                fixedBlocked_ = 0;
            }
            eye_ = fixedEye_;
            lookAt_ = pos;
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        }
        case CameraMode::Cinematic: {
            // Round the car, and round the subject with it while there is one nearby: both in
            // the picture. It starts where the camera was looking from.
            Vec3 focus = pos;
            float reach = distance * 1.4f;
            if (const GameObject* subject = cinematicSubject.get()) {
                const Vec3 other = subject->transform().position();
                const float apart = Vec3::Distance(Level(other), Level(pos));
                // Circling the two is circling the point between them; with a pillar between
                // them that point is in the pillar, and the car alone is circled.
                const Vec3 between = (pos + other) * 0.5f;
                const Vec3 lift = Vec3::up() * kLookHeight;
                const bool open =
                    !world || !world->SphereCast(pos + lift, between + lift, wallMargin,
                                                 &car->gameObject(), Solids::Static);
                if (subject->activeInHierarchy() && apart < kSubjectRange && open) {
                    focus = between;
                    reach = std::max(reach, (apart / 2 + kFrameRoom) / std::tan(kHalfView));
                }
            }
            if (snap) {
                const Vec3 from = Level(eye_ - focus);
                orbitAngle_ = from.Magnitude() > 1e-3f ? std::atan2(from.x, from.z) : 0.0f;
                orbitTurn_ = 1;
                orbitFocus_ = focus;
                orbitReach_ = reach;
            } else {
                orbitFocus_ = Vec3::Lerp(orbitFocus_, focus, follow);
                orbitReach_ += (reach - orbitReach_) * follow;
            }
            auto aroundAt = [](float a) { return Vec3{std::sin(a), 0, std::cos(a)}; };
            const float rest = std::atan2(height * 1.6f, distance * 1.4f);
            const float slant = orbitReach_ / std::cos(rest);
            // It circles on while the way ahead is open, and turns back where a wall or a pillar
            // would stand in the way, so it never passes behind one.
            if (!snap) {
                const float next = orbitAngle_ + orbitTurn_ * kCinematicTurnRate * kDegToRad * dt;
                const Vec3 out = aroundAt(next);
                const Vec3 from = orbitFocus_ + Vec3::up() * kLookHeight;
                const Vec3 there =
                    orbitFocus_ + out * orbitReach_ + Vec3::up() * (slant * std::sin(rest));
                const bool open = !world || (Room(world, from, out, orbitReach_) >= orbitReach_ &&
                                             LineClear(world, from, there, pos));
                if (open)
                    orbitAngle_ = next;
                else
                    orbitTurn_ = -orbitTurn_;
            }
            const Vec3 around = aroundAt(orbitAngle_);
            // Risen or closed in on by a wall, it glides there along its circle.
            const Vec3 placed = Place(world, orbitFocus_, around, slant, rest, pos);
            const Vec3 rel = placed - orbitFocus_;
            const float r = std::max(rel.Magnitude(), 1e-3f);
            const float e = std::asin(std::clamp(rel.y / r, -1.0f, 1.0f));
            orbitSlant_ = snap ? r : orbitSlant_ + (r - orbitSlant_) * follow;
            orbitElevation_ = snap ? e : orbitElevation_ + (e - orbitElevation_) * follow;
            eye_ = Keep(world, orbitFocus_,
                        orbitFocus_ + around * (orbitSlant_ * std::cos(orbitElevation_)) +
                            Vec3::up() * (orbitSlant_ * std::sin(orbitElevation_)));
            lookAt_ = orbitFocus_;
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        }
        case CameraMode::Top: {
            const Vec3 above = pos + Vec3::up() * (distance * 3.0f);
            eye_ = world ? Keep(world, pos, above) : above;
            lookAt_ = pos;
            // Straight down, the car's heading at the top of the picture.
            rotation = Quat::LookRotation(Vec3{0, -1, 0}, fwd);
            break;
        }
    }
    transform().SetPositionAndRotation(eye_, rotation);
}

}  // namespace ry
