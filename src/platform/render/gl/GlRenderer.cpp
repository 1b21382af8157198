#include "platform/render/gl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BodyInterpolator.h"
#include "platform/render/Camera.h"
#include "platform/render/Mat4.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PictureTextures.h"
#include "platform/render/UiDamage.h"
#include "platform/render/UiDrawPlan.h"
#include "platform/render/gl/Shaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"

namespace ry {
namespace {

constexpr Vec3 kSun{-0.35f, -0.85f, 0.4f};
constexpr float kFogStart = 40, kFogEnd = 160;

// The version header, what the shader shares with others of its kind, and its own body.
GLuint Compile(GLenum type, const char* header, const char* common, const char* body) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {header, common, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderError(std::string("a shader does not compile: ") + log);
    }
    return shader;
}

GLuint Program(const char* header, const char* vertex, const char* fragment,
               const char* fragmentCommon = "") {
    GLuint vs = Compile(GL_VERTEX_SHADER, header, "", vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragmentCommon, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw RenderError(std::string("a shader program does not link: ") + log);
    }
    return program;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct BillboardVertex {
    float x, y, z;
    float r, g, b, a;
    float cx, cy;  // where in its quad, -1..1 from the middle; 0, 0 all over for a hard quad
};

// A small repeatable noise for particle placement: the same effect draws the same burst.
float Hash(std::uint32_t n) {
    n = (n << 13) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    return static_cast<float>(n & 0x7fffffffu) / static_cast<float>(0x7fffffff);
}

bool UnderCanvas(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

struct EffectLook {
    Color color;
    int count;
    float spread, rise, size;
};

EffectLook LookOf(const std::string& name) {
    if (name.find("Explosion") != std::string::npos)
        return {{1.0f, 0.55f, 0.1f, 1}, 40, 4.0f, 2.0f, 0.9f};
    if (name.find("Heal") != std::string::npos)
        return {{0.2f, 0.95f, 0.45f, 1}, 24, 1.4f, 2.5f, 0.35f};
    if (name.find("Power") != std::string::npos)
        return {{1.0f, 0.25f, 0.2f, 1}, 16, 1.6f, 0.6f, 0.3f};
    if (name.find("Shield") != std::string::npos)
        return {{0.3f, 0.6f, 1.0f, 1}, 20, 2.0f, 0.2f, 0.35f};
    return {{1.0f, 0.85f, 0.3f, 1}, 24, 2.0f, 1.5f, 0.3f};
}

std::uint32_t UploadPicture(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.rgba.data());
    // Icons are drawn much smaller than they come: mipmaps keep them from shimmering.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void ReleasePicture(std::uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace

struct GlRenderer::Impl {
    bool gles = false;
    GLuint meshProgram = 0, billboardProgram = 0;
    struct UiShader {
        GLuint program = 0;
        GLint screen = -1, atlas = -1, picture = -1;
    };
    std::array<UiShader, 4> uiShaders;  // by UiProgram
    GLint uViewProj = -1, uModel = -1, uNormal = -1, uColor = -1, uSun = -1, uEye = -1, uFog = -1,
          uFogColor = -1, uUnlit = -1;
    GLint bViewProj = -1;
    PictureTextures pictures{UploadPicture, ReleasePicture};
    std::map<std::string, GpuMesh, std::less<>> meshes;
    GLuint atlas = 0;
    int lastW = 0, lastH = 0;  // the size of the last frame drawn
    GLuint uiVao = 0, uiVbo = 0;
    std::size_t uiCapacity = 0;
    GLuint bbVao = 0, bbVbo = 0;
    std::size_t bbCapacity = 0;
    std::vector<BillboardVertex> billboards;
    std::vector<BillboardVertex> shades;
    UiBatch ui{GlyphAtlas::Default()};
    UiDrawPlan uiPlan;
    // With a back buffer that outlives the swap, a covered frame repaints only what changed
    // since the last (see UiDamage).
    bool keptBackBuffer = false;
    UiDamage damage;

    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        float normal[9];
        Color color;
        float depth;
    };
    std::vector<Item> opaque, transparent;

    BodyInterpolator bodies;
    double lastFixedTime = 0;
    // Each dynamic body's pose after the latest step and where it is drawn.
    std::unordered_map<const GameObject*, std::pair<Pose, Pose>> moves;

    void InterpolateBodies(Engine& engine) {
        const double step = Time::fixedDeltaTime();
        const long steps = step > 0 ? std::lround((Time::fixedTime() - lastFixedTime) / step) : 0;
        lastFixedTime = Time::fixedTime();
        bodies.BeginFrame(static_cast<int>(std::clamp(steps, 0L, 1000L)),
                          static_cast<float>(engine.renderAlpha()));
        moves.clear();
        for (Collider* c : engine.FindObjectsOfType<Collider>()) {
            if (!c->enabled() || c->isTrigger || c->bodyType != BodyType::Dynamic) continue;
            const GameObject& o = c->gameObject();
            if (moves.contains(&o)) continue;
            const Pose now{o.transform().position(), o.transform().rotation()};
            moves.emplace(&o, std::pair{now, bodies.Drawn(&o, now)});
        }
        bodies.EndFrame();
    }

    // `pose` of something on `o`, moved with the body that carries it, if one does.
    Pose Carry(const GameObject& o, const Pose& pose) const {
        if (moves.empty()) return pose;
        for (const GameObject* a = &o; a; a = a->parent())
            if (auto it = moves.find(a); it != moves.end())
                return Carried(pose, it->second.first, it->second.second);
        return pose;
    }

    const GpuMesh& Mesh(const std::string& id) {
        auto it = meshes.find(id);
        if (it != meshes.end()) return it->second;
        const MeshData data = MeshLibrary::Build(id);
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, r)));
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(data.indices.size());
        return meshes.emplace(id, m).first->second;
    }
};

GlRenderer::GlRenderer(bool gles) : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.gles = gles;
    const char* header = gles ? shaders::kEsHeader : shaders::kDesktopHeader;
    g.meshProgram = Program(header, shaders::kMeshVertex, shaders::kMeshFragment);
    g.billboardProgram = Program(header, shaders::kBillboardVertex, shaders::kBillboardFragment);
    const char* uiFragments[] = {shaders::kUiFlatFragment, shaders::kUiShapeFragment,
                                 shaders::kUiGlyphFragment, shaders::kUiPictureFragment};
    for (std::size_t i = 0; i < g.uiShaders.size(); ++i) {
        Impl::UiShader& ui = g.uiShaders[i];
        ui.program =
            Program(header, shaders::kUiVertex, uiFragments[i], shaders::kUiFragmentCommon);
        ui.screen = glGetUniformLocation(ui.program, "uScreen");
        ui.atlas = glGetUniformLocation(ui.program, "uAtlas");
        ui.picture = glGetUniformLocation(ui.program, "uPicture");
    }
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    g.uViewProj = loc(g.meshProgram, "uViewProj");
    g.uModel = loc(g.meshProgram, "uModel");
    g.uNormal = loc(g.meshProgram, "uNormal");
    g.uColor = loc(g.meshProgram, "uColor");
    g.uSun = loc(g.meshProgram, "uSun");
    g.uEye = loc(g.meshProgram, "uEye");
    g.uFog = loc(g.meshProgram, "uFog");
    g.uFogColor = loc(g.meshProgram, "uFogColor");
    g.uUnlit = loc(g.meshProgram, "uUnlit");
    g.bViewProj = loc(g.billboardProgram, "uViewProj");

    const GlyphAtlas& atlas = GlyphAtlas::Default();
    glGenTextures(1, &g.atlas);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    auto attr = [&](GLuint i, GLint n, GLenum type, bool norm, std::size_t off) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<void*>(off));
    };
    attr(0, 2, GL_FLOAT, false, offsetof(UiVertex, x));
    attr(1, 2, GL_FLOAT, false, offsetof(UiVertex, u));
    attr(2, 2, GL_FLOAT, false, offsetof(UiVertex, lx));
    attr(3, 2, GL_FLOAT, false, offsetof(UiVertex, hx));
    attr(4, 3, GL_FLOAT, false, offsetof(UiVertex, radius));
    attr(5, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, r));

    glGenVertexArrays(1, &g.bbVao);
    glBindVertexArray(g.bbVao);
    glGenBuffers(1, &g.bbVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.bbVbo);
    const auto bstride = static_cast<GLsizei>(sizeof(BillboardVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, bstride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bstride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, cx)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    for (auto& [id, m] : g.meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &g.uiVbo);
    glDeleteVertexArrays(1, &g.uiVao);
    glDeleteBuffers(1, &g.bbVbo);
    glDeleteVertexArrays(1, &g.bbVao);
    glDeleteTextures(1, &g.atlas);
    glDeleteProgram(g.meshProgram);
    glDeleteProgram(g.billboardProgram);
    for (const Impl::UiShader& ui : g.uiShaders) glDeleteProgram(ui.program);
}

namespace {

void Upload(GLuint vbo, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
        // Grows by half again, so a UI that changes a little does not reallocate every frame.
        capacity = std::max(bytes, capacity + capacity / 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A soft quad fades to a round edge (particles, shades); a hard one stays a rectangle (bars).
void BillboardQuad(std::vector<BillboardVertex>& out, Vec3 c, Vec3 right, Vec3 up, float hw,
                   float hh, Color col, bool soft = true) {
    const Vec3 a = c - right * hw - up * hh, b = c + right * hw - up * hh;
    const Vec3 d = c - right * hw + up * hh, e = c + right * hw + up * hh;
    const float k = soft ? 1.0f : 0.0f;
    const std::pair<Vec3, Vec2> corners[] = {{a, {-k, -k}}, {b, {k, -k}}, {e, {k, k}},
                                             {a, {-k, -k}}, {e, {k, k}},  {d, {-k, k}}};
    for (auto [p, at] : corners)
        out.push_back({p.x, p.y, p.z, col.r, col.g, col.b, col.a, at.x, at.y});
}

// How much of a world-space bar shows at this depth in front of the camera: none within 3 m,
// all of it from 7 m on.
float NearFade(float depth) {
    return std::clamp((depth - 3.0f) / 4.0f, 0.0f, 1.0f);
}

}  // namespace

void GlRenderer::Draw(Engine& engine, int width, int height, const UiState& uiState,
                      const std::function<void(UiBatch&)>& extraUi) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    Impl& g = *impl_;
    drawCalls_ = 0;
    if (width <= 0 || height <= 0) return;
    g.lastW = width;
    g.lastH = height;
    glViewport(0, 0, width, height);

    // The UI is built first: an opaque panel over the whole screen hides the scene and every
    // widget under it, and none of those pixels need drawing.
    if (g.pictures.Sync(engine.imageCache())) g.damage.Invalidate();
    g.ui.Build(engine, width, height, uiState);
    if (extraUi) extraUi(g.ui);
    const std::optional<std::size_t> cover =
        UiDrawPlan::CoveringQuad(g.ui.vertices(), width, height);
    const auto built = Clock::now();

    if (cover && g.keptBackBuffer) {
        // The UI alone makes this frame, and the back buffer still holds the last one: what
        // changed is repainted, which leaves a still menu nearly free.
        const std::size_t from = *cover * 6;
        const auto& all = g.ui.vertices();
        const PixelRect damage =
            g.damage.Update(all.data() + from, all.size() - from, width, height);
        if (!damage.empty()) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(damage.x0, height - damage.y1, damage.width(), damage.height());
            DrawUi(width, height, *cover);
            glDisable(GL_SCISSOR_TEST);
        }
        timing_.scene = 0;
        timing_.ui = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return;
    }
    g.damage.Invalidate();

    Camera* camera = cover ? nullptr : Camera::Main(engine);
    const Color sky = camera ? camera->backgroundColor : Color{0.08f, 0.1f, 0.14f, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera && width > 0 && height > 0) {
        g.InterpolateBodies(engine);
        // A camera that follows a car goes with the car as it is drawn, or the car would
        // shake on the screen by the distance between the step and the drawn pose.
        CameraPose pose = camera->Pose();
        if (auto* follow = camera->gameObject().GetComponent<VehicleCamera>())
            if (CarController* car = follow->playerCar.get()) {
                const Pose drawn = g.Carry(car->gameObject(), {pose.position, pose.rotation});
                pose = {drawn.position, drawn.rotation};
            }
        const Mat4 viewProj =
            Mat4::Perspective(camera->fieldOfView,
                              static_cast<float>(width) / static_cast<float>(height),
                              camera->nearClipPlane, camera->farClipPlane) *
            Mat4::View(pose.position, pose.rotation);
        const Vec3 camRight = pose.rotation * Vec3::right();
        const Vec3 camUp = pose.rotation * Vec3::up();
        const Vec3 camFwd = pose.rotation * Vec3::forward();

        g.opaque.clear();
        g.transparent.clear();
        for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
            if (!r->enabled()) continue;
            const Transform& t = r->transform();
            const Pose drawn = g.Carry(r->gameObject(), {t.position(), t.rotation()});
            const Vec3 pos = drawn.position;
            const Quat rot = drawn.rotation;
            const Vec3 scale = Vec3::Scale(t.lossyScale(), r->size);
            Impl::Item item{&g.Mesh(r->mesh),
                            Mat4::TRS(pos, rot, scale),
                            {},
                            r->color,
                            Vec3::Dot(pos - pose.position, camFwd)};
            // Normals go through rotation * inverse scale.
            const Vec3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                           scale.z != 0 ? 1 / scale.z : 0};
            const Vec3 cx = rot * Vec3{inv.x, 0, 0}, cy = rot * Vec3{0, inv.y, 0},
                       cz = rot * Vec3{0, 0, inv.z};
            const float n[9] = {cx.x, cx.y, cx.z, cy.x, cy.y, cy.z, cz.x, cz.y, cz.z};
            std::copy(n, n + 9, item.normal);
            (r->color.a < 0.999f ? g.transparent : g.opaque).push_back(item);
        }
        // Front to back for the opaque pass: software GL shades every pixel it does not reject
        // by depth first, and a mesh change costs far less than shading a pixel twice. Back to
        // front for what blends.
        std::sort(g.opaque.begin(), g.opaque.end(),
                  [](const Impl::Item& a, const Impl::Item& b) { return a.depth < b.depth; });
        std::sort(g.transparent.begin(), g.transparent.end(),
                  [](const Impl::Item& a, const Impl::Item& b) { return a.depth > b.depth; });

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glUseProgram(g.meshProgram);
        glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, viewProj.m.data());
        const Vec3 sun = kSun.Normalized();
        glUniform3f(g.uSun, sun.x, sun.y, sun.z);
        glUniform3f(g.uEye, pose.position.x, pose.position.y, pose.position.z);
        glUniform2f(g.uFog, kFogStart, std::max(kFogEnd, kFogStart + 1));
        glUniform3f(g.uFogColor, sky.r, sky.g, sky.b);
        glUniform1f(g.uUnlit, 0);
        auto drawItems = [&](const std::vector<Impl::Item>& items) {
            const GpuMesh* bound = nullptr;
            for (const Impl::Item& item : items) {
                if (item.mesh != bound) {
                    glBindVertexArray(item.mesh->vao);
                    bound = item.mesh;
                }
                glUniformMatrix4fv(g.uModel, 1, GL_FALSE, item.model.m.data());
                glUniformMatrix3fv(g.uNormal, 1, GL_FALSE, item.normal);
                glUniform4f(g.uColor, item.color.r, item.color.g, item.color.b, item.color.a);
                glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
                ++drawCalls_;
            }
        };
        glDisable(GL_BLEND);
        drawItems(g.opaque);

        // Contact shades under the cars, particles and the bars over cars, in one buffer.
        g.billboards.clear();
        PhysicsWorld* world = PhysicsWorld::For(engine);
        for (CarController* car : engine.FindObjectsOfType<CarController>()) {
            const Pose drawn = g.Carry(car->gameObject(),
                                       {car->transform().position(), car->transform().rotation()});
            const Vec3 p = drawn.position;
            const Vec3 f = drawn.rotation * Vec3::forward();
            const Vec3 fl{f.x, 0, f.z};
            const Vec3 fwd = fl.SqrMagnitude() > 1e-6f ? fl.Normalized() : Vec3::forward();
            Vec3 side{fwd.z, 0, -fwd.x}, along = fwd;
            Vec3 c{p.x, 0.03f, p.z};
            // On the ground under the car, following its slope (a bowl, a ramp, a jump).
            if (world)
                if (auto hit = world->Raycast(p, {0, -1, 0}, 8, &car->gameObject())) {
                    const Vec3 n = hit->normal;
                    c = hit->point + n * 0.04f;
                    side = (side - n * Vec3::Dot(side, n)).Normalized();
                    along = (fwd - n * Vec3::Dot(fwd, n)).Normalized();
                }
            Vec3 half{1, 0, 2};
            if (auto* box = car->gameObject().GetComponent<BoxCollider>())
                half = Vec3::Scale(box->size, {0.7f, 0, 0.62f});
            BillboardQuad(g.billboards, c, side, along, half.x, half.z, {0, 0, 0, 0.35f});
        }
        for (ParticleEffect* fx : engine.FindObjectsOfType<ParticleEffect>()) {
            if (!fx->isPlaying() || UnderCanvas(fx->gameObject())) continue;
            const EffectLook look = LookOf(fx->gameObject().name());
            const float life = fx->loop ? 1.0f : std::max(fx->duration, 0.01f);
            const float t = static_cast<float>(std::fmod(fx->elapsed(), life)) / life;
            const Vec3 origin =
                g.Carry(fx->gameObject(), {fx->transform().position(), {}}).position;
            for (int i = 0; i < look.count; ++i) {
                const auto n = static_cast<std::uint32_t>(i * 3 + fx->playCount() * 101);
                const float a = Hash(n) * 6.2831853f;
                const float r = look.spread * (0.3f + 0.7f * Hash(n + 1)) * (0.3f + t);
                const Vec3 p = origin + Vec3{std::cos(a) * r, look.rise * t * (0.5f + Hash(n + 2)),
                                             std::sin(a) * r};
                Color col = look.color;
                col.g *= 0.7f + 0.3f * Hash(n + 2);
                col.a = 1 - t;
                const float size = look.size * (1 - 0.5f * t);
                BillboardQuad(g.billboards, p, camRight, camUp, size, size, col);
            }
        }
        for (Image* image : engine.FindObjectsOfType<Image>()) {
            if (!image->enabled() || UnderCanvas(image->gameObject())) continue;
            const Transform& t = image->transform();
            const Vec3 s = t.lossyScale();
            const float fill = image->fillAmount();
            // A bar fills from its left edge as the player sees it.
            const Vec3 c = g.Carry(image->gameObject(), {t.position(), {}}).position -
                           camRight * (s.x * (1 - fill) / 2) - camFwd * 0.01f;
            // A bar right in front of the lens would cover the view: it fades out up close.
            Color col = image->color;
            col.a *= NearFade(Vec3::Dot(c - pose.position, camFwd));
            if (col.a <= 0) continue;
            BillboardQuad(g.billboards, c, camRight, camUp, s.x * fill / 2, s.y / 2, col, false);
        }
        glDisable(GL_CULL_FACE);
        if (!g.billboards.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(g.billboardProgram);
            glUniformMatrix4fv(g.bViewProj, 1, GL_FALSE, viewProj.m.data());
            Upload(g.bbVbo, g.bbCapacity, g.billboards.data(),
                   g.billboards.size() * sizeof(BillboardVertex));
            glBindVertexArray(g.bbVao);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.billboards.size()));
            ++drawCalls_;
            glDepthMask(GL_TRUE);
        }
        if (!g.transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_CULL_FACE);
            glUseProgram(g.meshProgram);
            drawItems(g.transparent);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
    }
    const auto t1 = Clock::now();

    DrawUi(width, height, 0);
    const auto t2 = Clock::now();
    timing_.scene = std::chrono::duration<double, std::milli>(t1 - built).count();
    timing_.ui = std::chrono::duration<double, std::milli>((built - t0) + (t2 - t1)).count();
}

void GlRenderer::DrawUi(int width, int height, std::size_t firstQuad) {
    Impl& g = *impl_;
    const auto& verts = g.ui.vertices();
    if (verts.size() > firstQuad * 6) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.atlas);
        for (Impl::UiShader& ui : g.uiShaders) {
            glUseProgram(ui.program);
            glUniform2f(ui.screen, static_cast<float>(width), static_cast<float>(height));
            if (ui.atlas >= 0) glUniform1i(ui.atlas, 0);
            if (ui.picture >= 0) glUniform1i(ui.picture, 1);
        }
        g.uiPlan.Plan(verts, firstQuad);
        const auto& planned = g.uiPlan.vertices();
        Upload(g.uiVbo, g.uiCapacity, planned.data(), planned.size() * sizeof(UiVertex));
        glBindVertexArray(g.uiVao);
        for (const UiRun& run : g.uiPlan.runs()) {
            if (run.program == UiProgram::Picture) {
                // Its own texture beside the atlas, found by where the quad was built.
                GLuint texture = 0;
                for (const UiPictureRun& p : g.ui.pictureRuns())
                    if (run.source >= p.first && run.source < p.first + p.count)
                        texture = g.pictures.Find(p.sprite);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, texture);
                glActiveTexture(GL_TEXTURE0);
            }
            glUseProgram(g.uiShaders[static_cast<std::size_t>(run.program)].program);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
}

void GlRenderer::SetBackBufferKept(bool kept) {
    impl_->keptBackBuffer = kept;
    impl_->damage.Invalidate();
}

int GlRenderer::frameWidth() const {
    return impl_->lastW;
}

int GlRenderer::frameHeight() const {
    return impl_->lastH;
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    const Impl& g = *impl_;
    const int width = g.lastW, height = g.lastH;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
            pixels.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace ry
