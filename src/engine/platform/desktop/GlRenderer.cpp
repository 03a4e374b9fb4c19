#include "engine/platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/desktop/GlShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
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

Vector3 rgb(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

float determinant3(const Matrix4x4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

}  // namespace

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
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
}

bool GlRenderer::init(std::string& error)
{
    if (!lit_.build(shaders::litVertex, shaders::litFragment, error)) return false;
    if (!sky_.build(shaders::skyVertex, shaders::skyFragment, error)) return false;
    if (!sprite_.build(shaders::spriteVertex, shaders::spriteFragment, error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    regular_ = Font::Default(false);
    bold_ = Font::Default(true);
    if (!bold_) bold_ = regular_;
    return true;
}

void GlRenderer::render(int width, int height)
{
    stats_ = {};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Camera* camera = Camera::main();
    Color clear = camera ? camera->backgroundColor : Color::black();
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        Matrix4x4 viewProj = camera->viewProjectionMatrix();
        if (camera->clearFlags == CameraClearFlags::Skybox) drawSky(*camera, viewProj);
        drawMeshes(*camera, viewProj);
        drawTextMeshes(*camera, viewProj);
        drawParticles(*camera, viewProj);
    }
    Overlay2D::Build(overlay_);
    draw2D(overlay_, width, height);
    if (++frames_ % 120 == 0) pruneCaches();
}

void GlRenderer::setSceneUniforms(GlProgram& p, Camera& camera)
{
    p.set("uCameraPos", camera.transform()->position());
    Light* sun = Light::sun();
    p.set("uSunDir", sun ? sun->transform()->forward().normalized() : Vector3::down());
    p.set("uSunColor", sun ? rgb(sun->color, sun->intensity) : Vector3::zero());
    auto sky = RenderSettings::skybox();
    float exposure = sky ? sky->GetFloat("_Exposure", 1.0f) : 1.0f;
    Color top = sky ? sky->GetColor("_TopColor", sky->color) : camera.backgroundColor;
    Color horizon = sky ? sky->GetColor("_HorizonColor", sky->color) : camera.backgroundColor;
    Color ground = sky ? sky->GetColor("_GroundColor", sky->color) : camera.backgroundColor;
    p.set("uSkyTop", rgb(top, exposure));
    p.set("uSkyHorizon", rgb(horizon, exposure));
    p.set("uSkyGround", rgb(ground, exposure));
    int fogMode = RenderSettings::fog() ? (RenderSettings::fogMode() == FogMode::Exponential ? 1 : 2) : 0;
    p.set("uFogMode", fogMode);
    p.set("uFogColor", rgb(RenderSettings::fogColor()));
    p.set("uFogDensity", RenderSettings::fogDensity());
}

void GlRenderer::drawSky(Camera& camera, const Matrix4x4& viewProj)
{
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.use();
    setSceneUniforms(sky_, camera);
    sky_.set("uInvViewProj", viewProj.inverse());
    auto sky = RenderSettings::skybox();
    sky_.set("uSunSize", (sky ? sky->GetFloat("_SunSize", 0.04f) : 0.04f));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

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
    g.owner = mesh;
    // Interleaved: position, normal, colour, uv.
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 12);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        Vector3 p = mesh->vertices[i];
        Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up();
        Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
        Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(std::uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const GLint sizes[] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[a]);
    }
    glBindVertexArray(0);
    return g;
}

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
    GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

GLuint GlRenderer::fontTexture(const Font& font)
{
    GLuint& id = fonts_[font.id()];
    if (id) return id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font.atlas().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void GlRenderer::drawMeshes(Camera& camera, const Matrix4x4& viewProj)
{
    struct Item {
        MeshRenderer* renderer;
        Matrix4x4 model;
        int subMesh;
        const Material* material;
        float distance;
    };
    std::vector<Item> opaque, translucent;
    Vector3 eye = camera.transform()->position();
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->triangles.empty()) continue;
        Matrix4x4 model = Matrix4x4::LocalToWorld(*r->transform());
        float dist = Vector3::Distance(model.MultiplyPoint3x4(r->mesh->bounds().center()), eye);
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = r->materialFor(s);
            Item item{r, model, s, m, dist};
            (m && m->transparent() ? translucent : opaque).push_back(item);
        }
    }
    std::sort(translucent.begin(), translucent.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    lit_.use();
    setSceneUniforms(lit_, camera);
    lit_.set("uViewProj", viewProj);
    const float ambient = RenderSettings::ambientIntensity();
    lit_.set("uAmbSky", rgb(RenderSettings::ambientSkyColor(), ambient));
    lit_.set("uAmbEquator", rgb(RenderSettings::ambientEquatorColor(), ambient));
    lit_.set("uAmbGround", rgb(RenderSettings::ambientGroundColor(), ambient));
    lit_.set("uReflection", RenderSettings::reflectionIntensity());
    lit_.set("uTex", 0);

    // The nearest few point and spot lights.
    std::vector<Light*> locals;
    for (Light* l : FindObjectsOfType<Light>())
        if (l->enabled() && l->type != LightType::Directional && l->intensity > 0) locals.push_back(l);
    std::sort(locals.begin(), locals.end(), [&](Light* a, Light* b) {
        return Vector3::Distance(a->transform()->position(), eye) < Vector3::Distance(b->transform()->position(), eye);
    });
    int count = std::min<int>(4, static_cast<int>(locals.size()));
    lit_.set("uLightCount", count);
    for (int i = 0; i < count; ++i) {
        Light* l = locals[static_cast<size_t>(i)];
        std::string idx = "[" + std::to_string(i) + "]";
        Vector3 p = l->transform()->position();
        glUniform4f(lit_.location(("uLightPosRange" + idx).c_str()), p.x, p.y, p.z, std::max(l->range, 0.01f));
        lit_.set(("uLightColor" + idx).c_str(), rgb(l->color, l->intensity));
        Vector3 d = l->transform()->forward();
        float cosHalf = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
        glUniform4f(lit_.location(("uLightSpot" + idx).c_str()), d.x, d.y, d.z, cosHalf);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto draw = [&](const Item& it) {
        GpuMesh& g = upload(it.renderer->mesh);
        // A mirrored object turns its triangles over.
        glFrontFace(determinant3(it.model) < 0 ? GL_CCW : GL_CW);
        lit_.set("uModel", it.model);
        lit_.set("uNormalMatrix", it.model.inverse().transpose());
        const Material* m = it.material;
        static const Material fallback("Default");
        if (!m) m = &fallback;
        lit_.set("uColor", m->color);
        lit_.set("uMetallic", m->metallic());
        lit_.set("uSmoothness", m->smoothness());
        lit_.set("uEmission", m->emissive ? rgb(m->emissionColor) : Vector3::zero());
        lit_.set("uHasTexture", m->mainTexture ? 1 : 0);
        if (m->mainTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture(m->mainTexture));
        }
        SubMesh sm = it.renderer->mesh->subMesh(it.subMesh);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(sm.indexStart) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(sm.indexCount / 3);
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Item& it : opaque) draw(it);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : translucent) draw(it);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void GlRenderer::setSpriteDefaults()
{
    sprite_.set("uTex", 0);
    sprite_.set("uRadius", 0.0f);
    sprite_.set("uFill", 0);
    sprite_.set("uPremultiply", 0);
    sprite_.set4("uRect", 0, 0, 1, 1);
}

void GlRenderer::drawSprites(const std::vector<SpriteVertex>& verts, GLenum mode)
{
    if (verts.empty()) return;
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
}

void GlRenderer::drawTextMeshes(Camera& camera, const Matrix4x4& viewProj)
{
    auto texts = FindObjectsOfType<TextMesh>();
    if (texts.empty() || !regular_) return;
    sprite_.use();
    setSceneUniforms(sprite_, camera);
    setSpriteDefaults();
    sprite_.set("uMVP", viewProj);
    sprite_.set("uMode", 2);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (TextMesh* t : texts) {
        if (!t->enabled() || t->text.empty()) continue;
        const Font& font = t->bold ? *bold_ : *regular_;
        glBindTexture(GL_TEXTURE_2D, fontTexture(font));
        TextLayout layout = font.Layout(t->text, t->emSize(), Rect{}, t->anchor, false, t->lineSpacing);
        Matrix4x4 model = Matrix4x4::LocalToWorld(*t->transform());
        std::vector<SpriteVertex> v;
        Color c = t->color;
        for (const GlyphQuad& q : layout.quads) {
            auto corner = [&](float x, float y, float u, float w) {
                Vector3 p = model.MultiplyPoint3x4({x, y, 0});
                return SpriteVertex{p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a};
            };
            SpriteVertex a = corner(q.x0, q.y0, q.u0, q.v0), b = corner(q.x1, q.y0, q.u1, q.v0);
            SpriteVertex d = corner(q.x1, q.y1, q.u1, q.v1), e = corner(q.x0, q.y1, q.u0, q.v1);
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
    Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    std::sort(systems.begin(), systems.end(), [&](ParticleSystem* a, ParticleSystem* b) {
        return Vector3::Distance(a->transform()->position(), eye) > Vector3::Distance(b->transform()->position(), eye);
    });
    sprite_.use();
    setSceneUniforms(sprite_, camera);
    setSpriteDefaults();
    sprite_.set("uMVP", viewProj);
    sprite_.set("uMode", 3);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (ParticleSystem* ps : systems) {
        if (!ps->enabled() || ps->particleCount() == 0) continue;
        Matrix4x4 model = ps->worldSpace ? Matrix4x4::identity() : Matrix4x4::LocalToWorld(*ps->transform());
        // Far particles first, so alpha-blended smoke layers correctly.
        std::vector<const Particle*> order;
        for (const Particle& p : ps->particles()) order.push_back(&p);
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return Vector3::Dot(model.MultiplyPoint3x4(a->position) - eye, camera.transform()->forward()) >
                   Vector3::Dot(model.MultiplyPoint3x4(b->position) - eye, camera.transform()->forward());
        });
        std::vector<SpriteVertex> v;
        v.reserve(order.size() * 6);
        for (const Particle* p : order) {
            Vector3 c = model.MultiplyPoint3x4(p->position);
            float h = p->size * 0.5f;
            Vector3 r = right * h, u = up * h;
            Color col = p->color;
            auto vert = [&](Vector3 q, float s, float t) { return SpriteVertex{q.x, q.y, q.z, s, t, col.r, col.g, col.b, col.a}; };
            SpriteVertex a = vert(c - r - u, 0, 0), b = vert(c + r - u, 1, 0), d = vert(c + r + u, 1, 1), e = vert(c - r + u, 0, 1);
            v.insert(v.end(), {a, b, d, a, d, e});
        }
        if (ps->additive) {
            glBlendFunc(GL_ONE, GL_ONE);
            sprite_.set("uPremultiply", 1);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            sprite_.set("uPremultiply", 0);
        }
        drawSprites(v);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::draw2D(const DrawList2D& list, int width, int height)
{
    if (list.commands().empty()) return;
    sprite_.use();
    setSpriteDefaults();
    sprite_.set("uFogMode", 0);
    sprite_.set("uMVP", Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCommand2D& cmd : list.commands()) {
        if (cmd.clip.width >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(cmd.clip.x)), static_cast<GLint>(std::floor(cmd.clip.y)),
                      static_cast<GLsizei>(std::ceil(cmd.clip.width)), static_cast<GLsizei>(std::ceil(cmd.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const Rect& r = cmd.rect;
        if (cmd.kind == DrawCommand2D::Kind::Image) {
            const ImageStyle& s = cmd.image;
            if (s.fillAmount <= 0 || s.color.a <= 0 || r.width <= 0 || r.height <= 0) continue;
            sprite_.set("uMode", s.texture ? 1 : 0);
            if (s.texture) glBindTexture(GL_TEXTURE_2D, texture(s.texture));
            sprite_.set4("uRect", r.x, r.y, r.width, r.height);
            sprite_.set("uRadius", std::min({s.cornerRadius, r.width * 0.5f, r.height * 0.5f}));
            sprite_.set("uFill", s.fillAmount >= 1 ? 0 : static_cast<int>(s.fillMethod) + 1);
            sprite_.set("uFillAmount", s.fillAmount);
            sprite_.set("uFillOrigin", s.fillOrigin);
            sprite_.set("uClockwise", s.clockwise ? 1 : 0);
            Color c = s.color;
            auto vert = [&](float x, float y, float u, float v) { return SpriteVertex{x, y, 0, u, v, c.r, c.g, c.b, c.a}; };
            SpriteVertex a = vert(r.x, r.y, 0, 0), b = vert(r.x + r.width, r.y, 1, 0);
            SpriteVertex d = vert(r.x + r.width, r.y + r.height, 1, 1), e = vert(r.x, r.y + r.height, 0, 1);
            drawSprites({a, b, d, a, d, e});
        } else {
            const TextStyle& s = cmd.textStyle;
            const Font* font = (s.bold ? bold_ : regular_).get();
            if (!font || cmd.text.empty()) continue;
            glBindTexture(GL_TEXTURE_2D, fontTexture(*font));
            sprite_.set("uMode", 2);
            sprite_.set("uRadius", 0.0f);
            sprite_.set("uFill", 0);
            TextLayout layout = font->Layout(cmd.text, s.fontSize, r, s.anchor, s.wrap, s.lineSpacing);
            std::vector<SpriteVertex> v;
            Color c = s.color;
            for (const GlyphQuad& q : layout.quads) {
                auto vert = [&](float x, float y, float u, float w) { return SpriteVertex{x, y, 0, u, w, c.r, c.g, c.b, c.a}; };
                SpriteVertex a = vert(q.x0, q.y0, q.u0, q.v0), b = vert(q.x1, q.y0, q.u1, q.v0);
                SpriteVertex d = vert(q.x1, q.y1, q.u1, q.v1), e = vert(q.x0, q.y1, q.u0, q.v1);
                v.insert(v.end(), {a, b, d, a, d, e});
            }
            drawSprites(v);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::pruneCaches()
{
    // Meshes and textures nobody holds any more give their GL objects back.
    std::erase_if(meshes_, [](const auto& entry) {
        const GpuMesh& g = entry.second;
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
