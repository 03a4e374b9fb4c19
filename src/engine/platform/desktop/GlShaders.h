#pragma once
// Shader bodies shared by every GL target; GlProgram adds the #version line.

namespace kv::shaders {

// The sky gradient, shared by the sky pass and the reflections of the lit pass.
#define KV_SKY_FUNCTION                                                                    \
    "uniform vec3 uSkyTop;\n"                                                              \
    "uniform vec3 uSkyHorizon;\n"                                                          \
    "uniform vec3 uSkyGround;\n"                                                           \
    "vec3 skyColor(vec3 d) {\n"                                                            \
    "    // One pow for either half: a shader pays for both sides of a branch.\n"         \
    "    bool up = d.y >= 0.0;\n"                                                         \
    "    float k = pow(min(abs(d.y), 1.0), up ? 0.55 : 0.35);\n"                            \
    "    return mix(uSkyHorizon, up ? uSkyTop : uSkyGround, k);\n"                          \
    "}\n"

// Every fog as exp(-d (x + y d)) of the distance d: exponential is (density, 0), squared
// (0, density^2), none (0, 0). One exp a pixel and no branch, which software GL would run
// both sides of.
#define KV_FOG_FUNCTION                                                                    \
    "uniform vec3 uFogColor;\n"                                                            \
    "uniform vec2 uFogFalloff;\n"                                                          \
    "vec3 applyFog(vec3 c, float dist) {\n"                                                \
    "    float f = exp(-dist * (uFogFalloff.x + uFogFalloff.y * dist));\n"                 \
    "    return mix(uFogColor, c, clamp(f, 0.0, 1.0));\n"                                  \
    "}\n"

// What the lit and the matte vertex stages take in and hand on.
#define KV_MESH_VERTEX_IO                                                                  \
    "layout(location = 0) in vec3 aPos;\n"                                                 \
    "layout(location = 1) in vec3 aNormal;\n"                                              \
    "layout(location = 2) in vec4 aColor;\n"                                               \
    "layout(location = 3) in vec2 aUV;\n"                                                  \
    "uniform mat4 uModel;\n"                                                               \
    "uniform mat4 uViewProj;\n"                                                            \
    "uniform mat4 uNormalMatrix;\n"                                                        \
    "out vec3 vWorldPos;\n"                                                                \
    "out vec3 vNormal;\n"                                                                  \
    "out vec4 vColor;\n"                                                                   \
    "out vec2 vUV;\n"

inline const char* litVertex = KV_MESH_VERTEX_IO R"(
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * wp;
}
)";

// The lighting of a surface, run per pixel or, for big matte surfaces, per vertex.
#define KV_SHADE_FUNCTION \
    "uniform vec4 uColor;\n" \
    "uniform float uMetallic;\n" \
    "uniform float uSmoothness;  // 0..1\n" \
    "uniform float uShininess;   // exp2(11 smoothness + 1), worked out once a material\n" \
    "uniform float uSpecNorm;    // (shininess + 8) / 25\n" \
    "uniform vec3 uEmission;\n" \
    "uniform vec3 uCameraPos;\n" \
    "uniform vec3 uSunDir;\n" \
    "uniform vec3 uSunColor;\n" \
    "uniform vec3 uAmbSky;\n" \
    "uniform vec3 uAmbEquator;\n" \
    "uniform vec3 uAmbGround;\n" \
    "uniform float uReflection;\n" \
    "uniform vec4 uLightPosRange[4];\n" \
    "uniform vec3 uLightColor[4];\n" \
    "uniform vec4 uLightSpot[4];\n" \
    "vec3 tonemap(vec3 c) {\n" \
    "    // Gentle shoulder: keeps bright ambient days from clipping to white.\n" \
    "    return c / (1.0 + max(c - 0.8, 0.0));\n" \
    "}\n" \
    "// The sun and the sky: light for the diffuse colour, and light added on top of it.\n" \
    "void sunAndSky(vec3 baseColor, vec3 N, vec3 worldPos, out vec3 diffuseLight, out vec3 added) {\n" \
    "    vec3 V = normalize(uCameraPos - worldPos);\n" \
    "    vec3 L = -uSunDir;\n" \
    "    float ndl = max(dot(N, L), 0.0);\n" \
    "    float rough = 1.0 - uSmoothness;\n" \
    "    vec3 H = normalize(L + V);\n" \
    "    float spec = pow(max(dot(N, H), 0.0), uShininess) * uSpecNorm;\n" \
    "    float nv = max(dot(N, V), 0.0);\n" \
    "    float g = 1.0 - nv, g2 = g * g;\n" \
    "    vec3 F0 = mix(vec3(0.04), baseColor, uMetallic);\n" \
    "    vec3 F = F0 + (max(vec3(uSmoothness), F0) - F0) * (g2 * g2 * g);\n" \
    "    vec3 amb = N.y >= 0.0 ? mix(uAmbEquator, uAmbSky, N.y) : mix(uAmbEquator, uAmbGround, -N.y);\n" \
    "#ifdef SKY_REFLECTIONS\n" \
    "    vec3 R = reflect(-V, N);\n" \
    "    vec3 env = mix(skyColor(R) * uReflection, amb, rough * rough);\n" \
    "#else\n" \
    "    vec3 env = amb;\n" \
    "#endif\n" \
    "    diffuseLight = uSunColor * ndl + amb;\n" \
    "    added = uSunColor * spec * F * ndl + env * F;\n" \
    "}\n" \
    "// The point and spot lamps, for the diffuse colour.\n" \
    "vec3 lampLight(vec3 N, vec3 worldPos) {\n" \
    "    vec3 sum = vec3(0.0);\n" \
    "    // A fixed count per program: a loop bound by a uniform costs all four turns in software GL.\n" \
    "    for (int i = 0; i < LIGHT_COUNT; ++i) {\n" \
    "        vec3 toLight = uLightPosRange[i].xyz - worldPos;\n" \
    "        float d = length(toLight);\n" \
    "        vec3 l = toLight / max(d, 1e-4);\n" \
    "        float att = clamp(1.0 - d / uLightPosRange[i].w, 0.0, 1.0);\n" \
    "        att *= att;\n" \
    "        if (uLightSpot[i].w > -1.5) {\n" \
    "            float cosAngle = dot(-l, uLightSpot[i].xyz);\n" \
    "            att *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), cosAngle);\n" \
    "        }\n" \
    "        sum += uLightColor[i] * max(dot(N, l), 0.0) * att;\n" \
    "    }\n" \
    "    return sum;\n" \
    "}\n" \
    "vec3 shade(vec3 baseColor, vec3 N, vec3 worldPos) {\n" \
    "    vec3 diffuseLight, added;\n" \
    "    sunAndSky(baseColor, N, worldPos, diffuseLight, added);\n" \
    "    vec3 diffuse = baseColor * (1.0 - uMetallic);\n" \
    "    return tonemap(diffuse * (diffuseLight + lampLight(N, worldPos)) + added) + uEmission;\n" \
    "}\n"

inline const char* litFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uTex;
)" KV_SKY_FUNCTION KV_FOG_FUNCTION KV_SHADE_FUNCTION R"(
void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUV);
#endif
    vec3 c = shade(base.rgb, normalize(vNormal), vWorldPos);
    c = applyFog(c, length(uCameraPos - vWorldPos));
    fragColor = vec4(c, base.a);
}
)";

// Lit per vertex: land of small cells, matte and vertex-coloured, looks the same lit at its
// corners, and a software GL then shades each pixel with a fog term alone.
inline const char* vertexLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uNormalMatrix;
out vec3 vWorldPos;
out vec4 vLit;
)" KV_SKY_FUNCTION KV_SHADE_FUNCTION R"(
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vec4 base = uColor * aColor;
    vLit = vec4(shade(base.rgb, normalize(mat3(uNormalMatrix) * aNormal), wp.xyz), base.a);
    gl_Position = uViewProj * wp;
}
)";

inline const char* vertexLitFragment = R"(
in vec3 vWorldPos;
in vec4 vLit;
out vec4 fragColor;
uniform vec3 uCameraPos;
)" KV_FOG_FUNCTION R"(
void main() {
    fragColor = vec4(applyFog(vLit.rgb, length(uCameraPos - vWorldPos)), vLit.a);
}
)";

// Matte, not metal: the sun and the sky change slowly over a surface, so they are worked out
// per vertex; only the lamps, whose pools of light are small, and the fog stay per pixel.
// Without lamps or a texture nothing but the fog is left for the pixel: the corners hand on
// the lit colour itself, one output where there were three, and a software GL sets up and
// interpolates that much less for every triangle. (The same colour wherever a triangle's
// corners share one, as the road's and the scenery's do.)
#define KV_MATTE_PREMIXED                                                                  \
    "#if LIGHT_COUNT == 0 && !defined(TEXTURED)\n"                                         \
    "#define PREMIXED\n"                                                                   \
    "#endif\n"

inline const char* matteVertex = KV_MATTE_PREMIXED KV_MESH_VERTEX_IO R"(
out vec3 vDiffuseLight;
out vec3 vAdded;
)" KV_SKY_FUNCTION KV_SHADE_FUNCTION R"(
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vNormal = normalize(mat3(uNormalMatrix) * aNormal);
    vUV = aUV;
    sunAndSky(vec3(0.0), vNormal, wp.xyz, vDiffuseLight, vAdded);
#ifdef PREMIXED
    vec4 base = uColor * aColor;
    vColor = vec4(base.rgb * vDiffuseLight + vAdded, base.a);
#else
    vColor = aColor;
#endif
    gl_Position = uViewProj * wp;
}
)";

inline const char* matteFragment = KV_MATTE_PREMIXED R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec3 vDiffuseLight;
in vec3 vAdded;
out vec4 fragColor;
uniform sampler2D uTex;
)" KV_SKY_FUNCTION KV_FOG_FUNCTION KV_SHADE_FUNCTION R"(
void main() {
#ifdef PREMIXED
    vec4 base = vec4(1.0, 1.0, 1.0, vColor.a);
    vec3 c = tonemap(vColor.rgb) + uEmission;
#else
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUV);
#endif
    vec3 light = vDiffuseLight;
#if LIGHT_COUNT > 0
    light += lampLight(normalize(vNormal), vWorldPos);
#endif
    vec3 c = tonemap(base.rgb * light + vAdded) + uEmission;
#endif
    fragColor = vec4(applyFog(c, length(uCameraPos - vWorldPos)), base.a);
}
)";

// The sky's dome (see SkyDome.h): each corner's colour from its direction, the fog laid over
// the horizon, and the dome pushed to the far plane behind everything.
#define KV_FAR_SKY_POSITION                                                                \
    "uniform mat4 uViewProj;\n"                                                            \
    "uniform vec3 uCameraPos;\n"                                                           \
    "vec4 farSky(vec3 dir) {\n"                                                            \
    "    vec4 p = uViewProj * vec4(uCameraPos + dir, 1.0);\n"                              \
    "    return vec4(p.xy, 0.9999 * p.w, p.w);\n"                                          \
    "}\n"

#define KV_HORIZON_FOG                                                                     \
    "uniform int uFogMode;\n"                                                              \
    "uniform vec3 uFogColor;\n"                                                            \
    "// Fogged ground meets a fogged horizon instead of a hard line.\n"                    \
    "float horizonClear(vec3 dir) { return uFogMode != 0 ? smoothstep(-0.02, 0.22, dir.y) : 1.0; }\n"

inline const char* skyVertex = R"(
layout(location = 0) in vec3 aDir;
out vec3 vColor;
)" KV_SKY_FUNCTION KV_FAR_SKY_POSITION KV_HORIZON_FOG R"(
void main() {
    vColor = mix(uFogColor, skyColor(aDir), horizonClear(aDir));
    gl_Position = farSky(aDir);
}
)";

inline const char* skyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The sun's disc and glow, added over the dome on a square about the sun only, 60 degrees
// across: past 30 degrees from the sun the glow adds under a thousandth.
inline const char* sunVertex = R"(
uniform vec3 uSunDir;
out vec3 vDir;
)" KV_FAR_SKY_POSITION R"(
void main() {
    vec3 toSun = -uSunDir;
    vec3 side = normalize(cross(abs(toSun.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), toSun));
    vec3 up = cross(toSun, side);
    // tan(30 degrees): the square's inner circle.
    vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 2 ? 0.57735 : -0.57735, gl_VertexID >= 2 ? 0.57735 : -0.57735);
    vDir = toSun + side * corner.x + up * corner.y;
    gl_Position = farSky(vDir);
}
)";

inline const char* sunFragment = R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSunEdge;  // cosines of the sun's outer and inner radius, worked out once a frame
)" KV_HORIZON_FOG R"(
void main() {
    vec3 dir = normalize(vDir);
    float s = dot(dir, -uSunDir);
    float disc = smoothstep(uSunEdge.x, uSunEdge.y, s);
    // Fogged with the dome beneath it: mix(fog, sky + sun, k) is the dome's mix plus k sun.
    vec3 c = uSunColor * (disc * 2.0 + pow(max(s, 0.0), 64.0) * 0.25) * horizonClear(dir);
    fragColor = vec4(c, 1.0);
}
)";

// Screen shapes, text (2D and 3D) and particles share one textured-quad shader.
inline const char* spriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec3 vPos;
out vec2 vUV;
out vec4 vColor;
void main() {
    vPos = aPos;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

// Compiled per kind of shape (see GlRenderer::spriteProgram): SPRITE_MODE 0 colour, 1 RGBA
// texture, 2 font alpha, 3 soft round particle; SPRITE_FILL 0 none, 1 horizontal,
// 2 vertical, 3 radial; SPRITE_ROUNDED for corners; SPRITE_FOG for shapes in the world.
inline const char* spriteFragment = R"(
in vec3 vPos;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uRect;         // x, y, w, h of the shape, for corners and fills
uniform float uRadius;
uniform float uFillAmount;
uniform int uFillOrigin;
uniform vec2 uRadialStart;  // the radial fill's starting angle, and 1 anticlockwise or -1 clockwise
uniform vec3 uCameraPos;
uniform int uPremultiply;
)" KV_FOG_FUNCTION R"(
const float TAU = 6.28318530718;
void main() {
    vec4 c = vColor;
#if SPRITE_MODE == 1
    c *= texture(uTex, vUV);
#elif SPRITE_MODE == 2
    c.a *= texture(uTex, vUV).r;
#elif SPRITE_MODE == 3
    float r = length(vUV * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.35, 1.0, r);
#endif
    vec2 local = vPos.xy - uRect.xy;
#ifdef SPRITE_ROUNDED
    vec2 half_ = uRect.zw * 0.5;
    vec2 q = abs(local - half_) - half_ + uRadius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
#if SPRITE_FILL == 1
    float f = local.x / uRect.z;
    if ((uFillOrigin == 0 ? f : 1.0 - f) > uFillAmount) discard;
#elif SPRITE_FILL == 2
    float f = local.y / uRect.w;
    if ((uFillOrigin == 0 ? f : 1.0 - f) > uFillAmount) discard;
#elif SPRITE_FILL == 3
    vec2 p = local - uRect.zw * 0.5;
    // Angle from the origin side, counted in the sweep direction.
    float a = mod((atan(p.y, p.x) - uRadialStart.x) * uRadialStart.y, TAU);
    if (a / TAU > uFillAmount) discard;
#endif
#ifdef SPRITE_FOG
    c.rgb = applyFog(c.rgb, length(uCameraPos - vPos));
#endif
    if (uPremultiply == 1) c.rgb *= c.a;
    fragColor = c;
}
)";

#undef KV_SKY_FUNCTION
#undef KV_FOG_FUNCTION
#undef KV_MATTE_PREMIXED
#undef KV_FAR_SKY_POSITION
#undef KV_HORIZON_FOG

}  // namespace kv::shaders
