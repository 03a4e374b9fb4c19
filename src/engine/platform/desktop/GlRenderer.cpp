/*
 * Draws a frame from the live scene objects: opaque meshes, the sky if the camera asks for it,
 * translucent meshes, text meshes, particles and last the 2D overlay. init compiles the programs
 * and has to succeed before render runs the passes. gatherVisible turns the scene into draw items,
 * which drawItem then replays with as few program and material changes as their order allows. GL
 * copies of meshes, textures and fonts are made on first use and cached by id. The passes share
 * scratch vectors and GL state, so their order matters, and the context must be current
 * throughout.
 */
#include "engine/platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/desktop/GlShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LocalLights.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"

namespace kv {

namespace {

// Drops the alpha and scales by k, so an intensity above 1 gives components above 1.
Vector3 rgb(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

// Determinant of the upper left 3x3 part, leaving the translation out. drawItem needs only its
// sign: a scale of (-1, 1, 1) gives -1, a mirrored object.
float determinant3(const Matrix4x4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Fixed literals, because GlProgram caches locations by the name's address; names put together for
// each draw would keep adding entries. There are four, so MaxLocalLights cannot go above 4 without
// more names here.
const char* const kLightPosRange[] = {"uLightPosRange[0]", "uLightPosRange[1]", "uLightPosRange[2]", "uLightPosRange[3]"};
const char* const kLightColor[] = {"uLightColor[0]", "uLightColor[1]", "uLightColor[2]", "uLightColor[3]"};
const char* const kLightSpot[] = {"uLightSpot[0]", "uLightSpot[1]", "uLightSpot[2]", "uLightSpot[3]"};

}  // namespace

// The context has to outlive the whole object, not just this body: the GlProgram members are
// destroyed afterwards and make GL calls of their own.
GlRenderer::~GlRenderer()
{
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : fonts_) glDeleteTextures(1, &t);
    glDeleteVertexArrays(1, &emptyVao_);
    releaseSceneTarget();
    for (const SpriteStream& st : streams_) {
        glDeleteVertexArrays(1, &st.vao);
        glDeleteBuffers(1, &st.vbo);
    }
}

bool GlRenderer::init(std::string& error, bool softwareRaster)
{
    // The rasteriser threads then work on the first part of the scene while this thread sets
    // up the rest, instead of waiting for the whole frame. Fewer triangles a batch cost more
    // in hand-overs than they gain.
    flushEvery_ = softwareRaster ? 4000 : 0;
    // The light count is compiled in, so each count gets its own programs. They are all built up
    // front, so no mesh draw has to wait for a compile. With a maximum of 4 lights, the counts run
    // from 0 to 4, five in all.
    for (int lights = 0; lights <= MaxLocalLights; ++lights)
        for (int reflections = 0; reflections < 2; ++reflections) {
            std::string defines = "#define LIGHT_COUNT " + std::to_string(lights) + "\n" + (reflections ? "#define SKY_REFLECTIONS\n" : "");
            if (!litProgram(lights, reflections).build(shaders::litVertex, shaders::litFragment, error, defines)) return false;
        }
    for (int lights = 0; lights <= MaxLocalLights; ++lights) {
        const std::string count = "#define LIGHT_COUNT " + std::to_string(lights) + "\n";
        // Indexed by light count, so these arrays need MaxLocalLights + 1 entries.
        if (!vertexLit_[static_cast<size_t>(lights)].build(shaders::vertexLitVertex, shaders::vertexLitFragment, error, count) ||
            !matte_[static_cast<size_t>(lights)].build(shaders::matteVertex, shaders::matteFragment, error,
                                                       count + "#define SKY_REFLECTIONS\n"))
            return false;
    }
    if (!sky_.build(shaders::skyVertex, shaders::skyFragment, error)) return false;
    // Key 0 is the plain sprite program that stands in for variants failing to compile later, so
    // its own failure has to end init. This is the one call that asks for the error text.
    if (!spriteProgram(0, false, 0, false, &error)) return false;
    // A core context refuses to draw without a bound vertex array, even when no attributes are
    // read; drawSky binds this one.
    glGenVertexArrays(1, &emptyVao_);
    regular_ = Font::Default(false);
    bold_ = Font::Default(true);
    // Whenever regular_ is set, bold_ is set too, which lets drawTextMeshes test just regular_.
    // With neither font init still succeeds, and text is skipped.
    if (!bold_) bold_ = regular_;
    return true;
}

void GlRenderer::render(int width, int height, float sceneScale)
{
    stats_ = {};
    // Hands out the sprite buffers from the first one again, as the last frame's draws have been
    // issued.
    nextStream_ = 0;
    GLint target = 0;
    // The caller may have its own framebuffer bound rather than the window's, so it is remembered
    // here and gets the finished frame.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // At 1280x720 a scale of 0.75 gives 960x540. The lower bound of 1 keeps a tiny window or scale
    // from asking for an empty target. A scale above 1 does not count as scaled, and the scene is
    // then drawn at the window's size.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale)));
    const bool scaled = sceneWidth < width || sceneHeight < height;
    if (scaled) {
        prepareSceneTarget(sceneWidth, sceneHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    }
    glViewport(0, 0, scaled ? sceneWidth : width, scaled ? sceneHeight : height);
    // Both the scissor and the depth mask limit glClear, so they are reset before it, whatever
    // state the context was left in.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::main();
    // Without a main camera the frame is cleared to black and the 3D passes are skipped, but the
    // overlay is still drawn.
    Color clear = camera ? camera->backgroundColor : Color::black();
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        Matrix4x4 viewProj = camera->viewProjectionMatrix();
        drawMeshes(*camera, viewProj);
        drawTextMeshes(*camera, viewProj);
        drawParticles(*camera, viewProj);
    }
    // Triangles counted since the last flush are not carried over into the next frame.
    unflushed_ = 0;
    if (scaled) {
        // Fragment shading is what a software GL spends its time on; scaling up is cheap.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        // Only colour is copied: the overlay draws without a depth test, and GL allows linear
        // filtering for colour alone.
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        // The overlay is drawn after the scaling, at the full window size, so text and widgets
        // stay sharp at any scene scale.
        glViewport(0, 0, width, height);
    }
    Overlay2D::Build(overlay_);
    draw2D(overlay_, width, height);
    // Done after all drawing, because the draw items point into the mesh cache. At 60 frames a
    // second this comes every two seconds.
    if (++frames_ % 120 == 0) pruneCaches();
}

void GlRenderer::prepareSceneTarget(int width, int height)
{
    // An unchanged size keeps the target. render binds the framebuffer itself, since this path
    // returns without binding it.
    if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_) return;
    releaseSceneTarget();
    sceneWidth_ = width;
    sceneHeight_ = height;
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    GLuint buffers[2];
    glGenRenderbuffers(2, buffers);
    sceneColor_ = buffers[0];
    sceneDepth_ = buffers[1];
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    // The scene passes depth test, so the target needs depth storage of its own; the packed format
    // fills the depth and stencil attachment together.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
}

void GlRenderer::releaseSceneTarget()
{
    if (!sceneFbo_) return;
    glDeleteFramebuffers(1, &sceneFbo_);
    GLuint buffers[] = {sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(2, buffers);
    // Zeroing the names makes a second call harmless and tells prepareSceneTarget to build a new
    // target.
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
}

// Sets the uniforms for camera, sun, sky and fog that the lit, sky and fogged sprite programs
// share. The program must already be in use, since glUniform writes to the current one.
void GlRenderer::setSceneUniforms(GlProgram& p, Camera& camera)
{
    p.set("uCameraPos", camera.transform()->position());
    Light* sun = Light::sun();
    // With no sun the direction is still a valid unit vector, and the zero colour removes its
    // light.
    p.set("uSunDir", sun ? sun->transform()->forward().normalized() : Vector3::down());
    p.set("uSunColor", sun ? rgb(sun->color, sun->intensity) : Vector3::zero());
    auto sky = RenderSettings::skybox();
    float exposure = sky ? sky->GetFloat("_Exposure", 1.0f) : 1.0f;
    // Without a skybox the three sky bands all take the camera's background, so what is lit or
    // reflected from the sky agrees with the clear colour.
    Color top = sky ? sky->GetColor("_TopColor", sky->color) : camera.backgroundColor;
    Color horizon = sky ? sky->GetColor("_HorizonColor", sky->color) : camera.backgroundColor;
    Color ground = sky ? sky->GetColor("_GroundColor", sky->color) : camera.backgroundColor;
    p.set("uSkyTop", rgb(top, exposure));
    p.set("uSkyHorizon", rgb(horizon, exposure));
    p.set("uSkyGround", rgb(ground, exposure));
    // The shader's mode is 0 for no fog, 1 for exponential and 2 for any other fog mode.
    int fogMode = RenderSettings::fog() ? (RenderSettings::fogMode() == FogMode::Exponential ? 1 : 2) : 0;
    p.set("uFogMode", fogMode);
    p.set("uFogColor", rgb(RenderSettings::fogColor()));
    p.set("uFogDensity", RenderSettings::fogDensity());
}

void GlRenderer::drawSky(Camera& camera, const Matrix4x4& viewProj)
{
    // After the opaque meshes, behind them: only the pixels they left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal also lets through a fragment at exactly the cleared depth, where less-than
    // would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    setSceneUniforms(sky_, camera);
    sky_.set("uInvViewProj", viewProj.inverse());
    auto sky = RenderSettings::skybox();
    sky_.set("uSunSize", (sky ? sky->GetFloat("_SunSize", 0.04f) : 0.04f));
    glBindVertexArray(emptyVao_);
    // Three vertices with no buffer behind them: the vertex shader has to produce their positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// Returns the GL copy of a mesh, rebuilding it when the mesh's version has moved on. Draw items
// keep a pointer to the returned entry, so adding other meshes must not move the entries of the
// cache.
GlRenderer::GpuMesh& GlRenderer::upload(const std::shared_ptr<Mesh>& mesh)
{
    GpuMesh& g = meshes_[mesh->id()];
    if (g.version == mesh->version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.version = mesh->version();
    // A weak reference: the cache does not keep the mesh alive, and pruneCaches uses it to see
    // when the mesh is gone.
    g.owner = mesh;
    g.bounds = mesh->bounds();
    // Interleaved: position, normal, colour, uv.
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 12);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        Vector3 p = mesh->vertices[i];
        // Normals, colours and uvs may be shorter than the vertex list or empty. The gaps are
        // filled with an up normal, white and a zero uv, so every vertex has its 12 floats.
        Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up();
        Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
        Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The index buffer comes from the clustered result and not from the mesh, because the cluster
    // ranges that gatherVisible picks refer to those indices.
    ClusteredMesh clustered = ClusterMesh(*mesh);
    g.clusters = std::move(clustered.clusters);
    g.firstCluster = std::move(clustered.first);
    // The vertex array records the element buffer binding, so this has to happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(clustered.indices.size() * sizeof(std::uint32_t)),
                 clustered.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const GLint sizes[] = {3, 3, 4, 2};
    size_t offset = 0;
    // The sizes 3, 3, 4 and 2 put the attributes at float offsets 0, 3, 6 and 10, which are bytes
    // 0, 12, 24 and 40 of a 48-byte vertex.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[a]);
    }
    // Unbinding keeps a later element buffer binding from changing this mesh's vertex array.
    glBindVertexArray(0);
    return g;
}

// Returns the GL name but binds it only when it uploads, so callers bind the result themselves. An
// upload goes to the active texture unit.
GLuint GlRenderer::texture(const std::shared_ptr<Texture2D>& tex)
{
    GpuTexture& g = textures_[tex->id()];
    if (g.version == tex->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = tex->version();
    g.owner = tex;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
    // No mipmaps are made, so the minifying filter has to be a plain one; GL's default expects
    // mipmaps and would leave the texture incomplete. smooth is read only during an upload.
    GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

// A font's atlas is uploaded once, with no version check, and stays until the renderer is
// destroyed.
GLuint GlRenderer::fontTexture(const Font& font)
{
    GLuint& id = fonts_[font.id()];
    if (id) return id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // With one byte a pixel, GL's default alignment of 4 would misread rows: an atlas 510 wide
    // would be read as if its rows took 512 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font.atlas().data());
    // Mipmaps keep glyphs smooth when text is drawn much smaller than the atlas, as on distant
    // text meshes.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Gathering comes first because it fills both item lists; the lights and the programs' frame
// uniforms must be ready before the first drawItem.
void GlRenderer::drawMeshes(Camera& camera, const Matrix4x4& viewProj)
{
    gatherVisible(camera, viewProj);
    lights_.gather();
    prepareLitPrograms(camera, viewProj);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawState state;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& it : opaque_) drawItem(it, state);
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        drawSky(camera, viewProj);
        // drawSky has put its own program in use, so the remembered state no longer holds.
        // Clearing it makes the next item select its program and material again; culling was
        // switched off there too.
        state = {};
        glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are tested against the opaque depth but write none, so they do not hide
    // others drawn after them.
    glDepthMask(GL_FALSE);
    for (const DrawItem& it : translucent_) drawItem(it, state);
    glDepthMask(GL_TRUE);
    // The last item may have been a mirrored one, which leaves the winding reversed.
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void GlRenderer::gatherVisible(Camera& camera, const Matrix4x4& viewProj)
{
    // Static, because draw items keep the material's address after this method returns.
    static const Material fallback("Default");
    opaque_.clear();
    translucent_.clear();
    Vector3 eye = camera.transform()->position();
    const Frustum frustum(viewProj);
    // Past this the fog has swallowed everything; the far plane may reach further.
    const float hidden = RenderSettings::fog() ? FogHidingDistance(RenderSettings::fogMode(), RenderSettings::fogDensity())
                                               : INFINITY;
    // Of each group of levels, only the one for its distance is drawn.
    otherLevels_.clear();
    for (LodGroup* group : FindObjectsOfType<LodGroup>()) {
        // A disabled or empty group excludes nothing, so the renderers of a disabled group are all
        // drawn.
        if (!group->enabled() || group->levels.empty()) continue;
        Bounds world = TransformBounds(group->bounds, Matrix4x4::LocalToWorld(*group->transform()));
        // Distance is taken to the group's bounds in the world, not to its origin. If the index
        // matches no level, the loop below excludes every level of the group.
        int chosen = group->LevelAt(DistanceToBounds(eye, world));
        for (size_t i = 0; i < group->levels.size(); ++i)
            if (static_cast<int>(i) != chosen)
                otherLevels_.insert(otherLevels_.end(), group->levels[i].renderers.begin(), group->levels[i].renderers.end());
    }
    // The binary search for each renderer below needs sorted pointers.
    std::sort(otherLevels_.begin(), otherLevels_.end());
    runs_.clear();
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->triangles.empty() || std::binary_search(otherLevels_.begin(), otherLevels_.end(), r)) continue;
        // Upload comes before the visibility test because the test uses the cached bounds. A mesh
        // is therefore uploaded even while it is off screen.
        GpuMesh& g = upload(r->mesh);
        Matrix4x4 model = Matrix4x4::LocalToWorld(*r->transform());
        Bounds world = TransformBounds(g.bounds, model);
        if (!frustum.Intersects(world) || DistanceToBounds(eye, world) > hidden) {
            ++stats_.culled;
            continue;
        }
        // As many clusters as submeshes means that the mesh was not split further. The renderer's
        // bounds, which have just passed, then stand for the parts, and the tests in the callback
        // are skipped. Three submeshes with seven clusters are tested cluster by cluster.
        const bool whole = g.clusters.size() == static_cast<size_t>(r->mesh->subMeshCount());
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            // The parts of a big mesh out of view or in the fog are left out too.
            float nearest = INFINITY;
            CollectRuns(g.clusters, g.firstCluster[static_cast<size_t>(s)], g.firstCluster[static_cast<size_t>(s) + 1],
                        [&](const MeshCluster& c) {
                            Bounds part = whole ? world : TransformBounds(c.bounds, model);
                            float d = DistanceToBounds(eye, part);
                            if (!whole && (d > hidden || !frustum.Intersects(part))) return false;
                            // Ends up as the distance to the closest part kept, which becomes the
                            // sort key of an opaque item.
                            nearest = std::min(nearest, d);
                            return true;
                        },
                        submeshRuns_);
            if (submeshRuns_.empty()) continue;
            const Material* m = r->materialFor(s);
            if (!m) m = &fallback;
            // The item stores an index into runs_ and a count rather than a pointer, since runs_
            // may move its storage while later items are added.
            DrawItem item{r, &g, model, world, m, nearest, static_cast<std::uint32_t>(runs_.size()),
                          static_cast<std::uint32_t>(submeshRuns_.size())};
            runs_.insert(runs_.end(), submeshRuns_.begin(), submeshRuns_.end());
            if (m->transparent()) {
                // Blending order goes by the centre of the whole object, not by its nearest part.
                item.distance = Vector3::Distance(world.center(), eye);
                translucent_.push_back(item);
            } else {
                opaque_.push_back(item);
            }
        }
    }
    // Opaque near to far, so the depth test spares the shading of what lies behind.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    // Translucent items go far to near, because blending depends on the order and they write no
    // depth to sort it out.
    std::sort(translucent_.begin(), translucent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void GlRenderer::prepareLitPrograms(Camera& camera, const Matrix4x4& viewProj)
{
    const float ambient = RenderSettings::ambientIntensity();
    // Uniform values stay with their program, so what is constant for the frame is set here once
    // in every mesh program, used or not. drawItem then sets only what differs between objects.
    auto prepare = [&](GlProgram& p) {
        p.use();
        setSceneUniforms(p, camera);
        p.set("uViewProj", viewProj);
        p.set("uAmbSky", rgb(RenderSettings::ambientSkyColor(), ambient));
        p.set("uAmbEquator", rgb(RenderSettings::ambientEquatorColor(), ambient));
        p.set("uAmbGround", rgb(RenderSettings::ambientGroundColor(), ambient));
        p.set("uReflection", RenderSettings::reflectionIntensity());
        p.set("uTex", 0);
    };
    for (GlProgram& p : lit_) prepare(p);
    for (GlProgram& p : vertexLit_) prepare(p);
    for (GlProgram& p : matte_) prepare(p);
}

void GlRenderer::drawItem(const DrawItem& it, DrawState& state)
{
    const Material* m = it.material;
    // The lights are picked for the item's world bounds, so all its runs share them. Their number
    // selects the program, whose LIGHT_COUNT must equal it.
    const std::vector<const LocalLight*>& reaching = lights_.reaching(it.world, MaxLocalLights);
    int count = static_cast<int>(reaching.size());
    float smoothness = std::clamp(m->smoothness(), 0.0f, 1.0f);
    // Software GL runs both sides of a branch, so what a surface lacks is compiled out:
    // lamps that do not reach it, and the sky's reflection on a matte surface, where it
    // would add under one percent. Highlights up to this smoothness are broad enough to
    // follow from the corners of a triangle.
    constexpr float matteUpTo = 0.3f;
    // The first match wins: vertex lighting needs an untextured material, then non-metals up to
    // smoothness 0.3 are matte, and the rest use the full program. A non-metal at 0.25 is matte,
    // and at 0.5 fully lit with reflections.
    GlProgram* wanted = m->vertexLit && !m->mainTexture              ? &vertexLit_[static_cast<size_t>(count)]
                        : m->metallic() <= 0 && smoothness <= matteUpTo ? &matte_[static_cast<size_t>(count)]
                                                                         : &litProgram(count, smoothness > 0.1f || m->metallic() > 0);
    if (state.program != wanted) {
        state.program = wanted;
        wanted->use();
        // The new program holds its own material uniforms, perhaps from another material, so they
        // must be sent again even if the material is unchanged.
        state.material = nullptr;
    }
    GlProgram& p = *wanted;
    // A mirrored object turns its triangles over.
    glFrontFace(determinant3(it.model) < 0 ? GL_CCW : GL_CW);
    p.set("uModel", it.model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling, where
    // the model matrix itself would tilt them.
    p.set("uNormalMatrix", it.model.inverse().transpose());
    if (m != state.material) {
        state.material = m;
        p.set("uColor", m->color);
        p.set("uMetallic", m->metallic());
        // Smoothness 0 gives an exponent of 2, 0.5 about 90 and 1 gives 4096. The factor uSpecNorm
        // rises with it, from (2 + 8) / 25 = 0.4 to about 164, so narrower highlights also get
        // brighter.
        float shininess = std::exp2(11.0f * smoothness + 1.0f);
        p.set("uSmoothness", smoothness);
        p.set("uShininess", shininess);
        p.set("uSpecNorm", (shininess + 8.0f) / 25.0f);
        p.set("uEmission", m->emissive ? rgb(m->emissionColor) : Vector3::zero());
        p.set("uHasTexture", m->mainTexture ? 1 : 0);
        if (m->mainTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture(m->mainTexture));
        }
    }
    // Sent for every item, as neighbouring objects may be reached by different lights even when
    // they share a program and material.
    for (int i = 0; i < count; ++i) {
        const LocalLight& l = *reaching[static_cast<size_t>(i)];
        glUniform4f(p.location(kLightPosRange[i]), l.position.x, l.position.y, l.position.z, l.range);
        p.set(kLightColor[i], l.color);
        glUniform4f(p.location(kLightSpot[i]), l.direction.x, l.direction.y, l.direction.z, l.cosHalf);
    }
    glBindVertexArray(it.gpu->vao);
    for (std::uint32_t i = it.firstRun; i < it.firstRun + it.runCount; ++i) {
        const SubMesh& run = runs_[i];
        // The start is converted from indices to bytes: a run starting at index 300 begins at byte
        // 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.indexStart) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(run.indexCount / 3);
        unflushed_ += static_cast<int>(run.indexCount / 3);
    }
    // Checked once the whole item is drawn, so one with 10000 triangles causes a single flush. A
    // flushEvery_ of 0 turns this off.
    if (flushEvery_ && unflushed_ >= flushEvery_) {
        glFlush();
        unflushed_ = 0;
    }
}

GlProgram* GlRenderer::spriteProgram(int mode, bool rounded, int fill, bool fog, std::string* error)
{
    // One program per kind of shape: software GL pays for every branch a shader has, taken
    // or not, so each kind gets only its own.
    const size_t key = static_cast<size_t>(mode | fill << 2 | (rounded ? 16 : 0) | (fog ? 32 : 0));
    if (!sprites_[key]) {
        auto p = std::make_unique<GlProgram>();
        std::string defines = "#define SPRITE_MODE " + std::to_string(mode) + "\n#define SPRITE_FILL " + std::to_string(fill) + "\n" +
                              (rounded ? "#define SPRITE_ROUNDED\n" : "") + (fog ? "#define SPRITE_FOG\n" : "");
        std::string failure;
        if (!p->build(shaders::spriteVertex, shaders::spriteFragment, failure, defines)) {
            if (error) *error = failure;
            // A variant that fails is drawn with the plain program instead. Null comes back only
            // when the plain one itself fails, which init treats as fatal.
            return key == 0 ? nullptr : sprites_[0].get();
        }
        sprites_[key] = std::move(p);
    }
    return sprites_[key].get();
}

// Puts the program in use and resets what an earlier user may have left in it. A null camera, as
// the overlay passes, leaves the scene and fog uniforms alone.
GlProgram& GlRenderer::useSprite(GlProgram* p, const Matrix4x4& mvp, Camera* camera)
{
    p->use();
    p->set("uTex", 0);
    p->set("uPremultiply", 0);
    p->set4("uRect", 0, 0, 1, 1);
    p->set("uMVP", mvp);
    if (camera) setSceneUniforms(*p, *camera);
    return *p;
}

void GlRenderer::streamSprites(const std::vector<SpriteVertex>& verts)
{
    // A buffer is written once a frame and never again before the frame is done: rewriting
    // one that an earlier draw of this frame reads makes a software GL finish the frame so
    // far, on the spot, for every such write.
    if (nextStream_ == streams_.size()) {
        SpriteStream st;
        glGenVertexArrays(1, &st.vao);
        glGenBuffers(1, &st.vbo);
        glBindVertexArray(st.vao);
        glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
        glEnableVertexAttribArray(0);
        // Position, uv and colour take 3, 2 and 4 floats, so they start at bytes 0, 12 and 20.
        // SpriteVertex must keep this order.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        streams_.push_back(st);
    }
    // The reference is taken after the push_back, which may move the streams. The vertex array
    // stays bound on return, and the caller's draw depends on that.
    SpriteStream& st = streams_[nextStream_++];
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
    // The storage is kept from frame to frame and only grows: new storage every frame is
    // memory the driver allocates, faults in and frees again each time.
    const size_t bytes = verts.size() * sizeof(SpriteVertex);
    if (bytes > st.capacity) {
        // At least doubles: with 1000 bytes held, a need for 1100 gives 2000, while a need for
        // 5000 gives 5000. This keeps slowly growing content from reallocating every frame.
        st.capacity = std::max(bytes, st.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(st.capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
}

void GlRenderer::drawSprites(const std::vector<SpriteVertex>& verts, GLenum mode)
{
    // Empty input takes no stream and counts no draw call.
    if (verts.empty()) return;
    streamSprites(verts);
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
}

void GlRenderer::drawTextMeshes(Camera& camera, const Matrix4x4& viewProj)
{
    auto texts = FindObjectsOfType<TextMesh>();
    if (texts.empty() || !regular_) return;
    // Mode 2 is the text variant. Corners are moved to world space below, so one uMVP serves all
    // text meshes.
    useSprite(spriteProgram(2, false, 0, true), viewProj, &camera);
    glEnable(GL_DEPTH_TEST);
    // With culling off, text can be seen from behind and under a mirroring transform.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (TextMesh* t : texts) {
        if (!t->enabled() || t->text.empty()) continue;
        const Font& font = t->bold ? *bold_ : *regular_;
        glBindTexture(GL_TEXTURE_2D, fontTexture(font));
        // The empty rectangle comes with wrapping off: the text is laid out around its anchor at
        // the local origin.
        TextLayout layout = font.Layout(t->text, t->emSize(), Rect{}, t->anchor, false, t->lineSpacing);
        Matrix4x4 model = Matrix4x4::LocalToWorld(*t->transform());
        std::vector<SpriteVertex>& v = vertices_;
        v.clear();
        Color c = t->color;
        for (const GlyphQuad& q : layout.quads) {
            auto corner = [&](float x, float y, float u, float w) {
                Vector3 p = model.MultiplyPoint3x4({x, y, 0});
                return SpriteVertex{p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a};
            };
            SpriteVertex a = corner(q.x0, q.y0, q.u0, q.v0), b = corner(q.x1, q.y0, q.u1, q.v0);
            SpriteVertex d = corner(q.x1, q.y1, q.u1, q.v1), e = corner(q.x0, q.y1, q.u0, q.v1);
            // Two triangles, a-b-d and a-d-e, share the diagonal from the first corner to the
            // opposite one.
            v.insert(v.end(), {a, b, d, a, d, e});
        }
        drawSprites(v);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawParticles(Camera& camera, const Matrix4x4& viewProj)
{
    auto systems = FindObjectsOfType<ParticleSystem>();
    if (systems.empty()) return;
    Vector3 eye = camera.transform()->position();
    // Quads are spanned by the camera's own right and up, so particles face the view however their
    // system is turned.
    Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    // Systems are ordered as wholes by their origins, far to near; particles are sorted only
    // within their own system.
    std::sort(systems.begin(), systems.end(), [&](ParticleSystem* a, ParticleSystem* b) {
        return Vector3::Distance(a->transform()->position(), eye) > Vector3::Distance(b->transform()->position(), eye);
    });
    GlProgram& program = useSprite(spriteProgram(3, false, 0, true), viewProj, &camera);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (ParticleSystem* ps : systems) {
        if (!ps->enabled() || ps->particleCount() == 0) continue;
        // Particles of a worldSpace system already have world positions, so the identity keeps the
        // transform from being applied twice.
        Matrix4x4 model = ps->worldSpace ? Matrix4x4::identity() : Matrix4x4::LocalToWorld(*ps->transform());
        // Far particles first, so alpha-blended smoke layers correctly.
        std::vector<const Particle*>& order = particleOrder_;
        order.clear();
        // Sorting pointers avoids moving the particles themselves. They hold only while the
        // system's list is unchanged.
        for (const Particle& p : ps->particles()) order.push_back(&p);
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return Vector3::Dot(model.MultiplyPoint3x4(a->position) - eye, camera.transform()->forward()) >
                   Vector3::Dot(model.MultiplyPoint3x4(b->position) - eye, camera.transform()->forward());
        });
        std::vector<SpriteVertex>& v = vertices_;
        v.clear();
        for (const Particle* p : order) {
            Vector3 c = model.MultiplyPoint3x4(p->position);
            // Half the size reaches from the centre to each edge. The model matrix places the
            // centre but does not scale the quad.
            float h = p->size * 0.5f;
            Vector3 r = right * h, u = up * h;
            Color col = p->color;
            auto vert = [&](Vector3 q, float s, float t) { return SpriteVertex{q.x, q.y, q.z, s, t, col.r, col.g, col.b, col.a}; };
            SpriteVertex a = vert(c - r - u, 0, 0), b = vert(c + r - u, 1, 0), d = vert(c + r + u, 1, 1), e = vert(c - r + u, 0, 1);
            v.insert(v.end(), {a, b, d, a, d, e});
        }
        // Adding with ONE, ONE ignores the source alpha, so uPremultiply is switched on along with
        // it. Both branches set the blend function and the uniform, because the system before may
        // have been of the other kind.
        if (ps->additive) {
            glBlendFunc(GL_ONE, GL_ONE);
            program.set("uPremultiply", 1);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            program.set("uPremultiply", 0);
        }
        drawSprites(v);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::draw2D(const DrawList2D& list, int width, int height)
{
    if (list.commands().empty()) return;
    // Every shape and text of the overlay goes up in one buffer; the draws then only set
    // their shape's uniforms and pick their range.
    std::vector<SpriteVertex>& v = vertices_;
    std::vector<OverlayRange>& ranges = overlayRanges_;
    v.clear();
    ranges.clear();
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
        SpriteVertex a{x0, y0, 0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, 0, u1, v0, c.r, c.g, c.b, c.a};
        SpriteVertex d{x1, y1, 0, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, 0, u0, v1, c.r, c.g, c.b, c.a};
        v.insert(v.end(), {a, b, d, a, d, e});
    };
    for (const DrawCommand2D& cmd : list.commands()) {
        const Rect& r = cmd.rect;
        // A command's range starts where the shared buffer ends so far. An image first gives
        // vertices 0 to 5, and a two-letter text after it starts at 6 with a count of 12.
        auto first = static_cast<GLint>(v.size());
        const Font* font = nullptr;
        if (cmd.kind == DrawCommand2D::Kind::Image) {
            const ImageStyle& s = cmd.image;
            // An invisible or empty image adds no vertices and gets no range, so it costs neither
            // a program change nor a draw.
            if (s.fillAmount <= 0 || s.color.a <= 0 || r.width <= 0 || r.height <= 0) continue;
            quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, s.color);
        } else {
            const TextStyle& s = cmd.textStyle;
            font = (s.bold ? bold_ : regular_).get();
            if (!font || cmd.text.empty()) continue;
            static TextLayout layout;  // reused: a frame's texts allocate nothing
            font->Layout(cmd.text, s.fontSize, r, s.anchor, s.wrap, s.lineSpacing, layout);
            for (const GlyphQuad& q : layout.quads) quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, s.color);
        }
        auto count = static_cast<GLsizei>(v.size()) - first;
        // The range points at the command in the list, so the list must not change until the
        // second loop is done. Text that yields no glyph quads is dropped here.
        if (count > 0) ranges.push_back({&cmd, font, first, count});
    }
    if (ranges.empty()) return;

    // Maps overlay units one to one onto window pixels, from 0 to the width and height. The clip
    // rectangles can therefore go to glScissor without conversion.
    const Matrix4x4 screen = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
    GlProgram* current = nullptr;
    bool turned = false;  // the current program draws through a turned widget's transform
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    // Leaves the stream's vertex array bound for all the draws below; nothing in the loop may bind
    // another.
    streamSprites(v);
    for (const OverlayRange& range : ranges) {
        const DrawCommand2D& cmd = *range.cmd;
        // A negative clip width means no clipping, while a width of 0 clips everything away.
        if (cmd.clip.width >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(cmd.clip.x)), static_cast<GLint>(std::floor(cmd.clip.y)),
                      static_cast<GLsizei>(std::ceil(cmd.clip.width)), static_cast<GLsizei>(std::ceil(cmd.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const Rect& r = cmd.rect;
        // A change of program sets the plain screen matrix along with the other resets. With the
        // same program the matrix is sent again only if this widget or the one before is turned,
        // so a plain widget after a turned one gets the screen matrix back and runs of plain
        // widgets send nothing.
        auto use = [&](GlProgram* p) -> GlProgram& {
            if (p != current) useSprite(p, screen, nullptr);
            else if (cmd.transformed || turned) p->set("uMVP", screen);
            if (cmd.transformed) p->set("uMVP", screen * cmd.transform);
            current = p;
            turned = cmd.transformed;
            return *p;
        };
        if (cmd.kind == DrawCommand2D::Kind::Image) {
            const ImageStyle& s = cmd.image;
            // Limited to half the shorter side: a radius of 30 on a 100x40 image becomes 20.
            float radius = std::min({s.cornerRadius, r.width * 0.5f, r.height * 0.5f});
            // A full image uses fill 0, the variant without fill code. Otherwise the method is
            // shifted up by one, which must stay within the two bits spriteProgram's key has for
            // it.
            int fill = s.fillAmount >= 1 ? 0 : static_cast<int>(s.fillMethod) + 1;
            GlProgram& p = use(spriteProgram(s.texture ? 1 : 0, radius > 0, fill, false));
            if (s.texture) glBindTexture(GL_TEXTURE_2D, texture(s.texture));
            p.set4("uRect", r.x, r.y, r.width, r.height);
            // A variant compiled without rounding or filling may lack some of these uniforms;
            // their location is then -1 and GL ignores the call.
            p.set("uRadius", radius);
            p.set("uFillAmount", s.fillAmount);
            p.set("uFillOrigin", s.fillOrigin);
            p.set("uClockwise", s.clockwise ? 1 : 0);
        } else {
            use(spriteProgram(2, false, 0, false));
            // The font was chosen when the quads were laid out, so the atlas matches their uvs.
            glBindTexture(GL_TEXTURE_2D, fontTexture(*range.font));
        }
        glDrawArrays(GL_TRIANGLES, range.first, range.count);
        ++stats_.drawCalls;
    }
    // Keeps the last widget's clip from cutting into whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
}

// Runs with the context current, as the predicates delete GL objects just before their entries go.
// Fonts are not covered here; their textures stay until the destructor.
void GlRenderer::pruneCaches()
{
    // Meshes and textures nobody holds any more give their GL objects back.
    std::erase_if(meshes_, [](const auto& entry) {
        const GpuMesh& g = entry.second;
        // The mesh's last owner is gone once the weak reference has expired. Because of the
        // interval in render, its buffers may outlive it by up to 120 frames.
        if (!g.owner.expired()) return false;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
        return true;
    });
    std::erase_if(textures_, [](const auto& entry) {
        if (!entry.second.owner.expired()) return false;
        glDeleteTextures(1, &entry.second.id);
        return true;
    });
}

}  // namespace kv
