#include "platform/render/DrawListBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fx/CameraDriver.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UiDrawPlan.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace ry {
namespace {

constexpr Vec3 kSun{-0.35f, -0.85f, 0.4f};
constexpr float kFogStart = 40, kFogEnd = 160;
// What shows behind the UI when no camera draws the scene.
constexpr Color kNoCameraSky{0.08f, 0.1f, 0.14f, 1};
// How far below a car its shade looks for the ground (over a jump it is gone).
constexpr float kShadeReach = 8;
constexpr Color kShadeColor{0, 0, 0, 0.35f};

// A small repeatable noise for particle placement: the same effect draws the same burst.
float Hash(std::uint32_t n) {
    n = (n << 13) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    return static_cast<float>(n & 0x7fffffffu) / static_cast<float>(0x7fffffff);
}

// Widgets and their effects are the UI batch's; only what stands in the world is a billboard.
bool UnderCanvas(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// How much of a world-space bar shows at this depth in front of the camera: none within 3 m,
// all of it from 7 m on.
float NearFade(float depth) {
    return std::clamp((depth - 3.0f) / 4.0f, 0.0f, 1.0f);
}

// How much larger than its own size a world-space bar is drawn at this depth: as it is up to
// 12 m, then growing so that it shrinks on the screen only as the root of the distance, up to
// two and a half times its size.
float FarScale(float depth) {
    return std::clamp(std::sqrt(std::max(depth, 0.0f) / 12.0f), 1.0f, 2.5f);
}

}  // namespace

DrawListBuilder::DrawListBuilder() : ui_(GlyphAtlas::Default()) {}

const DrawList& DrawListBuilder::Build(Engine& engine, int width, int height,
                                       const UiState& uiState, const WorldQueries& world,
                                       const std::function<void(UiBatch&)>& extraUi) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    DrawList& l = list_;
    l.width = width;
    l.height = height;
    l.sky = kNoCameraSky;
    l.cover.reset();
    l.scene = false;
    l.opaque.clear();
    l.transparent.clear();
    l.billboards.clear();
    l.ui = &ui_;
    l.pictures = engine.imageCache();
    auto uiDone = t0;
    if (width > 0 && height > 0) {
        // The UI first: an opaque panel over the whole screen hides the scene and every
        // widget under it, and none of those need building.
        ui_.Build(engine, width, height, uiState);
        if (extraUi) extraUi(ui_);
        l.cover = UiDrawPlan::CoveringQuad(ui_.vertices(), width, height);
        uiDone = Clock::now();
        if (!l.cover) Scene(engine, world);
    }
    const auto done = Clock::now();
    buildMs_ = std::chrono::duration<double, std::milli>(done - t0).count();
    uiMs_ = std::chrono::duration<double, std::milli>(uiDone - t0).count();
    return l;
}

void DrawListBuilder::InterpolateBodies(Engine& engine, const WorldQueries& world) {
    const double step = Time::fixedDeltaTime();
    const long steps = step > 0 ? std::lround((Time::fixedTime() - lastFixedTime_) / step) : 0;
    lastFixedTime_ = Time::fixedTime();
    bodies_.BeginFrame(static_cast<int>(std::clamp(steps, 0L, 1000L)),
                       static_cast<float>(engine.renderAlpha()));
    moves_.clear();
    moving_.clear();
    world.MovingBodies(moving_);
    for (const GameObject* o : moving_) {
        if (moves_.contains(o)) continue;
        const Pose now{o->transform().position(), o->transform().rotation()};
        moves_.emplace(o, std::pair{now, bodies_.Drawn(o, now)});
    }
    bodies_.EndFrame();
}

Pose DrawListBuilder::Carry(const GameObject& o, const Pose& pose) const {
    if (moves_.empty()) return pose;
    for (const GameObject* a = &o; a; a = a->parent())
        if (auto it = moves_.find(a); it != moves_.end())
            return Carried(pose, it->second.first, it->second.second);
    return pose;
}

void DrawListBuilder::Scene(Engine& engine, const WorldQueries& world) {
    DrawList& l = list_;
    Camera* camera = Camera::Main(engine);
    if (!camera) return;
    l.sky = camera->backgroundColor;
    l.scene = true;
    InterpolateBodies(engine, world);

    // A camera that follows a car goes with the car as it is drawn, or the car would shake on
    // the screen by the distance between the step and the drawn pose.
    CameraPose pose = camera->Pose();
    if (auto* driver = camera->gameObject().GetComponent<CameraDriver>())
        if (GameObject* body = driver->followedBody.get()) {
            const Pose drawn = Carry(*body, {pose.position, pose.rotation});
            pose = {drawn.position, drawn.rotation};
        }
    l.camera.viewProj =
        Mat4::Perspective(camera->fieldOfView,
                          static_cast<float>(l.width) / static_cast<float>(l.height),
                          camera->nearClipPlane, camera->farClipPlane) *
        Mat4::View(pose.position, pose.rotation);
    l.camera.eye = pose.position;
    l.camera.fogStart = kFogStart;
    l.camera.fogEnd = std::max(kFogEnd, kFogStart + 1);
    l.sun = kSun.Normalized();
    const Vec3 camRight = pose.rotation * Vec3::right();
    const Vec3 camUp = pose.rotation * Vec3::up();
    const Vec3 camFwd = pose.rotation * Vec3::forward();

    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const GameObject& o = r->gameObject();
        const Transform& t = r->transform();
        const Pose drawn = Carry(o, {t.position(), t.rotation()});
        const Vec3 pos = drawn.position;
        const Quat rot = drawn.rotation;
        const Vec3 scale = Vec3::Scale(t.lossyScale(), r->size);
        MeshDraw item{r->mesh,
                      Mat4::TRS(pos, rot, scale),
                      {},
                      r->color,
                      Vec3::Dot(pos - pose.position, camFwd),
                      &o};
        // Normals go through rotation * inverse scale.
        const Vec3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                       scale.z != 0 ? 1 / scale.z : 0};
        const Vec3 cx = rot * Vec3{inv.x, 0, 0}, cy = rot * Vec3{0, inv.y, 0},
                   cz = rot * Vec3{0, 0, inv.z};
        item.normal = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z};
        (r->color.a < 0.999f ? l.transparent : l.opaque).push_back(item);

        if (r->contactShade == Vec2{}) continue;
        // On the ground under the car, following its slope (a bowl, a ramp, a jump), turned
        // with the car's heading.
        const Vec3 f = rot * Vec3::forward();
        const Vec3 fl{f.x, 0, f.z};
        const Vec3 fwd = fl.SqrMagnitude() > 1e-6f ? fl.Normalized() : Vec3::forward();
        Vec3 side{fwd.z, 0, -fwd.x}, along = fwd;
        Vec3 c{pos.x, 0.03f, pos.z};
        if (auto hit = world.GroundUnder(pos, kShadeReach, &o)) {
            const Vec3 n = hit->normal;
            c = hit->point + n * 0.04f;
            side = (side - n * Vec3::Dot(side, n)).Normalized();
            along = (fwd - n * Vec3::Dot(fwd, n)).Normalized();
        }
        l.billboards.push_back({BillboardKind::Shade, c, side, along, r->contactShade.x,
                                r->contactShade.y, kShadeColor, &o});
    }
    // Front to back for the opaque pass: software GL shades every pixel it does not reject by
    // depth first, and a mesh change costs far less than shading a pixel twice. Back to front
    // for what blends.
    std::sort(l.opaque.begin(), l.opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    std::sort(l.transparent.begin(), l.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

    for (ParticleEffect* fx : engine.FindObjectsOfType<ParticleEffect>()) {
        if (!fx->isPlaying() || fx->look.empty() || UnderCanvas(fx->gameObject())) continue;
        const EffectLook* look = AssetCatalogue::Effect(fx->look);
        if (!look) continue;
        const float life = fx->loop ? 1.0f : std::max(fx->duration, 0.01f);
        const float t = static_cast<float>(std::fmod(fx->elapsed(), life)) / life;
        const Vec3 origin = Carry(fx->gameObject(), {fx->transform().position(), {}}).position;
        for (int i = 0; i < look->count; ++i) {
            const auto n = static_cast<std::uint32_t>(i * 3 + fx->playCount() * 101);
            const float a = Hash(n) * 6.2831853f;
            const float r = look->spread * (0.3f + 0.7f * Hash(n + 1)) * (0.3f + t);
            const Vec3 p = origin + Vec3{std::cos(a) * r, look->rise * t * (0.5f + Hash(n + 2)),
                                         std::sin(a) * r};
            Color col = look->color;
            col.g *= 0.7f + 0.3f * Hash(n + 2);
            col.a = 1 - t;
            const float size = look->size * (1 - 0.5f * t);
            l.billboards.push_back(
                {BillboardKind::Particle, p, camRight, camUp, size, size, col, &fx->gameObject()});
        }
    }
    for (Image* image : engine.FindObjectsOfType<Image>()) {
        if (!image->enabled() || UnderCanvas(image->gameObject())) continue;
        const Transform& t = image->transform();
        const Vec3 at = Carry(image->gameObject(), {t.position(), {}}).position;
        const float grow = FarScale(Vec3::Dot(at - pose.position, camFwd));
        const Vec3 s = t.lossyScale() * grow;
        const float fill = image->fillAmount();
        // A bar fills from its left edge as the player sees it; drawn larger far off, it
        // grows upwards, off the roof it stands on.
        const Vec3 c = at - camRight * (s.x * (1 - fill) / 2) +
                       camUp * (t.lossyScale().y * (grow - 1) / 2) - camFwd * 0.01f;
        // A bar right in front of the lens would cover the view: it fades out up close.
        Color col = image->color;
        col.a *= NearFade(Vec3::Dot(c - pose.position, camFwd));
        if (col.a <= 0) continue;
        // A car behind a wall is out of sight, and so is its bar.
        if (!world.InSight(pose.position, at)) continue;
        l.billboards.push_back({BillboardKind::Bar, c, camRight, camUp, s.x * fill / 2, s.y / 2,
                                col, &image->gameObject()});
    }
}

}  // namespace ry
