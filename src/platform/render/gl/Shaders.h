#pragma once
// The renderer's shaders, written once: each body is compiled behind the version header of
// the context it runs in (desktop GL 3.3 core, or OpenGL ES 3.0 on phones).
namespace ry::shaders {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// High precision, as ES 3.0 guarantees it in fragment shaders: at medium (16-bit floats on
// some GPUs and on Mesa's software GL) glyph coordinates in the 1024-texel atlas and pixel
// positions on a 2400-pixel phone screen round off, and text moves by a texel.
inline constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

// Lit meshes: light per vertex (the sun, and an ambient between sky and ground), the sun's
// share kept apart so that a pixel in the shadow map's shade loses only that; one texture
// fetch a pixel from the world's texture array. Colours are authored in sRGB: the vertices
// take them to linear (squared, close enough to the curve and far cheaper), light adds up
// there, and the pixel goes back (a square root). Compiled with SHADOWS 0 (no shadow map),
// 1 (one lookup a pixel) and 2 (four, softer): one program each, as software GL would run
// both sides of a branch.
// What every mesh vertex program shares: a wreck is crumpled, each corner pushed in by its own
// amount, the same for every face that shares it, so the panels stay closed.
inline constexpr const char* kMeshVertexCommon = R"(
uniform float uWear;
vec3 Crumpled(vec3 p) {
    if (uWear <= 0.0) return p;
    float h = fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    return p - p * (0.06 + 0.22 * h) * uWear;
}
)";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in float aLayer;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec2 uFog;
uniform float uTile;
uniform mat4 uLightViewProj;
out vec3 vAmbient;
out vec3 vSunLight;
out vec2 vUV;
flat out float vLayer;
out float vFog;
#if SHADOWS
out vec3 vShadow;
#endif
void main() {
    vec4 world = uModel * vec4(Crumpled(aPos), 1.0);
    gl_Position = uViewProj * world;
    vec3 n = normalize(uNormal * aNormal);
    float tint = clamp(aColor.a, 0.0, 1.0);
    vec3 base = mix(aColor.rgb, aColor.rgb * uColor.rgb, tint);
    base *= base;
    if (aColor.a < -0.5) {
        // A lamp lights itself.
        vAmbient = base * 1.6;
        vSunLight = vec3(0.0);
    } else {
        float sky = 0.5 + 0.5 * n.y;
        vAmbient = base * (vec3(0.16, 0.18, 0.22) + vec3(0.12, 0.13, 0.15) * sky);
        vSunLight = base * vec3(1.0, 0.95, 0.85) * max(dot(n, -uSun), 0.0);
    }
    vUV = aUV;
    if (uTile > 0.0) {
        vUV = abs(n.y) > 0.5 ? world.xz / uTile : vec2((world.x + world.z) / uTile, aUV.y);
    }
    vLayer = aLayer;
    vFog = clamp((length(world.xyz - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
#if SHADOWS
    vec4 s = uLightViewProj * world;
    vShadow = s.xyz * 0.5 + 0.5;
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vAmbient;
in vec3 vSunLight;
in vec2 vUV;
flat in float vLayer;
in float vFog;
#if SHADOWS
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
uniform mediump sampler2DArray uTextures;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec3 t = texture(uTextures, vec3(vUV, vLayer)).rgb;
    t *= t;
    float lit = 1.0;
#if SHADOWS == 2
    vec3 s = vec3(vShadow.xy, vShadow.z - 0.0015);
    float d = uShadowTexel * 0.75;
    lit = 0.25 * (texture(uShadowMap, s + vec3(-d, -d, 0.0)) +
                  texture(uShadowMap, s + vec3(d, -d, 0.0)) +
                  texture(uShadowMap, s + vec3(-d, d, 0.0)) +
                  texture(uShadowMap, s + vec3(d, d, 0.0)));
#elif SHADOWS
    lit = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015));
#endif
    vec3 c = t * (vAmbient + vSunLight * lit);
    c = mix(c, uFogColor, vFog);
    oColor = vec4(sqrt(c), uColor.a);
}
)";

// Low: the whole light per vertex, in the colours as authored, and a texture's average
// colour in place of its pixels. A pixel interpolates three values and fetches nothing, the
// cost the cheapest phones can carry at full speed.
inline constexpr const char* kMeshLowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in float aLayer;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColor;
uniform vec3 uLayerTint[16];
out vec3 vColor;
void main() {
    vec4 world = uModel * vec4(Crumpled(aPos), 1.0);
    gl_Position = uViewProj * world;
    vec3 n = normalize(uNormal * aNormal);
    float tint = clamp(aColor.a, 0.0, 1.0);
    vec3 base = mix(aColor.rgb, aColor.rgb * uColor.rgb, tint) * uLayerTint[int(aLayer + 0.5)];
    float sun = max(dot(n, -uSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    float light = aColor.a < -0.5 ? 1.3 : 0.32 + 0.18 * sky + 0.62 * sun;
    float fog = clamp((length(world.xyz - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vColor = mix(base * light, uFogColor, fog);
}
)";

inline constexpr const char* kMeshLowFragment = R"(
in vec3 vColor;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, uColor.a);
}
)";

// Low's sky: the gradient alone, worked out per vertex.
inline constexpr const char* kSkyLowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec3 vColor;
void main() {
    vec4 p = uViewProj * vec4(uEye + aPos * 300.0, 1.0);
    gl_Position = p.xyww;
    vColor = mix(uHorizon, uZenith, sqrt(aColor.r));
}
)";

// The shadow map: depth alone, from the sun.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sky's dome round the eye, at the far plane behind everything: a gradient from the haze
// at the horizon (the fog's colour, so the yard fades into it) to a deeper blue overhead and
// a glare round the sun, worked out per vertex, and clouds drifting across it.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec2 uDrift;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSun;
out vec3 vColor;
out vec2 vUV;
out float vCover;
void main() {
    vec4 p = uViewProj * vec4(uEye + aPos * 300.0, 1.0);
    gl_Position = p.xyww;
    // The gradient and the glare round the sun change slowly across the dome: per vertex.
    float sun = max(dot(normalize(aPos), -uSun), 0.0);
    float glare = sun * sun;
    glare *= glare;
    vColor = mix(uHorizon, uZenith, sqrt(aColor.r)) + vec3(1.0, 0.9, 0.7) * glare * glare * 0.3;
    vUV = aUV + uDrift;
    vCover = smoothstep(0.0, 0.12, aColor.r) * 0.85;
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
in vec2 vUV;
in float vCover;
uniform mediump sampler2DArray uTextures;
uniform float uCloudLayer;
out vec4 oColor;
void main() {
    vec4 cloud = texture(uTextures, vec3(vUV, uCloudLayer));
    vec3 c = mix(vColor, cloud.rgb * cloud.rgb, cloud.a * vCover);
    oColor = vec4(sqrt(c), 1.0);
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
