#pragma once
#include "engine/physics/Collider.h"

namespace kv {

class BoxCollider : public Collider {
    KV_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override { return {{size.x, size.y, size.z}}; }
    Vector3 shapeOrigin(Vector3) const override { return center; }
    // The key's last three values are the zeros shapeKey leaves there.
    bool shapeIs(const ShapeKey& key, Vector3 origin) const override
    {
        return size == Vector3{key.values[0], key.values[1], key.values[2]} && center == origin;
    }
    float volume(Vector3 scale) const override;
};

}  // namespace kv
