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
#include "platform/fx/FxParticles.h"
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
// The shadow map's texels a side and lookups a pixel, by setting (Low has none).
constexpr int kShadowSize[] = {0, 1024, 2048};
constexpr int kShadowTaps[] = {0, 1, 4};
// How high above the floors the shadow map reaches (the cars, the walls, a car in the air).
constexpr float kShadowHeadroom = 9;
// Low always draws the simpler models; High keeps the detailed ones half as far again.
constexpr float kFarScale[] = {0, 1, 1.5f};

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

// The arena's floors: what the shadow map is fitted to and what its shadow falls on.
bool IsFloor(std::string_view mesh) {
    return mesh == "floor" || mesh == "floor_bowl";
}

// How much of fire, smoke or a particle shows this far in front of the lens: a camera in the
// middle of a blast (the hood view of a burning car) would see nothing else. None within 1 m,
// all of it from 4.5 m on.
float LensFade(float depth) {
    return std::clamp((depth - 1.0f) / 3.5f, 0.0f, 1.0f);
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
    l.decals.clear();
    l.puffs.clear();
    l.glows.clear();
    l.quality = quality_;
    l.time = Time::time();
    l.shadow = {};
    l.skyDome = false;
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
    // The shake of a hard hit moves the view, never the camera the game placed.
    const Vec2 shake = FxParticles::Of(engine).ShakeAt(Time::time());
    pose.position += pose.rotation * Vec3{shake.x, shake.y, 0};
    l.camera.viewProj =
        Mat4::Perspective(camera->fieldOfView,
                          static_cast<float>(l.width) / static_cast<float>(l.height),
                          camera->nearClipPlane, camera->farClipPlane) *
        Mat4::View(pose.position, pose.rotation);
    l.camera.eye = pose.position;
    l.camera.fogStart = kFogStart;
    l.camera.fogEnd = std::max(kFogEnd, kFogStart + 1);
    l.sun = kSun.Normalized();
    // Low leaves the sky to the clear colour: the dome would shade a third of the screen.
    l.skyDome = quality_ != GraphicsQuality::Low;
    const Vec3 camRight = pose.rotation * Vec3::right();
    const Vec3 camUp = pose.rotation * Vec3::up();
    const Vec3 camFwd = pose.rotation * Vec3::forward();

    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const GameObject& o = r->gameObject();
        const Transform& t = r->transform();
        const Pose drawn = Carry(o, {t.position(), t.rotation()});
        Vec3 pos = drawn.position + r->drawOffset;
        if (r->bob > 0)
            pos.y += r->bob * (0.5f + 0.5f * std::sin(static_cast<float>(Time::time()) * 2.2f +
                                                      drawn.position.x + drawn.position.z));
        const Quat rot = drawn.rotation * r->drawTurn;
        const Vec3 scale = Vec3::Scale(t.lossyScale(), r->size);
        Color color = r->color;
        if (r->wear > 0) {
            const float dark = 1 - 0.7f * std::clamp(r->wear, 0.0f, 1.0f);
            color = {color.r * dark, color.g * dark, color.b * dark, color.a};
        }
        MeshDraw item{
            r->mesh, Mat4::TRS(pos, rot, scale), {}, color, Vec3::Dot(pos - pose.position, camFwd),
            &o};
        if (const auto far = AssetCatalogue::Far(r->mesh)) {
            if (item.depth > far->beyond * kFarScale[static_cast<std::size_t>(quality_)])
                item.mesh = far->model;
            item.shadowMesh = far->model;
        }
        if (quality_ == GraphicsQuality::Low)
            if (const auto low = AssetCatalogue::LowModel(r->mesh)) item.mesh = *low;
        item.worldTile = AssetCatalogue::WorldTile(r->mesh);
        item.wear = r->wear;
        item.castsShadow = r->castsShadow;
        item.receivesShadow = IsFloor(r->mesh);
        // Normals go through rotation * inverse scale.
        const Vec3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                       scale.z != 0 ? 1 / scale.z : 0};
        const Vec3 cx = rot * Vec3{inv.x, 0, 0}, cy = rot * Vec3{0, inv.y, 0},
                   cz = rot * Vec3{0, 0, inv.z};
        item.normal = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z};
        (r->color.a < 0.999f ? l.transparent : l.opaque).push_back(item);

        if (r->glow.a > 0) {
            // A slow pulse and a glint that passes: a pick-up reads as one from across the yard.
            const float phase =
                static_cast<float>(Time::time()) * 2.5f + pos.x * 0.3f + pos.z * 0.2f;
            const float reach =
                std::max({scale.x, scale.y, scale.z}) * (0.95f + 0.15f * std::sin(phase));
            Color g = r->glow;
            g.a *= 0.75f + 0.25f * std::sin(phase);
            l.glows.push_back({BillboardKind::Glow, pos, camRight, camUp, reach, reach, g, &o});
            const float glint = std::pow(std::max(0.0f, std::sin(phase * 0.5f)), 24.0f);
            if (glint > 0.02f)
                l.glows.push_back({BillboardKind::Glow,
                                   pos + camUp * (scale.y * 0.3f),
                                   camRight,
                                   camUp,
                                   reach * 1.6f,
                                   reach * 0.12f,
                                   {1, 1, 1, glint * 0.9f},
                                   &o});
        }
        // The sun's shadow stands in for the contact shade where there is a shadow map.
        if (r->contactShade == Vec2{} || quality_ != GraphicsQuality::Low) continue;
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
    effects_.clear();
    for (ParticleEffect* fx : engine.FindObjectsOfType<ParticleEffect>()) {
        if (!fx->isPlaying() || fx->look.empty() || UnderCanvas(fx->gameObject())) continue;
        const EffectLook* look = AssetCatalogue::Effect(fx->look);
        if (!look) continue;
        if (!look->layers.empty()) effects_.push_back(fx);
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
            col.a = (1 - t) * LensFade(Vec3::Dot(p - pose.position, camFwd));
            const float size = look->size * (1 - 0.5f * t);
            l.billboards.push_back(
                {BillboardKind::Particle, p, camRight, camUp, size, size, col, &fx->gameObject()});
        }
    }
    Effects(engine, camRight, camUp, camFwd, pose.position);
    if (quality_ != GraphicsQuality::Low) FitShadow();
    // Front to back for the opaque pass: software GL shades every pixel it does not reject by
    // depth first, and a mesh change costs far less than shading a pixel twice. Back to front
    // for what blends.
    std::sort(l.opaque.begin(), l.opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    std::sort(l.transparent.begin(), l.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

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

namespace {

// Where a particle thrown from `origin` at `velocity` is after `age` seconds.
Vec3 Flight(const FxParticle& p, float age) {
    const Vec3 travel =
        p.drag > 0 ? p.velocity * ((1 - std::exp(-p.drag * age)) / p.drag) : p.velocity * age;
    return p.origin + travel + Vec3{0, -0.5f * p.gravity * age * age, 0};
}

// A streak along `dir` as the camera sees it.
void Streak(std::vector<Billboard>& out, Vec3 at, Vec3 dir, Vec3 camFwd, Vec3 camUp, float length,
            float width, Color c) {
    Vec3 along = dir - camFwd * Vec3::Dot(dir, camFwd);
    if (along.SqrMagnitude() < 1e-6f) along = camUp;
    along = along.Normalized();
    const Vec3 side = Vec3::Cross(camFwd, along).Normalized();
    out.push_back({BillboardKind::Glow, at, along, side, length, width, c, nullptr});
}

}  // namespace

void DrawListBuilder::Effects(Engine& engine, Vec3 camRight, Vec3 camUp, Vec3 camFwd, Vec3 eye) {
    DrawList& l = list_;
    const double now = Time::time();
    const auto sizeOf = [](float t, float a, float b) { return a + (b - a) * t; };

    // The looks' extra layers (fireballs, sparks, smoke, debris, flashes and bubbles) of the
    // effects the first pass found playing.
    for (ParticleEffect* fx : effects_) {
        const EffectLook* look = AssetCatalogue::Effect(fx->look);
        const float life = fx->loop ? 1.0f : std::max(fx->duration, 0.01f);
        const float t = static_cast<float>(std::fmod(fx->elapsed(), life)) / life;
        const Vec3 origin = Carry(fx->gameObject(), {fx->transform().position(), {}}).position;
        const GameObject* source = &fx->gameObject();
        for (std::size_t li = 0; li < look->layers.size(); ++li) {
            const EffectLayer& layer = look->layers[li];
            float lt = (t - layer.start) / layer.life;
            auto cycle = 0u;
            if (layer.period > 0) {
                // An aura: over and over while the effect plays, each cycle thrown anew.
                const double e = fx->elapsed() / layer.period;
                cycle = static_cast<unsigned>(e);
                lt = static_cast<float>(e - std::floor(e));
            }
            if (lt < 0 || lt > 1) continue;
            const auto seed =
                static_cast<std::uint32_t>(li * 7919 + fx->playCount() * 101) + cycle * 1597u;
            Color col = layer.color;
            switch (layer.kind) {
                case EffectLayerKind::Flash: {
                    col.a *= (1 - lt) * (1 - lt);
                    const float s = layer.size * (0.6f + 0.8f * lt);
                    l.glows.push_back({BillboardKind::Glow, origin + camUp * (s * 0.2f), camRight,
                                       camUp, s, s, col, source});
                    break;
                }
                case EffectLayerKind::Bubble: {
                    // A sphere round the object: it breathes, and thins out as its time runs out.
                    const float breathe = 1 + 0.03f * std::sin(static_cast<float>(now) * 6);
                    const float s = layer.size * 2 * breathe;
                    col.a *=
                        (0.8f + 0.2f * std::sin(static_cast<float>(now) * 3)) *
                        (lt > 0.85f ? 0.5f + 0.5f * std::cos(static_cast<float>(now) * 20) : 1);
                    MeshDraw m{"bubble", Mat4::TRS(origin, {}, {s, s, s}), {},
                               col,      Vec3::Dot(origin - eye, camFwd),  source};
                    m.normal = {1 / s, 0, 0, 0, 1 / s, 0, 0, 0, 1 / s};
                    m.castsShadow = false;
                    l.transparent.push_back(m);
                    l.glows.push_back({BillboardKind::Glow,
                                       origin,
                                       camRight,
                                       camUp,
                                       s * 0.55f,
                                       s * 0.55f,
                                       {col.r, col.g, col.b, col.a * 0.35f},
                                       source});
                    break;
                }
                default: {
                    for (int i = 0; i < layer.count; ++i) {
                        const std::uint32_t n = seed + static_cast<std::uint32_t>(i) * 3;
                        const float a = Hash(n) * 6.2831853f;
                        const float up = Hash(n + 1);
                        const float reach = layer.spread * (0.35f + 0.65f * Hash(n + 2));
                        const Vec3 dir = Vec3{std::cos(a) * (1 - up * 0.5f), 0.2f + up,
                                              std::sin(a) * (1 - up * 0.5f)}
                                             .Normalized();
                        Color c = col;
                        if (layer.kind == EffectLayerKind::Glow) {
                            // A fireball: out fast, then up, from white-hot to deep red.
                            const float out = reach * std::sqrt(lt);
                            const Vec3 p =
                                origin + Vec3{dir.x * out, dir.y * out * 0.5f + layer.rise * lt,
                                              dir.z * out};
                            c = {c.r, c.g * (1.1f - 0.6f * lt), c.b * (1.2f - lt),
                                 c.a * (1 - lt) * (1 - lt * 0.3f)};
                            const float s =
                                layer.size * (0.5f + 0.9f * lt) * (0.7f + 0.6f * Hash(n + 5));
                            l.glows.push_back(
                                {BillboardKind::Glow, p, camRight, camUp, s, s, c, source});
                        } else if (layer.kind == EffectLayerKind::Spark) {
                            const Vec3 p =
                                origin + dir * (reach * lt) + Vec3{0, -layer.rise * lt * lt, 0};
                            const Vec3 v = dir * reach + Vec3{0, -2 * layer.rise * lt, 0};
                            c.a *= 1 - lt;
                            Streak(l.glows, p, v, camFwd, camUp, layer.size * 2.5f,
                                   layer.size * 0.3f, c);
                        } else if (layer.kind == EffectLayerKind::Smoke) {
                            const Vec3 p = origin + Vec3{dir.x * reach * lt,
                                                         layer.rise * lt * (0.6f + 0.8f * up),
                                                         dir.z * reach * lt};
                            c.a *= std::min(1.0f, lt * 8) * (1 - lt);
                            const float s = layer.size * (0.4f + lt) * (0.7f + 0.6f * Hash(n + 5));
                            l.puffs.push_back(
                                {BillboardKind::Smoke, p, camRight, camUp, s, s, c, source});
                        } else {  // debris: thrown up and out, falling back
                            const Vec3 p =
                                origin + Vec3{dir.x * reach * lt,
                                              layer.rise * 4 * lt * (1 - lt) * (0.5f + up),
                                              dir.z * reach * lt};
                            const float s = layer.size * (0.6f + 0.8f * Hash(n + 5));
                            l.puffs.push_back(
                                {BillboardKind::Smoke, p, camRight, camUp, s, s * 0.7f, c, source});
                        }
                    }
                    break;
                }
            }
        }
    }

    // What the scene threw: sparks, flames, smoke, dust and debris, each where its flight has
    // taken it by now.
    const FxParticles& pool = FxParticles::Of(engine);
    // Low draws one puff of smoke or dust in two, a little larger: the same cloud for half the
    // blending.
    const bool thin = quality_ == GraphicsQuality::Low;
    std::size_t index = 0;
    for (const FxParticle& p : pool.particles()) {
        const bool puff = p.kind == FxKind::Smoke || p.kind == FxKind::Dust;
        if (thin && puff && (index++ & 1)) continue;
        const auto age = static_cast<float>(now - p.born);
        if (age < 0 || age > p.life) continue;
        const float t = age / p.life;
        const Vec3 at = Flight(p, age);
        const float s = sizeOf(t, p.size0, p.size1) * (thin && puff ? 1.2f : 1.0f);
        Color c = p.color;
        switch (p.kind) {
            case FxKind::Spark: {
                const Vec3 v = p.velocity * std::exp(-p.drag * age) + Vec3{0, -p.gravity * age, 0};
                c.a *= 1 - t;
                Streak(l.glows, at, v, camFwd, camUp, s * (1 + v.Magnitude() * 0.06f), s * 0.25f,
                       c);
                break;
            }
            case FxKind::Flame:
                c = {c.r, c.g * (1.1f - 0.7f * t), c.b * (1 - t), c.a * (1 - t)};
                l.glows.push_back({BillboardKind::Glow, at, camRight, camUp, s, s, c, nullptr});
                break;
            default:
                c.a *= std::min(1.0f, t * 6) * (1 - t);
                l.puffs.push_back({BillboardKind::Smoke, at, camRight, camUp, s, s, c, nullptr});
                break;
        }
    }
    for (const FxDecal& d : pool.decals()) {
        const auto age = static_cast<float>(now - d.born);
        if (age < 0 || age > d.life) continue;
        Vec3 along = d.to - d.from;
        const float length = along.Magnitude();
        if (length < 1e-3f) continue;
        along = along / length;
        const Vec3 side = Vec3::Cross(d.normal, along).Normalized();
        Color c = d.color;
        c.a *= std::min(1.0f, (d.life - age) / 4.0f);
        l.decals.push_back({BillboardKind::Decal, (d.from + d.to) / 2 + d.normal * 0.025f, side,
                            along, d.halfWidth, length / 2 + d.halfWidth * 0.5f, c, nullptr});
    }
    // Fire and smoke right at the lens would fill the screen: they thin out up close.
    for (auto* group : {&l.glows, &l.puffs})
        for (Billboard& b : *group) {
            const float depth = Vec3::Dot(b.center - eye, camFwd);
            b.color.a *= LensFade(depth);
        }
    for (const FxWreck& w : pool.wrecks()) {
        const auto age = static_cast<float>(now - w.born);
        if (age < 0 || age > w.life) continue;
        // It settles into the ground over its last second and a half.
        const float sink = std::max(0.0f, age - (w.life - 1.5f)) / 1.5f * w.size.y;
        const Vec3 at = w.position - Vec3{0, sink, 0};
        MeshDraw m{w.mesh,
                   Mat4::TRS(at, w.rotation, w.size),
                   {},
                   {w.color.r * 0.22f, w.color.g * 0.2f, w.color.b * 0.2f, 1},
                   Vec3::Dot(at - eye, camFwd),
                   nullptr};
        const Vec3 inv{1 / w.size.x, 1 / w.size.y, 1 / w.size.z};
        const Vec3 cx = w.rotation * Vec3{inv.x, 0, 0}, cy = w.rotation * Vec3{0, inv.y, 0},
                   cz = w.rotation * Vec3{0, 0, inv.z};
        m.normal = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z};
        m.wear = 1;
        l.opaque.push_back(m);
    }
}

void DrawListBuilder::FitShadow() {
    DrawList& l = list_;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshDraw& m : l.opaque) {
        if (!IsFloor(m.mesh)) continue;
        for (int k = 0; k < 8; ++k) {
            const Vec3 c{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
            const Vec3 p = m.model.TransformPoint(c);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    if (lo.x > hi.x) return;  // no arena: the showroom and cut scenes keep their shades
    hi.y += kShadowHeadroom;
    const Vec3 centre = (lo + hi) / 2;
    const Quat rot = Quat::LookRotation(l.sun);
    const Mat4 view = Mat4::View(centre - l.sun * 200.0f, rot);
    Vec3 vlo{1e9f, 1e9f, 1e9f}, vhi{-1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 8; ++k) {
        const Vec3 c{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        const Vec3 p = view.TransformPoint(c);
        vlo = {std::min(vlo.x, p.x), std::min(vlo.y, p.y), std::min(vlo.z, p.z)};
        vhi = {std::max(vhi.x, p.x), std::max(vhi.y, p.y), std::max(vhi.z, p.z)};
    }
    Mat4 ortho = Mat4::Ortho((vhi.x - vlo.x) / 2, (vhi.y - vlo.y) / 2, vlo.z - 1, vhi.z + 1);
    ortho.at(0, 3) = -(vhi.x + vlo.x) / (vhi.x - vlo.x);
    ortho.at(1, 3) = -(vhi.y + vlo.y) / (vhi.y - vlo.y);
    const auto q = static_cast<std::size_t>(quality_);
    l.shadow = {true, kShadowSize[q], kShadowTaps[q], ortho * view};
}

}  // namespace ry
