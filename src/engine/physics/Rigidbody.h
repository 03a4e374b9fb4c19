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
    // The physics world steps the body through these; it reaches none of the fields below.
    friend class PhysicsWorld;
    friend class Collider;

    // Takes up changed fields: mass, inertia, gravity, constraints.
    void applySettings();
    void updateMassProperties();
    void clampAngular();
    Vector3 maskAngular(Vector3 w) const;
    void placeBody(Vector3 origin, Quaternion rot);
    void writeBack();

    // Membership of a world and of its Bullet world.
    PhysicsWorld* world() const { return world_; }
    void joinWorld(PhysicsWorld* world);
    void leaveWorld();
    btRigidBody* bulletBody() const { return body_.get(); }
    bool inWorld() const { return inWorld_; }
    void setInWorld(bool in) { inWorld_ = in; }
    bool shapeDirty() const { return shapeDirty_; }
    void markShapeDirty() { shapeDirty_ = true; }
    // Kinematic and detection as the Bullet body was added with; a change means adding it again.
    bool kinematicInWorld() const { return appliedKinematic_; }
    bool detectsInWorld() const { return appliedDetect_; }
    bool addedWithOtherSettings() const { return isKinematic != appliedKinematic_ || detectCollisions != appliedDetect_; }
    void takeUpKinematicAndDetection();

    // The compound shape's parts, by child index; a removed part leaves a null.
    const std::vector<Collider*>& parts() const { return parts_; }
    Collider* partAt(int childIndex) const;
    void dropPart(Collider* part);
    // Makes the compound shape, centre of mass and inertia from these parts, in their poses now.
    void rebuildShape(std::vector<Collider*> parts);
    // Whether a part sits elsewhere on the body than when the shape was made.
    bool partMoved(size_t index, Vector3 origin) const;
    // Set when a part was looked at again in a sync: only then may it have moved on the body.
    bool partsToCheck() const { return partsToCheck_; }
    void setPartsToCheck(bool check) { partsToCheck_ = check; }
    // Game code moved the object (a reset, a teleport): the body jumps there.
    void followTransform();

    // Around one step of dt: velocities, drag and queued moves in, poses and constraints out.
    void beginStep(float dt);
    void endStep();
    Vector3 pointVelocityAtStepStart(Vector3 worldPoint) const;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> shape_;
    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    std::vector<Collider*> parts_;  // compound children, by child index
    std::vector<std::pair<Vector3, Quaternion>> partPoses_;
    bool partsToCheck_ = false;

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
