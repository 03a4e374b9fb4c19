/*
 * Keeps a tree of transforms, each storing only its position, rotation and scale relative to its
 * parent. World values are worked out on demand by recursing to the root, so moving a parent needs
 * no update of its children's values. World setters convert back into the parent's space and then
 * call touch(). Watchers are counted on their transform and all its ancestors, which lets
 * tellWatchers() skip branches where nobody listens; attaching and detaching must keep those
 * counts right.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace kv {

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == parent_) return;
    // World values are read before detaching, since they depend on the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    // The new ancestors take over the counts of this whole subtree; detachFromParent() has already
    // taken them off the old ones.
    if (parent_ && watchesBelow_) parent_->countWatches(watchesBelow_, movesWatchedBelow_);
    touch(true);
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. Where the
        // parent's scale is 0 the world scale is kept as it is, avoiding a division by zero.
        localScale_ = {worldScale.x / (ps.x != 0 ? ps.x : 1), worldScale.y / (ps.y != 0 ? ps.y : 1),
                       worldScale.z / (ps.z != 0 ? ps.z : 1)};
        touch(true);
    }
    owner_->onParentChanged();
}

void Transform::detachFromParent()
{
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Must come before parent_ is cleared, as the old ancestors are reached through it.
    if (watchesBelow_) parent_->countWatches(-watchesBelow_, -movesWatchedBelow_);
    parent_ = nullptr;
    touch(true);
}

void Transform::addWatcher(TransformWatcher* watcher, TransformWatch what)
{
    watches_.push_back({watcher, what});
    if (what == TransformWatch::OwnMoves) ++ownMovesWatched_;
    countWatches(1, what == TransformWatch::Moves ? 1 : 0);
}

// Removes one entry, the first for this watcher, so a watcher added twice must be removed twice.
// An unknown watcher is ignored.
void Transform::removeWatcher(TransformWatcher* watcher)
{
    auto it = std::find_if(watches_.begin(), watches_.end(), [watcher](const Watch& w) { return w.watcher == watcher; });
    if (it == watches_.end()) return;
    if (it->what == TransformWatch::OwnMoves) --ownMovesWatched_;
    countWatches(-1, it->what == TransformWatch::Moves ? -1 : 0);
    watches_.erase(it);
}

// Applies the change to this transform and every ancestor, so each count covers a whole subtree
// including its top.
void Transform::countWatches(int watches, int movesWatched)
{
    for (Transform* t = this; t; t = t->parent_) {
        t->watchesBelow_ += watches;
        t->movesWatchedBelow_ += movesWatched;
    }
}

// Passes a change at one transform down its subtree. A rescale reaches every watcher; a plain move
// reaches Moves watchers anywhere below, but OwnMoves watchers only on the changed transform
// itself.
void Transform::tellWatchers(const Transform& changed, bool rescaled) const
{
    for (const Watch& w : watches_)
        if (rescaled || w.what == TransformWatch::Moves || (w.what == TransformWatch::OwnMoves && this == &changed))
            w.watcher->transformChanged(changed, rescaled);
    // If a child's subtree has only an OwnMoves watcher, a move of the parent skips it (0 move
    // watches) while a rescale enters it (1 watch).
    for (const Transform* child : children_)
        if (rescaled ? child->watchesBelow_ : child->movesWatchedBelow_) child->tellWatchers(changed, rescaled);
}

// Matches one path part per level, among direct children only. Siblings may share a name: for
// "a/b", if the first "a" has no "b", the search goes on to the next "a".
Transform* Transform::Find(std::string_view path) const
{
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->name != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform* Transform::root()
{
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Vector3 Transform::position() const
{
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p)
{
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    touch();
}

Quaternion Transform::rotation() const
{
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q)
{
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    touch();
}

// Multiplies the scales axis by axis up to the root, leaving rotations between levels out of
// account.
Vector3 Transform::lossyScale() const
{
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 delta, Space relativeTo)
{
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo)
{
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world case multiplies
        // on the left.
        localRotation_ = (localRotation_ * q).normalized();
        touch();
    } else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo)
{
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * Quaternion::AngleAxis(degrees, axis)).normalized();
        touch();
    } else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    Vector3 dir = worldPosition - position();
    // Closer than about 0.000001 units there is no usable direction, so the rotation is left
    // alone.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Scales, then rotates, then moves: with position (10,0,0), scale 2 and no rotation, (1,0,0)
// becomes (12,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const
{
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

// Undoes TransformPoint() in reverse order: (12,0,0) less (10,0,0), divided by 2, is (1,0,0)
// again. An axis with scale 0 cannot be inverted and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 s = lossyScale();
    Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

}  // namespace kv
