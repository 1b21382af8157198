/*
 * Turns a DrawList into OpenGL calls. The constructor compiles the programs and uploads the world
 * textures and the glyph atlas, while a mesh goes to the GPU the first time its id is asked for
 * and stays until the destructor. Draw takes one of two paths: a frame covered by UI on a kept
 * back buffer repaints only the changed rectangle, and any other frame runs the shadow map, solid
 * meshes, sky, blended quads, transparent meshes, glows and UI in that order. The passes share GL
 * state through Impl and fixed texture units: 0 the atlas, 1 a picture, 2 the world textures, 3
 * the shadow map. The context has to be current for all of it.
 */
#include "platform/render/gl/GlRenderer.h"

// Has to come before glext.h, which otherwise gives only the function pointer types and leaves the
// newer GL calls undeclared.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/PictureTextures.h"
#include "platform/render/TextureSet.h"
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
    // The null lengths mean each part ends at its terminating zero. GL joins the parts with
    // nothing between them, so a part has to end its own last line if the next one opens with a
    // directive.
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so an empty log still reads as a string. A longer log is cut at 1023 characters.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderError(std::string("a shader does not compile: ") + log);
    }
    return shader;
}

// Compiles both stages with the same header and links them. The fragment's shared code comes
// before the vertex's in the parameters, so a caller with only vertex code to share passes ""
// first, as MeshProgram does.
GLuint Program(const char* header, const char* vertex, const char* fragment,
               const char* fragmentCommon = "", const char* vertexCommon = "") {
    GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexCommon, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragmentCommon, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked here: GL frees it along with the program, so
    // the program's handle is the one thing left to keep.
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

// Plain handles with no destructor, so copying one into the map is fine and ~GlRenderer does the
// freeing. The count is of indices, not vertices.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// The constructor describes this layout to GL as attributes 0 (three floats), 1 (four) and 2
// (two), so a change of field order or type has to be made there too.
struct BillboardVertex {
    float x, y, z;
    float r, g, b, a;
    float cx, cy;  // where in its quad, -1..1 from the middle; 0, 0 all over for a hard quad
};

// Handed to PictureTextures as its way to make a texture. An empty picture gives 0 and makes
// nothing. GL reads width x height x 4 bytes from rgba without knowing its size, so the pixels
// have to match the dimensions. The new texture stays bound on the active unit.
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

// GL ignores the name 0, so what UploadPicture returns for an empty picture can be passed here as
// well.
void ReleasePicture(std::uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace

// A lit mesh program's uniforms (with and without the shadow map).
struct MeshShader {
    GLuint program = 0;
    // GL ignores a glUniform call at location -1, so Draw can set most of these on whichever
    // program is in use. It tests shadowMap and tile itself.
    GLint viewProj = -1, model = -1, normal = -1, color = -1, sun = -1, eye = -1, fog = -1,
          fogColor = -1, tile = -1, wear = -1, lightViewProj = -1, textures = -1, shadowMap = -1,
          shadowTexel = -1, layerTint = -1;
};

// A lit mesh program and where its uniforms are (-1 for those it does not have).
MeshShader MeshProgram(const char* header, const char* vertex, const char* fragment) {
    MeshShader m;
    m.program = Program(header, vertex, fragment, "", shaders::kMeshVertexCommon);
    auto loc = [&](const char* name) { return glGetUniformLocation(m.program, name); };
    m.viewProj = loc("uViewProj");
    m.model = loc("uModel");
    m.normal = loc("uNormal");
    m.color = loc("uColor");
    m.sun = loc("uSun");
    m.eye = loc("uEye");
    m.fog = loc("uFog");
    m.fogColor = loc("uFogColor");
    m.tile = loc("uTile");
    m.wear = loc("uWear");
    m.lightViewProj = loc("uLightViewProj");
    m.textures = loc("uTextures");
    m.shadowMap = loc("uShadowMap");
    m.shadowTexel = loc("uShadowTexel");
    m.layerTint = loc("uLayerTint");
    return m;
}

struct GlRenderer::Impl {
    bool gles = false;
    GLuint billboardProgram = 0;
    // The index is also the value of SHADOWS each was compiled with. Draw takes 0 without shadows,
    // 1 for a single tap and 2 for more than one.
    std::array<MeshShader, 3> meshShaders;  // no shadow map, one lookup, four
    GLuint depthProgram = 0, skyProgram = 0, skyLowProgram = 0;
    // A location means something only in its own program: those starting with sl are
    // skyLowProgram's, those with s and a capital skyProgram's, those with d depthProgram's.
    GLint slViewProj = -1, slEye = -1, slHorizon = -1, slZenith = -1;
    GLint dLightViewProj = -1, dModel = -1;
    GLint sViewProj = -1, sEye = -1, sDrift = -1, sTextures = -1, sCloudLayer = -1, sHorizon = -1,
          sZenith = -1, sSun = -1;
    GLuint textures = 0;  // the world's texture array
    // The filter the world textures have now. It starts at High so that the constructor's
    // Filter(Low) counts as a change and really sets the parameter.
    GraphicsQuality filtered = GraphicsQuality::High;
    GLuint shadowFbo = 0, shadowDepth = 0;
    MeshShader lowShader;
    // Sixteen RGB triples, 48 floats, whatever the number of textures: Draw uploads all sixteen.
    std::vector<float> layerTints;  // each texture's average colour, for Low
    // 0 until the first frame with shadows, so any real size differs from it and makes the target.
    int shadowSize = 0;
    struct UiShader {
        GLuint program = 0;
        GLint screen = -1, atlas = -1, picture = -1;
    };
    std::array<UiShader, 4> uiShaders;  // by UiProgram
    GLint bViewProj = -1;
    PictureTextures pictures{UploadPicture, ReleasePicture};
    // A map's nodes do not move as it grows, so the pointers and references Draw takes stay valid
    // while more meshes are added. The transparent comparator lets a string_view be looked up
    // without building a string.
    std::map<std::string, GpuMesh, std::less<>> meshes;
    GLuint atlas = 0;
    int lastW = 0, lastH = 0;  // the size of the last frame drawn
    GLuint uiVao = 0, uiVbo = 0;
    // In bytes, not vertices; kept by Upload.
    std::size_t uiCapacity = 0;
    GLuint bbVao = 0, bbVbo = 0;
    std::size_t bbCapacity = 0;
    std::vector<BillboardVertex> billboards;
    // Filled anew for each frame with a scene, entry i belonging to item i of the matching list.
    std::vector<const GpuMesh*> opaqueMeshes, transparentMeshes;  // the list's, in its order
    UiDrawPlan uiPlan;
    // With a back buffer that outlives the swap, a covered frame repaints only what changed
    // since the last (see UiDirtyRect).
    bool keptBackBuffer = false;
    UiDirtyRect dirty;

    // Finds a mesh by id, or builds and uploads it on first use. Building ends with no vertex
    // array bound, so a caller binds the mesh's own after this call, not before.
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
        // The index buffer's binding is part of the vertex array's state, so it has to be made
        // while m.vao is bound; glDrawElements later finds it through the array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment. Offset 0
        // means the position has to stay the first member of MeshVertex.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, layer)));
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(data.indices.size());
        return meshes.emplace(std::string(id), m).first->second;
    }

    // The shadow map's depth texture at `size` texels a side.
    void ShadowTarget(int size) {
        // Makes the target again only when the size changes. Afterwards framebuffer 0 is bound, so
        // the caller binds shadowFbo itself, whether or not anything was made.
        if (size == shadowSize) return;
        if (shadowFbo) {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowDepth);
        }
        shadowSize = size;
        glGenTextures(1, &shadowDepth);
        glBindTexture(GL_TEXTURE_2D, shadowDepth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a compare texture is a 2 x 2 percentage-closer filter for free.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A fetch compares instead of returning depth: against a stored 0.40, a reference of 0.39
        // passes and gives 1, while 0.45 lies behind it and gives 0. The linear filter blends four
        // such results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws each UI program once before the first frame (below).
    void WarmUiPrograms();

    // Nearest mipmap on Low and Medium (one level a pixel), blended between levels on High.
    void Filter(GraphicsQuality quality) {
        // Called for each frame with a scene, so an unchanged quality costs no GL call.
        if (quality == filtered) return;
        filtered = quality;
        glBindTexture(GL_TEXTURE_2D_ARRAY, textures);
        // Only Low reads the single nearest level; the other qualities blend two, which costs a
        // second set of texel fetches.
        glTexParameteri(
            GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
            quality == GraphicsQuality::Low ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    }
};

// A software GL builds the code of a program for the state it is drawn with at its first draw,
// not at link: tens of milliseconds for the picture program, which is otherwise first drawn
// the frame a downloaded icon shows. One pixel of each UI program with a mipmapped picture
// bound, before the first frame, pays for that at start-up; the first frame clears it.
void GlRenderer::Impl::WarmUiPrograms() {
    Impl& g = *this;
    GLuint picture = 0;
    glGenTextures(1, &picture);
    // Unit 1 for the picture and unit 0 for the atlas, as in DrawUi.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, picture);
    const std::array<std::uint8_t, 4 * 4 * 4> white = [] {
        std::array<std::uint8_t, 4 * 4 * 4> a;
        a.fill(255);
        return a;
    }();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    // The corners are 0,0, then 2,0, then 0,2: small, but with an area, since a triangle without
    // one would shade no fragment and leave the code unbuilt.
    UiVertex corner[3] = {};
    corner[1].x = 2;
    corner[2].y = 2;
    for (UiVertex& v : corner) v.a = 255;
    // Goes into uiVbo, which the constructor has left bound, and is read through uiVao, bound too.
    // uiCapacity stays 0, so the first Upload allocates the buffer afresh rather than trusting
    // this one's size.
    glBufferData(GL_ARRAY_BUFFER, sizeof corner, corner, GL_STREAM_DRAW);
    // The same depth and blend state as DrawUi sets, as the code built here is of use only if the
    // real draws come with the same state.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiShader& shader : g.uiShaders) {
        glUseProgram(shader.program);
        glUniform2f(shader.screen, 64, 64);
        if (shader.atlas >= 0) glUniform1i(shader.atlas, 0);
        if (shader.picture >= 0) glUniform1i(shader.picture, 1);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Waits until the draws are done, so their cost falls here and not on the first frame.
    glFinish();
    glClear(GL_COLOR_BUFFER_BIT);
    glDeleteTextures(1, &picture);
}

// Builds everything but the meshes and the shadow target, which wait for first use. Throws
// RenderError when a shader does not compile or a program does not link.
GlRenderer::GlRenderer(bool gles) : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.gles = gles;
    const char* header = gles ? shaders::kEsHeader : shaders::kDesktopHeader;
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (std::size_t v = 0; v < g.meshShaders.size(); ++v) {
        // The define goes after the header's text because GLSL wants its version line before
        // anything else. For v = 2 the added line reads "#define SHADOWS 2".
        const std::string h = std::string(header) + "#define SHADOWS " + std::to_string(v) + "\n";
        g.meshShaders[v] = MeshProgram(h.c_str(), shaders::kMeshVertex, shaders::kMeshFragment);
    }
    g.lowShader = MeshProgram(header, shaders::kMeshLowVertex, shaders::kMeshLowFragment);
    g.depthProgram = Program(header, shaders::kDepthVertex, shaders::kDepthFragment);
    g.dLightViewProj = loc(g.depthProgram, "uLightViewProj");
    g.dModel = loc(g.depthProgram, "uModel");
    g.skyProgram = Program(header, shaders::kSkyVertex, shaders::kSkyFragment);
    // Shares its fragment stage with the Low mesh program, so a change to kMeshLowFragment alters
    // both.
    g.skyLowProgram = Program(header, shaders::kSkyLowVertex, shaders::kMeshLowFragment);
    g.slViewProj = loc(g.skyLowProgram, "uViewProj");
    g.slEye = loc(g.skyLowProgram, "uEye");
    g.slHorizon = loc(g.skyLowProgram, "uHorizon");
    g.slZenith = loc(g.skyLowProgram, "uZenith");
    g.sViewProj = loc(g.skyProgram, "uViewProj");
    g.sEye = loc(g.skyProgram, "uEye");
    g.sDrift = loc(g.skyProgram, "uDrift");
    g.sTextures = loc(g.skyProgram, "uTextures");
    g.sCloudLayer = loc(g.skyProgram, "uCloudLayer");
    g.sHorizon = loc(g.skyProgram, "uHorizon");
    g.sZenith = loc(g.skyProgram, "uZenith");
    g.sSun = loc(g.skyProgram, "uSun");
    g.billboardProgram = Program(header, shaders::kBillboardVertex, shaders::kBillboardFragment);
    // In the order of UiProgram: DrawUi turns a run's program into an index, so an entry out of
    // place would draw its quads with the wrong shader.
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
    g.bViewProj = loc(g.billboardProgram, "uViewProj");

    // Every world texture at once, before the first frame: no scene waits for one.
    const auto& pixels = TextureSet::Pixels();
    const auto layers = static_cast<GLsizei>(TextureSet::Ids().size());
    glGenTextures(1, &g.textures);
    glBindTexture(GL_TEXTURE_2D_ARRAY, g.textures);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Held as authored (sRGB): the shaders square what they fetch, which software GL does
    // far faster than its own sRGB decoding.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, TextureSet::kSize, TextureSet::kSize, layers, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // What Low shows of each texture: its average colour (16 layers at most).
    const std::size_t layerBytes =
        static_cast<std::size_t>(TextureSet::kSize) * TextureSet::kSize * 4;
    // White to start with, so a slot with no texture behind it leaves a colour as it is if
    // multiplied in.
    g.layerTints.assign(16 * 3, 1.0f);
    for (std::size_t l = 0; l < std::min<std::size_t>(16, TextureSet::Ids().size()); ++l) {
        // Doubles hold these sums of bytes exactly; a float would begin to round past about 16.7
        // million.
        double sum[3] = {0, 0, 0};
        // Steps a texel at a time and reads its first three bytes, so alpha has no part in the
        // average.
        for (std::size_t i = 0; i < layerBytes; i += 4)
            for (int c = 0; c < 3; ++c)
                sum[c] += pixels[l * layerBytes + i + static_cast<std::size_t>(c)];
        // The sum over the number of texels is the mean byte, and over 255 a colour: a layer whose
        // red averages 128 gets about 0.50.
        for (int c = 0; c < 3; ++c)
            g.layerTints[l * 3 + static_cast<std::size_t>(c)] =
                static_cast<float>(sum[c] / (layerBytes / 4) / 255.0);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    g.Filter(GraphicsQuality::Low);

    const GlyphAtlas& atlas = GlyphAtlas::Default();
    glGenTextures(1, &g.atlas);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    // The atlas has one byte a texel. With GL's default alignment of 4, rows whose length is no
    // multiple of four would be read as if padded, and the glyphs would slant.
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
    // Describes one attribute of the buffer bound now, uiVbo. Each attribute reads n values in a
    // row from its offset, so the fields that follow u, lx, hx and radius in UiVertex have to stay
    // next to them.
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
    // Normalised: the shader gets a byte of 255 as 1.0 and 128 as about 0.50.
    attr(5, 4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, r));

    // Has to come after the atlas is made and while uiVao and uiVbo are still bound, as it binds
    // neither buffer nor array itself.
    g.WarmUiPrograms();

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
    // Leaves no array bound, so a later index buffer binding cannot end up in this one's state.
    glBindVertexArray(0);
}

// Needs the context these names were made in to be current still.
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
    glDeleteTextures(1, &g.textures);
    // The target exists only if some frame had shadows.
    if (g.shadowFbo) {
        glDeleteFramebuffers(1, &g.shadowFbo);
        glDeleteTextures(1, &g.shadowDepth);
    }
    for (const MeshShader& m : g.meshShaders) glDeleteProgram(m.program);
    glDeleteProgram(g.lowShader.program);
    glDeleteProgram(g.depthProgram);
    glDeleteProgram(g.skyProgram);
    glDeleteProgram(g.skyLowProgram);
    glDeleteProgram(g.billboardProgram);
    for (const Impl::UiShader& ui : g.uiShaders) glDeleteProgram(ui.program);
}

namespace {

// Puts data at the start of the buffer and leaves the buffer bound. The capacity is in bytes,
// belongs to this one buffer and never shrinks.
void Upload(GLuint vbo, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
        // Grows by half again, so a UI that changes a little does not reallocate every frame.
        capacity = std::max(bytes, capacity + capacity / 2);
        // With capacity 1000, a need of 1100 allocates 1500 and a need of 4000 allocates 4000. The
        // null pointer only reserves the space; the call below fills it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A soft quad fades to a round edge (particles, shades); a hard one stays a rectangle (bars).
void BillboardQuad(std::vector<BillboardVertex>& out, Vec3 c, Vec3 right, Vec3 up, float hw,
                   float hh, Color col, bool soft) {
    // Corners from the centre by half sizes: centre 0,0,0, right 1,0,0, up 0,1,0, hw 2 and hh 1
    // put a at -2,-1,0 and e at 2,1,0. The triangles are a, b, e and a, e, d, sharing the
    // diagonal.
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
    // Leaves the last frame's size and submit time as they were, so ReadPixels keeps matching what
    // was last drawn.
    if (width <= 0 || height <= 0) return;
    g.lastW = width;
    g.lastH = height;
    glViewport(0, 0, width, height);
    // Before both paths, as either may draw pictures. The dirty rectangle is worked out from
    // vertices and screen size alone, so a picture that changes behind the same quad would go
    // unnoticed without this.
    if (g.pictures.Sync(list.pictures, list.ui
                                           ? std::span<const UiPictureRun>(list.ui->pictureRuns())
                                           : std::span<const UiPictureRun>()))
        g.dirty.Invalidate();

    if (list.cover && g.keptBackBuffer && list.ui) {
        // The UI alone makes this frame, and the back buffer still holds the last one: what
        // changed is repainted, which leaves a still menu nearly free.
        const std::size_t from = *list.cover * 6;
        const auto& all = list.ui->vertices();
        // The vertices start at the covering quad: a cover of 3 skips 18 of them, so changes
        // hidden beneath it cause no repaint.
        const PixelRect dirty = g.dirty.Update(all.data() + from, all.size() - from, width, height);
        if (!dirty.empty()) {
            // An empty rectangle draws nothing at all, and the back buffer stands as it is.
            glEnable(GL_SCISSOR_TEST);
            // GL counts the scissor from the bottom, the rectangle from the top: at height 720,
            // rows 100 to 150 become a box starting at 720 - 150 = 570, 50 high.
            glScissor(dirty.x0, height - dirty.y1, dirty.width(), dirty.height());
            DrawUi(list, *list.cover);
            // glClear obeys the scissor, so left on it would confine the next full frame's clear
            // to this rectangle.
            glDisable(GL_SCISSOR_TEST);
        }
        // Time spent handing over the calls; the GPU may not have finished them.
        submitMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return;
    }
    // A full frame paints over what the record describes, so the next covered frame has to start
    // from a whole repaint.
    g.dirty.Invalidate();

    // A sky channel of 0.5 gives 0.61 in the horizon's red and green and 0.59 in its blue, and
    // 0.225, 0.31 and 0.475 at the zenith, where red falls most and blue hardly at all.
    const Color sky = list.sky;
    // The haze at the horizon is the fog's colour; overhead the sky deepens.
    const Color horizon{sky.r + (1 - sky.r) * 0.22f, sky.g + (1 - sky.g) * 0.22f,
                        sky.b + (1 - sky.b) * 0.18f, 1};
    const Color zenith{sky.r * 0.45f, sky.g * 0.62f, sky.b * 0.95f, 1};

    if (list.scene) {
        // Every mesh is made before the first is drawn: making one binds its own buffers.
        auto resolve = [&](const std::vector<MeshDraw>& items, std::vector<const GpuMesh*>& out) {
            out.clear();
            for (const MeshDraw& item : items) out.push_back(&g.Mesh(item.mesh));
        };
        resolve(list.opaque, g.opaqueMeshes);
        resolve(list.transparent, g.transparentMeshes);
        g.Filter(list.quality);

        if (list.shadow.on) {
            // What the sun sees of the arena, depth only. Faces turned to it write their depth
            // pushed back a little, so a surface does not shade itself.
            g.ShadowTarget(list.shadow.size);
            // Every lookup is a 2 x 2 filter (linear filtering of a compare texture): Medium's
            // one keeps a shadow's edge from showing the map's texels as steps, High's four
            // soften it further.
            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            // The map has its own size, so the viewport follows it here and goes back to the
            // window's after the pass.
            glViewport(0, 0, list.shadow.size, list.shadow.size);
            // A depth clear writes only while the depth mask is on, which is why every later pass
            // that turns the mask off turns it on again.
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Both sides of a triangle are drawn, so an open or one-sided model still casts a
            // shadow.
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The push is 1.5 times the triangle's depth slope plus two of the smallest depth
            // steps, so a steeply tilted face moves further than a flat one. Too little brings
            // back self-shading, too much parts a shadow from its caster.
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(g.depthProgram);
            glUniformMatrix4fv(g.dLightViewProj, 1, GL_FALSE, list.shadow.viewProj.m.data());
            const GpuMesh* bound = nullptr;
            for (const MeshDraw& item : list.opaque) {
                // The floors are left out by id, whatever castsShadow says; another floor mesh
                // would be drawn into the map until it is named here.
                if (!item.castsShadow || item.mesh == "floor" || item.mesh == "floor_bowl")
                    continue;
                // A shadow needs only the outline: the simpler model where there is one.
                const GpuMesh* mesh =
                    &g.Mesh(item.shadowMesh.empty() ? item.mesh : item.shadowMesh);
                // Mesh may have just built a shadow model and left no array bound. A mesh that new
                // cannot equal the one bound before, so it is always bound here.
                if (mesh != bound) {
                    glBindVertexArray(mesh->vao);
                    bound = mesh;
                }
                glUniformMatrix4fv(g.dModel, 1, GL_FALSE, item.model.m.data());
                glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr);
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
        }
    }

    // The horizon's colour, so without a sky dome the background matches the fog that distant
    // meshes fade into.
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.scene) {
        const DrawCamera& camera = list.camera;
        const bool shadows = list.shadow.on;
        const bool low = list.quality == GraphicsQuality::Low;
        // What the arena's shadow falls on (its floors) takes the shadowed program; the rest the
        // plain one.
        const MeshShader& lit =
            low ? g.lowShader : g.meshShaders[shadows ? (list.shadow.taps > 1 ? 2 : 1) : 0];
        // On Low, or without shadows, lit and plain refer to the same object, so receivesShadow
        // then causes no change of program.
        const MeshShader& plain = low ? g.lowShader : g.meshShaders[0];
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // Triangles that turn clockwise on screen are fronts and the rest are dropped, so a mesh
        // wound the other way would show its inside.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D_ARRAY, g.textures);
        if (shadows) {
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, g.shadowDepth);
        }
        // Back to unit 0, so that a texture bound later without choosing a unit does not replace
        // one of these two.
        glActiveTexture(GL_TEXTURE0);
        // Sets what stays the same for the whole frame on both programs. The order matters: lit
        // comes last and is left in use, which is what current starts from below.
        for (const MeshShader* each : {&plain, &lit}) {
            const MeshShader& m = *each;
            glUseProgram(m.program);
            glUniform1i(m.textures, 2);
            glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, camera.viewProj.m.data());
            glUniform3f(m.sun, list.sun.x, list.sun.y, list.sun.z);
            glUniform3f(m.eye, camera.eye.x, camera.eye.y, camera.eye.z);
            glUniform2f(m.fog, camera.fogStart, camera.fogEnd);
            if (low) {
                glUniform3f(m.fogColor, horizon.r, horizon.g, horizon.b);
                glUniform3fv(m.layerTint, 16, g.layerTints.data());
            } else {
                // These programs work in squared colours, close to linear light, so the haze is
                // squared to match: 0.6 goes in as 0.36. Low takes it as it is.
                glUniform3f(m.fogColor, horizon.r * horizon.r, horizon.g * horizon.g,
                            horizon.b * horizon.b);
            }
            if (m.shadowMap >= 0) {
                glUniformMatrix4fv(m.lightViewProj, 1, GL_FALSE, list.shadow.viewProj.m.data());
                glUniform1i(m.shadowMap, 3);
                // One texel's width in texture coordinates: a map of 1024 a side gives about
                // 0.00098.
                glUniform1f(m.shadowTexel, 1.0f / static_cast<float>(list.shadow.size));
            }
        }
        const MeshShader* current = &lit;
        // Draws items in list order, changing program, array and uniforms only where they differ
        // from the previous item's. It captures current by reference, so the program chosen in one
        // call carries over to the next.
        auto drawItems = [&](const std::vector<MeshDraw>& items,
                             const std::vector<const GpuMesh*>& meshes) {
            const GpuMesh* bound = nullptr;
            // -1 stands for not sent yet. Uniforms belong to a program, so both go back to -1 at a
            // switch; otherwise the new program would keep its older values.
            float tile = -1, wear = -1;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const MeshDraw& item = items[i];
                const GpuMesh* mesh = meshes[i];
                const MeshShader& want = item.receivesShadow ? lit : plain;
                if (&want != current) {
                    glUseProgram(want.program);
                    current = &want;
                    tile = wear = -1;
                }
                const MeshShader& m = *current;
                if (mesh != bound) {
                    glBindVertexArray(mesh->vao);
                    bound = mesh;
                }
                if (item.worldTile != tile && m.tile >= 0)
                    glUniform1f(m.tile, tile = item.worldTile);
                if (item.wear != wear) glUniform1f(m.wear, wear = item.wear);
                glUniformMatrix4fv(m.model, 1, GL_FALSE, item.model.m.data());
                glUniformMatrix3fv(m.normal, 1, GL_FALSE, item.normal.data());
                glUniform4f(m.color, item.color.r, item.color.g, item.color.b, item.color.a);
                glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr);
            }
        };
        glDisable(GL_BLEND);
        drawItems(list.opaque, g.opaqueMeshes);

        if (list.skyDome) {
            // Last of the opaque pass, at the far plane: only what nothing covers is shaded.
            const GpuMesh& dome = g.Mesh("sky");
            // The dome is tested against depth but writes none, so it leaves nothing to hide the
            // blended passes that follow.
            glDepthMask(GL_FALSE);
            if (low) {
                glUseProgram(g.skyLowProgram);
                glUniformMatrix4fv(g.slViewProj, 1, GL_FALSE, camera.viewProj.m.data());
                glUniform3f(g.slEye, camera.eye.x, camera.eye.y, camera.eye.z);
                glUniform3f(g.slHorizon, horizon.r, horizon.g, horizon.b);
                glUniform3f(g.slZenith, zenith.r, zenith.g, zenith.b);
            } else {
                glUseProgram(g.skyProgram);
                glUniformMatrix4fv(g.sViewProj, 1, GL_FALSE, camera.viewProj.m.data());
                glUniform3f(g.sEye, camera.eye.x, camera.eye.y, camera.eye.z);
                // Wrapped in double before it becomes a float, so a long-running clock does not
                // make the motion coarse: a time of 300 gives 1.2, wrapped to 0.2.
                const auto drift = static_cast<float>(std::fmod(list.time * 0.004, 1.0));
                glUniform2f(g.sDrift, drift, drift * 0.4f);
                glUniform1i(g.sTextures, 2);
                glUniform1f(g.sCloudLayer, TextureSet::Layer("clouds"));
                glUniform3f(g.sHorizon, horizon.r * horizon.r, horizon.g * horizon.g,
                            horizon.b * horizon.b);
                glUniform3f(g.sZenith, zenith.r * zenith.r, zenith.g * zenith.g,
                            zenith.b * zenith.b);
                glUniform3f(g.sSun, list.sun.x, list.sun.y, list.sun.z);
            }
            glBindVertexArray(dome.vao);
            glDrawElements(GL_TRIANGLES, dome.count, GL_UNSIGNED_INT, nullptr);
            glDepthMask(GL_TRUE);
        }

        // Marks on the ground, contact shades, particles, bars over cars and smoke, blended
        // in that order; then the glows, added, from the same buffer.
        g.billboards.clear();
        for (const auto* group : {&list.decals, &list.billboards, &list.puffs})
            for (const Billboard& b : *group)
                BillboardQuad(g.billboards, b.center, b.right, b.up, b.halfWidth, b.halfHeight,
                              b.color, b.soft());
        // Where the glows begin, in vertices. Three blended quads and two glows make 30 vertices
        // with the split at 18: the first draw takes 0 to 17, the last one the other 12.
        const std::size_t blended = g.billboards.size();
        for (const Billboard& b : list.glows)
            BillboardQuad(g.billboards, b.center, b.right, b.up, b.halfWidth, b.halfHeight, b.color,
                          true);
        // A quad may face either way, and its corners turn with it, so culling would lose some.
        glDisable(GL_CULL_FACE);
        if (!g.billboards.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Solid things still hide the quads, but the quads do not cut holes in each other or
            // in the transparent meshes behind them.
            glDepthMask(GL_FALSE);
            glUseProgram(g.billboardProgram);
            glUniformMatrix4fv(g.bViewProj, 1, GL_FALSE, camera.viewProj.m.data());
            // Uploads the glows too, so the later glow draw needs no upload of its own.
            Upload(g.bbVbo, g.bbCapacity, g.billboards.data(),
                   g.billboards.size() * sizeof(BillboardVertex));
            glBindVertexArray(g.bbVao);
            if (blended > 0) glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blended));
            glDepthMask(GL_TRUE);
        }
        if (!list.transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_CULL_FACE);
            // The sky and the quads have changed the program in GL without touching current, and
            // drawItems calls glUseProgram only when current changes.
            glUseProgram(current->program);
            drawItems(list.transparent, g.transparentMeshes);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
        if (g.billboards.size() > blended) {
            glEnable(GL_BLEND);
            // Adds to what is there instead of covering it, so glows come out the same in any
            // order.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            glUseProgram(g.billboardProgram);
            glBindVertexArray(g.bbVao);
            glDrawArrays(GL_TRIANGLES, static_cast<GLsizei>(blended),
                         static_cast<GLsizei>(g.billboards.size() - blended));
            glDepthMask(GL_TRUE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    // The whole UI, even if the list names a covering quad: the shorter start belongs to the
    // repaint path above.
    DrawUi(list, 0);
    submitMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Draws the UI from firstQuad on, counted in quads of six vertices. The viewport, any clear and
// any scissor are the caller's.
void GlRenderer::DrawUi(const DrawList& list, std::size_t firstQuad) {
    Impl& g = *impl_;
    if (!list.ui) return;
    const UiBatch& ui = *list.ui;
    const auto& verts = ui.vertices();
    // With no quads left there is nothing to plan or upload.
    if (verts.size() > firstQuad * 6) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.atlas);
        // Uniforms stay with their program, so each is set once here and the runs below only
        // switch between programs.
        for (Impl::UiShader& shader : g.uiShaders) {
            glUseProgram(shader.program);
            glUniform2f(shader.screen, static_cast<float>(list.width),
                        static_cast<float>(list.height));
            if (shader.atlas >= 0) glUniform1i(shader.atlas, 0);
            if (shader.picture >= 0) glUniform1i(shader.picture, 1);
        }
        // The plan copies the quads in a new order. From here a run's first counts in the planned
        // vertices, while its source still counts in the batch's.
        g.uiPlan.Plan(verts, firstQuad);
        const auto& planned = g.uiPlan.vertices();
        Upload(g.uiVbo, g.uiCapacity, planned.data(), planned.size() * sizeof(UiVertex));
        glBindVertexArray(g.uiVao);
        for (const UiRun& run : g.uiPlan.runs()) {
            if (run.program == UiProgram::Picture) {
                // Its own texture beside the atlas, found by where the quad was built.
                GLuint texture = 0;
                // Picture runs are ranges of the batch's vertices, hence source and not first: a
                // picture built as quad 5 has source 30 and falls in the range that starts at 30
                // with 6 vertices. With no match, texture 0 is bound.
                for (const UiPictureRun& p : ui.pictureRuns())
                    if (run.source >= p.first && run.source < p.first + p.count)
                        texture = g.pictures.Find(p.sprite);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, texture);
                glActiveTexture(GL_TEXTURE0);
            }
            // The enum's value is the index, so the order of UiProgram and of the constructor's
            // fragment list have to agree.
            glUseProgram(g.uiShaders[static_cast<std::size_t>(run.program)].program);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
    }
    glBindVertexArray(0);
}

// Pass true only if the swap leaves the back buffer's pixels in place, as Draw then repaints just
// the changes. Either way the record is dropped, so the next covered frame is painted whole.
void GlRenderer::SetBackBufferKept(bool kept) {
    impl_->keptBackBuffer = kept;
    impl_->dirty.Invalidate();
}

// 0 until a frame has been drawn.
int GlRenderer::frameWidth() const {
    return impl_->lastW;
}

int GlRenderer::frameHeight() const {
    return impl_->lastH;
}

// The last frame as RGBA bytes, top row first; empty if none has been drawn. It reads the back
// buffer, so call it before the swap unless that buffer outlives it.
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
    // Swaps rows in pairs from the outside in: with 5 rows, 0 goes with 4 and 1 with 3, and the
    // middle one stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
            pixels.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    // Blending writes to the buffer's alpha as well, so it says nothing about the picture; 255
    // makes the result opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace ry
