#pragma once
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

namespace kv {

class Component;
class GameObject;

// Runs the timed sequences of all components; resumed once per frame after Update.
class CoroutineScheduler {
public:
    long start(Component* owner, Coroutine routine);
    void stop(long id);
    void stopAllOf(const Component* owner);
    void stopAllOf(const GameObject* object);
    void resumeReady(double gameTime, double realTime, long frame);
    size_t running() const;

private:
    struct Entry {
        long id;
        Component* owner;
        Coroutine routine;
        bool stopped = false;
    };
    void stopEntry(Entry& e);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* resuming_ = nullptr;
    long nextId_ = 1;
};

}  // namespace kv
