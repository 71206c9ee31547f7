// GLRenderer.cpp -- shaders, GPU meshes and textures, shadow map, scene pass and post pass.
#include "platform/render/GLRenderer.h"


#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GLApi.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/TexturePrefetch.h"

namespace engine {

namespace {

// Compiled with the same #defines as kLitFS.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uTilingOffset;
uniform mat4 uShadowVP;
uniform float uShadowTexel;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
#if SHADOW
out vec3 vShadow;  // only when compiled in: each varying costs setup work per triangle
#endif
void main() {
#if BAKED
    // Static batches are already in world space.
    vec4 w = vec4(aPos, 1.0);
    vNormal = aNormal;
#else
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
#endif
    vWorld = w.xyz;
    vUV = aUV * uTilingOffset.xy + uTilingOffset.zw;
#if SHADOW
    // The light's projection is orthographic (affine), so interpolating it per vertex is exact
    // and saves a matrix product per pixel. Offset along the normal against acne.
    vec3 n = normalize(vNormal);
    vShadow = (uShadowVP * vec4(w.xyz + n * uShadowTexel * 1.5, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * w;
}
)";

// Compiled per variant (LitFor() prepends the #defines): llvmpipe runs untaken branches
// and whole loops under a mask, so a light that is not there must not be in the code.
const char* kLitFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
#if SHADOW
in vec3 vShadow;
#endif
uniform sampler2D uTex;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
#if POINTS > 0
uniform vec4 uPointPos[POINTS];
uniform vec3 uPointColor[POINTS];
#endif
uniform vec4 uSpotPos;
uniform vec3 uSpotDir;
uniform vec3 uSpotColor;
uniform vec2 uSpotCos;
uniform float uFogDensity;
uniform vec3 uFogColor;
uniform sampler2D uShadowMap;
uniform float uShadowTexel;
out vec4 oColor;

// Smooth window to zero at the range with an inverse-square-like body; no pow().
float Falloff(float d, float range) {
    float q = d / range;
    q *= q;
    float x = clamp(1.0 - q * q, 0.0, 1.0);
    return x * x / (1.0 + 25.0 * q);
}

// Blinn-Phong lobe with exponent 32 by repeated squaring.
float Lobe(vec3 N, vec3 L, vec3 V) {
#if SPECULAR
    float s = max(dot(N, normalize(L + V)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;
    return s;
#else
    return 0.0;
#endif
}

#if SHADOW
float Shadow() {
    vec3 p = vShadow;
    // Four texelFetch compares blended bilinearly (a 2 x 2 PCF): no filtering, LOD or compare
    // state, the cheapest reads a software rasteriser has.
    float size = 1.0 / uShadowTexel;
    vec2 st = p.xy * size - 0.5;
    ivec2 i0 = clamp(ivec2(floor(st)), ivec2(0), ivec2(int(size) - 2));
    vec2 f = clamp(st - vec2(i0), 0.0, 1.0);
    float s00 = step(p.z, texelFetch(uShadowMap, i0, 0).r);
    float s10 = step(p.z, texelFetch(uShadowMap, i0 + ivec2(1, 0), 0).r);
    float s01 = step(p.z, texelFetch(uShadowMap, i0 + ivec2(0, 1), 0).r);
    float s11 = step(p.z, texelFetch(uShadowMap, i0 + ivec2(1, 1), 0).r);
    float s = mix(mix(s00, s10, f.x), mix(s01, s11, f.x), f.y);
    // Fade out towards the edge of the shadowed square (and beyond it) instead of cutting off.
    vec2 e = abs(p.xy - 0.5) * 2.0;
    float fade = max(smoothstep(0.8, 1.0, max(e.x, e.y)), step(1.0, p.z));
    return mix(s, 1.0, fade);
}
#endif

void main() {
#if HALO
    // A soft disc of the emission: full where the sphere faces the eye, nothing at its rim.
    float facing = abs(dot(normalize(vNormal), normalize(uCamPos - vWorld)));
    vec3 glow = uEmission * (facing * facing * facing);
#if FOG
    glow *= sqrt(exp(-uFogDensity * length(uCamPos - vWorld)));
#endif
    oColor = vec4(glow, 1.0);
#else
    vec4 base = texture(uTex, vUV) * uBaseColor;
#if UNLIT
    vec3 col = base.rgb;
#else
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uCamPos - vWorld);
    vec3 diffuse = uAmbient;
    vec3 spec = vec3(0.0);
#if DIR
    {
        vec3 L = -uDirDir;
        float ndl = max(dot(N, L), 0.0);
#if SHADOW
        float sh = Shadow();
#else
        float sh = 1.0;
#endif
        diffuse += uDirColor * (ndl * sh);
        spec += uDirColor * (Lobe(N, L, V) * sh * step(0.0001, ndl));
    }
#endif
#if POINTS > 0
    for (int i = 0; i < POINTS; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        vec3 L = d / max(dist, 1e-4);
        float ndl = max(dot(N, L), 0.0);
        float a = Falloff(dist, uPointPos[i].w) * step(0.0001, ndl);
        diffuse += uPointColor[i] * (ndl * a);
        spec += uPointColor[i] * (Lobe(N, L, V) * a);
    }
#endif
#if SPOT
    {
        vec3 d = uSpotPos.xyz - vWorld;
        float dist = length(d);
        vec3 L = d / max(dist, 1e-4);
        float ndl = max(dot(N, L), 0.0);
        float a = Falloff(dist, uSpotPos.w) * smoothstep(uSpotCos.x, uSpotCos.y, dot(-L, uSpotDir)) * step(0.0001, ndl);
        diffuse += uSpotColor * (ndl * a);
        spec += uSpotColor * (Lobe(N, L, V) * a);
    }
#endif
    vec3 col = base.rgb * diffuse + spec * 0.15;
#endif
#if FOG
    // Per-fragment view distance: per-vertex distances fog large floor quads wrongly. What glows
    // keeps the square root of what the fog leaves a lit surface: its light scatters forward
    // through the haze, so lamps and lit windows still show where walls have faded.
    float fog = exp(-uFogDensity * length(uCamPos - vWorld));
    col = mix(uFogColor, col, fog) + uEmission * sqrt(fog);
#else
    col += uEmission;
#endif
    oColor = vec4(col, base.a);
#endif
}
)";

const char* kDepthVS = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";
const char* kDepthFS = R"(void main() {}
)";

const char* kLineVS = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
const char* kLineFS = R"(in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

const char* kPostVS = R"(out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The copy up to the window as two triangles forming one window-aligned rectangle: llvmpipe
// runs a texture-only shader over such a rectangle in its 8-bit span path (when the target has
// no depth buffer and the texture is BGRA), some three times cheaper than the general path.
const char* kCopyVS = R"(out vec2 vUV;
const vec2 kCorner[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
void main() {
    vUV = kCorner[gl_VertexID];
    gl_Position = vec4(vUV * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Bilinear upscale of the post-processed scene to the window.
const char* kCopyFS = R"(in vec2 vUV;
uniform sampler2D uScene;
out vec4 oColor;
void main() { oColor = vec4(texture(uScene, vUV).rgb, 1.0); }
)";
// Compiled per variant (PostFor() prepends the #defines): llvmpipe runs every step for every
// pixel, so the tone curve, the beam, the brightness and the swap are in the code only when used.
const char* kPostFS = R"(in vec2 vUV;
uniform sampler2D uScene;
uniform float uExposure;
uniform float uVignette;
uniform float uGrain;
uniform float uTime;
uniform float uBrightness;
uniform vec3 uBeamColor;  // the haze a flashlight's beam lights in the fog; black without one
uniform vec4 uBeam;       // the beam's centre on screen (0..1), its radius in screen heights, the aspect
out vec4 oColor;
vec3 Aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
void main() {
    // Same size as the scene target: one unfiltered read per pixel (a filtered read costs four).
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#if BEAM
    // The beam's haze lies over everything in it, the sky included.
    float b = clamp(1.0 - length((vUV - uBeam.xy) * vec2(uBeam.w, 1.0)) / max(uBeam.z, 1e-4), 0.0, 1.0);
    c += uBeamColor * (b * b);
#endif
#if POST
    {
        c = Aces(c * uExposure * 1.25);
        float d = distance(vUV, vec2(0.5));
        c *= 1.0 - uVignette * smoothstep(0.25, 0.75, d);
        // Integer hash: sin() is a long polynomial on a software rasteriser.
        uvec2 q = uvec2(gl_FragCoord.xy) * uvec2(1664525u, 1013904223u) + uvec2(uint(uTime * 60.0) * 747796405u);
        uint h = (q.x ^ (q.y >> 15)) * 2891336453u;
        h ^= h >> 13;
        float n = float(h & 65535u) / 65535.0;
        c += (n - 0.5) * uGrain;
    }
#endif
    c = clamp(c, 0.0, 1.0);
#if BRIGHTNESS
    // The player's brightness: lifts (or lowers) the dark end with black and white kept in place.
    c = c * uBrightness / (1.0 + (uBrightness - 1.0) * c);
#endif
#if SWAP_RB
    // The copy up swaps red and blue (see ProbeCopySwap): undo it ahead.
    c = c.bgr;
#endif
    oColor = vec4(c, 1.0);
}
)";

// CPU time of the calling thread: what submitting costs this thread, not what it waited for.
double ThreadCpuMs() {
    timespec ts{};
#if defined(__EMSCRIPTEN__)
    clock_gettime(CLOCK_MONOTONIC, &ts);  // one thread: its wall time is its CPU time
#else
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
#endif
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Thread CPU spent inside the GL calls that do the driver's work (draws, clears, uploads,
// program and target switches), so the renderer's own share of a frame can be told apart.
// llvmpipe shades vertices and bins triangles inside the draw calls on this thread.
thread_local double t_glMs = 0;
template <class F> void InGl(F&& f) {
    const double t = ThreadCpuMs();
    f();
    t_glMs += ThreadCpuMs() - t;
}

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {gl::kShaderHeader, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Bytes handed to the GL for storage (the driver's copies), for the memory accounting.
size_t g_bufferBytes = 0;
size_t g_textureBytes = 0;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t revision = 0;
    size_t bytes = 0;
    std::weak_ptr<Mesh> owner;
    void Release() {
        g_bufferBytes -= std::min(g_bufferBytes, bytes);
        bytes = 0;
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ibo = 0;
    }
    void Upload(const Mesh& m) {
        Upload(m.vertices, m.indices, GL_STATIC_DRAW);
        revision = m.revision();
    }
    void Upload(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices, GLenum usage) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        } else {
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), usage);
        count = static_cast<GLsizei>(indices.size());
        g_bufferBytes -= std::min(g_bufferBytes, bytes);
        bytes = vertices.size() * sizeof(MeshVertex) + indices.size() * sizeof(uint32_t);
        g_bufferBytes += bytes;
    }
};

struct LitUniforms {
    GLint model, normalMat, viewProj, tilingOffset, tex, baseColor, emission, camPos, ambient;
    GLint dirDir, dirColor, pointPos, pointColor, spotPos, spotDir, spotColor, spotCos;
    GLint fogDensity, fogColor, shadowMap, shadowVP, shadowTexel;
    void Find(GLuint p) {
        auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
        model = u("uModel"); normalMat = u("uNormalMat"); viewProj = u("uViewProj"); tilingOffset = u("uTilingOffset");
        tex = u("uTex"); baseColor = u("uBaseColor"); emission = u("uEmission");
        camPos = u("uCamPos"); ambient = u("uAmbient"); dirDir = u("uDirDir");
        dirColor = u("uDirColor"); pointPos = u("uPointPos");
        pointColor = u("uPointColor"); spotPos = u("uSpotPos"); spotDir = u("uSpotDir");
        spotColor = u("uSpotColor"); spotCos = u("uSpotCos"); fogDensity = u("uFogDensity");
        fogColor = u("uFogColor"); shadowMap = u("uShadowMap"); shadowVP = u("uShadowVP");
        shadowTexel = u("uShadowTexel");
    }
};

// What a lit program variant has compiled in.
struct LitKey {
    uint8_t points = 0;      // point lights (0..8)
    bool shadow = false;
    bool dir = false, spot = false, fog = false, unlit = false, specular = false;
    bool baked = false;  // world-space vertices: no model transform in the vertex shader
    bool sheltered = false;  // same code, fogged with the indoor fog colour (a uniform of its own program)
    bool halo = false;       // the soft additive glow round a light
    uint32_t Pack() const {
        return points | (shadow << 4) | (dir << 8) | (spot << 9) | (fog << 10) | (unlit << 11) | (specular << 12) |
               (baked << 13) | (sheltered << 14) | (halo << 15);
    }
};

struct LitProgram {
    GLuint program = 0;
    bool sheltered = false;
    LitUniforms u{};
    uint64_t frame = 0;  // the frame whose shared uniforms it holds
};

// The six planes of a view-projection, for culling boxes.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool Visible(const Bounds& b) const {
        for (const Vec4& p : planes) {
            Vec3 v{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
            if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
        }
        return true;
    }
};

// Whether a box may reach into a cone (apex p, unit axis d, cosine of the half angle): the
// box's bounding sphere against the cone widened by the sphere's radius.
bool InCone(Vec3 p, Vec3 d, float cosHalf, const Bounds& b) {
    Vec3 c = b.Center();
    float radius = (b.max - b.min).Length() * 0.5f;
    Vec3 v = c - p;
    float along = Dot(v, d);
    float dist2 = v.SqrLength();
    if (dist2 <= radius * radius) return true;
    float sinHalf = std::sqrt(std::max(0.0f, 1 - cosHalf * cosHalf));
    // Distance from the sphere centre to the cone's surface (negative inside).
    float perp = std::sqrt(std::max(0.0f, dist2 - along * along));
    float surface = perp * cosHalf - along * sinHalf;
    return surface < radius;
}

Mat4 NormalMatrix(const Mat4& model) { return model.Inverse().Transposed(); }

void Mat3From(const Mat4& m, float out[9]) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = m.m[c][r];
}

bool Mirrored(const Mat4& m) {
    Vec3 c0{m.m[0][0], m.m[0][1], m.m[0][2]}, c1{m.m[1][0], m.m[1][1], m.m[1][2]}, c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Dot(Cross(c0, c1), c2) < 0;
}

// Appends `m` transformed by `w` (winding kept front-facing under a mirroring scale).
void AppendWorld(const Mesh& m, const Mat4& w, std::vector<MeshVertex>& verts, std::vector<uint32_t>& idx) {
    const Mat4 nm = NormalMatrix(w);
    const bool mirrored = Mirrored(w);
    const auto base = static_cast<uint32_t>(verts.size());
    for (const MeshVertex& v : m.vertices)
        verts.push_back({w.MultiplyPoint3x4(v.position), nm.MultiplyVector(v.normal).Normalized(), v.uv});
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (mirrored) std::swap(b, c);
        idx.insert(idx.end(), {base + a, base + b, base + c});
    }
}

// Movers with at most this many vertices are merged per material each frame.
constexpr size_t kMergeVertices = 128;
// Static chunks this near the camera (metres to their box) go through a depth-only pass first.
// Measured in the compound's house and yard: 3 m takes most of the indoor overdraw away and
// costs the open views next to nothing; the whole scene depth-first costs the yard 10-20 %.
constexpr float kDepthFirstMetres = 3.0f;
// Share of a flashlight's intensity that the fog along its beam sends back to the eye.
constexpr float kBeamHaze = 0.2f;
constexpr float kHeldBeamMetres = 1.5f;

}  // namespace

struct GLRenderer::Impl {
    GLuint depth = 0, line = 0, copy = 0;
    std::unordered_map<uint32_t, LitProgram> lit;
    bool litFailed = false;
    GLint depthModel = -1, depthVP = -1, lineVP = -1;
    // The post pass's variants by PostKey bits, compiled on first use (0: not yet, ~0u: failed).
    struct PostProgram {
        GLuint program = 0;
        GLint exposure = -1, vignette = -1, grain = -1, time = -1, brightness = -1, beam = -1, beamColor = -1;
    };
    static constexpr unsigned kPostTone = 1, kPostBeam = 2, kPostBrightness = 4, kPostSwap = 8;
    std::array<PostProgram, 16> post{};
    bool postFailed = false;
    // The driver's fast copy writes BGRA texels unconverted into an RGBA window (Mesa 22's
    // llvmpipe span path does): the pass before the copy then stores red and blue swapped.
    bool copySwapsRB = false;
    // This frame's flashlight haze for the post pass: centre (x, y) and radius (z) on screen, colour.
    bool beamOn = false;
    Vec3 beam{}, beamColor{};
    GLuint emptyVao = 0, lineVao = 0, lineVbo = 0;
    GLuint white = 0;
    // Scene target at the pipeline's resolution scale.
    GLuint fbo = 0, colorTex = 0, depthRb = 0;
    int fboW = 0, fboH = 0;
    // Post-processed image at the scene resolution, copied up to the window when scaled.
    GLuint postFbo = 0, postTex = 0;
    // Directional shadow map.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::map<std::tuple<std::string, int, int>, GLuint> textures;
    std::vector<std::string> warnedTextures;
    StaticBatcher batcher;
    std::vector<GpuMesh> batchGpu;
    TexturePrefetch& prefetch;  // textures made ahead of their first draw
    explicit Impl(TexturePrefetch& textures) : prefetch(textures) {}
    // Per material, this frame's merged small movers (streamed).
    std::unordered_map<uint64_t, GpuMesh> moverGpu;
    std::vector<MeshVertex> moverVerts;
    std::vector<uint32_t> moverIdx;
    uint64_t batchGeneration = 0;
    uint64_t frame = 0;

    ~Impl() {
        for (auto& [id, g] : meshes) g.Release();
        for (auto& g : batchGpu) g.Release();
        for (auto& [id, g] : moverGpu) g.Release();
        for (auto& [k, t] : textures) glDeleteTextures(1, &t);
        g_textureBytes = 0;
        if (white) glDeleteTextures(1, &white);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorTex) glDeleteTextures(1, &colorTex);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        if (postFbo) glDeleteFramebuffers(1, &postFbo);
        if (postTex) glDeleteTextures(1, &postTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (lineVbo) glDeleteBuffers(1, &lineVbo);
        if (lineVao) glDeleteVertexArrays(1, &lineVao);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        for (auto& [k, p] : lit)
            if (p.program) glDeleteProgram(p.program);
        for (const PostProgram& p : post)
            if (p.program && p.program != ~0u) glDeleteProgram(p.program);
        for (GLuint p : {depth, line, copy})
            if (p) glDeleteProgram(p);
    }

    // The post variant for `key` (kPost* bits), compiled on first use; null (logged once) if it
    // does not compile.
    PostProgram* PostFor(unsigned key, std::string* error = nullptr) {
        PostProgram& p = post[key & 15u];
        if (p.program) return p.program == ~0u ? nullptr : &p;
        const std::string defines = "#define POST " + std::to_string((key & kPostTone) ? 1 : 0) + "\n#define BEAM " +
                                    std::to_string((key & kPostBeam) ? 1 : 0) + "\n#define BRIGHTNESS " +
                                    std::to_string((key & kPostBrightness) ? 1 : 0) + "\n#define SWAP_RB " +
                                    std::to_string((key & kPostSwap) ? 1 : 0) + "\n";
        const std::string fs = defines + kPostFS;
        std::string why;
        InGl([&] { p.program = Link(kPostVS, fs.c_str(), &why); });
        if (!p.program) {
            p.program = ~0u;
            if (error) *error = why;
            if (!postFailed) Log::Error("Renderer: a post shader variant failed: " + why);
            postFailed = true;
            return nullptr;
        }
        glUseProgram(p.program);
        glUniform1i(glGetUniformLocation(p.program, "uScene"), 0);
        p.exposure = glGetUniformLocation(p.program, "uExposure");
        p.vignette = glGetUniformLocation(p.program, "uVignette");
        p.grain = glGetUniformLocation(p.program, "uGrain");
        p.time = glGetUniformLocation(p.program, "uTime");
        p.brightness = glGetUniformLocation(p.program, "uBrightness");
        p.beam = glGetUniformLocation(p.program, "uBeam");
        p.beamColor = glGetUniformLocation(p.program, "uBeamColor");
        return &p;
    }

    // The variant for `key`, compiled on first use; null (logged once) if it does not compile.
    LitProgram* LitFor(LitKey key, std::string* error = nullptr) {
        auto it = lit.find(key.Pack());
        if (it != lit.end()) return it->second.program ? &it->second : nullptr;
        std::string defines = "#define POINTS " + std::to_string(key.points) +
                              "\n#define SHADOW " + std::to_string(key.shadow) + "\n#define DIR " +
                              std::to_string(key.dir) + "\n#define SPOT " + std::to_string(key.spot) +
                              "\n#define FOG " + std::to_string(key.fog) + "\n#define UNLIT " +
                              std::to_string(key.unlit) + "\n#define SPECULAR " + std::to_string(key.specular) +
                              "\n#define BAKED " + std::to_string(key.baked) + "\n#define HALO " +
                              std::to_string(key.halo) + "\n";
        std::string vs = defines + kLitVS, fs = defines + kLitFS;
        std::string why;
        LitProgram& p = lit[key.Pack()];
        p.sheltered = key.sheltered;
        InGl([&] { p.program = Link(vs.c_str(), fs.c_str(), &why); });
        if (!p.program) {
            if (error) *error = why;
            if (!litFailed) Log::Error("Renderer: a lit shader variant failed: " + why);
            litFailed = true;
            return nullptr;
        }
        p.u.Find(p.program);
        glUseProgram(p.program);
        glUniform1i(p.u.tex, 0);
        glUniform1i(p.u.shadowMap, 1);
        return &p;
    }

    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& m) {
        GpuMesh& g = meshes[m->id()];
        if (g.revision != m->revision()) {
            InGl([&] { g.Upload(*m); });
            g.owner = m;
        }
        return &g;
    }

    void PurgeMeshes() {
        for (auto it = moverGpu.begin(); it != moverGpu.end();) {
            if (it->second.revision + 300 < frame) {
                it->second.Release();
                it = moverGpu.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                it->second.Release();
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Which image a material samples: its own pack or the active one, at the pipeline's size
    // (RenderSystem asks the prefetch for the same).
    static std::tuple<std::string, int, int> TextureKey(const Material& m, int activePack, int size) {
        return {m.texture(), m.texturePack() >= 0 ? m.texturePack() : activePack, size};
    }

    GLuint TextureFor(const Material& m, int activePack, int size) {
        if (m.texture().empty()) return white;
        auto key = TextureKey(m, activePack, size);
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        std::vector<TextureImage> levels;
        if (!prefetch.Take(std::get<0>(key), std::get<1>(key), std::get<2>(key), levels)) {
            if (std::find(warnedTextures.begin(), warnedTextures.end(), m.texture()) == warnedTextures.end()) {
                Log::Warning("Material '" + m.name + "': no texture named '" + m.texture() + "'; drawing untextured");
                warnedTextures.push_back(m.texture());
            }
            textures[key] = white;
            return white;
        }
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // The levels come made (MipChain): the driver's own mipmap pass would first compile a
        // shader for it, the longest wait of the first frame on a software rasteriser.
        InGl([&] {
            for (size_t i = 0; i < levels.size(); ++i) {
                const TextureImage& img = levels[i];
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, img.rgba.data());
                g_textureBytes += img.rgba.size();
            }
        });
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        // Nearest mip level: trilinear doubles the texel fetches for little visible gain here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures[key] = t;
        return t;
    }

    void EnsureTarget(int w, int h) {
        if (fbo && w == fboW && h == fboH) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &colorTex);
            glGenRenderbuffers(1, &depthRb);
        }
        fboW = w;
        fboH = h;
        // Unsized RGBA given as BGRA: Mesa then stores BGRA, the order its span path samples.
        glBindTexture(GL_TEXTURE_2D, colorTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, gl::kTargetUploadFormat, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("Renderer: the scene framebuffer is incomplete");
        if (!postFbo) {
            glGenFramebuffers(1, &postFbo);
            glGenTextures(1, &postTex);
        }
        glBindTexture(GL_TEXTURE_2D, postTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, gl::kTargetUploadFormat, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postTex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("Renderer: the post framebuffer is incomplete");
    }

    void EnsureShadowMap(int size) {
        if (shadowTex && size == shadowSize) return;
        if (!shadowTex) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowTex);
        }
        shadowSize = size;
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    void SyncBatches() {
        batcher.Update();
        if (batchGeneration == batcher.generation()) return;
        batchGeneration = batcher.generation();
        for (auto& g : batchGpu) g.Release();
        batchGpu.clear();
        batchGpu.resize(batcher.batches().size());
        InGl([&] {
            for (size_t i = 0; i < batchGpu.size(); ++i) batchGpu[i].Upload(batcher.batches()[i]->mesh);
        });
    }
};

namespace {

// Copies a red BGRA texture to the window the way every scaled frame does and reads the result
// back: true when it arrives blue.
bool ProbeCopySwap(GLuint copy, GLuint vao) {
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = std::max(vp[2], 1), h = std::max(vp[3], 1);
    const uint8_t red[4 * 4 * 4] = {
#define RED_PX 0, 0, 255, 255
        RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX,
        RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX, RED_PX,
#undef RED_PX
    };
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, gl::kTargetUploadFormat, GL_UNSIGNED_BYTE, red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, w, h);
    glUseProgram(copy);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    uint8_t px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteTextures(1, &tex);
    // Anything but a clean blue (an unreadable window, say) counts as no swap.
    return px[2] > 200 && px[0] < 50 && px[1] < 50;
}

}  // namespace

GLRenderer::GLRenderer(TexturePrefetch& textures) : impl_(std::make_unique<Impl>(textures)) {}
GLRenderer::~GLRenderer() = default;

bool GLRenderer::Init(std::string* error) {
    Impl& d = *impl_;
#if defined(__GLIBC__)
    // llvmpipe allocates and frees large blocks every frame (vertex data, bins). Keep freed
    // memory in the heap: returned to the kernel, it comes back as page faults next frame
    // (measured: 0.1 to 0.3 ms of the submitting thread per frame).
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer && std::strstr(renderer, "llvmpipe")) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
#endif
    // The plainest and the richest variants, so a driver that cannot build them fails here.
    bool litOk = d.LitFor(LitKey{}, error) && d.LitFor(LitKey{8, true, true, true, true, false, true}, error);
    d.depth = litOk ? Link(kDepthVS, kDepthFS, error) : 0;
    d.line = d.depth ? Link(kLineVS, kLineFS, error) : 0;
    // Every step of the post pass compiled in, so a shader error shows at start-up.
    const bool postOk = d.line && d.PostFor(Impl::kPostTone | Impl::kPostBeam | Impl::kPostBrightness | Impl::kPostSwap, error);
    d.copy = postOk ? Link(kCopyVS, kCopyFS, error) : 0;
    if (!d.copy) return false;
    d.depthModel = glGetUniformLocation(d.depth, "uModel");
    d.depthVP = glGetUniformLocation(d.depth, "uViewProj");
    d.lineVP = glGetUniformLocation(d.line, "uViewProj");
    glGenVertexArrays(1, &d.emptyVao);
    glGenVertexArrays(1, &d.lineVao);
    glGenBuffers(1, &d.lineVbo);
    glBindVertexArray(d.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // Only llvmpipe's span path is known to swap; other drivers are not asked.
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d.copySwapsRB = rendererName && std::strstr(rendererName, "llvmpipe") && ProbeCopySwap(d.copy, d.emptyVao);
    if (d.copySwapsRB) Log::Info("Renderer: the copy to the window swaps red and blue; the pass before it compensates");
    const uint8_t whitePx[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindVertexArray(0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while creating the renderer";
        return false;
    }
    return true;
}


void GLRenderer::Render(const FrameInput& in, RenderStats& st) {
    const double t0 = ThreadCpuMs();
    t_glMs = 0;
    Impl& d = *impl_;
    const RenderPipeline& pl = *in.pipeline;
    ++d.frame;
    st = {};
    st.bufferBytes = g_bufferBytes;
    st.textureBytes = g_textureBytes;
    // The scene and post targets (colour and depth) and the shadow map.
    st.targetBytes = static_cast<size_t>(d.fboW) * static_cast<size_t>(d.fboH) * 4 * 3 +
                     static_cast<size_t>(d.shadowSize) * static_cast<size_t>(d.shadowSize) * 4;
    const int W = std::max(1, in.drawableWidth), H = std::max(1, in.drawableHeight);
    if (in.sceneCovered) {
        // Nothing of the scene would show: a software GL (a phone's browser without one) pays for
        // every pixel of the scene, its post pass and its copy, so a loading screen costs a clear.
        InGl([&] { glBindFramebuffer(GL_FRAMEBUFFER, 0); });
        glViewport(0, 0, W, H);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        InGl([&] { glClear(GL_COLOR_BUFFER_BIT); });
        st.sceneCovered = true;
        st.submitMs = ThreadCpuMs() - t0;
        st.glMs = std::min(t_glMs, st.submitMs);
        st.engineMs = st.submitMs - st.glMs;
        return;
    }
    float scale = std::clamp(pl.resolutionScale, 0.25f, 1.0f);
    const int sw = std::max(1, static_cast<int>(static_cast<float>(W) * scale + 0.5f));
    const int sh = std::max(1, static_cast<int>(static_cast<float>(H) * scale + 0.5f));
    st.sceneWidth = sw;
    st.sceneHeight = sh;
    d.EnsureTarget(sw, sh);
    d.SyncBatches();
    d.beamOn = false;
    d.beamColor = {};
    if (d.frame % 300 == 0) d.PurgeMeshes();

    Camera* cam = in.camera;
    Color clear = RenderSettings::skyColor();
    if (cam && cam->clear == CameraClear::SolidColor) clear = cam->backgroundColor;

    // Lights for this frame.
    Light* dir = nullptr;
    Light* spot = nullptr;
    std::vector<std::pair<float, Light*>> points;
    Vec3 camPos = cam ? cam->transform().position() : Vec3{};
    for (Light* l : Light::all()) {
        if (l->intensity <= 0) continue;
        if (l->type == LightType::Directional && !dir) dir = l;
        else if (l->type == LightType::Spot && !spot && pl.spotLight) spot = l;
        else if (l->type == LightType::Point && l->range > 0)
            points.emplace_back(Distance(l->transform().position(), camPos) - l->range, l);
    }
    int maxPoints = std::clamp(pl.maxPointLights, 0, RenderPipeline::kMaxPointLights);
    if (static_cast<int>(points.size()) > maxPoints) {
        std::nth_element(points.begin(), points.begin() + maxPoints, points.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        points.resize(static_cast<size_t>(maxPoints));
    }
    st.pointLights = static_cast<int>(points.size());

    InGl([&] { glBindFramebuffer(GL_FRAMEBUFFER, d.fbo); });
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    InGl([&] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });

    if (cam) {
        const Mat4 view = cam->viewMatrix();
        const Mat4 proj = cam->ProjectionFor(static_cast<float>(W) / static_cast<float>(H));
        const Mat4 vp = proj * view;
        const Frustum frustum(vp);

        // Dynamic renderers: cull, then split opaque (by material) and blended (back to front).
        struct Item {
            MeshRenderer* r;
            Material* m;
            float key;
        };
        std::vector<Item> opaque, blended;
        // Distance from the camera to the nearest point of a box: a chunk the camera stands in
        // is at 0, so nothing near the player changes with distance.
        auto nearest = [&camPos](const Bounds& b) {
            Vec3 q{std::clamp(camPos.x, b.min.x, b.max.x), std::clamp(camPos.y, b.min.y, b.max.y),
                   std::clamp(camPos.z, b.min.z, b.max.z)};
            return Distance(q, camPos);
        };
        const float cullPerMetre = std::max(0.0f, pl.cullDistance);
        const float detailPerMetre = std::max(0.0f, pl.detailDistance);
        // In fog a prop fades into the fog colour: its size times the contrast the fog leaves
        // it (the shader's exponential fog) is held to the same few pixels. Only props under
        // a metre: walls and sheds keep their silhouettes against the sky.
        const float fogCull = RenderSettings::fog() ? std::max(0.0f, RenderSettings::fogDensity()) : 0.0f;
        auto tooFar = [&](const Bounds& b, float size) {
            if (cullPerMetre <= 0) return false;
            const float dist = nearest(b), limit = size * cullPerMetre;
            if (dist > limit) return true;
            return fogCull > 0 && size < 1.0f && dist > limit * std::exp(-fogCull * dist);
        };
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (r->isStatic) continue;
            const auto& mesh = r->mesh();
            if (!mesh || mesh->indices.empty()) continue;
            const Bounds& wb = r->worldBounds();
            // Movers are pickups, doors and the enemy: what the player looks for is never
            // dropped by distance, only static decoration is.
            if (!frustum.Visible(wb)) {
                ++st.dynamicCulled;
                continue;
            }
            Material* m = r->sharedMaterial();
            if (m->transparent()) blended.push_back({r, m, -SqrDistance(r->worldBounds().Center(), camPos)});
            else opaque.push_back({r, m, SqrDistance(r->worldBounds().Center(), camPos)});
        }
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

        // Shadow map of the directional light around the camera.
        Mat4 shadowVP;
        bool shadows = pl.shadows && dir && dir->shadows;
        if (shadows) {
            int size = std::clamp(pl.shadowMapSize, 256, 4096);
            d.EnsureShadowMap(size);
            float half = std::max(5.0f, pl.shadowDistance * 0.5f);
            Vec3 ld = dir->transform().forward().Normalized();
            Quat lr = Quat::LookRotation(ld, std::fabs(ld.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
            Vec3 center = camPos + cam->transform().forward() * (half * 0.8f);
            // Snap the centre to whole texels in light space so shadows do not shimmer as the camera moves.
            Vec3 lc = lr.Conjugate() * center;
            float texel = 2 * half / static_cast<float>(size);
            lc.x = std::floor(lc.x / texel) * texel;
            lc.y = std::floor(lc.y / texel) * texel;
            center = lr * lc;
            Mat4 lview = Mat4::Rotate(lr.Conjugate()) * Mat4::Translate(-(center - ld * 100.0f));
            shadowVP = Mat4::Ortho(-half, half, -half, half, 0.1f, 200.0f) * lview;
            glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
            glViewport(0, 0, size, size);
            InGl([&] { glClear(GL_DEPTH_BUFFER_BIT); });
            InGl([&] { glUseProgram(d.depth); });
            glUniformMatrix4fv(d.depthVP, 1, GL_FALSE, shadowVP.Data());
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(2.0f, 4.0f);
            const Mat4 ident;
            glUniformMatrix4fv(d.depthModel, 1, GL_FALSE, ident.Data());
            const Frustum lightFrustum(shadowVP);
            for (size_t i = 0; i < d.batchGpu.size(); ++i) {
                const StaticBatch& b = *d.batcher.batches()[i];
                if (!b.castShadows || b.material->transparent() || !lightFrustum.Visible(b.mesh.bounds())) continue;
                glBindVertexArray(d.batchGpu[i].vao);
                InGl([&] {
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.fullCount), GL_UNSIGNED_INT, nullptr);
                });
                ++st.drawCalls;
            }
            for (MeshRenderer* r : MeshRenderer::all()) {
                if (r->isStatic || !r->castShadows || r->sharedMaterial()->transparent()) continue;
                const auto& mesh = r->mesh();
                if (!mesh || mesh->indices.empty() || !lightFrustum.Visible(r->worldBounds())) continue;
                GpuMesh* g = d.MeshFor(mesh);
                glUniformMatrix4fv(d.depthModel, 1, GL_FALSE, r->transform().localToWorldMatrix().Data());
                glBindVertexArray(g->vao);
                InGl([&] { glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr); });
                ++st.drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            InGl([&] { glBindFramebuffer(GL_FRAMEBUFFER, d.fbo); });
            glViewport(0, 0, sw, sh);
            st.shadows = true;
        }

        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        float pp[RenderPipeline::kMaxPointLights * 4], pc[RenderPipeline::kMaxPointLights * 3];
        for (size_t i = 0; i < points.size(); ++i) {
            Light* l = points[i].second;
            Vec3 p = l->transform().position();
            pp[i * 4 + 0] = p.x;
            pp[i * 4 + 1] = p.y;
            pp[i * 4 + 2] = p.z;
            pp[i * 4 + 3] = l->range;
            pc[i * 3 + 0] = l->color.r * l->intensity;
            pc[i * 3 + 1] = l->color.g * l->intensity;
            pc[i * 3 + 2] = l->color.b * l->intensity;
        }
        const bool spotOn = spot && spot->range > 0;
        const Vec3 spotPos = spotOn ? spot->transform().position() : Vec3{};
        const Vec3 spotDir = spotOn ? spot->transform().forward().Normalized() : Vec3::Forward();
        const float spotCosOuter = spotOn ? std::cos(std::clamp(spot->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad) : 1.0f;
        const bool fogOn = RenderSettings::fog() && RenderSettings::fogDensity() > 0;
        // A flashlight in fog lights the haze along its beam: a soft disc on screen round where it
        // points, as bright as the fog is thick over the beam's reach (single scattering). Only a
        // beam from beside the eye: one lying on the ground lights the fog somewhere else.
        if (spotOn && fogOn && SqrDistance(spotPos, camPos) < kHeldBeamMetres * kHeldBeamMetres) {
            const Vec4 c = vp * Vec4{spotPos.x + spotDir.x * 8, spotPos.y + spotDir.y * 8, spotPos.z + spotDir.z * 8, 1};
            if (c.w > 0.1f) {
                const float half = std::clamp(spot->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
                const float fov = std::clamp(cam->fieldOfView, 10.0f, 170.0f) * 0.5f * kDeg2Rad;
                const float haze = kBeamHaze * spot->intensity * (1 - std::exp(-RenderSettings::fogDensity() * spot->range));
                d.beamOn = true;
                d.beam = {c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f, std::min(1.0f, 0.5f * std::tan(half) / std::tan(fov))};
                d.beamColor = {spot->color.r * haze, spot->color.g * haze, spot->color.b * haze};
            }
        }
        // The indoor haze only while the eye is under a sheltered ceiling: from the yard, the air
        // between the eye and a room seen through a door or window is the yard's, so the room must
        // fade into the yard's fog, not into a black pane.
        bool underRoof = false;
        if (fogOn && RenderSettings::hasIndoorFogColor())
            for (MeshRenderer* r : MeshRenderer::all()) {
                if (!r->isStatic || !r->sharedMaterial()->sheltered()) continue;
                const Bounds& b = r->worldBounds();
                if (b.min.y > camPos.y && b.max.x - b.min.x > 2 && b.max.z - b.min.z > 2 && camPos.x > b.min.x &&
                    camPos.x < b.max.x && camPos.z > b.min.z && camPos.z < b.max.z) {
                    underRoof = true;
                    break;
                }
            }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? d.shadowTex : 0);
        glActiveTexture(GL_TEXTURE0);

        // What every variant shares this frame; uploaded when a variant is first used in it.
        auto uploadFrame = [&](LitProgram& p) {
            const LitUniforms& u = p.u;
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.Data());
            glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
            Color amb = RenderSettings::ambientLight();
            glUniform3f(u.ambient, amb.r, amb.g, amb.b);
            if (dir) {
                Vec3 f = dir->transform().forward().Normalized();
                glUniform3f(u.dirDir, f.x, f.y, f.z);
                glUniform3f(u.dirColor, dir->color.r * dir->intensity, dir->color.g * dir->intensity,
                            dir->color.b * dir->intensity);
            }
            if (spotOn) {
                Vec3 sp = spot->transform().position(), f = spot->transform().forward().Normalized();
                float halfAngle = std::clamp(spot->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
                glUniform4f(u.spotPos, sp.x, sp.y, sp.z, spot->range);
                glUniform3f(u.spotDir, f.x, f.y, f.z);
                glUniform3f(u.spotColor, spot->color.r * spot->intensity, spot->color.g * spot->intensity,
                            spot->color.b * spot->intensity);
                // Soft edge: full strength inside 80 % of the cone.
                glUniform2f(u.spotCos, std::cos(halfAngle), std::cos(halfAngle * 0.8f));
            }
            glUniform1f(u.fogDensity, RenderSettings::fogDensity());
            Color fc = p.sheltered && underRoof ? RenderSettings::indoorFogColor() : RenderSettings::fogColor();
            glUniform3f(u.fogColor, fc.r, fc.g, fc.b);
            if (shadows) {
                glUniformMatrix4fv(u.shadowVP, 1, GL_FALSE, shadowVP.Data());
                glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(d.shadowSize));
            }
            p.frame = d.frame;
        };

        // Per draw, only the lights whose sphere of range touches its bounds are compiled in and
        // uploaded: most of the yard is out of reach of every lamp.
        auto reaches = [](Vec3 p, float range, const Bounds& b) {
            Vec3 q{std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y), std::clamp(p.z, b.min.z, b.max.z)};
            return SqrDistance(p, q) < range * range;
        };
        const int texSize = std::clamp(pl.textureSize, 16, 2048);  // as RenderSystem::OnSceneLoaded
        LitProgram* current = nullptr;
        uint32_t currentKey = ~0u, lightMask = ~0u;
        uint64_t boundMaterial = 0;
        // Selects the variant, lights and material for a draw; false when no variant compiles.
        auto prepare = [&](const Material& m, const Bounds& b, bool baked) -> bool {
            uint32_t mask = 0;
            LitKey key;
            key.baked = baked;
            key.halo = m.halo();
            key.unlit = m.unlit() || key.halo;
            key.fog = fogOn;
            key.sheltered = fogOn && m.sheltered();
            if (!key.unlit) {
                for (size_t i = 0; i < points.size(); ++i)
                    if (reaches({pp[i * 4], pp[i * 4 + 1], pp[i * 4 + 2]}, pp[i * 4 + 3], b)) mask |= 1u << i;
                key.spot = spotOn && reaches(spotPos, spot->range, b) && InCone(spotPos, spotDir, spotCosOuter, b);
                key.points = static_cast<uint8_t>(std::popcount(mask));
                key.dir = dir != nullptr && !m.sheltered();
                key.shadow = key.dir && shadows;
                key.specular = pl.specular;
            }
            if (key.Pack() != currentKey) {
                LitProgram* p = d.LitFor(key);
                if (!p) return false;
                currentKey = key.Pack();
                current = p;
                InGl([&] { glUseProgram(p->program); });
                if (p->frame != d.frame) uploadFrame(*p);
                boundMaterial = 0;
                lightMask = ~0u;
            }
            if (mask != lightMask && key.points > 0) {
                lightMask = mask;
                float sp[RenderPipeline::kMaxPointLights * 4], sc[RenderPipeline::kMaxPointLights * 3];
                GLsizei n = 0;
                for (size_t i = 0; i < points.size(); ++i) {
                    if (!(mask & (1u << i))) continue;
                    std::copy_n(&pp[i * 4], 4, &sp[n * 4]);
                    std::copy_n(&pc[i * 3], 3, &sc[n * 3]);
                    ++n;
                }
                glUniform4fv(current->u.pointPos, n, sp);
                glUniform3fv(current->u.pointColor, n, sc);
            }
            if (boundMaterial != m.id()) {
                boundMaterial = m.id();
                const LitUniforms& u = current->u;
                Color c = m.color();
                Color e = m.emission();
                glUniform4f(u.baseColor, c.r, c.g, c.b, c.a);
                glUniform3f(u.emission, e.r, e.g, e.b);
                glUniform4f(u.tilingOffset, m.tiling().x, m.tiling().y, m.offset().x, m.offset().y);
                glBindTexture(GL_TEXTURE_2D, d.TextureFor(m, in.texturePack, texSize));
            }
            return true;
        };
        auto drawRenderer = [&](MeshRenderer* r, Material* m) {
            if (!prepare(*m, r->worldBounds(), false)) return;
            GpuMesh* g = d.MeshFor(r->mesh());
            const Mat4& model = r->transform().localToWorldMatrix();
            float nm[9];
            Mat3From(NormalMatrix(model), nm);
            glUniformMatrix4fv(current->u.model, 1, GL_FALSE, model.Data());
            glUniformMatrix3fv(current->u.normalMat, 1, GL_FALSE, nm);
            bool mirror = Mirrored(model);
            if (mirror) glFrontFace(GL_CW);
            glBindVertexArray(g->vao);
            InGl([&] { glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr); });
            if (mirror) glFrontFace(GL_CCW);
            ++st.drawCalls;
            ++st.dynamicDrawn;
            st.triangles += g->count / 3;
        };
        // Per batch, the chunks in view at their level of detail, near to far (llvmpipe tests
        // depth ahead of the fragment shader, so what they hide is rejected before it is shaded),
        // as index ranges for one multi-draw; ranges adjacent in both orders are merged.
        // depthOnly: only the chunks within kDepthFirstMetres, for the depth pass below.
        struct Range {
            float dist;
            uint32_t first, count;
        };
        std::vector<Range> ranges;
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
        auto drawBatch = [&](size_t i, bool depthOnly) {
            const StaticBatch& b = *d.batcher.batches()[i];
            ranges.clear();
            GLsizei tris = 0;
            // Lights are picked for what is drawn, not the whole cell: a batch spans 32 m.
            Bounds drawn{};
            for (const StaticChunk& ch : b.chunks) {
                if (tooFar(ch.bounds, ch.size) || (b.chunks.size() > 1 && !frustum.Visible(ch.bounds))) {
                    if (!depthOnly) ++st.chunksCulled;
                    continue;
                }
                const float dist = nearest(ch.bounds);
                if (depthOnly && dist > kDepthFirstMetres) continue;
                const bool coarse = detailPerMetre > 0 && dist > ch.size * detailPerMetre;
                const uint32_t first = coarse ? ch.coarseFirst : ch.first, count = coarse ? ch.coarseCount : ch.count;
                if (count == 0) continue;
                if (ranges.empty()) {
                    drawn = ch.bounds;
                } else {
                    drawn.Encapsulate(ch.bounds.min);
                    drawn.Encapsulate(ch.bounds.max);
                }
                ranges.push_back({dist, first, count});
                tris += static_cast<GLsizei>(count / 3);
            }
            if (ranges.empty()) return;
            std::stable_sort(ranges.begin(), ranges.end(), [](const Range& x, const Range& y) { return x.dist < y.dist; });
            counts.clear();
            offsets.clear();
            uint32_t end = ~0u;
            for (const Range& r : ranges) {
                if (r.first == end) {
                    counts.back() += static_cast<GLsizei>(r.count);
                } else {
                    counts.push_back(static_cast<GLsizei>(r.count));
                    offsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
                }
                end = r.first + r.count;
            }
            if (!depthOnly && !prepare(*b.material, drawn, true)) return;
            glBindVertexArray(d.batchGpu[i].vao);
            if (counts.size() == 1)
                InGl([&] { glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, offsets[0]); });
            else
                InGl([&] {
                    gl::MultiDrawElements(counts.data(), offsets.data(), static_cast<GLsizei>(counts.size()));
                });
            ++st.drawCalls;
            if (depthOnly) return;
            ++st.staticBatches;
            st.triangles += tris;
        };

        // Static batches (already in world space) near to far, so the depth test rejects what
        // they hide before it is shaded (llvmpipe tests depth ahead of the fragment shader).
        std::vector<std::pair<float, size_t>> opaqueBatches;
        std::vector<size_t> blendedBatches;
        for (size_t i = 0; i < d.batchGpu.size(); ++i) {
            const StaticBatch& b = *d.batcher.batches()[i];
            const Bounds& bb = b.mesh.bounds();
            if (!frustum.Visible(bb)) continue;
            if (b.material->transparent()) {
                blendedBatches.push_back(i);
                continue;
            }
            // By centre: a ground slab under the camera goes last, after what stands on it.
            opaqueBatches.emplace_back(SqrDistance(bb.Center(), camPos), i);
        }
        std::sort(opaqueBatches.begin(), opaqueBatches.end());
        // Depth first for the walls and floors round the camera: indoors they hide rooms behind
        // rooms that the colour pass would otherwise shade and overdraw; in the open they are few.
        InGl([&] { glUseProgram(d.depth); });
        glUniformMatrix4fv(d.depthVP, 1, GL_FALSE, vp.Data());
        glUniformMatrix4fv(d.depthModel, 1, GL_FALSE, Mat4{}.Data());
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (auto& [dist, i] : opaqueBatches) drawBatch(i, true);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The same positions from the same batches: equal depths pass.
        glDepthFunc(GL_LEQUAL);
        for (auto& [dist, i] : opaqueBatches) drawBatch(i, false);
        // Small opaque movers (pickups, crates) go out as one draw per material, transformed
        // here: llvmpipe spends some 10 us on each draw's state, many times what transforming
        // a crate's 24 vertices costs. Near to far order is kept within each draw.
        std::vector<const Item*> single;
        std::map<uint64_t, std::vector<const Item*>> merged;
        for (const Item& it : opaque) {
            if (it.r->mesh()->vertices.size() <= kMergeVertices) merged[it.m->id()].push_back(&it);
            else single.push_back(&it);
        }
        for (auto& [id, items] : merged) {
            if (items.size() == 1) {
                drawRenderer(items[0]->r, items[0]->m);
                continue;
            }
            d.moverVerts.clear();
            d.moverIdx.clear();
            Bounds bb = items[0]->r->worldBounds();
            for (const Item* it : items) {
                AppendWorld(*it->r->mesh(), it->r->transform().localToWorldMatrix(), d.moverVerts, d.moverIdx);
                const Bounds& wb = it->r->worldBounds();
                bb.Encapsulate(wb.min);
                bb.Encapsulate(wb.max);
            }
            if (!prepare(*items[0]->m, bb, true)) continue;
            GpuMesh& g = d.moverGpu[id];
            InGl([&] { g.Upload(d.moverVerts, d.moverIdx, GL_STREAM_DRAW); });
            g.revision = d.frame;  // last used, for PurgeMeshes
            InGl([&] { glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr); });
            ++st.drawCalls;
            st.dynamicDrawn += static_cast<int>(items.size());
            st.triangles += g.count / 3;
        }
        for (const Item* it : single) drawRenderer(it->r, it->m);

        if (!blended.empty() || !blendedBatches.empty()) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            // Halos add their light; every other blended surface covers by its alpha.
            int additive = -1;
            auto blendFor = [&](const Material& m) {
                if (static_cast<int>(m.halo()) == additive) return;
                additive = m.halo();
                if (additive) glBlendFunc(GL_ONE, GL_ONE);
                else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            };
            for (size_t i : blendedBatches) {
                blendFor(*d.batcher.batches()[i]->material);
                drawBatch(i, false);
            }
            for (const Item& it : blended) {
                blendFor(*it.m);
                drawRenderer(it.r, it.m);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }

        // Debug lines on top of the scene.
        const auto& lines = DebugDraw::lines();
        if (!lines.empty()) {
            std::vector<float> buf;
            buf.reserve(lines.size() * 14);
            for (const auto& l : lines)
                for (Vec3 p : {l.a, l.b}) buf.insert(buf.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
            glDisable(GL_DEPTH_TEST);
            InGl([&] { glUseProgram(d.line); });
            glUniformMatrix4fv(d.lineVP, 1, GL_FALSE, vp.Data());
            glBindVertexArray(d.lineVao);
            glBindBuffer(GL_ARRAY_BUFFER, d.lineVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buf.size() * sizeof(float)), buf.data(), GL_STREAM_DRAW);
            InGl([&] { glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2)); });
            ++st.drawCalls;
            glEnable(GL_DEPTH_TEST);
        }
    }

    // Post pass (or a plain copy) at the scene resolution, so its tone curve, vignette and
    // grain run on a third of the window's pixels at level 2; a scaled scene then goes up to
    // the window in a bilinear copy. Measured on llvmpipe: glBlitFramebuffer costs as much as
    // the general shader path and post folded into the full-size pass costs more; the copy
    // as a plain rectangle takes the span path, see kCopyVS.
    bool postOn = cam && cam->postProcessing && pl.postProcessing;
    st.postProcessing = postOn;
    const bool scaled = sw != W || sh != H;
    const float brightness = std::isfinite(in.brightness) ? std::clamp(in.brightness, 0.25f, 4.0f) : 1.0f;
    // Without post-processing a scaled scene needs only the copy up.
    // ... and when the copy swaps red and blue, the pass that undoes it, or a brightness to apply,
    // or a beam's haze.
    const bool postPass = postOn || !scaled || d.copySwapsRB || brightness != 1.0f || d.beamOn;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.emptyVao);
    const unsigned postKey = (postOn ? Impl::kPostTone : 0u) | (d.beamOn ? Impl::kPostBeam : 0u) |
                             (brightness != 1.0f ? Impl::kPostBrightness : 0u) |
                             (scaled && d.copySwapsRB ? Impl::kPostSwap : 0u);
    Impl::PostProgram* pp = postPass ? d.PostFor(postKey) : nullptr;
    if (pp) {
        InGl([&] { glBindFramebuffer(GL_FRAMEBUFFER, scaled ? d.postFbo : 0); });
        glViewport(0, 0, scaled ? sw : W, scaled ? sh : H);
        InGl([&] { glUseProgram(pp->program); });
        glBindTexture(GL_TEXTURE_2D, d.colorTex);
        if (postKey & Impl::kPostBrightness) glUniform1f(pp->brightness, brightness);
        if (postKey & Impl::kPostBeam) {
            glUniform4f(pp->beam, d.beam.x, d.beam.y, d.beam.z, static_cast<float>(W) / static_cast<float>(H));
            glUniform3f(pp->beamColor, d.beamColor.x, d.beamColor.y, d.beamColor.z);
        }
        if (postOn) {
            glUniform1f(pp->exposure, std::isfinite(cam->exposure) ? std::max(0.0f, cam->exposure) : 1.0f);
            glUniform1f(pp->vignette, std::clamp(cam->vignette, 0.0f, 1.0f));
            glUniform1f(pp->grain, std::clamp(cam->grain, 0.0f, 1.0f));
            glUniform1f(pp->time, std::fmod(in.time, 100.0f));
        }
        InGl([&] { glDrawArrays(GL_TRIANGLES, 0, 3); });
        ++st.drawCalls;
    }
    if (scaled) {
        InGl([&] { glBindFramebuffer(GL_FRAMEBUFFER, 0); });
        glViewport(0, 0, W, H);
        InGl([&] { glUseProgram(d.copy); });
        glBindTexture(GL_TEXTURE_2D, pp ? d.postTex : d.colorTex);
        InGl([&] { glDrawArrays(GL_TRIANGLES, 0, 6); });
        ++st.drawCalls;
        // llvmpipe takes its unconverting copy only in tiles where nothing else is drawn in the same
        // batch; tiles the UI later covers would take the converting path and come out with red and
        // blue swapped. Flushing here rasterises the copy on its own in every tile.
        if (d.copySwapsRB) InGl([] { glFlush(); });
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    st.submitMs = ThreadCpuMs() - t0;
    st.glMs = std::min(t_glMs, st.submitMs);
    st.engineMs = st.submitMs - st.glMs;
}

void GLRenderer::Finish() { glFinish(); }

void GLRenderer::ReadBackBuffer(int width, int height, uint8_t* out) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row * static_cast<size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    // GL's rows run bottom to top.
    for (int y = 0; y < height; ++y)
        std::copy_n(&tmp[static_cast<size_t>(height - 1 - y) * row], row, out + static_cast<size_t>(y) * row);
}

}  // namespace engine
