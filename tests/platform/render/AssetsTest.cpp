/*
 * Checks the geometry, look-ups and camera choice that drawing relies on, without drawing
 * anything. Meshes are built by id and walked three indices at a time; the cross product of two
 * edges gives a triangle's normal, whose direction tells which way the face looks. Content values
 * go through the catalogue, which returns a known id and throws a content error for an unknown
 * one. The camera tests build objects in an engine of their own and ask for the main camera or its
 * pose straight after each change, with no frame in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"

namespace ry {
namespace {

TEST(AssetCatalogue, EveryMeshIdBuildsAShapeInsideTheUnitBox) {
    // The ids come from the catalogue itself, so an id listed there without a usable mesh fails
    // here.
    for (const std::string& id : AssetCatalogue::MeshIds()) {
        const MeshData mesh = MeshLibrary::Build(id);
        ASSERT_FALSE(mesh.indices.empty()) << id;
        EXPECT_EQ(mesh.indices.size() % 3, 0u) << id;
        // An index equal to the vertex count is already one past the end, hence strictly less.
        for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size()) << id;
        // Trims and lights may stand a little proud of the box, never far.
        const Vec3 lo = mesh.Min(), hi = mesh.Max();
        // The unit box reaches 0.5 each way from the centre, which leaves 0.1 for parts that stand
        // proud.
        for (float v : {lo.x, lo.y, lo.z}) EXPECT_GE(v, -0.6f) << id;
        for (float v : {hi.x, hi.y, hi.z}) EXPECT_LE(v, 0.6f) << id;
        // Catches a mesh that has collapsed to a sliver, which the upper limits alone would
        // accept.
        EXPECT_GT(hi.x - lo.x, 0.2f) << id;
    }
}

TEST(AssetCatalogue, ClosedShapesAreWoundToFaceOutwardOnEveryAxis) {
    // The renderer culls by winding: a face wound the wrong way would vanish from outside.
    for (const char* id : {"cube", "sphere", "cylinder", "wheel"}) {
        const MeshData mesh = MeshLibrary::Build(id);
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            auto at = [&](std::size_t k) {
                const MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
                return Vec3{v.px, v.py, v.pz};
            };
            const Vec3 a = at(0), b = at(1), c = at(2);
            const Vec3 n = Vec3::Cross(b - a, c - a);
            // The normal's length is twice the triangle's area. With no area it has no direction,
            // and the dot product below would be about 0 and fail.
            if (n.SqrMagnitude() < 1e-10f) continue;  // a cone's tip
            // The shapes are taken to surround the origin, so the average of the corners points
            // outward from the middle. A positive dot product means the normal points the same
            // way; swapping two corners would flip its sign.
            EXPECT_GT(Vec3::Dot(n, (a + b + c) / 3), 0) << id << " triangle " << i / 3;
        }
    }
}

TEST(AssetCatalogue, TheBowlFacesUpAndFollowsTheArenaCurve) {
    // The WhirlPool collider rises with the square of the distance from the centre to the rim
    // at radius 0.5 and stays flat beyond: the drawn floor must lie on it, or cars sink into
    // the middle and float at the edge.
    const MeshData mesh = MeshLibrary::Build("floor_bowl");
    for (const MeshVertex& v : mesh.vertices) {
        // The distance is scaled so that the rim is 1, then capped. Radius 0.25 gives t = 0.5 and
        // height -0.25; radius 0.5 gives height 0.5, and a corner at 0.7 is capped to that same
        // 0.5.
        const float t = std::min(std::sqrt(v.px * v.px + v.pz * v.pz) / 0.5f, 1.0f);
        ASSERT_NEAR(v.py, -0.5f + t * t, 1e-4f);
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const MeshVertex &a = mesh.vertices[mesh.indices[i]],
                         &b = mesh.vertices[mesh.indices[i + 1]],
                         &c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 n = Vec3::Cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz},
                                   Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
        if (n.SqrMagnitude() < 1e-12f) continue;  // the centre's fan
        // The slope tilts the normals, so only the sign of y is tested. For example, corners
        // (0,0,0), (0,0,1), (1,0,0) in that order give the normal (0,1,0), which faces up.
        EXPECT_GT(n.y, 0) << "triangle " << i / 3;
    }
}

TEST(AssetCatalogue, TheYardsFaceUpAndLeaveTheArenaOpen) {
    // Flat at 0, facing up (or culled from above), out to past the fog's end (six times the
    // hole's half width), and nothing inside the hole, where the floor would be drawn twice.
    for (const char* id : {"grounds_square", "grounds_round"}) {
        SCOPED_TRACE(id);
        const bool square = std::string(id) == "grounds_square";
        const MeshData mesh = MeshLibrary::Build(id);
        ASSERT_FALSE(mesh.indices.empty());
        // Six times the hole's half width of 0.5.
        EXPECT_GE(mesh.Max().x, 3.0f);
        EXPECT_LE(mesh.Min().z, -3.0f);
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                const MeshVertex& v = mesh.vertices[mesh.indices[i + static_cast<std::size_t>(k)]];
                ASSERT_EQ(v.py, 0.0f);
                p[k] = {v.px, v.py, v.pz};
            }
            EXPECT_GT(Vec3::Cross(p[1] - p[0], p[2] - p[0]).y, 0) << "triangle " << i / 3;
            const Vec3 mid = (p[0] + p[1] + p[2]) / 3;
            // Distance is measured in the shape of the hole. A middle at (0.4, 0.4) is 0.4 out by
            // the square measure, so inside that hole, but about 0.57 out by the round one, so
            // clear of it.
            const float out =
                square ? std::max(std::fabs(mid.x), std::fabs(mid.z)) : std::hypot(mid.x, mid.z);
            // The middle is tested and not the corners, so a triangle may touch the hole's edge
            // but not cover the hole.
            EXPECT_GE(out, 0.5f) << "triangle " << i / 3;
        }
    }
}

TEST(AssetCatalogue, TheCarsLookDifferentFromEachOther) {
    const auto a = MeshLibrary::Build("car_scrapper"), b = MeshLibrary::Build("car_titan");
    const auto c = MeshLibrary::Build("car_hornet");
    // The vertex count stands in for the shape, so two cars with equal counts would fail here even
    // if they looked different.
    EXPECT_NE(a.vertices.size(), b.vertices.size());
    EXPECT_NE(a.vertices.size(), c.vertices.size());
}

TEST(AssetCatalogue, AnUnknownIdIsAContentErrorNamingTheFileAndTheId) {
    // The name passed beside the text is what the errors are expected to quote; the JSON itself is
    // given inline.
    const ContentFile file = ContentFile::Parse(
        R"({"ok": {"mesh": "car_titan", "sprite": "ui/panel", "effect": "heal"},
            "bad": {"mesh": "car_batmobile", "sprite": "ui/nothing", "effect": "fireworks"}})",
        "looks.json");
    EXPECT_EQ(AssetCatalogue::MeshId(file.Root()["ok"]["mesh"]), "car_titan");
    EXPECT_EQ(AssetCatalogue::SpriteId(file.Root()["ok"]["sprite"]), "ui/panel");
    EXPECT_EQ(AssetCatalogue::EffectId(file.Root()["ok"]["effect"]), "heal");
    for (auto [key, id] : {std::pair{"mesh", "car_batmobile"}, std::pair{"sprite", "ui/nothing"},
                           std::pair{"effect", "fireworks"}}) {
        // Caught by hand because the message has to be read, not just the exception's type.
        try {
            const ContentNode node = file.Root()["bad"][key];
            // Each kind of id has its own look-up, so the key decides which one must refuse the
            // value.
            if (std::string(key) == "mesh")
                AssetCatalogue::MeshId(node);
            else if (std::string(key) == "sprite")
                AssetCatalogue::SpriteId(node);
            else
                AssetCatalogue::EffectId(node);
            // Reached only when the look-up accepted the unknown id.
            ADD_FAILURE() << key;
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("looks.json"), std::string::npos) << what;
            EXPECT_NE(what.find(id), std::string::npos) << what;
        }
    }
}

TEST(AssetCatalogue, EverySpriteHasALook) {
    for (const std::string& id : AssetCatalogue::SpriteIds()) {
        auto look = AssetCatalogue::Sprite(id);
        // Must stop here on an empty result, since the look is dereferenced next.
        ASSERT_TRUE(look) << id;
        EXPECT_GE(look->radius, 0) << id;
    }
    // Asking for a look by an unknown id gives an empty result, whereas reading such an id from
    // content throws.
    EXPECT_FALSE(AssetCatalogue::Sprite("ui/none"));
}

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const char* name, int depth) {
        auto* c = engine.CreateGameObject(name)->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    Engine engine;
};

TEST_F(CameraTest, TheMainCameraIsTheActiveOneWithTheHighestDepth) {
    // With no camera at all the answer is null, so callers have to allow for it.
    EXPECT_EQ(Camera::Main(engine), nullptr);
    Camera* play = MakeCamera("Play", 0);
    Camera* cut = MakeCamera("Cut", 10);
    EXPECT_EQ(Camera::Main(engine), cut);
    cut->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(engine), play);
    // Switched back on first, so that the next check depends on the disabled component alone and
    // not on the inactive object.
    cut->gameObject().SetActive(true);
    cut->SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), play);
    // Among equals the one made last wins.
    Camera* later = MakeCamera("Later", 0);
    // "Cut" is still disabled, which leaves "Play" and "Later" tied at depth 0.
    EXPECT_EQ(Camera::Main(engine), later);
}

TEST_F(CameraTest, ARigCameraTakesThePoseOfTheLiveVirtualCamera) {
    Camera* camera = MakeCamera("Main", 0);
    camera->transform().localPosition = {1, 2, 3};
    EXPECT_EQ(camera->Pose().position, (Vec3{1, 2, 3}));
    camera->followVirtualCameras = true;
    // Following with nothing to follow falls back to the camera's own transform.
    EXPECT_EQ(camera->Pose().position, (Vec3{1, 2, 3}));  // no shot yet
    auto* wide = engine.CreateGameObject("Wide")->AddComponent<VirtualCamera>();
    wide->transform().localPosition = {0, 5, -10};
    auto* close = engine.CreateGameObject("Close")->AddComponent<VirtualCamera>();
    close->transform().localPosition = {0, 1, -3};
    // Outranks the wide shot, which keeps its default priority.
    close->priority = 20;
    EXPECT_EQ(camera->Pose().position, (Vec3{0, 1, -3}));
    close->gameObject().SetActive(false);
    // The next shot in line takes over at once, not the camera's own place at (1, 2, 3).
    EXPECT_EQ(camera->Pose().position, (Vec3{0, 5, -10}));
}

}  // namespace
}  // namespace ry
