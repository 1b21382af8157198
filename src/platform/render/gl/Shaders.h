#pragma once
// The renderer's shaders, written once: each body is compiled behind the version header of
// the context it runs in (desktop GL 3.3 core, or OpenGL ES 3.0 on phones).
namespace ry::shaders {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// High precision, as ES 3.0 guarantees it in fragment shaders: at medium (16-bit floats on
// some GPUs and on Mesa's software GL) glyph coordinates in the 1024-texel atlas and pixel
// positions on a 2400-pixel phone screen round off, and text moves by a texel.
inline constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

// Lit meshes: per-vertex light (sun and a sky/ground ambient) and fog, cheap on software GL.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColor;
uniform float uUnlit;
out vec3 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vec3 n = normalize(uNormal * aNormal);
    vec3 base = mix(aColor.rgb, aColor.rgb * uColor.rgb, aColor.a);
    float sun = max(dot(n, -uSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    float light = mix(0.32 + 0.18 * sky + 0.62 * sun, 1.0, uUnlit);
    float fog = clamp((length(world.xyz - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vColor = mix(base * light, uFogColor, fog);
}
)";

// The vertices come lit and fogged, and alpha is the mesh's own: a pixel interpolates three
// values instead of five, on the pass that covers most of the screen.
inline constexpr const char* kMeshFragment = R"(
in vec3 vColor;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, uColor.a);
}
)";

// Camera-facing particles, bars over cars and contact shades: coloured, unlit.
inline constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vCorner;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = aColor;
    vCorner = aCorner;
}
)";

// Soft quads fade out toward a round rim: puffs rather than squares, shades without corners.
inline constexpr const char* kBillboardFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 oColor;
void main() {
    float fade = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * fade * (2.0 - fade));
}
)";

// The whole UI: glyphs from the atlas, and shapes (rounded boxes, circles) from a distance
// function, so sprites need no pictures; downloaded pictures come from their own texture. One
// vertex shader; a fragment shader per kind of quad (UiDrawPlan), as software GL would run every
// branch of a shared one on every pixel. A shaded shape's top-to-bottom gradient is linear in y,
// so the vertices carry it.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec3 aShape;
layout(location = 5) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUV = aUV;
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape.xy;
    vColor = aColor;
    if (aShape.z > 1.5 && aShape.z < 2.5) vColor.rgb *= 1.15 - 0.3 * (aLocal.y / max(aHalf.y, 1.0) * 0.5 + 0.5);
}
)";

inline constexpr const char* kUiFlatFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

inline constexpr const char* kUiGlyphFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUV).r); }
)";

// What the UI's fragment shaders share, compiled ahead of each: the signed distance in pixels
// from the rim of a box of half size `halfSize` with corners of `radius`, negative inside.
inline constexpr const char* kUiFragmentCommon = R"(
float RoundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - (halfSize - vec2(radius));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
)";

inline constexpr const char* kUiShapeFragment = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
in vec4 vColor;
out vec4 oColor;
void main() {
    float border = vShape.y;
    float d = RoundedBoxDistance(vLocal, vHalf, vShape.x);
    float a = clamp(0.5 - d, 0.0, 1.0);
    vec3 rgb = vColor.rgb;
    if (border > 0.0) rgb *= mix(1.0, 0.6, clamp(d + border + 0.5, 0.0, 1.0));
    oColor = vec4(rgb, vColor.a * a);
}
)";

// A downloaded picture in a rounded frame.
inline constexpr const char* kUiPictureFragment = R"(
in vec2 vUV;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
in vec4 vColor;
uniform sampler2D uPicture;
out vec4 oColor;
void main() {
    float d = RoundedBoxDistance(vLocal, vHalf, vShape.x);
    vec4 picture = texture(uPicture, vUV) * vColor;
    oColor = vec4(picture.rgb, picture.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

}  // namespace ry::shaders
