// Transforms: local and world values through a parent chain, LookAt, and reparenting.
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"

namespace ry {
namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // A NaN distance compares false against the tolerance and so fails too. The finiteness checks
    // look at a alone, so pass the computed value first and the expected one second.
    if (Vec3::Distance(a, b) <= tol && std::isfinite(a.x) && std::isfinite(a.y) &&
        std::isfinite(a.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Rotations are equal up to sign.
::testing::AssertionResult Near(Quat a, Quat b) {
    // q and -q turn a vector the same way, so a dot product of -1 counts as a match. This holds
    // for unit quaternions. The dot is the cosine of half the angle between them, so 1e-4 lets
    // through about 1.6 degrees.
    if (std::fabs(std::fabs(Quat::Dot(a, b)) - 1.0f) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

// Each test gets its own engine, so objects with the same name in different tests never meet. The
// references from Make point into that engine and must not outlive the fixture.
class TransformTest : public ::testing::Test {
protected:
    Transform& Make(const char* name, GameObject* parent = nullptr) {
        return engine.CreateGameObject(name, parent)->transform();
    }
    Engine engine;
};

TEST_F(TransformTest, TheAxesFollowTheLeftHandedYUpConvention) {
    Transform& t = Make("t");
    // A quarter turn about +y carries +z to +x and +x to -z; a right-handed reading of the angle
    // would flip both signs.
    t.localRotation = Quat::AngleAxis(90, Vec3::up());
    EXPECT_TRUE(Near(t.forward(), Vec3::right()));
    EXPECT_TRUE(Near(t.right(), -Vec3::forward()));
    EXPECT_TRUE(Near(t.up(), Vec3::up()));
    t.localRotation = Quat::Euler(-90, 0, 0);  // pitch up
    EXPECT_TRUE(Near(t.forward(), Vec3::up()));
}

// childWorld is worked out by hand as parentPos + parentRot * (parentScale * childLocal). For
// "All", {0, 0, 1} scales to {0, 0, 2}, turns to {2, 0, 0} and moves to {7, 1, 0}.
struct ChildCase {
    const char* name;
    Vec3 parentPos;
    Quat parentRot;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 childWorld;
};

class TransformChild : public TransformTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(TransformChild, WorldAndLocalValuesConvertBothWays) {
    const ChildCase& c = GetParam();
    Transform& parent = Make("parent");
    parent.localPosition = c.parentPos;
    parent.localRotation = c.parentRot;
    parent.localScale = c.parentScale;
    Transform& child = Make("child", &parent.gameObject());
    child.localPosition = c.childLocal;
    EXPECT_TRUE(Near(child.position(), c.childWorld));
    EXPECT_TRUE(Near(parent.TransformPoint(c.childLocal), c.childWorld));
    // The inverse has to undo translation, then rotation, then scale; any other order fails the
    // "All" case.
    EXPECT_TRUE(Near(parent.InverseTransformPoint(c.childWorld), c.childLocal));

    // The setters take world values and must store local ones, so reading the world value back
    // checks the conversion under each parent.
    child.SetPosition({7, -3, 2});
    EXPECT_TRUE(Near(child.position(), {7, -3, 2}));
    Quat want = Quat::AngleAxis(30, Vec3{1, 2, 3});
    child.SetRotation(want);
    EXPECT_TRUE(Near(child.rotation(), want));
    // World rotation is parent * local, which makes local the parent's inverse times the wanted
    // one. Quaternion products do not commute, so the order matters.
    EXPECT_TRUE(Near(child.localRotation, c.parentRot.Inverse() * want));
    // The child's own scale was left at one, so its world scale is just the parent's.
    EXPECT_TRUE(Near(child.lossyScale(), c.parentScale));
}

INSTANTIATE_TEST_SUITE_P(
    Parents, TransformChild,
    ::testing::Values(
        ChildCase{"Identity", {}, {}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        ChildCase{"Translated", {10, 0, -4}, {}, {1, 1, 1}, {1, 2, 3}, {11, 2, -1}},
        ChildCase{
            "Yawed", {0, 0, 0}, Quat::AngleAxis(90, Vec3::up()), {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        ChildCase{"Scaled", {0, 0, 0}, {}, {2, 2, 2}, {0, 1, 1}, {0, 2, 2}},
        ChildCase{
            "All", {5, 1, 0}, Quat::AngleAxis(90, Vec3::up()), {2, 2, 2}, {0, 0, 1}, {7, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, AGrandchildComposesTheWholeChain) {
    Transform& a = Make("a");
    a.localPosition = {0, 10, 0};
    a.localRotation = Quat::AngleAxis(90, Vec3::up());
    Transform& b = Make("b", &a.gameObject());
    b.localPosition = {0, 0, 5};  // 5 ahead of a, which faces +x
    b.localRotation = Quat::AngleAxis(90, Vec3::up());
    Transform& c = Make("c", &b.gameObject());
    c.localPosition = {0, 0, 1};
    EXPECT_TRUE(Near(b.position(), {5, 10, 0}));
    // The two yaws add up to 180 degrees, so c's local +z offset of 1 becomes -1 in world z.
    EXPECT_TRUE(Near(c.position(), {5, 10, -1}));  // b faces -z
    EXPECT_TRUE(Near(c.forward(), -Vec3::forward()));
    EXPECT_EQ(&c.root(), &a);
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(&a.GetChild(0), &b);
    // With one child, index 1 is the first one out of range.
    EXPECT_THROW(a.GetChild(1), std::out_of_range);
}

// forward is the unit vector from `from` to `target`, written out by hand except for the diagonal.
struct LookCase {
    const char* name;
    Vec3 from;
    Vec3 target;
    Vec3 forward;
};

class TransformLookAt : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(TransformLookAt, PointsForwardAtTheTargetWithTheWorldUp) {
    const LookCase& c = GetParam();
    // Under a turned parent, so LookAt has to work in world space.
    Transform& parent = Make("parent");
    // Tilted as well as yawed, so a LookAt that wrote its world result straight into localRotation
    // would miss both the direction and the level checks.
    parent.localRotation = Quat::AngleAxis(37, Vec3{0.2f, 1, 0.1f});
    parent.localPosition = {3, 0, 3};
    Transform& t = Make("t", &parent.gameObject());
    // Placed through the world setter after parenting, since the cases give their positions in
    // world space.
    t.SetPosition(c.from);
    t.LookAt(c.target);
    EXPECT_TRUE(Near(t.forward(), c.forward));
    EXPECT_TRUE(Near(t.position(), c.from)) << "LookAt turns, it does not move";
    float upness = t.up().y;
    EXPECT_TRUE(std::isfinite(upness));
    // Looking straight up or down, forward is parallel to the world up and roll has no meaning, so
    // those cases need only a finite result. The diagonal has a forward.y of about 0.58 and is
    // checked in full.
    if (std::fabs(c.forward.y) < 0.99f) {
        EXPECT_GT(upness, 0) << "no roll: up stays up";
        EXPECT_NEAR(t.right().y, 0, 1e-4) << "no roll: right stays level";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TransformLookAt,
    ::testing::Values(LookCase{"Ahead", {0, 0, 0}, {0, 0, 5}, {0, 0, 1}},
                      LookCase{"Right", {0, 0, 0}, {5, 0, 0}, {1, 0, 0}},
                      LookCase{"Behind", {1, 2, 3}, {1, 2, -10}, {0, 0, -1}},
                      LookCase{"Left", {0, 0, 0}, {-2, 0, 0}, {-1, 0, 0}},
                      LookCase{"Diagonal", {0, 0, 0}, {1, 1, 1}, Vec3{1, 1, 1}.Normalized()},
                      LookCase{"StraightUp", {0, 0, 0}, {0, 9, 0}, {0, 1, 0}},
                      LookCase{"StraightDown", {0, 5, 0}, {0, 0, 0}, {0, -1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, LookingAtItsOwnPositionLeavesAValidRotation) {
    Transform& t = Make("t");
    t.localPosition = {1, 1, 1};
    // The direction has zero length here, and normalizing it blindly would give NaN. The object
    // keeps facing +z, as it did before the call.
    t.LookAt({1, 1, 1});
    EXPECT_TRUE(Near(t.forward(), Vec3::forward()));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValuesAsAsked) {
    Transform& parent = Make("parent");
    parent.localPosition = {10, 0, 0};
    parent.localRotation = Quat::AngleAxis(90, Vec3::up());
    parent.localScale = {2, 2, 2};

    Transform& stays = Make("stays");
    stays.localPosition = {1, 2, 3};
    stays.localRotation = Quat::AngleAxis(45, Vec3::up());
    // By default the world pose is kept and the local values are recomputed: a world scale of 1
    // under a parent scaled by 2 becomes a local scale of 0.5.
    stays.gameObject().SetParent(&parent.gameObject());
    EXPECT_TRUE(Near(stays.position(), {1, 2, 3}));
    EXPECT_TRUE(Near(stays.rotation(), Quat::AngleAxis(45, Vec3::up())));
    EXPECT_TRUE(Near(stays.lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(stays.localScale, {0.5f, 0.5f, 0.5f}));

    Transform& local = Make("local");
    local.localPosition = {0, 0, 1};
    // Passing false keeps the local values, so the object jumps in the world: {0, 0, 1} doubles to
    // {0, 0, 2}, turns to {2, 0, 0} and lands at {12, 0, 0}.
    local.gameObject().SetParent(&parent.gameObject(), false);
    EXPECT_TRUE(Near(local.localPosition, {0, 0, 1}));
    EXPECT_TRUE(Near(local.position(), {12, 0, 0}));
    EXPECT_TRUE(Near(local.lossyScale(), {2, 2, 2}));

    // And back out to the root.
    stays.gameObject().SetParent(nullptr);
    EXPECT_TRUE(Near(stays.localPosition, {1, 2, 3}));
    EXPECT_TRUE(Near(stays.localScale, {1, 1, 1}));
    EXPECT_EQ(stays.parent(), nullptr);
    // `stays` has left the parent's child list, which leaves `local`.
    EXPECT_EQ(parent.childCount(), 1);

    // Either call would close a loop in the hierarchy, and walking up to the root would then never
    // end. `local` is still a child of `parent` at this point.
    EXPECT_THROW(parent.gameObject().SetParent(&local.gameObject()), std::logic_error);
    EXPECT_THROW(parent.gameObject().SetParent(&parent.gameObject()), std::logic_error);
}

}  // namespace
}  // namespace ry
