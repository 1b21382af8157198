#include "platform/vehicle/Vehicles.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/Pedals.h"

namespace ry {
namespace {

// A car lying further over than this counts as on its side or roof.
constexpr float kUprightLimit = 0.3f;
// ... and only while it has all but stopped: a car tumbling across a ramp is left alone.
constexpr float kStillSpeed = 3.0f;
constexpr float kRightingLift = 1.5f;
// Fewer wheels than this on the ground and a car can neither drive nor steer.
constexpr int kGripWheels = 2;
constexpr float kReverseShare = 0.5f;  // of top speed, backwards
// Slower than this (m/s) a car is too slow to slide, and a slide past its limit is caught at
// this share a step.
constexpr float kSlideSpeed = 3.0f;
constexpr float kSlideCatch = 0.5f;

// Wheels of a car are its sphere colliders on objects right below the root: the raycast
// wheels stand in for them, so they do not join the body's shape.
bool IsWheelOf(const Collider& c, const GameObject& owner) {
    const GameObject& o = c.gameObject();
    return dynamic_cast<const SphereCollider*>(&c) && o.transform().parent() &&
           &o.transform().parent()->gameObject() == &owner;
}

}  // namespace

// The vehicle under one car's body. A kinematic car gets none, but still hears its hits.
class Vehicles::RaycastCar : public BodyExtension {
public:
    RaycastCar(Vehicles& vehicles, CarController& car, Vec3 origin)
        : vehicles_(vehicles), owner_(car.gameObject()), car_(&car), origin_(origin) {}

    bool Shapes(const Collider& part) const override { return !IsWheelOf(part, owner_); }

    void Built(PhysicsBody& body, BodyType type) override {
        body_ = &body;
        if (type == BodyType::Kinematic) return;
        const CarController& car = *car_;
        btRigidBody* chassis = &RigidBodyOf(body);
        raycaster_ = WheelRaycasterFor(body);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
        vehicle_->setCoordinateSystem(0, 1, 2);
        const float hub = car.wheelHeight + car.suspensionRestLength - origin_.y;
        for (int k = 0; k < 4; ++k) {
            const bool front = k < 2;
            const float side = (k % 2 == 0) ? -1.0f : 1.0f;
            const btVector3 at(side * car.wheelTrack, hub, (front ? 1.0f : -1.0f) * car.wheelBase);
            btWheelInfo& wheel =
                vehicle_->addWheel(at, {0, -1, 0}, {-1, 0, 0}, car.suspensionRestLength,
                                   car.wheelRadius, tuning, front);
            wheel.m_suspensionStiffness = car.suspensionStiffness;
            wheel.m_wheelsDampingRelaxation = car.suspensionDamping;
            wheel.m_wheelsDampingCompression = car.suspensionCompression;
            wheel.m_frictionSlip = car.grip * (front ? 1.0f : car.rearGrip);
            wheel.m_rollInfluence = car.rollInfluence;
            wheel.m_maxSuspensionTravelCm = car.suspensionRestLength * 100;
            wheel.m_maxSuspensionForce = MassOf(body) * kGravity * 4;
        }
        DynamicsOf(body).addVehicle(vehicle_.get());
    }

    void BeforeStep(float dt) override {
        CarController* car = car_.get();
        btRaycastVehicle* v = vehicle_.get();
        if (!car || !v) return;
        btRigidBody* chassis = &RigidBodyOf(*body_);
        const btMatrix3x3& basis = chassis->getWorldTransform().getBasis();
        const btVector3 forward = basis.getColumn(2);
        const btVector3 up = basis.getColumn(1);
        const float speed = chassis->getLinearVelocity().dot(forward);
        const CarControls& controls = car->TakeControls();
        const float steer = std::clamp(controls.steer, -1.0f, 1.0f);
        const Pedals pedals = PedalsFor(controls, speed);

        float force = car->engineForce * pedals.drive;
        if (pedals.drive > 0 && speed >= car->maxSpeed * pedals.drive) force = 0;
        if (pedals.drive < 0 && -speed >= car->maxSpeed * kReverseShare * -pedals.drive) force = 0;
        const float brake = car->brakeForce * pedals.brake;
        const float angle = steer * car->SteerLock(speed) * static_cast<float>(SIMD_RADS_PER_DEG);
        for (int k = 0; k < 4; ++k) {
            const bool front = k < 2;
            v->setSteeringValue(front ? angle : 0.0f, k);
            v->applyEngineForce(front ? 0.0f : force / 2, k);
            v->setBrake(brake, k);
        }

        const int onGround = WheelsOnGround();
        if (onGround >= kGripWheels) CatchSlide(*car, *chassis);

        // Back on its wheels after lying over for a while, or after hanging on a prop with
        // its wheels in the air; a stranded car goes back the way it came, off the prop.
        const bool over = up.y() < kUprightLimit;
        const bool stranded = onGround < kGripWheels;
        const bool still = chassis->getLinearVelocity().length() < kStillSpeed;
        upsideDown_ = (over || stranded) && still ? upsideDown_ + dt : 0.0f;
        if (upsideDown_ >= car->selfRightSeconds) {
            upsideDown_ = 0;
            const float yaw = std::atan2(forward.x(), forward.z()) * SIMD_DEGS_PER_RAD;
            Transform& t = car->transform();
            Vec3 at = t.position() + Vec3{0, kRightingLift, 0};
            if (!over) {
                const Vec3 back = Quat::AngleAxis(yaw, Vec3::up()) * Vec3{0, 0, -1};
                at += back * (car->wheelBase * 2 + car->wheelRadius * 2);
            }
            t.SetPositionAndRotation(at, Quat::AngleAxis(yaw, Vec3::up()));
            PlaceFromObject(*body_);
        }
    }

    void Placed() override {
        if (vehicle_) vehicle_->resetSuspension();
    }

    void Collided(GameObject& other, const BodyCollision& collision) override {
        if (car_) vehicles_.hits_.push_back({car_, &other, collision});
    }

    void Dropped() override {
        if (vehicle_) DynamicsOf(*body_).removeVehicle(vehicle_.get());
    }

    // Null for a kinematic car.
    std::optional<CarState> State() const {
        if (!vehicle_) return std::nullopt;
        btRigidBody* chassis = &RigidBodyOf(*body_);
        CarState s;
        s.velocity = Ry(chassis->getLinearVelocity());
        s.forwardSpeed =
            chassis->getLinearVelocity().dot(chassis->getWorldTransform().getBasis().getColumn(2));
        s.wheelsOnGround = WheelsOnGround();
        s.upsideDownSeconds = upsideDown_;
        return s;
    }

private:
    // The tail slides out when the rear axle moves off the car's heading. Turning the body
    // about its middle moves the rear axle sideways by the half base per radian a second, so
    // the yaw that holds the slide at the car's limit is known; a slide past it loses part of
    // the excess every step.
    static void CatchSlide(const CarController& car, btRigidBody& chassis) {
        const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
        const btVector3 right = basis.getColumn(0), up = basis.getColumn(1),
                        forward = basis.getColumn(2);
        const btVector3 spin = chassis.getAngularVelocity();
        const btVector3 rear = chassis.getLinearVelocity() + spin.cross(-forward * car.wheelBase);
        const float along = rear.dot(forward);
        if (std::fabs(along) < kSlideSpeed || car.wheelBase <= 0) return;
        const float side = rear.dot(right);
        const float limit =
            std::fabs(along) * std::tan(std::min(car.maxSlide, 89.0f) * SIMD_RADS_PER_DEG);
        if (std::fabs(side) <= limit) return;
        const float excess = side - std::copysign(limit, side);
        chassis.setAngularVelocity(spin + up * (excess / car.wheelBase * kSlideCatch));
    }

    int WheelsOnGround() const {
        int touching = 0;
        for (int k = 0; k < vehicle_->getNumWheels(); ++k)
            if (vehicle_->getWheelInfo(k).m_raycastInfo.m_isInContact) ++touching;
        return touching;
    }

    Vehicles& vehicles_;
    const GameObject& owner_;
    Ref<CarController> car_;
    Vec3 origin_;
    PhysicsBody* body_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float upsideDown_ = 0;
};

void Vehicles::Install(PhysicsWorld& world) {
    if (!world.Extender<Vehicles>()) world.AddExtender(std::make_unique<Vehicles>());
}

std::optional<CarState> Vehicles::StateOf(const CarController& car) {
    PhysicsWorld* world = PhysicsWorld::For(car.gameObject().engine());
    RaycastCar* raycast = world ? world->ExtensionOf<RaycastCar>(car.gameObject()) : nullptr;
    return raycast ? raycast->State() : std::nullopt;
}

std::unique_ptr<BodyExtension> Vehicles::Extend(GameObject& owner, BodyPlan& plan) {
    CarController* car = owner.GetComponent<CarController>();
    if (!car) return nullptr;
    plan.origin = {0, -car->centerOfMassDrop, 0};
    // A car's body is never put to sleep: its driver may take off at any step.
    plan.keepAwake = true;
    return std::make_unique<RaycastCar>(*this, *car, plan.origin);
}

void Vehicles::AfterStep() {
    std::vector<Hit> hits = std::move(hits_);
    hits_.clear();
    for (Hit& hit : hits) {
        CarController* car = hit.car.get();
        hit.collision.other = hit.other.get();
        if (!car || !hit.collision.other || !car->isActiveAndEnabled()) continue;
        try {
            car->HandleCollision(hit.collision);
        } catch (const std::exception& e) {
            car->gameObject().engine().ReportError(car, e.what());
        }
    }
}

}  // namespace ry
