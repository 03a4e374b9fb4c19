#pragma once
// Draws the engine's render data with GL 3.3 core / GLES 3.0 features only: the sky, every
// active MeshRenderer through the main camera with one lit shader, per pixel or per vertex
// (opaque near to far, then translucent far to near; meshes out of view or lost in the fog
// are left out), particles, 3D texts, then the 2D overlay. The 3D part may be drawn at a
// lower resolution and scaled up; the overlay is always drawn at full size.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/desktop/GlProgram.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/LocalLights.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshClusters.h"

namespace kv {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class Font;
class Texture2D;
struct Particle;

class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // `softwareRaster`: the GL rasterises on CPU threads of its own (llvmpipe and the like),
    // which start on a frame's triangles only when they are flushed to them.
    bool init(std::string& error, bool softwareRaster = false);
    // One frame into the bound framebuffer of this size; the 3D scene at `sceneScale` of it,
    // scaled up, under the 2D overlay at full size. The framebuffer must not be multisampled
    // when the scale is below 1.
    void render(int width, int height, float sceneScale = 1);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int culled = 0;  // renderers left out: out of view or lost in the fog
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
        Bounds bounds;  // of the uploaded vertices
        // The uploaded triangles in groups by place, those of submesh s from firstCluster[s].
        std::vector<MeshCluster> clusters;
        std::vector<std::uint32_t> firstCluster;
    };
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture2D> owner;
    };
    struct SpriteVertex {
        float x, y, z, u, v, r, g, b, a;
    };

    // What a mesh draw needs: the renderer, its GL buffers, where it is, its material and the
    // index ranges in view (runs_[firstRun, firstRun + runCount)).
    struct DrawItem {
        MeshRenderer* renderer;
        GpuMesh* gpu;
        Matrix4x4 model;
        Bounds drawn;  // of the parts in view, which the lamps must reach
        const Material* material;
        float distance;  // sorting key: to the nearest part in view (opaque), to the centre (translucent)
        std::uint32_t firstRun, runCount;
    };
    // The program and material last set, so that draws in a row skip what stays the same.
    struct DrawState {
        GlProgram* program = nullptr;
        const Material* material = nullptr;
    };

    void drawSky(Camera& camera, const Matrix4x4& viewProj);
    void uploadSkyDome();
    void drawMeshes(Camera& camera, const Matrix4x4& viewProj);
    // Every mesh in view at its level of detail, opaque ones near to far, translucent far to near.
    void gatherVisible(Camera& camera, const Matrix4x4& viewProj);
    void prepareLitPrograms(Camera& camera, const Matrix4x4& viewProj);
    // With the lamps that reach it.
    void drawItem(const DrawItem& item, DrawState& state);
    void drawParticles(Camera& camera, const Matrix4x4& viewProj);
    void drawTextMeshes(Camera& camera, const Matrix4x4& viewProj);
    void draw2D(const DrawList2D& list, int width, int height);

    GpuMesh& upload(const std::shared_ptr<Mesh>& mesh);
    GLuint texture(const std::shared_ptr<Texture2D>& tex);
    GLuint fontTexture(const Font& font);
    // Puts vertices in a buffer of their own for this frame and binds it.
    void streamSprites(const std::vector<SpriteVertex>& verts);
    void drawSprites(const std::vector<SpriteVertex>& verts, GLenum mode = GL_TRIANGLES);
    void setSceneUniforms(GlProgram& p, Camera& camera);
    // The sprite program for a kind of shape, built on first use; null if even the plain
    // one does not build.
    GlProgram* spriteProgram(int mode, bool rounded, int fill, bool fog, std::string* error = nullptr);
    // Makes it current with its defaults, the projection and (for shapes in the world) the fog.
    GlProgram& useSprite(GlProgram* program, const Matrix4x4& mvp, Camera* camera);
    void pruneCaches();
    // The off-screen target a scaled scene is drawn into, made again when its size changes.
    void prepareSceneTarget(int width, int height);
    void releaseSceneTarget();

    static constexpr int MaxLocalLights = 4;
    // The lit program by the number of point and spot lights, with or without sky reflections,
    // with or without a texture (a texture look-up costs a software GL even when skipped).
    std::array<GlProgram, 4 * (MaxLocalLights + 1)> lit_;
    GlProgram& litProgram(int lights, bool reflections, bool textured)
    {
        return lit_[static_cast<size_t>(lights * 4 + (reflections ? 2 : 0) + (textured ? 1 : 0))];
    }
    // The same light per vertex, by the number of point and spot lights.
    std::array<GlProgram, MaxLocalLights + 1> vertexLit_;
    // Matte non-metals: the sun and sky per vertex, the lamps per pixel; by the number of lamps,
    // with or without a texture.
    std::array<GlProgram, 2 * (MaxLocalLights + 1)> matte_;
    GlProgram& matteProgram(int lights, bool textured) { return matte_[static_cast<size_t>(lights * 2 + (textured ? 1 : 0))]; }
    GlProgram sky_, sun_;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::array<std::unique_ptr<GlProgram>, 64> sprites_;
    GLuint emptyVao_ = 0;
    struct SpriteStream {
        GLuint vao = 0, vbo = 0;
        size_t capacity = 0;  // bytes of the buffer's storage
    };
    std::vector<SpriteStream> streams_;
    size_t nextStream_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_map<std::uint64_t, GLuint> fonts_;
    std::shared_ptr<Font> regular_, bold_;
    DrawList2D overlay_;
    std::vector<DrawItem> opaque_, translucent_;
    std::vector<SubMesh> runs_, submeshRuns_;
    std::vector<const MeshRenderer*> otherLevels_;  // sorted
    // Kept from frame to frame, so that a frame allocates nothing once they have grown.
    std::vector<SpriteVertex> vertices_;
    std::vector<const Particle*> particleOrder_;
    struct OverlayRange {
        const DrawCommand2D* cmd;
        const Font* font;
        GLint first;
        GLsizei count;
    };
    std::vector<OverlayRange> overlayRanges_;
    LocalLights lights_;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    // Triangles binned since the last flush, and how many to bin before the next one (0: never).
    int unflushed_ = 0;
    int flushEvery_ = 0;
    Stats stats_;
    long frames_ = 0;
};

}  // namespace kv
