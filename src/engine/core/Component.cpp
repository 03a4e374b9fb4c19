/*
 * Passes a component's changes and coroutine calls on to the current engine's world and scheduler.
 * Both setters return early on an unchanged value, so the world hears only of real changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace kv {

void Component::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Engine::Get().world.componentEnabledChanged(this);
}

void Component::SetExecutionOrder(int order)
{
    if (order == executionOrder_) return;
    executionOrder_ = order;
    Engine::Get().world.changed();
}

CoroutineId Component::StartCoroutine(Coroutine routine)
{
    // The scheduler counts ids from 1, so 0 can mean "not started".
    if (destroyed_ || !gameObject_->activeInHierarchy()) return 0;  // as the host engine refuses
    return Engine::Get().coroutines.start(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineId id) { Engine::Get().coroutines.stop(id); }
void Component::StopAllCoroutines() { Engine::Get().coroutines.stopAllOf(this); }

}  // namespace kv
