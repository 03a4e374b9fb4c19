#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

class btRigidBody;
class btCollisionShape;

namespace kv {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along (world axes) or turn about (its own axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) { return (set & flag) == flag; }

// A simulated body. Its shape is made of the colliders on its object and on child objects
// (down to the next body). The body never sleeps. Settings are plain fields, taken up by
// the physics before each step.
class Rigidbody : public Component {
    KV_COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;            // fraction of the velocity lost per second
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7;  // rad/s; a tumbling body spins no faster than this
    bool useGravity = true;
    bool isKinematic = false;  // moved only by game code; pushes others, is not pushed
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody();
    ~Rigidbody() override;

    void Inspect(Inspector& in) override;
    void OnEnable() override;
    void OnDisable() override;

    // World velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // World angular velocity, rad/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    // Pose of the object's origin; setting it moves the body at once.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Kinematic bodies travel there during the next step and push what they meet.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // In the object's local frame. Until set, it is placed from the colliders' volumes.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Diagonal inertia in the object's axes. Until set, it comes from the colliders.
    Vector3 inertiaTensor() const { return inertia_; }
    void SetInertiaTensor(Vector3 diagonal);
    void ResetInertiaTensor();

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    bool IsSleeping() const { return false; }

private:
    friend class PhysicsWorld;
    friend class Collider;

    // Takes up changed fields: mass, inertia, gravity, constraints.
    void applySettings();
    void updateMassProperties();
    void clampAngular();
    Vector3 maskAngular(Vector3 w) const;
    void placeBody(Vector3 origin, Quaternion rot);
    void writeBack();

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> shape_;
    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    std::vector<Collider*> parts_;  // compound children, by child index
    std::vector<std::pair<Vector3, Quaternion>> partPoses_;

    Vector3 centerOfMass_;
    bool autoCenterOfMass_ = true;
    Vector3 inertia_ = Vector3::one();
    bool autoInertia_ = true;
    Vector3 shapeInertia_ = Vector3::one();  // per unit mass, from the colliders

    // What the Bullet body was last set up with.
    float appliedMass_ = -1;
    bool appliedKinematic_ = false;
    bool appliedDetect_ = true;
    RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
    bool massDirty_ = true;

    Vector3 lastPosition_;   // the transform as the physics last left it
    Quaternion lastRotation_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    Vector3 pendingAngularAcceleration_;
    Vector3 stepStartVelocity_, stepStartAngular_;
    Vector3 frozenPosition_;
};

}  // namespace kv
