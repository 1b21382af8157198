#include "platform/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleTestScene.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using M = CameraMode;

class VehicleCameraTest : public ::testing::Test {
protected:
    // A new object for each call, so every camera starts with its counter at the beginning. The
    // engine in w holds it; callers keep a plain pointer.
    VehicleCamera* NewCamera() {
        return w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // Records the mode after each of n calls. The camera is left on the last one, which
    // SwitchingOffAModeLaterIsHonouredOnTheNextCall uses to reach fixed in three presses.
    static std::vector<M> Presses(VehicleCamera& camera, int n) {
        std::vector<M> seen;
        for (int i = 0; i < n; ++i) {
            camera.ChangeCamera();
            seen.push_back(camera.cameraMode);
        }
        return seen;
    }

    TestWorld w;
};

// The flags are copied onto a fresh camera. Third person has no flag, because it cannot be
// switched off.
struct EnabledSet {
    const char* what;
    bool hood, wheel, fixed, cinematic, top;
    std::vector<M> presses;  // the mode after each call, from a fresh camera
};

TEST_F(VehicleCameraTest, NextModeWalksTheEnabledModesInOrderAndWraps) {
    // A fresh camera counts as being in third person, so the first press gives the first enabled
    // mode after it. With hood and top on, the presses give hood, top, third person, hood: one
    // call passes over all the disabled modes between.
    const EnabledSet sets[] = {
        {"all",
         true,
         true,
         true,
         true,
         true,
         {M::Hood, M::Wheel, M::Fixed, M::Cinematic, M::Top, M::ThirdPerson, M::Hood}},
        {"third person alone",
         false,
         false,
         false,
         false,
         false,
         {M::ThirdPerson, M::ThirdPerson, M::ThirdPerson}},
        {"cinematic only",
         false,
         false,
         false,
         true,
         false,
         {M::Cinematic, M::ThirdPerson, M::Cinematic}},
        {"top only", false, false, false, false, true, {M::Top, M::ThirdPerson, M::Top}},
        {"hood and top",
         true,
         false,
         false,
         false,
         true,
         {M::Hood, M::Top, M::ThirdPerson, M::Hood}},
        {"all but hood",
         false,
         true,
         true,
         true,
         true,
         {M::Wheel, M::Fixed, M::Cinematic, M::Top, M::ThirdPerson, M::Wheel}},
    };
    for (const auto& s : sets) {
        SCOPED_TRACE(s.what);
        VehicleCamera* camera = NewCamera();
        camera->useHoodCameraMode = s.hood;
        camera->useWheelCameraMode = s.wheel;
        camera->useFixedCameraMode = s.fixed;
        camera->useCinematicCameraMode = s.cinematic;
        camera->useTopCameraMode = s.top;
        EXPECT_EQ(Presses(*camera, static_cast<int>(s.presses.size())), s.presses);
        // Holds even with all five flags off, so the walk has somewhere to land.
        EXPECT_TRUE(camera->IsEnabled(M::ThirdPerson));
    }
}

TEST_F(VehicleCameraTest, WritingTheModeDirectlyLeavesTheCounterWhereItWas) {
    VehicleCamera* camera = NewCamera();
    camera->ChangeCamera();  // hood
    // A kill's staging: cinematic, then next mode goes on from the counter, not from cinematic.
    camera->cameraMode = M::Cinematic;
    // Still 1, the count for hood, although the mode now reads cinematic; the next call therefore
    // gives wheel.
    EXPECT_EQ(camera->cameraSwitchCount(), 1);
    camera->ChangeCamera();
    EXPECT_EQ(camera->cameraMode, M::Wheel);

    // Two direct writes in a row, and the counter still stands at wheel, so the next call gives
    // fixed.
    camera->cameraMode = M::Top;
    camera->cameraMode = M::ThirdPerson;
    camera->ChangeCamera();
    EXPECT_EQ(camera->cameraMode, M::Fixed);
}

TEST_F(VehicleCameraTest, SwitchingOffAModeLaterIsHonouredOnTheNextCall) {
    VehicleCamera* camera = NewCamera();
    Presses(*camera, 3);  // fixed
    // Both modes after fixed go off while the camera is in use. The flags must be read at each
    // call, so the next press wraps straight to third person and the counter returns to 0.
    camera->useCinematicCameraMode = false;
    camera->useTopCameraMode = false;
    camera->ChangeCamera();
    EXPECT_EQ(camera->cameraMode, M::ThirdPerson);
    EXPECT_EQ(camera->cameraSwitchCount(), 0);
}

TEST(CameraModeNameTest, NamesEveryMode) {
    EXPECT_EQ(CameraModeName(M::ThirdPerson), "third-person");
    EXPECT_EQ(CameraModeName(M::Hood), "hood");
    EXPECT_EQ(CameraModeName(M::Wheel), "wheel");
    EXPECT_EQ(CameraModeName(M::Fixed), "fixed");
    EXPECT_EQ(CameraModeName(M::Cinematic), "cinematic");
    EXPECT_EQ(CameraModeName(M::Top), "top");
}

// Adds a car away from the origin, so that a view placed relative to the world instead of the car
// would show. The car is not yet the camera's target; each test calls SetTarget itself.
class CameraFollowTest : public VehicleCameraTest {
protected:
    void SetUp() override {
        camera = NewCamera();
        carObject = w.engine.CreateGameObject("Car");
        carObject->transform().SetPosition({10, 0, 5});
        car = carObject->AddComponent<CarController>();
    }

    VehicleCamera* camera = nullptr;
    GameObject* carObject = nullptr;
    CarController* car = nullptr;
};

TEST_F(CameraFollowTest, WithoutACarTheCameraStays) {
    const Vec3 eye = camera->eye();
    const Vec3 at = camera->lookAt();
    w.Frames(3);
    EXPECT_EQ(camera->eye(), eye);
    EXPECT_EQ(camera->lookAt(), at);
}

TEST_F(CameraFollowTest, ThirdPersonSitsBehindAndAboveTheCarAndFollowsIt) {
    camera->SetTarget(car);
    w.Frames(1);
    const Vec3 car0 = carObject->transform().position();
    // The car faces +z, so behind it means a smaller z.
    EXPECT_LT(camera->eye().z, car0.z - 3.0f);
    EXPECT_GT(camera->eye().y, car0.y + 1.0f);
    EXPECT_NEAR(camera->eye().x, car0.x, 1e-4f);
    EXPECT_LT(Vec3::Distance(camera->lookAt(), car0), 2.0f);
    // The camera object itself is where the view is drawn from.
    EXPECT_LT(Vec3::Distance(camera->transform().position(), camera->eye()), 1e-4f);

    // Turned to face +x, the car has the camera behind it on -x once the chase has caught up.
    carObject->transform().SetRotation(Quat::Euler(0, 90, 0));
    w.Wait(3);
    EXPECT_LT(camera->eye().x, car0.x - 3.0f);
    EXPECT_NEAR(camera->eye().z, car0.z, 1e-3f);
}

TEST_F(CameraFollowTest, EveryModeLooksAtOrAlongTheCar) {
    camera->SetTarget(car);
    const Vec3 pos = carObject->transform().position();
    for (M mode : {M::ThirdPerson, M::Hood, M::Wheel, M::Fixed, M::Cinematic, M::Top}) {
        SCOPED_TRACE(std::string(CameraModeName(mode)));
        camera->cameraMode = mode;
        w.Frames(1);
        // Both directions are unit vectors, so their dot product is the cosine of the angle
        // between them: 0.95 allows about 18 degrees, 0.99 about 8.
        const Vec3 view = (camera->lookAt() - camera->eye()).Normalized();
        const Vec3 toCar = (pos - camera->eye()).Normalized();
        // From an eye on the car itself, the direction to the car's centre says nothing about the
        // view. These two modes are compared with the car's forward instead, which is +z as the
        // car is not turned.
        if (mode == M::Hood || mode == M::Wheel) {
            EXPECT_LT(Vec3::Distance(camera->eye(), pos), 2.0f);  // on the car
            EXPECT_GT(Vec3::Dot(view, Vec3::forward()), 0.99f);
        } else {
            EXPECT_GT(Vec3::Dot(view, toCar), 0.95f);
        }
    }
}

TEST_F(CameraFollowTest, TopLooksDownAndFixedStaysPut) {
    camera->SetTarget(car);
    camera->cameraMode = M::Top;
    w.Frames(1);
    EXPECT_GT(camera->eye().y, 10.0f);
    EXPECT_NEAR(camera->eye().x, 10.0f, 1e-4f);

    // The fixed camera takes a stand ahead of the car and off its line, away from the top
    // camera's point, and keeps it while the car drives by.
    camera->cameraMode = M::Fixed;
    w.Frames(1);
    const Vec3 stand = camera->eye();
    EXPECT_GT(stand.z, 5.0f + 5.0f);
    EXPECT_GT(std::fabs(stand.x - 10.0f), 2.0f);
    EXPECT_LT(stand.y, 10.0f);
    for (float z : {15.0f, 25.0f}) {
        carObject->transform().SetPosition({10, 0, z});
        w.Frames(1);
        EXPECT_EQ(camera->eye(), stand);
        EXPECT_EQ(camera->lookAt(), carObject->transform().position());
    }
    // Far away, the car gets a new stand near it.
    carObject->transform().SetPosition({-40, 0, 60});
    w.Frames(1);
    EXPECT_LT(Vec3::Distance(camera->eye(), carObject->transform().position()), 20.0f);
    EXPECT_EQ(camera->lookAt(), carObject->transform().position());
}

}  // namespace
TEST_F(CameraFollowTest, ChaseGlidesAfterTheCarInsteadOfJumping) {
    camera->SetTarget(car);
    w.Frames(1);
    const Vec3 before = camera->eye();
    carObject->transform().SetPosition({10, 0, 25});  // 20 m on in one frame
    w.Frames(1);
    // One frame may close part of the 20 m gap but not half of it. After three more seconds the
    // eye must have settled at the chase point, distance behind the car and height above it.
    const float moved = Vec3::Distance(camera->eye(), before);
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 10.0f);
    w.Wait(3);
    EXPECT_LT(Vec3::Distance(camera->eye(), Vec3{10, camera->height, 25 - camera->distance}),
              0.05f);
}

TEST_F(CameraFollowTest, ANewModeSnapsIntoPlace) {
    camera->SetTarget(car);
    camera->cameraMode = M::Top;
    w.Frames(1);
    // Unlike a moving car, a change of mode must not glide: after a single frame the eye is
    // already within a millimetre of the chase point, not on its way down from the top view.
    camera->cameraMode = M::ThirdPerson;
    w.Frames(1);
    EXPECT_LT(Vec3::Distance(camera->eye(), Vec3{10, camera->height, 5 - camera->distance}), 1e-3f);
}

TEST_F(CameraFollowTest, TheCameraObjectFacesWhereTheCameraLooks) {
    camera->SetTarget(car);
    // A turn of 30 degrees puts the car's forward off the world axes, so a view tied to an axis
    // would fail.
    carObject->transform().SetRotation(Quat::Euler(0, 30, 0));
    for (M mode : {M::ThirdPerson, M::Hood, M::Wheel, M::Fixed, M::Cinematic, M::Top}) {
        SCOPED_TRACE(std::string(CameraModeName(mode)));
        camera->cameraMode = mode;
        w.Frames(2);
        const Transform& t = camera->transform();
        EXPECT_LT(Vec3::Distance(t.position(), camera->eye()), 1e-4f);
        const Vec3 view = (camera->lookAt() - camera->eye()).Normalized();
        // The object's rotation and the eye and look-at pair describe the same view and must agree
        // to within about 2.6 degrees.
        EXPECT_GT(Vec3::Dot(t.forward(), view), 0.999f);
        // Hood and wheel ride with the car: its up is theirs.
        if (mode == M::Hood || mode == M::Wheel) {
            EXPECT_GT(Vec3::Dot(t.up(), carObject->transform().up()), 0.999f);
        }
    }
}

TEST_F(CameraFollowTest, CinematicCirclesTheCarSlowly) {
    camera->SetTarget(car);
    camera->cameraMode = M::Cinematic;
    w.Frames(1);
    const Vec3 pos = carObject->transform().position();
    // Taken relative to the car, so its length and height are those of the orbit.
    const Vec3 start = camera->eye() - pos;
    w.Wait(3);
    const Vec3 later = camera->eye() - pos;
    // Same radius and height, a few tens of degrees round: an orbit, not a cut.
    EXPECT_NEAR(later.Magnitude(), start.Magnitude(), 1e-3f);
    EXPECT_NEAR(later.y, start.y, 1e-3f);
    // Height is removed so that the angle is measured round the vertical axis alone.
    const Vec3 a = Vec3{start.x, 0, start.z}.Normalized();
    const Vec3 b = Vec3{later.x, 0, later.z}.Normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. The factor turns radians into degrees. 30 to 90 degrees in three seconds
    // means 10 to 30 a second.
    const float degrees = std::acos(std::clamp(Vec3::Dot(a, b), -1.0f, 1.0f)) * 57.29578f;
    EXPECT_GT(degrees, 30.0f);
    EXPECT_LT(degrees, 90.0f);
}

TEST_F(CameraFollowTest, CinematicFramesItsSubjectWithTheCar) {
    camera->SetTarget(car);
    GameObject* wreck = w.engine.CreateGameObject("Wreck");
    wreck->transform().SetPosition({22, 0, 5});  // 12 m off the car's flank
    camera->cinematicSubject = wreck;
    camera->cameraMode = M::Cinematic;
    const Vec3 pos = carObject->transform().position();
    for (int k = 0; k < 60 * 4; ++k) {
        w.Frames(1);
        const Vec3 view = (camera->lookAt() - camera->eye()).Normalized();
        for (Vec3 seen : {pos, wreck->transform().position()}) {
            const float off = std::acos(
                std::clamp(Vec3::Dot(view, (seen - camera->eye()).Normalized()), -1.0f, 1.0f));
            ASSERT_LT(off * 57.29578f, 25.0f) << "out of the picture at frame " << k;
        }
    }
    // With the subject gone it glides back round the car alone.
    w.engine.Destroy(wreck);
    w.Wait(2);
    EXPECT_LT(Vec3::Distance(camera->lookAt(), pos), 0.05f);
}

// The chase camera against real walls: it never ends up on the far side of one.
class ChaseWallTest : public ::testing::Test, public VehicleTestScene {
protected:
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
};

TEST_F(ChaseWallTest, AWallTooTallToSeeOverPullsTheCameraIn) {
    // The car backs onto a wall 3 m behind it; the chase point would be 7 m behind.
    Wall("Wall", {0, 6, -3.5f}, {30, 12, 1});
    CarController* car = Car("Player", {0, 0.8f, 1}, 0, "Player");
    Hands(car).brake = true;
    auto* camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    camera->SetTarget(car);
    for (int k = 0; k < 120; ++k) {
        w.Frames(1);
        ASSERT_GT(camera->eye().z, -3.0f + camera->wallMargin * 0.5f) << "frame " << k;
    }
    // Still behind the car and looking at it.
    EXPECT_LT(camera->eye().z, car->transform().position().z);
    const Vec3 view = (camera->lookAt() - camera->eye()).Normalized();
    EXPECT_GT(Vec3::Dot(camera->transform().forward(), view), 0.999f);
}

TEST_F(ChaseWallTest, ALowWallBehindTheCarLiftsTheCameraOverIt) {
    // An arena's 3 m wall, 3 m behind the car.
    Wall("Wall", {0, 1.5f, -3.5f}, {30, 3, 1});
    CarController* car = Car("Player", {0, 0.8f, 1}, 0, "Player");
    Hands(car).brake = true;
    auto* camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    camera->SetTarget(car);
    w.Wait(2);
    const Vec3 eye = camera->eye();
    // Over the wall and as far from the car as ever, not down on the roof, and on the arena's
    // side of the wall: beyond it the picture would show the yard outside.
    const Vec3 pos = car->transform().position();
    EXPECT_GT(eye.y, 3.0f + camera->wallMargin);
    EXPECT_GT(eye.z, -3.0f);
    EXPECT_NEAR(Vec3::Distance(eye, pos), std::hypot(camera->distance, camera->height), 0.05f);
    EXPECT_LT(eye.z, pos.z);
    EXPECT_FALSE(PhysicsWorld::For(w.engine)->SphereCast(
        camera->lookAt(), eye, camera->wallMargin * 0.5f, &car->gameObject()));
    // Driven away from the wall, it comes back down behind the car.
    PhysicsWorld::For(w.engine)->Teleport(car->gameObject(), {0, 0.8f, 20}, Quat{});
    w.Wait(2);
    EXPECT_NEAR(camera->eye().y, car->transform().position().y + camera->height, 0.05f);
}

TEST_F(ChaseWallTest, TheCarsOwnBodyDoesNotPullTheCameraIn) {
    CarController* car = Car("Player", {0, 0.8f, 0}, 0, "Player");
    Hands(car).brake = true;
    auto* camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    camera->SetTarget(car);
    w.Wait(1);
    EXPECT_GT(Vec3::Distance(camera->eye(), camera->lookAt()), camera->distance);
}

// A walled yard like an arena, with a pillar and a tyre stack: wherever the car is driven, in
// every mode that follows it, the camera stands inside the walls, clear of every collider, with
// a clear line to the car, and it glides rather than jumps.
struct Drive {
    const char* what;
    Vec3 at;
    float yaw;
    float throttle, steer;
    float seconds;
};

constexpr float kYardHalf = 15;
constexpr float kRad = 3.14159265f / 180;

class CameraInTheYardTest : public ::testing::TestWithParam<CameraMode>, public VehicleTestScene {
protected:
    void SetUp() override {
        const float h = 3, t = 1, s = kYardHalf;
        Wall("North", {0, h / 2, s + t / 2}, {2 * s + 2 * t, h, t});
        Wall("South", {0, h / 2, -s - t / 2}, {2 * s + 2 * t, h, t});
        Wall("East", {s + t / 2, h / 2, 0}, {t, h, 2 * s});
        Wall("West", {-s - t / 2, h / 2, 0}, {t, h, 2 * s});
        Wall("Pillar", {6, 2, 6}, {2, 4, 2});
        Wall("TyreStack", {-8, 0.75f, 8}, {2.4f, 1.5f, 2.4f});
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
};

TEST_P(CameraInTheYardTest, TheCameraStaysInsideClearAndInSightAndGlides) {
    const CameraMode mode = GetParam();
    const Drive drives[] = {
        {"backed onto the south wall", {0, 0.8f, -11}, 0, -1, 0, 2.5f},
        {"reversing into the south-west corner", {-11, 0.8f, -11}, 45, -1, 0, 2.5f},
        {"along the east wall, its right flank on it", {13.6f, 0.8f, -8}, 0, 1, 0.15f, 2.5f},
        {"turning at full lock by the north wall", {0, 0.8f, 10}, 90, 1, -1, 3},
        {"backing onto the pillar", {6, 0.8f, 11}, 0, -1, 0, 2.5f},
        {"backing onto the tyre stack", {-8, 0.8f, 13}, 0, -1, 0, 2.5f},
        {"nose into the west wall", {-9, 0.8f, 0}, -90, 1, 0, 2.5f},
    };
    CarController* car = Car("Player", {0, 0.8f, 0}, 0, "Player");
    auto* camera = w.engine.CreateGameObject("Camera")->AddComponent<VehicleCamera>();
    camera->SetTarget(car);
    camera->cameraMode = mode;
    // A wreck on the far side of the pillar: the cinematic view frames it with the car, and
    // the point between them lies in the pillar when the car backs onto it.
    GameObject* wreck = w.engine.CreateGameObject("Wreck");
    wreck->transform().SetPosition({6, 0.6f, 1});
    camera->cinematicSubject = wreck;
    const GameObject* body = &car->gameObject();
    int frames = 0, hidden = 0;
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.what);
        physics.Teleport(car->gameObject(), d.at, Quat::AngleAxis(d.yaw, Vec3::up()));
        Hands(car) = {};
        w.Wait(0.5);  // settled where it was put, the camera caught up
        Hands(car).throttle = d.throttle;
        Hands(car).steer = d.steer;
        Vec3 before = camera->eye();
        for (int k = 0; k < static_cast<int>(d.seconds * 60); ++k) {
            w.Frames(1);
            const Vec3 eye = camera->eye();
            const Vec3 pos = car->transform().position();
            ASSERT_TRUE(physics.OverlapSphere(eye, 0.3f, body, Solids::Static).empty())
                << "inside a collider at frame " << k;
            ASSERT_LT(std::max(std::fabs(eye.x), std::fabs(eye.z)), kYardHalf - 0.3f)
                << "outside the yard at frame " << k;
            ++frames;
            if (physics.Raycast(eye, pos - eye, Vec3::Distance(pos, eye), body, Solids::Static))
                ++hidden;
            // In the picture of a 16:9 screen, with the view 60 degrees high, clear of its edges.
            if (mode != CameraMode::Hood && mode != CameraMode::Wheel) {
                const Vec3 seen = camera->transform().rotation().Inverse() * (pos - eye);
                const float tall = std::tan(30 * kRad) * 0.9f, wide = tall * 16 / 9;
                ASSERT_GT(seen.z, 0.0f) << "behind the camera at frame " << k;
                ASSERT_LT(std::fabs(seen.y / seen.z), tall) << "out of the picture at frame " << k;
                ASSERT_LT(std::fabs(seen.x / seen.z), wide) << "out of the picture at frame " << k;
            }
            // The fixed camera cuts to a new stand when it must; the others never jump.
            if (mode != CameraMode::Fixed) {
                ASSERT_LT(Vec3::Distance(eye, before), 1.0f) << "a jump at frame " << k;
            }
            before = eye;
        }
    }
    // Gliding past the pillar's edge may cross the line for a moment.
    EXPECT_LE(hidden, frames / 100) << hidden << " of " << frames << " frames with the car hidden";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CameraInTheYardTest,
                         ::testing::Values(CameraMode::ThirdPerson, CameraMode::Hood,
                                           CameraMode::Wheel, CameraMode::Fixed,
                                           CameraMode::Cinematic, CameraMode::Top),
                         [](const auto& info) {
                             std::string name(CameraModeName(info.param));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace ry::test
