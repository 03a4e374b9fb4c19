/*
 * Picks the materials for a renderer's submeshes and makes a private copy of the first one when a
 * caller asks to change it.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Material.h"

namespace kv {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const
{
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m)
{
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
    // The new material counts as shared again, so the next material() call clones it.
    ownsInstance_ = false;
}

std::shared_ptr<Material> MeshRenderer::material()
{
    if (sharedMaterials.empty()) sharedMaterials.push_back(Material::Create("Default"));
    else if (!ownsInstance_) sharedMaterials.front() = sharedMaterials.front()->Clone();
    ownsInstance_ = true;
    return sharedMaterials.front();
}

const Material* MeshRenderer::materialFor(int subMesh) const
{
    if (sharedMaterials.empty()) return nullptr;
    // With three materials, submesh 5 gets index 2 and -1 gets 0. The empty check above keeps
    // size() - 1 from wrapping.
    size_t i = std::min(static_cast<size_t>(std::max(subMesh, 0)), sharedMaterials.size() - 1);
    return sharedMaterials[i].get();
}

}  // namespace kv
