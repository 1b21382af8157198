#include "platform/render/gl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/PictureTextures.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiDirtyRect.h"
#include "platform/render/UiDrawPlan.h"
#include "platform/render/gl/Shaders.h"

namespace ry {
namespace {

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
    std::vector<const GpuMesh*> opaqueMeshes, transparentMeshes;  // the list's, in its order
    UiDrawPlan uiPlan;
    // With a back buffer that outlives the swap, a covered frame repaints only what changed
    // since the last (see UiDirtyRect).
    bool keptBackBuffer = false;
    UiDirtyRect dirty;

    const GpuMesh& Mesh(std::string_view id) {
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
        return meshes.emplace(std::string(id), m).first->second;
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
                   float hh, Color col, bool soft) {
    const Vec3 a = c - right * hw - up * hh, b = c + right * hw - up * hh;
    const Vec3 d = c - right * hw + up * hh, e = c + right * hw + up * hh;
    const float k = soft ? 1.0f : 0.0f;
    const std::pair<Vec3, Vec2> corners[] = {{a, {-k, -k}}, {b, {k, -k}}, {e, {k, k}},
                                             {a, {-k, -k}}, {e, {k, k}},  {d, {-k, k}}};
    for (auto [p, at] : corners)
        out.push_back({p.x, p.y, p.z, col.r, col.g, col.b, col.a, at.x, at.y});
}

}  // namespace

void GlRenderer::Draw(const DrawList& list) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    Impl& g = *impl_;
    const int width = list.width, height = list.height;
    if (width <= 0 || height <= 0) return;
    g.lastW = width;
    g.lastH = height;
    glViewport(0, 0, width, height);
    if (g.pictures.Sync(list.pictures)) g.dirty.Invalidate();

    if (list.cover && g.keptBackBuffer && list.ui) {
        // The UI alone makes this frame, and the back buffer still holds the last one: what
        // changed is repainted, which leaves a still menu nearly free.
        const std::size_t from = *list.cover * 6;
        const auto& all = list.ui->vertices();
        const PixelRect dirty = g.dirty.Update(all.data() + from, all.size() - from, width, height);
        if (!dirty.empty()) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(dirty.x0, height - dirty.y1, dirty.width(), dirty.height());
            DrawUi(list, *list.cover);
            glDisable(GL_SCISSOR_TEST);
        }
        submitMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return;
    }
    g.dirty.Invalidate();

    const Color sky = list.sky;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.scene) {
        // Every mesh is made before the first is drawn: making one binds its own buffers.
        auto resolve = [&](const std::vector<MeshDraw>& items, std::vector<const GpuMesh*>& out) {
            out.clear();
            for (const MeshDraw& item : items) out.push_back(&g.Mesh(item.mesh));
        };
        resolve(list.opaque, g.opaqueMeshes);
        resolve(list.transparent, g.transparentMeshes);

        const DrawCamera& camera = list.camera;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glUseProgram(g.meshProgram);
        glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, camera.viewProj.m.data());
        glUniform3f(g.uSun, list.sun.x, list.sun.y, list.sun.z);
        glUniform3f(g.uEye, camera.eye.x, camera.eye.y, camera.eye.z);
        glUniform2f(g.uFog, camera.fogStart, camera.fogEnd);
        glUniform3f(g.uFogColor, sky.r, sky.g, sky.b);
        glUniform1f(g.uUnlit, 0);
        auto drawItems = [&](const std::vector<MeshDraw>& items,
                             const std::vector<const GpuMesh*>& meshes) {
            const GpuMesh* bound = nullptr;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const MeshDraw& item = items[i];
                const GpuMesh* mesh = meshes[i];
                if (mesh != bound) {
                    glBindVertexArray(mesh->vao);
                    bound = mesh;
                }
                glUniformMatrix4fv(g.uModel, 1, GL_FALSE, item.model.m.data());
                glUniformMatrix3fv(g.uNormal, 1, GL_FALSE, item.normal.data());
                glUniform4f(g.uColor, item.color.r, item.color.g, item.color.b, item.color.a);
                glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr);
            }
        };
        glDisable(GL_BLEND);
        drawItems(list.opaque, g.opaqueMeshes);

        // Contact shades, particles and the bars over cars, in one buffer.
        g.billboards.clear();
        for (const Billboard& b : list.billboards)
            BillboardQuad(g.billboards, b.center, b.right, b.up, b.halfWidth, b.halfHeight, b.color,
                          b.soft());
        glDisable(GL_CULL_FACE);
        if (!g.billboards.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(g.billboardProgram);
            glUniformMatrix4fv(g.bViewProj, 1, GL_FALSE, camera.viewProj.m.data());
            Upload(g.bbVbo, g.bbCapacity, g.billboards.data(),
                   g.billboards.size() * sizeof(BillboardVertex));
            glBindVertexArray(g.bbVao);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.billboards.size()));
            glDepthMask(GL_TRUE);
        }
        if (!list.transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_CULL_FACE);
            glUseProgram(g.meshProgram);
            drawItems(list.transparent, g.transparentMeshes);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
    }

    DrawUi(list, 0);
    submitMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void GlRenderer::DrawUi(const DrawList& list, std::size_t firstQuad) {
    Impl& g = *impl_;
    if (!list.ui) return;
    const UiBatch& ui = *list.ui;
    const auto& verts = ui.vertices();
    if (verts.size() > firstQuad * 6) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.atlas);
        for (Impl::UiShader& shader : g.uiShaders) {
            glUseProgram(shader.program);
            glUniform2f(shader.screen, static_cast<float>(list.width),
                        static_cast<float>(list.height));
            if (shader.atlas >= 0) glUniform1i(shader.atlas, 0);
            if (shader.picture >= 0) glUniform1i(shader.picture, 1);
        }
        g.uiPlan.Plan(verts, firstQuad);
        const auto& planned = g.uiPlan.vertices();
        Upload(g.uiVbo, g.uiCapacity, planned.data(), planned.size() * sizeof(UiVertex));
        glBindVertexArray(g.uiVao);
        for (const UiRun& run : g.uiPlan.runs()) {
            if (run.program == UiProgram::Picture) {
                // Its own texture beside the atlas, found by where the quad was built.
                GLuint texture = 0;
                for (const UiPictureRun& p : ui.pictureRuns())
                    if (run.source >= p.first && run.source < p.first + p.count)
                        texture = g.pictures.Find(p.sprite);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, texture);
                glActiveTexture(GL_TEXTURE0);
            }
            glUseProgram(g.uiShaders[static_cast<std::size_t>(run.program)].program);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
    }
    glBindVertexArray(0);
}

void GlRenderer::SetBackBufferKept(bool kept) {
    impl_->keptBackBuffer = kept;
    impl_->dirty.Invalidate();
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
