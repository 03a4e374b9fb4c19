#pragma once
// Cuts the track's big merged meshes (land, scenery, road) into square tiles of the ground,
// so that the renderer can leave out the tiles behind the camera or off to the side.
#include <memory>
#include <string>
#include <vector>

namespace kv { class GameObject; class Material; class Mesh; }

// Each triangle goes to the tile its centre lies over; its vertices are copied with their
// normals, colours and texture coordinates, so the tiles together look exactly like the
// whole. Empty tiles are left out. The submeshes are not kept: one material draws all.
std::vector<std::shared_ptr<kv::Mesh>> Split_into_tiles(const kv::Mesh& mesh, float tile_size);

// Draws `mesh` through one renderer per tile, all on `owner`: objects of their own would
// only lengthen every look-up the game makes in a frame. None when nothing is presented.
void Add_tile_renderers(kv::GameObject* owner, const kv::Mesh& mesh, float tile_size,
                        const std::shared_ptr<kv::Material>& material);

// Tile size of the track's meshes: small enough that most of the land is out of view in a
// race, large enough that a lap stays a few dozen draw calls.
inline constexpr float Track_tile_size = 128.0f;
