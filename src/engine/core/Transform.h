#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {

class GameObject;
class Transform;

enum class Space { Self, World };

// Hears of changes to the transform it watches or to ones above it as they are made, so
// that a cache of world poses need not look at every transform to find what moved. It must
// not change transforms itself.
class TransformWatcher {
public:
    // `rescaled`: the change may have changed lossyScale as well (a scale or a parent was set).
    virtual void transformChanged(const Transform& changed, bool rescaled) = 0;

protected:
    ~TransformWatcher() = default;
};

// What a watcher hears of besides scale and parent changes here or above, which all hear of.
enum class TransformWatch : unsigned char {
    Moves,     // every move or turn here or above
    OwnMoves,  // moves and turns of the watched transform alone
    Scale,     // nothing more
};

// Position, rotation and scale of an object, local to its parent.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    // Child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root();

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; touch(); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); touch(); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; touch(true); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); touch(); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    // Taken from one counter shared by all transforms whenever the local values or the
    // parent are set, so a cache can tell cheaply whether anything on a path of transforms
    // may have changed since it last looked: every later change has a larger stamp.
    std::uint64_t changeStamp() const { return changeStamp_; }
    static std::uint64_t latestChangeStamp() { return changeCounter_; }

    void addWatcher(TransformWatcher* watcher, TransformWatch what = TransformWatch::Moves);
    void removeWatcher(TransformWatcher* watcher);

private:
    friend class GameObject;
    friend class World;
    void detachFromParent();
    void touch(bool rescaled = false)
    {
        changeStamp_ = ++changeCounter_;
        if (rescaled ? watchesBelow_ : movesWatchedBelow_ + ownMovesWatched_) tellWatchers(*this, rescaled);
    }
    void tellWatchers(const Transform& changed, bool rescaled) const;
    // Adds to the counts of this transform and every one above it.
    void countWatches(int watches, int movesWatched);

    // Process-wide on purpose: stamps only have to grow, and a stamp is compared only with
    // stamps of the same engine's transforms, so an engine reset need not restart it.
    static inline std::uint64_t changeCounter_ = 0;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
    std::uint64_t changeStamp_ = ++changeCounter_;
    struct Watch {
        TransformWatcher* watcher;
        TransformWatch what;
    };
    std::vector<Watch> watches_;
    // Watches here and below, and those of them that hear of every move: a change walks down
    // only where someone listens.
    int watchesBelow_ = 0, movesWatchedBelow_ = 0;
    int ownMovesWatched_ = 0;  // OwnMoves watches here
};

}  // namespace kv
