/*
 * Generates basic solids as indexed triangles and merges meshes into one. Round shapes describe a
 * profile of points and normals that latLong sweeps around the Y axis, while Box and Plane lay
 * grid cells through quad; both routes create vertices with add, which keeps positions, normals,
 * texture coordinates and colours the same length. Append copies another mesh in through a
 * transform, and Combine repeats it over a list of parts. Sub-meshes are ranges of the shared
 * index list, and an empty list of them means one range over everything.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Mathf.h"
#include "engine/render/ResourceId.h"

namespace kv {

namespace {

// Two triangles of a grid cell whose front faces Cross(v01 - v00, v10 - v00).
void quad(std::vector<std::uint32_t>& t, std::uint32_t i00, std::uint32_t i10, std::uint32_t i01, std::uint32_t i11)
{
    t.insert(t.end(), {i00, i01, i10, i10, i01, i11});
}

// The returned index is what callers put in their triangles. Normals are made unit length here, so
// callers may pass unscaled ones.
std::uint32_t add(Mesh& m, Vector3 p, Vector3 n, Vector2 uv)
{
    m.vertices.push_back(p);
    m.normals.push_back(n.normalized());
    m.uv.push_back(uv);
    m.colors.push_back(Color::white());
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Rows of rings around +Y, from the top down; row r has `segments + 1` vertices (the seam
// is doubled for the texture coordinates). Fronts face away from the axis.
void latLong(Mesh& m, int segments, const std::vector<std::pair<Vector3, Vector3>>& profile, float vScale = 1)
{
    // Each profile entry: a point (radius as x, height as y) and its outward normal.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        auto [p, n] = profile[static_cast<size_t>(r)];
        // The ring starts at +Z and turns towards +X. The extra vertex at s == segments repeats
        // the first position with u = 1; without it the last cell would run its texture backwards
        // from nearly 1 to 0.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float sp = std::sin(phi), cp = std::cos(phi);
            // The profile needs at least two rows, since v divides by rows - 1: it falls from
            // vScale on the first row to 0 on the last.
            add(m, {p.x * sp, p.y, p.x * cp}, {n.x * sp, n.y, n.x * cp},
                {static_cast<float>(s) / static_cast<float>(segments), vScale * (1 - static_cast<float>(r) / static_cast<float>(rows - 1))});
        }
    }
    auto idx = [&](int r, int s) { return base + static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r + 1 < rows; ++r) {
        // On a pole row all vertices share one point, so one of a cell's two triangles would have
        // no area. Each pole cell therefore emits a single triangle, and the pole row's last
        // vertex ends up on none.
        bool topPole = profile[static_cast<size_t>(r)].first.x < 1e-6f;
        bool bottomPole = profile[static_cast<size_t>(r + 1)].first.x < 1e-6f;
        for (int s = 0; s < segments; ++s) {
            // u runs around (+X at the front), v runs down the profile: Cross(down, around) is outward.
            std::uint32_t a = idx(r, s), b = idx(r, s + 1), c = idx(r + 1, s), d = idx(r + 1, s + 1);
            if (topPole) m.triangles.insert(m.triangles.end(), {a, c, d});
            else if (bottomPole) m.triangles.insert(m.triangles.end(), {a, c, b});
            else quad(m.triangles, a, b, c, d);
        }
    }
}

void cap(Mesh& m, float radius, float y, bool up, int segments)
{
    Vector3 n = up ? Vector3::up() : Vector3::down();
    std::uint32_t centre = add(m, {0, y, 0}, n, {0.5f, 0.5f});
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        add(m, {radius * std::sin(phi), y, radius * std::cos(phi)}, n, {0.5f + 0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi)});
    }
    for (int s = 0; s < segments; ++s) {
        std::uint32_t a = first + static_cast<std::uint32_t>(s), b = a + 1;
        // Angles run from +Z to +X, so centre, a, b faces up; the lower cap swaps the two to face
        // down.
        if (up) m.triangles.insert(m.triangles.end(), {centre, a, b});
        else m.triangles.insert(m.triangles.end(), {centre, b, a});
    }
}

std::shared_ptr<Mesh> named(const char* name)
{
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

}  // namespace

Mesh::Mesh() : id_(NextResourceId()) {}

SubMesh Mesh::subMesh(int index) const
{
    // Without sub-meshes the index is ignored and the whole list is returned; otherwise an index
    // out of range, negative ones included, throws from at().
    if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(triangles.size())};
    return subMeshes.at(static_cast<size_t>(index));
}

void Mesh::RecalculateNormals()
{
    // The old normals are kept until the end as the fallback for vertices whose sum comes out
    // zero.
    std::vector<Vector3> old = normals;
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vector3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]], c = vertices[triangles[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);  // length is twice the area: the weighting
        // Vertices shared between triangles gather all their normals and shade smoothly; doubled
        // vertices, such as box edges or a sphere's seam, are summed separately.
        for (size_t k = 0; k < 3; ++k) normals[triangles[i + k]] += n;
    }
    // A vertex on no triangle (a seam end at a pole) keeps what it had.
    for (size_t i = 0; i < normals.size(); ++i) {
        Vector3 n = normals[i].normalized();
        normals[i] = n != Vector3::zero() ? n : (i < old.size() ? old[i] : Vector3::up());
    }
    MarkModified();
}

void Mesh::SetVertexColor(Color c)
{
    colors.assign(vertices.size(), c);
    MarkModified();
}

Bounds Mesh::bounds() const
{
    if (vertices.empty()) return {};
    // Starting from the first vertex rather than zero keeps the origin out of the box. Nothing is
    // cached, so each call walks every vertex.
    Bounds b{vertices[0], vertices[0]};
    for (Vector3 v : vertices) {
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
    }
    return b;
}

void Mesh::Append(const Mesh& other, const Matrix4x4& t, Color tint, bool asNewSubMesh)
{
    // Triangles already present become the first range, or no sub-mesh would cover them. Appending
    // one box (36 indices) to another gives {0, 36} and {36, 36}.
    if (asNewSubMesh && subMeshes.empty() && !triangles.empty()) subMeshes.push_back({0, static_cast<std::uint32_t>(triangles.size())});
    // Both offsets must be taken before anything is added: one shifts the incoming indices, the
    // other marks where the new range starts.
    auto base = static_cast<std::uint32_t>(vertices.size());
    auto indexStart = static_cast<std::uint32_t>(triangles.size());
    // Normals go through the inverse transpose so that squashed parts still light right.
    Matrix4x4 normalMatrix = t.inverse().transpose();
    // A mirroring transform turns the winding inside out; swap two corners to undo it.
    Vector3 cx = t.MultiplyVector(Vector3::right()), cy = t.MultiplyVector(Vector3::up()), cz = t.MultiplyVector(Vector3::forward());
    // The sign of the three axes' triple product tells handedness: scale (-1, 1, 1) gives -1, so
    // it mirrors, while two negative axes give +1 and do not.
    bool mirrored = Vector3::Dot(Vector3::Cross(cx, cy), cz) < 0;

    // A mesh filled by hand may lack some attributes; evening them out first keeps each appended
    // attribute at the same index as its vertex.
    colors.resize(vertices.size(), Color::white());
    normals.resize(vertices.size(), Vector3::up());
    uv.resize(vertices.size(), Vector2{});
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(t.MultiplyPoint3x4(other.vertices[i]));
        // With y squashed to half, a normal along (1, 1, 0) becomes (1, 2, 0) before normalising,
        // leaning towards the flattened axis. MultiplyVector ignores the translation that the
        // transpose moved into the bottom row.
        normals.push_back(i < other.normals.size() ? normalMatrix.MultiplyVector(other.normals[i]).normalized() : Vector3::up());
        Color c = i < other.colors.size() ? other.colors[i] : Color::white();
        colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2{});
    }
    for (size_t i = 0; i + 2 < other.triangles.size(); i += 3) {
        std::uint32_t a = base + other.triangles[i], b = base + other.triangles[i + 1], c = base + other.triangles[i + 2];
        if (mirrored) std::swap(b, c);
        triangles.push_back(a), triangles.push_back(b), triangles.push_back(c);
    }
    auto count = static_cast<std::uint32_t>(triangles.size()) - indexStart;
    if (asNewSubMesh) subMeshes.push_back({indexStart, count});
    else if (!subMeshes.empty()) subMeshes.back().indexCount += count;
    MarkModified();
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size)
{
    auto m = named("Box");
    Vector3 h = size * 0.5f;
    const Vector3 faces[] = {Vector3::right(), Vector3::left(), Vector3::up(), Vector3::down(), Vector3::forward(), Vector3::back()};
    for (Vector3 n : faces) {
        // du and dv with Cross(dv, du) = n, so the quad helper faces outwards.
        Vector3 du = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        // For n = +X, du is +Y and dv is -Z, and Cross(-Z, +Y) is +X again. Each face has four
        // vertices of its own, 24 in all, so edges stay sharp.
        Vector3 dv = Vector3::Cross(du, n);
        Vector3 c = Vector3::Scale(n, h);
        Vector3 u = Vector3::Scale(du, h), v = Vector3::Scale(dv, h);
        std::uint32_t i00 = add(*m, c - u - v, n, {0, 0});
        std::uint32_t i10 = add(*m, c + u - v, n, {1, 0});
        std::uint32_t i01 = add(*m, c - u + v, n, {0, 1});
        std::uint32_t i11 = add(*m, c + u + v, n, {1, 1});
        quad(m->triangles, i00, i10, i01, i11);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings)
{
    auto m = named("Sphere");
    // Fewer than 3 segments or 2 rings encloses no volume, so smaller requests are raised.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<std::pair<Vector3, Vector3>> profile;
    for (int r = 0; r <= rings; ++r) {
        float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        Vector3 n{std::sin(theta), std::cos(theta), 0};
        profile.push_back({n * radius, n});
    }
    // The sine of a rounded pi need not be exactly zero; setting the radius to 0 makes both ends
    // true points that latLong treats as poles.
    profile.front().first.x = 0;
    profile.back().first.x = 0;
    latLong(*m, segments, profile);
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments)
{
    // Equal radii make the cone's side normal point straight outwards.
    auto m = Cone(radius, radius, height, segments);
    m->name = "Cylinder";
    return m;
}

std::shared_ptr<Mesh> Mesh::Cone(float radiusBottom, float radiusTop, float height, int segments)
{
    auto m = named("Cone");
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // The side's normal tilts up as the cone narrows.
    Vector3 n = Vector3{height, radiusBottom - radiusTop, 0}.normalized();
    latLong(*m, segments, {{{radiusTop, h, 0}, n}, {{radiusBottom, -h, 0}, n}});
    // The limit matches latLong's pole test: an end that narrows to a point gets no cap. Caps add
    // their own rim vertices, so the edge to the side stays sharp.
    if (radiusTop > 1e-6f) cap(*m, radiusTop, h, true, segments);
    if (radiusBottom > 1e-6f) cap(*m, radiusBottom, -h, false, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings)
{
    auto m = named("Capsule");
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Height includes both round ends: height 2 and radius 0.5 leave 0.5 here. A height below
    // twice the radius gives a plain sphere, taller than asked.
    float half = std::max(height * 0.5f - radius, 0.0f);  // half length of the straight part
    std::vector<std::pair<Vector3, Vector3>> profile;
    for (int r = 0; r <= rings; ++r) {
        float theta = 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        Vector3 n{std::sin(theta), std::cos(theta), 0};
        profile.push_back({n * radius + Vector3{0, half, 0}, n});
    }
    // The equator ring is repeated at the lower height, and the band latLong makes between the two
    // copies is the straight part.
    for (int r = 0; r <= rings; ++r) {
        float theta = 0.5f * Mathf::PI * (1 + static_cast<float>(r) / static_cast<float>(rings));
        Vector3 n{std::sin(theta), std::cos(theta), 0};
        profile.push_back({n * radius - Vector3{0, half, 0}, n});
    }
    profile.front().first.x = 0;
    profile.back().first.x = 0;
    latLong(*m, segments, profile);
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions)
{
    auto m = named("Plane");
    // n cells a side share their corners: n = 2 gives 9 vertices and 24 indices. The plane is
    // centred on the origin.
    int n = std::max(subdivisions, 1);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            add(*m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
        }
    // u along +X, v along +Z: Cross(+Z, +X) = +Y.
    auto idx = [&](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) quad(m->triangles, idx(i, j), idx(i + 1, j), idx(i, j + 1), idx(i + 1, j + 1));
    return m;
}

std::shared_ptr<Mesh> Mesh::Torus(float majorRadius, float minorRadius, int segments, int sides)
{
    auto m = named("Torus");
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    // The tube's cross-section as a profile, top of the tube first, going round outwards.
    std::vector<std::pair<Vector3, Vector3>> profile;
    // The last point repeats the first, closing the tube with a doubled seam so that v runs the
    // full way round.
    for (int s = 0; s <= sides; ++s) {
        float psi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
        Vector3 n{std::sin(psi), std::cos(psi), 0};
        profile.push_back({Vector3{majorRadius, 0, 0} + n * minorRadius, n});
    }
    latLong(*m, segments, profile);
    return m;
}

std::shared_ptr<Mesh> Mesh::Combine(std::span<const MeshPart> parts, bool keepSubMeshes)
{
    auto m = named("Combined");
    // The totals are counted first so that the arrays grow once, not with each part.
    size_t vertexCount = 0, indexCount = 0;
    for (const MeshPart& p : parts)
        if (p.mesh) vertexCount += p.mesh->vertices.size(), indexCount += p.mesh->triangles.size();
    m->vertices.reserve(vertexCount), m->normals.reserve(vertexCount), m->colors.reserve(vertexCount), m->uv.reserve(vertexCount);
    m->triangles.reserve(indexCount);
    for (const MeshPart& p : parts)
        if (p.mesh) m->Append(*p.mesh, p.transform, p.tint, keepSubMeshes);
    return m;
}

}  // namespace kv
