#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

class btCollisionShape;
class btCollisionObject;

namespace kv {

class PhysicsWorld;
class Rigidbody;

// Base of every collider. A collider below an object with a Rigidbody joins that body as
// one part of a compound shape; one without a body is static. Triggers are never part of
// a body's shape: they stand alone and follow their transform, so they report overlaps
// without pushing anything.
class Collider : public Component, private TransformWatcher {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { setField(isTrigger_, trigger); }

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(Inspector& in) override;
    void OnValidate() override { fieldsChanged(); }

protected:
    // The Bullet shape for the given world scale, built again when shapeKey changes.
    virtual std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) = 0;
    // Every value the shape is built from (scale is compared separately): a fixed handful
    // rather than a list.
    struct ShapeKey {
        std::array<float, 6> values{};
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;
    // Position of the shape's origin in the object's local, unscaled frame.
    virtual Vector3 shapeOrigin(Vector3 scale) const = 0;
    // Concave shapes cannot be parts of a moving body.
    virtual bool canJoinBody() const { return true; }
    // Used to place an automatic centre of mass.
    virtual float volume(Vector3 scale) const = 0;
    // Call after changing a field that shapeKey or shapeOrigin reads: the physics looks at
    // a collider again only when told.
    void fieldsChanged();
    template <class T>
    void setField(T& field, T value)
    {
        field = value;
        fieldsChanged();
    }
    // Call after changing data that shapeKey does not see (a mesh, a height grid).
    void markShapeChanged()
    {
        ++shapeVersion_;
        fieldsChanged();
    }
    float shapeVersion() const { return static_cast<float>(shapeVersion_); }
    // Lets go of the Bullet shape before the data it reads from is replaced or freed.
    void releaseShape();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    void transformChanged(const Transform& changed, bool rescaled) override;

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    bool dirty_ = false;  // waiting in the world's list of colliders to look at again
    TransformWatch watching_ = TransformWatch::Moves;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // when standing alone
    ShapeKey builtKey_;
    Vector3 builtScale_;
    bool shapeBuilt_ = false;
    int shapeVersion_ = 0;

    Rigidbody* attached_ = nullptr;  // body found above the collider at the last sync
    Rigidbody* owner_ = nullptr;     // body whose compound shape holds this collider
    int childIndex_ = -1;
    long serial_ = 0;  // registration order: keeps callback order independent of addresses
    // What the standalone object was added with; a change means adding it again.
    struct Placement {
        Rigidbody* body = nullptr;
        bool trigger = false, kinematic = false, detect = true;
        bool operator==(const Placement&) const = default;
    } placed_;
    Vector3 placedPosition_;
    Quaternion placedRotation_;
    Vector3 placedOrigin_;  // shapeOrigin at the last placement, standalone or as a part
    // When the collider was last placed: transforms stamped later may have moved it, and a
    // change of the world's bodies may have given it another one.
    std::uint64_t placedStamp_ = 0;
    long placedBodies_ = -1;
};

}  // namespace kv
