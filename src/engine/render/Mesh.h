#pragma once
// Triangle mesh data: what a MeshRenderer draws. Plain CPU arrays; the window renderer
// uploads a mesh again whenever its version changes.
//
// Winding: seen from the front a triangle runs clockwise, as the host engine does it, so
// Cross(b - a, c - a) points out of the front face in this left-handed space.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/render/Matrix4x4.h"

namespace kv {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

struct Bounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

class Mesh;

// One piece of a combined mesh: the mesh, where it goes, and a colour baked into its vertices.
struct MeshPart {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform;
    Color tint = Color::white();
};

class Mesh {
public:
    Mesh();

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;  // multiplied with the material colour; white when empty
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;
    // Index ranges drawn with material i of the renderer; empty means one range over all.
    std::vector<SubMesh> subMeshes;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int index) const;
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    void SetVertexColor(Color c);
    Bounds bounds() const;
    // Adds another mesh placed by `transform`; its colours are multiplied by `tint`.
    void Append(const Mesh& other, const Matrix4x4& transform, Color tint = Color::white(), bool asNewSubMesh = false);

    // Call after editing the arrays so that uploaded copies are refreshed.
    void MarkModified() { ++version_; }
    std::uint64_t version() const { return version_; }
    std::uint64_t id() const { return id_; }

    // Primitives with the host engine's default sizes, centred on the origin.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along +Y; a radiusTop of 0 makes a cone.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Cone(float radiusBottom, float radiusTop, float height, int segments = 24);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    // In the XZ plane facing +Y.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
    // Ring around the Y axis; a tyre is a torus turned onto the X axis.
    static std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 32, int sides = 12);
    static std::shared_ptr<Mesh> Combine(std::span<const MeshPart> parts, bool keepSubMeshes = false);

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace kv
