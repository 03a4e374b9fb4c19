#include "scenes/track/Mesh_tiles.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/track/Floor.h"

std::vector<std::shared_ptr<kv::Mesh>> Split_into_tiles(const kv::Mesh& mesh, float tile_size)
{
    struct Tile {
        std::shared_ptr<kv::Mesh> mesh = std::make_shared<kv::Mesh>();
        std::uint32_t vertices = 0, corners = 0;
        // Whole-mesh index -> tile index, for the vertices first copied into another tile.
        std::unordered_map<std::uint32_t, std::uint32_t> shared;
    };
    // Ordered by tile, so the same mesh always gives the same tiles in the same order.
    std::map<std::pair<int, int>, Tile> tiles;
    const auto& v = mesh.vertices;
    const size_t triangles = mesh.triangles.size() / 3;
    // First where every corner goes, so that each tile's arrays are made at their full size
    // once: most vertices belong to one tile, and the first tile to take a vertex keeps its
    // index here; only vertices on a tile's edge are looked up by tile.
    constexpr std::uint32_t none = ~0u;
    std::vector<const Tile*> first_tile(v.size(), nullptr);
    std::vector<std::uint32_t> first_index(v.size(), none);
    std::vector<Tile*> tile_of(triangles);
    std::vector<std::uint32_t> corner_at(3 * triangles);
    // Neighbouring triangles mostly share a tile.
    std::pair<int, int> last_key{0, 0};
    Tile* last = nullptr;
    for (size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* corner = &mesh.triangles[3 * t];
        kv::Vector3 centre = (v[corner[0]] + v[corner[1]] + v[corner[2]]) * (1.0f / 3);
        std::pair<int, int> key{Floor_to_int(centre.x / tile_size), Floor_to_int(centre.z / tile_size)};
        if (!last || key != last_key) last = &tiles[key], last_key = key;
        Tile& tile = *last;
        tile_of[t] = &tile;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t i = corner[k];
            std::uint32_t at = none;
            if (first_tile[i] == &tile) {
                at = first_index[i];
            } else if (first_tile[i]) {
                if (auto found = tile.shared.find(i); found != tile.shared.end()) at = found->second;
            }
            if (at == none) {
                at = tile.vertices++;
                if (!first_tile[i])
                    first_tile[i] = &tile, first_index[i] = at;
                else
                    tile.shared.emplace(i, at);
            }
            corner_at[3 * t + static_cast<size_t>(k)] = at;
        }
        tile.corners += 3;
    }
    // Then the copies, in the same order: a corner whose index is the tile's next one brings
    // its vertex. An attribute the mesh has for every vertex is written in place; one it has
    // for only some is copied where it exists.
    auto make_room = [&](auto member) {
        const bool every = (mesh.*member).size() >= v.size();
        for (auto& [key, tile] : tiles) {
            if (every) (*tile.mesh.*member).resize(tile.vertices);
            else (*tile.mesh.*member).reserve(tile.vertices);
        }
        return every;
    };
    const bool every_normal = make_room(&kv::Mesh::normals), every_color = make_room(&kv::Mesh::colors),
               every_uv = make_room(&kv::Mesh::uv);
    for (auto& [key, tile] : tiles) {
        tile.mesh->vertices.resize(tile.vertices);
        tile.mesh->triangles.resize(tile.corners);
        tile.vertices = tile.corners = 0;  // now counting what is filled
    }
    for (size_t t = 0; t < triangles; ++t) {
        Tile& tile = *tile_of[t];
        kv::Mesh& out = *tile.mesh;
        for (size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = mesh.triangles[3 * t + k], at = corner_at[3 * t + k];
            if (at == tile.vertices) {
                ++tile.vertices;
                out.vertices[at] = v[i];
                if (every_normal) out.normals[at] = mesh.normals[i];
                else if (i < mesh.normals.size()) out.normals.push_back(mesh.normals[i]);
                if (every_color) out.colors[at] = mesh.colors[i];
                else if (i < mesh.colors.size()) out.colors.push_back(mesh.colors[i]);
                if (every_uv) out.uv[at] = mesh.uv[i];
                else if (i < mesh.uv.size()) out.uv.push_back(mesh.uv[i]);
            }
            out.triangles[tile.corners++] = at;
        }
    }
    std::vector<std::shared_ptr<kv::Mesh>> out;
    out.reserve(tiles.size());
    for (auto& [key, tile] : tiles) {
        tile.mesh->name = mesh.name + "_tile";
        tile.mesh->MarkModified();
        out.push_back(tile.mesh);
    }
    return out;
}

void Add_tile_renderers(kv::GameObject* owner, const kv::Mesh& mesh, float tile_size,
                        const std::shared_ptr<kv::Material>& material)
{
    if (kv::Application::presentationOff()) return;
    for (const auto& tile : Split_into_tiles(mesh, tile_size)) {
        auto* r = owner->AddComponent<kv::MeshRenderer>();
        r->mesh = tile;
        r->SetSharedMaterial(material);
    }
}
