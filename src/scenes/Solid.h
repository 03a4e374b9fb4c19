#pragma once
// A shown object: a mesh in one material, placed under a parent (or at the top of the scene).
#include <memory>

#include "engine/core/math/Vector.h"

namespace kv {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace kv

kv::MeshRenderer* Solid(kv::GameObject* parent, const char* name, std::shared_ptr<kv::Mesh> mesh,
                        std::shared_ptr<kv::Material> material, kv::Vector3 at, kv::Vector3 euler = {});
