/*
 * Keeps an entry for each sequence and resumes those whose wait is over. Stopping only marks an
 * entry; sweep() frees the marked ones later, because a running sequence may itself start or stop
 * others.
 */
#include "engine/core/CoroutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace kv {

long CoroutineScheduler::start(Component* owner, Coroutine routine)
{
    if (!routine.valid()) return 0;
    auto entry = std::make_unique<Entry>(Entry{nextId_++, owner, std::move(routine)});
    Entry* raw = entry.get();
    long id = raw->id;
    entries_.push_back(std::move(entry));
    // Run to the first wait now, as the host engine does.
    Entry* outer = resuming_;
    // A sequence may start another while it runs, so the outer entry is put back afterwards
    // instead of clearing the mark.
    resuming_ = raw;
    raw->routine.resume();
    resuming_ = outer;
    if (raw->routine.done()) raw->stopped = true;
    if (!resuming_) sweep();
    return id;
}

void CoroutineScheduler::stopEntry(Entry& e) { e.stopped = true; }

void CoroutineScheduler::stop(long id)
{
    for (auto& e : entries_)
        if (e->id == id) stopEntry(*e);
    // While a sequence runs, even one stopping itself, its frame must not be destroyed; the end of
    // the pass or of the outermost start sweeps instead.
    if (!resuming_) sweep();
}

void CoroutineScheduler::stopAllOf(const Component* owner)
{
    for (auto& e : entries_)
        if (e->owner == owner) stopEntry(*e);
    if (!resuming_) sweep();
}

void CoroutineScheduler::stopAllOf(const GameObject* object)
{
    // Testing the mark first means a stopped entry's owner is not read.
    for (auto& e : entries_)
        if (!e->stopped && e->owner->gameObject() == object) stopEntry(*e);
    if (!resuming_) sweep();
}

void CoroutineScheduler::resumeReady(double gameTime, double realTime, long frame)
{
    // Sequences started during this pass wait for the next frame.
    size_t count = entries_.size();
    // By index, since a resumed sequence may start another and so move the vector's storage.
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->stopped || !e->routine.ready(gameTime, realTime, frame)) continue;
        resuming_ = e;
        e->routine.resume();
        resuming_ = nullptr;
        if (e->routine.done()) e->stopped = true;
    }
    sweep();
}

void CoroutineScheduler::sweep()
{
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) { return e->stopped && e.get() != resuming_; });
}

size_t CoroutineScheduler::running() const
{
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const std::unique_ptr<Entry>& e) { return !e->stopped; }));
}

}  // namespace kv
