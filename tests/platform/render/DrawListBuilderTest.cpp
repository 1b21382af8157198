// What a frame draws, read from its draw list: no GL, no pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/fx/CameraDriver.h"
#include "platform/fx/FxParticles.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawListBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetFixture.h"
#include "support/FixedStepHook.h"

namespace ry {
namespace {

constexpr int kW = 1280, kH = 720;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Ground where the test puts it; it remembers what it was asked.
class StagedWorld : public WorldQueries {
public:
    std::optional<GroundHit> ground;
    std::vector<const GameObject*> moving;
    mutable std::vector<std::pair<Vec3, const GameObject*>> asked;

    std::optional<GroundHit> GroundUnder(Vec3 from, float,
                                         const GameObject* ignore) const override {
        asked.emplace_back(from, ignore);
        return ground;
    }
    void MovingBodies(std::vector<const GameObject*>& out) const override {
        out.insert(out.end(), moving.begin(), moving.end());
    }
    // A wall across the view at this depth (none when 0): whatever stands beyond is hidden.
    float wallAt = 0;
    bool InSight(Vec3 from, Vec3 to) const override {
        return wallAt <= 0 || (from.z - wallAt) * (to.z - wallAt) > 0;
    }
};

class DrawListBuilderTest : public testing::WidgetFixture {
protected:
    void SetUp() override {
        // At the origin, looking along +z.
        camera = Add<Camera>("Camera");
    }
    MeshRenderer* Mesh(const char* name, Vec3 at, Color color = {1, 1, 1, 1},
                       GameObject* parent = nullptr) {
        auto* r = Add<MeshRenderer>(name, parent);
        r->transform().localPosition = at;
        r->color = color;
        return r;
    }
    ParticleEffect* Effect(const char* name, const char* look, Vec3 at,
                           GameObject* parent = nullptr) {
        auto* fx = Add<ParticleEffect>(name, parent);
        fx->transform().localPosition = at;
        fx->look = look;
        fx->Play();
        return fx;
    }
    const DrawList& Build() { return builder.Build(engine, kW, kH, {}, world); }

    static std::vector<const GameObject*> Sources(const std::vector<MeshDraw>& items) {
        std::vector<const GameObject*> out;
        for (const MeshDraw& m : items) out.push_back(m.source);
        return out;
    }
    static std::vector<const Billboard*> Of(const DrawList& l, const GameObject* source) {
        std::vector<const Billboard*> out;
        for (const Billboard& b : l.billboards)
            if (b.source == source) out.push_back(&b);
        return out;
    }

    Camera* camera = nullptr;
    StagedWorld world;
    DrawListBuilder builder;
};

// Opaque meshes come nearest first, so the depth test rejects what they hide; what blends
// comes farthest first, so each blends over what is behind it. Created in neither order.
TEST_F(DrawListBuilderTest, OpaqueMeshesComeFrontToBackAndBlendedOnesBackToFront) {
    auto* mid = Mesh("Mid", {1, 0, 20});
    auto* near = Mesh("Near", {-2, 1, 6});
    auto* far = Mesh("Far", {0, -1, 45});
    auto* glassFar = Mesh("GlassFar", {0, 0, 30}, {1, 1, 1, 0.5f});
    auto* glassNear = Mesh("GlassNear", {0, 0, 8}, {1, 1, 1, 0.5f});
    auto* glassMid = Mesh("GlassMid", {0, 0, 12}, {1, 1, 1, 0.5f});
    const DrawList& l = Build();
    ASSERT_TRUE(l.scene);
    EXPECT_EQ(Sources(l.opaque), (std::vector<const GameObject*>{
                                     &near->gameObject(), &mid->gameObject(), &far->gameObject()}));
    EXPECT_EQ(Sources(l.transparent),
              (std::vector<const GameObject*>{&glassFar->gameObject(), &glassMid->gameObject(),
                                              &glassNear->gameObject()}));
    EXPECT_FLOAT_EQ(l.opaque[0].depth, 6);
    // Each carries where it stands and its colour.
    EXPECT_FLOAT_EQ(l.opaque[0].model.at(0, 3), -2);
    EXPECT_FLOAT_EQ(l.opaque[0].model.at(1, 3), 1);
    EXPECT_FLOAT_EQ(l.transparent[0].color.a, 0.5f);
}

// The camera turned half round sees the same meshes in the opposite order.
TEST_F(DrawListBuilderTest, DepthIsMeasuredAlongTheCamerasView) {
    auto* a = Mesh("A", {0, 0, 10});
    auto* b = Mesh("B", {0, 0, 20});
    camera->transform().localPosition = {0, 0, 30};
    camera->transform().localRotation = Quat::AngleAxis(180, Vec3::up());
    const DrawList& l = Build();
    EXPECT_EQ(Sources(l.opaque),
              (std::vector<const GameObject*>{&b->gameObject(), &a->gameObject()}));
    EXPECT_NEAR(l.opaque[0].depth, 10, 1e-4f);
    ExpectNear(l.camera.eye, {0, 0, 30});
}

// A stretched mesh's normals are scaled by the inverse, so light falls on it as on the shape
// it shows.
TEST_F(DrawListBuilderTest, NormalsGoThroughTheInverseScale) {
    auto* r = Mesh("Slab", {0, 0, 10});
    r->size = {4, 0.5f, 1};
    r->transform().localScale = {1, 1, 2};
    const DrawList& l = Build();
    ASSERT_EQ(l.opaque.size(), 1u);
    const auto& n = l.opaque[0].normal;
    EXPECT_FLOAT_EQ(n[0], 0.25f);
    EXPECT_FLOAT_EQ(n[4], 2);
    EXPECT_FLOAT_EQ(n[8], 0.5f);
    EXPECT_FLOAT_EQ(l.opaque[0].model.at(0, 0), 4);
}

TEST_F(DrawListBuilderTest, WhatIsHiddenOrBelongsToTheUiIsLeftOut) {
    auto* shown = Mesh("Shown", {0, 0, 10});
    auto* disabled = Mesh("Disabled", {0, 0, 11});
    disabled->SetEnabled(false);
    auto* inactive = Mesh("Inactive", {0, 0, 12});
    inactive->gameObject().SetActive(false);
    GameObject* hiddenParent = Make("HiddenParent");
    auto* underHidden = Mesh("UnderHidden", {0, 0, 13}, {1, 1, 1, 1}, hiddenParent);
    hiddenParent->SetActive(false);

    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Make("Panel", canvas);
    auto* world = Effect("Burst", "confetti", {0, 1, 10});
    auto* onCanvas = Effect("Sparkle", "confetti", {0, 1, 10}, panel);
    auto* stopped = Effect("Stopped", "confetti", {0, 1, 10});
    stopped->Stop();
    auto* unnamed = Effect("NoLook", "", {0, 1, 10});
    auto* bar = Add<Image>("Bar");
    bar->transform().localPosition = {0, 2, 10};
    auto* hiddenBar = Add<Image>("HiddenBar");
    hiddenBar->transform().localPosition = {0, 2, 10};
    hiddenBar->SetEnabled(false);
    auto* widget = Add<Image>("Widget", panel);
    widget->transform().localPosition = {0, 2, 10};

    const DrawList& l = Build();
    EXPECT_EQ(Sources(l.opaque), std::vector<const GameObject*>{&shown->gameObject()});
    EXPECT_TRUE(l.transparent.empty());
    EXPECT_FALSE(Of(l, &world->gameObject()).empty());
    EXPECT_FALSE(Of(l, &bar->gameObject()).empty());
    for (const Component* gone : std::initializer_list<const Component*>{
             disabled, inactive, underHidden, onCanvas, stopped, unnamed, hiddenBar, widget})
        EXPECT_TRUE(Of(l, &gone->gameObject()).empty()) << gone->name();
}

// The name says nothing: the look id alone picks colour, count, spread and size.
TEST_F(DrawListBuilderTest, AnEffectIsDrawnInTheLookItsIdNames) {
    for (const char* id : {"explosion", "heal", "confetti"}) {
        SCOPED_TRACE(id);
        const EffectLook* look = AssetCatalogue::Effect(id);
        ASSERT_NE(look, nullptr);
        const Vec3 origin{3, 1, 15};
        auto* fx = Effect("ExplosionParticle", id, origin);
        const DrawList& l = Build();
        const auto quads = Of(l, &fx->gameObject());
        ASSERT_EQ(static_cast<int>(quads.size()), look->count);
        float widest = 0;
        for (const Billboard* b : quads) {
            EXPECT_EQ(b->kind, BillboardKind::Particle);
            // Just played: full size and opacity, thrown no further than a third of the spread.
            EXPECT_FLOAT_EQ(b->halfWidth, look->size);
            EXPECT_FLOAT_EQ(b->color.r, look->color.r);
            EXPECT_FLOAT_EQ(b->color.b, look->color.b);
            EXPECT_GE(b->color.g, look->color.g * 0.7f - 1e-5f);
            EXPECT_LE(b->color.g, look->color.g + 1e-5f);
            EXPECT_FLOAT_EQ(b->color.a, 1);
            const float out = std::hypot(b->center.x - origin.x, b->center.z - origin.z);
            EXPECT_LE(out, look->spread * 0.3f + 1e-4f);
            widest = std::max(widest, out);
            // Facing the camera.
            ExpectNear(b->right, Vec3::right());
            ExpectNear(b->up, Vec3::up());
        }
        EXPECT_GT(widest, look->spread * 0.2f);
        engine.DestroyImmediate(&fx->gameObject());
    }
}

TEST_F(DrawListBuilderTest, AnEffectShrinksAndFadesOverItsLife) {
    auto* fx = Effect("Heal", "heal", {0, 0, 10});
    fx->duration = 1;
    Frames(30);  // half way
    const EffectLook* look = AssetCatalogue::Effect("heal");
    const float t = static_cast<float>(fx->elapsed());
    ASSERT_NEAR(t, 0.5f, 1e-3f);
    const auto quads = Of(Build(), &fx->gameObject());
    ASSERT_EQ(static_cast<int>(quads.size()), look->count);
    for (const Billboard* b : quads) {
        EXPECT_NEAR(b->halfWidth, look->size * (1 - 0.5f * t), 1e-5f);
        EXPECT_NEAR(b->color.a, 1 - t, 1e-5f);
    }
}

// The shade lies on the ground the world reports, tilted with it, the car's own body passed
// through; with no ground below it lies on the floor plane under the car.
TEST_F(DrawListBuilderTest, TheShadeLiesOnTheGroundTheQueryReturns) {
    auto* car = Mesh("Car", {2, 3, 20});
    car->transform().localRotation = Quat::AngleAxis(90, Vec3::up());  // heading +x
    car->contactShade = {1.3f, 2.5f};
    Mesh("Crate", {0, 0, 30});  // no shade of its own
    const Vec3 n = Vec3{0.6f, 0.8f, 0}.Normalized();
    world.ground = GroundHit{{2, 1.5f, 20}, n};

    const DrawList& l = Build();
    ASSERT_EQ(world.asked.size(), 1u);
    ExpectNear(world.asked[0].first, {2, 3, 20});
    EXPECT_EQ(world.asked[0].second, &car->gameObject());
    const auto shades = Of(l, &car->gameObject());
    ASSERT_EQ(shades.size(), 1u);
    const Billboard& s = *shades[0];
    EXPECT_EQ(s.kind, BillboardKind::Shade);
    EXPECT_TRUE(s.soft());
    ExpectNear(s.center, Vec3{2, 1.5f, 20} + n * 0.04f);
    EXPECT_NEAR(Vec3::Dot(s.right, n), 0, 1e-5f);
    EXPECT_NEAR(Vec3::Dot(s.up, n), 0, 1e-5f);
    EXPECT_GT(s.up.x, 0.5f);  // along the car's heading, in the slope's plane
    EXPECT_FLOAT_EQ(s.halfWidth, 1.3f);
    EXPECT_FLOAT_EQ(s.halfHeight, 2.5f);
    EXPECT_GT(s.color.a, 0);

    world.ground.reset();
    const Billboard& flat = *Of(Build(), &car->gameObject())[0];
    ExpectNear(flat.center, {2, 0.03f, 20});
    ExpectNear(flat.up, {1, 0, 0});
    ExpectNear(flat.right, {0, 0, -1});
}

// Shades lie under everything, then particles, then bars: the order they blend in.
TEST_F(DrawListBuilderTest, BillboardsComeShadesThenParticlesThenBars) {
    auto* bar = Add<Image>("HealthBar");
    bar->transform().localPosition = {0, 3, 12};
    Effect("Burst", "power", {0, 1, 12});
    Mesh("Car", {0, 1, 12})->contactShade = {1, 2};
    const DrawList& l = Build();
    ASSERT_FALSE(l.billboards.empty());
    EXPECT_TRUE(
        std::is_sorted(l.billboards.begin(), l.billboards.end(),
                       [](const Billboard& a, const Billboard& b) { return a.kind < b.kind; }));
    EXPECT_EQ(l.billboards.front().kind, BillboardKind::Shade);
    EXPECT_EQ(l.billboards.back().kind, BillboardKind::Bar);
}

// A bar fills from its left as the player sees it, and fades out close to the lens.
TEST_F(DrawListBuilderTest, ABarFillsFromTheLeftAndFadesUpClose) {
    auto* bar = Add<Image>("HealthImage");
    bar->transform().localScale = {2, 0.25f, 1};
    bar->color = {1, 0, 0, 0.8f};
    bar->SetFillAmount(0.25f);
    struct Case {
        float depth, alpha;
    };
    for (Case c : {Case{2, 0}, Case{5, 0.4f}, Case{10, 0.8f}}) {
        SCOPED_TRACE(c.depth);
        bar->transform().localPosition = {1, 2, c.depth + 0.01f};
        const auto quads = Of(Build(), &bar->gameObject());
        if (c.alpha == 0) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        const Billboard& b = *quads[0];
        EXPECT_EQ(b.kind, BillboardKind::Bar);
        EXPECT_FALSE(b.soft());
        EXPECT_FLOAT_EQ(b.halfWidth, 0.25f);
        EXPECT_FLOAT_EQ(b.halfHeight, 0.125f);
        // Its left edge stays where the full bar's is.
        EXPECT_NEAR(b.center.x - b.halfWidth, 1 - 2.0f / 2, 1e-5f);
        EXPECT_NEAR(b.color.a, c.alpha, 1e-5f);
    }
}

// Far off a bar is drawn larger than its size, so it stays readable, and grows upwards from
// where it stands, off the roof; from 12 m on, its share of the screen falls only as the root
// of the distance.
TEST_F(DrawListBuilderTest, AFarBarIsDrawnLargerAndStandsOnItsPlace) {
    auto* bar = Add<Image>("HealthImage");
    bar->transform().localScale = {2, 0.25f, 1};
    struct Case {
        float depth, grow;
    };
    for (Case c : {Case{12, 1}, Case{27, 1.5f}, Case{48, 2}, Case{200, 2.5f}}) {
        SCOPED_TRACE(c.depth);
        bar->transform().localPosition = {0, 2, c.depth + 0.01f};
        const auto quads = Of(Build(), &bar->gameObject());
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0]->halfWidth, 1 * c.grow, 1e-3f);
        EXPECT_NEAR(quads[0]->halfHeight, 0.125f * c.grow, 1e-3f);
        // Its lower edge stays where the bar stands less half its own height.
        EXPECT_NEAR(quads[0]->center.y - quads[0]->halfHeight, 2 - 0.125f, 1e-3f);
    }
}

TEST_F(DrawListBuilderTest, ABarBehindAWallIsLeftOut) {
    auto* near = Add<Image>("NearBar");
    near->transform().localPosition = {0, 1, 10};
    auto* far = Add<Image>("FarBar");
    far->transform().localPosition = {0, 1, 30};
    world.wallAt = 20;
    const DrawList& l = Build();
    EXPECT_EQ(Of(l, &near->gameObject()).size(), 1u);
    EXPECT_TRUE(Of(l, &far->gameObject()).empty());
}

// Between fixed steps a moving body is drawn between its last two poses, what rides on it
// with it, and the camera that follows it too: on the screen the car holds still while the
// world slides by. What the physics does not move is drawn where it is.
TEST_F(DrawListBuilderTest, AMovingBodyCarriesItsPartsAndTheCameraThatFollowsIt) {
    auto* car = Mesh("Car", {0, 0, 10});
    auto* wheel = Mesh("Wheel", {1, -0.5f, 11}, {1, 1, 1, 1}, &car->gameObject());
    auto* wall = Mesh("Wall", {5, 0, 30});
    auto* driver = camera->gameObject().AddComponent<CameraDriver>();
    driver->followedBody = &car->gameObject();
    world.moving = {&car->gameObject(), &car->gameObject()};  // two colliders on one body
    test::FixedStepHook physics(engine, [&](float dt) {
        car->transform().Translate({20 * dt, 0, 0});
        camera->transform().Translate({20 * dt, 0, 0});
    });

    int between = 0;
    for (int frame = 0; frame < 12; ++frame) {
        Frames(1);
        const DrawList& l = Build();
        std::map<const GameObject*, Vec3> drawn;
        for (const MeshDraw& m : l.opaque)
            drawn[m.source] = {m.model.at(0, 3), m.model.at(1, 3), m.model.at(2, 3)};
        const Vec3 lag = drawn[&car->gameObject()] - car->transform().position();
        ExpectNear(drawn[&wheel->gameObject()] - wheel->transform().position(), lag);
        ExpectNear(l.camera.eye - camera->transform().position(), lag);
        ExpectNear(drawn[&wall->gameObject()], {5, 0, 30});
        if (frame > 1 && std::fabs(lag.x) > 1e-3f) ++between;
    }
    EXPECT_GT(between, 0);  // it was drawn behind the step, not only where it stands
}

// An opaque panel over the whole screen hides the scene: nothing of it is listed or asked
// for, and the UI draws from that panel on.
TEST_F(DrawListBuilderTest, AScreenCoveredByTheUiListsNoScene) {
    Mesh("Car", {0, 0, 10})->contactShade = {1, 2};
    camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    EXPECT_EQ(Build().sky, camera->backgroundColor);
    EXPECT_FALSE(Build().cover);
    EXPECT_EQ(world.asked.size(), 2u);

    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* back = Make("Back", canvas);
    auto* rt = back->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    back->AddComponent<Image>()->sprite = "ui/menu_back";
    world.asked.clear();
    const DrawList& l = Build();
    ASSERT_TRUE(l.cover);
    EXPECT_FALSE(l.scene);
    EXPECT_TRUE(l.opaque.empty());
    EXPECT_TRUE(l.billboards.empty());
    EXPECT_TRUE(world.asked.empty());
    ASSERT_NE(l.ui, nullptr);
    EXPECT_LT(*l.cover * 6, l.ui->vertices().size());
}

TEST_F(DrawListBuilderTest, TheBackendsOwnWidgetsComeAfterTheGames) {
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = Make("Button", canvas);
    button->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    button->AddComponent<Image>()->sprite = "ui/btn_green";
    const std::size_t game = Build().ui->vertices().size();
    ASSERT_GT(game, 0u);
    int calls = 0;
    const DrawList& l = builder.Build(engine, kW, kH, {}, world, [&](UiBatch& ui) {
        ++calls;
        ui.AddShape({10, 10, 100, 100}, {1, 1, 1, 0.5f}, 50, 0, false);
    });
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(l.ui->vertices().size(), game + 6);
    for (std::size_t i = game; i < game + 6; ++i) {
        EXPECT_GE(l.ui->vertices()[i].x, 10);
        EXPECT_LE(l.ui->vertices()[i].x, 110);
    }
}

// Low keeps the contact shade under a car and draws no shadow map; Medium and High trade the
// shade for the sun's shadow, whose map takes in the whole arena floor, finer and softer on
// High.
TEST_F(DrawListBuilderTest, TheSettingTradesTheContactShadeForAShadowMapFittedToTheFloor) {
    auto* floor = Mesh("Floor", {0, -0.25f, 40});
    floor->mesh = "floor";
    floor->size = {60, 0.5f, 60};
    auto* car = Mesh("Car", {5, 0.5f, 30});
    car->contactShade = {1.3f, 2.5f};
    struct Case {
        GraphicsQuality quality;
        bool shade;
        int size, taps;
    };
    for (const Case c :
         {Case{GraphicsQuality::Low, true, 0, 0}, Case{GraphicsQuality::Medium, false, 1024, 1},
          Case{GraphicsQuality::High, false, 2048, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.quality));
        builder.SetQuality(c.quality);
        const DrawList& l = Build();
        EXPECT_EQ(l.quality, c.quality);
        EXPECT_EQ(!Of(l, &car->gameObject()).empty(), c.shade);
        EXPECT_EQ(l.shadow.on, !c.shade);
        if (!l.shadow.on) continue;
        EXPECT_EQ(l.shadow.size, c.size);
        EXPECT_EQ(l.shadow.taps, c.taps);
        // Every corner of the floor, and a car's height over it, fall inside the map.
        for (float x : {-30.0f, 30.0f})
            for (float z : {10.0f, 70.0f})
                for (float y : {0.0f, 3.0f}) {
                    const Mat4& m = l.shadow.viewProj;
                    const Vec3 p = m.TransformPoint({x, y, z});
                    const float w = m.at(3, 0) * x + m.at(3, 1) * y + m.at(3, 2) * z + m.at(3, 3);
                    for (float v : {p.x / w, p.y / w, p.z / w}) {
                        EXPECT_GE(v, -1.0f);
                        EXPECT_LE(v, 1.0f);
                    }
                }
    }
}

// A look's first layer is drawn as it always was; its other layers (the explosion's flash,
// fireball and smoke) come as glows and smoke of the same effect.
TEST_F(DrawListBuilderTest, ALooksLaterLayersComeAsGlowsAndSmokeBesideItsFirst) {
    const EffectLook* look = AssetCatalogue::Effect("explosion");
    ASSERT_NE(look, nullptr);
    ASSERT_FALSE(look->layers.empty());
    auto* fx = Effect("Boom", "explosion", {0, 1, 20});
    Frames(12);  // past the flash, into the fireball and the smoke
    const DrawList& l = Build();
    EXPECT_EQ(static_cast<int>(Of(l, &fx->gameObject()).size()), look->count);
    auto from = [&](const std::vector<Billboard>& group) {
        return std::count_if(group.begin(), group.end(),
                             [&](const Billboard& b) { return b.source == &fx->gameObject(); });
    };
    EXPECT_GT(from(l.glows), 0);
    EXPECT_GT(from(l.puffs), 0);
    fx->Stop();
    const DrawList& after = Build();
    EXPECT_EQ(from(after.glows) + from(after.puffs), 0);
}

// A thrown particle is drawn where its flight has taken it by the frame, and no more once
// its life is over; a skid mark lies on the ground between its two ends.
TEST_F(DrawListBuilderTest, WhatTheSceneThrewIsDrawnWhereItsFlightTookIt) {
    builder.SetQuality(GraphicsQuality::Medium);  // Low draws every other puff, larger
    FxParticles& pool = FxParticles::Of(engine);
    const Vec3 origin{0, 2, 20}, velocity{2, 4, 0};
    pool.Emit({FxKind::Smoke,
               origin,
               velocity,
               Time::time(),
               1.0f,
               0.2f,
               1.2f,
               9.8f,
               0,
               {0.3f, 0.3f, 0.3f, 0.8f}});
    pool.Mark({{-1, 0, 15}, {1, 0, 15}, {0, 1, 0}, 0.15f, Time::time(), 12, {0, 0, 0, 0.5f}});
    Frames(30);
    const float t = 0.5f;
    const DrawList& l = Build();
    ASSERT_EQ(l.puffs.size(), 1u);
    ExpectNear(l.puffs[0].center, origin + velocity * t + Vec3{0, -0.5f * 9.8f * t * t, 0}, 1e-3f);
    EXPECT_NEAR(l.puffs[0].halfWidth, 0.7f, 1e-3f);
    ASSERT_EQ(l.decals.size(), 1u);
    EXPECT_NEAR(l.decals[0].center.x, 0, 1e-4f);
    EXPECT_GT(l.decals[0].center.y, 0);  // just proud of the ground
    EXPECT_NEAR(l.decals[0].halfWidth, 0.15f, 1e-5f);
    Frames(31);
    EXPECT_TRUE(Build().puffs.empty());
    EXPECT_EQ(Build().decals.size(), 1u);  // marks last longer
}

TEST_F(DrawListBuilderTest, AShakeMovesTheViewAndDiesAway) {
    camera->transform().localPosition = {0, 2, 0};
    const Vec3 still = Build().camera.eye;
    FxParticles::Of(engine).Shake(Time::time(), 0.3f, 0.5f);
    Frames(3);
    const Vec3 shaken = Build().camera.eye;
    EXPECT_GT(Vec3::Distance(still, shaken), 1e-3f);
    EXPECT_LT(Vec3::Distance(still, shaken), 0.3f + 1e-4f);
    Frames(40);
    ExpectNear(Build().camera.eye, still);
    // The camera itself never moved: the game reads where it is.
    ExpectNear(camera->transform().position(), {0, 2, 0});
}

// Past its distance a model gives way to its simpler one, at half that distance on Low.
TEST_F(DrawListBuilderTest, ASimplerModelStandsInFarAway) {
    const auto far = AssetCatalogue::Far("wheel");
    ASSERT_TRUE(far);
    auto* wheel = Mesh("Wheel", {0, 0, far->beyond * 0.75f});
    wheel->mesh = "wheel";
    builder.SetQuality(GraphicsQuality::Medium);
    EXPECT_EQ(Build().opaque.at(0).mesh, "wheel");
    builder.SetQuality(GraphicsQuality::Low);
    EXPECT_EQ(Build().opaque.at(0).mesh, far->model);
    wheel->transform().localPosition = {0, 0, far->beyond * 1.2f};
    builder.SetQuality(GraphicsQuality::Medium);
    EXPECT_EQ(Build().opaque.at(0).mesh, far->model);
}

// A pick-up rises and falls within its bob and glows in its colour; the game's object stays
// where it is.
TEST_F(DrawListBuilderTest, APickUpBobsAndGlowsWhereItIsDrawnOnly) {
    auto* pick = Mesh("Pick", {0, 1, 12}, {0.9f, 0.2f, 0.2f, 1});
    pick->bob = 0.3f;
    pick->glow = {0.9f, 0.2f, 0.2f, 0.5f};
    float lo = 1e9f, hi = -1e9f;
    for (int k = 0; k < 120; ++k) {
        Frames(1);
        const DrawList& l = Build();
        const float y = l.opaque.at(0).model.at(1, 3);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        ASSERT_FALSE(l.glows.empty());
        EXPECT_EQ(l.glows[0].source, &pick->gameObject());
    }
    EXPECT_GE(lo, 1 - 1e-4f);
    EXPECT_LE(hi, 1.3f + 1e-4f);
    EXPECT_GT(hi - lo, 0.2f);
    ExpectNear(pick->transform().position(), {0, 1, 12});
}

}  // namespace
}  // namespace ry
