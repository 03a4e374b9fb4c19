#pragma once
// Draws a mesh with one material per submesh at the object's transform.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace kv {

class Mesh;
class Material;

class MeshRenderer : public Component {
    KV_COMPONENT(MeshRenderer)
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first material, shared with every renderer that holds it.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy: the first call clones the shared material, so later
    // changes reach only this object.
    std::shared_ptr<Material> material();
    // Material for submesh i; the last one repeats when there are fewer materials.
    const Material* materialFor(int subMesh) const;

private:
    bool ownsInstance_ = false;
};

}  // namespace kv
