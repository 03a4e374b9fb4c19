/*
 * Builds named pictures on first request and keeps them, so later requests for a name get the same
 * object.
 */
#include "engine/ui/Sprite.h"

namespace kv {

void SpriteLibrary::Register(const std::string& name, Maker maker)
{
    makers_[name] = std::move(maker);
    // Drops the picture of an earlier maker so the next Find builds anew; pointers handed out for
    // it end here.
    made_.erase(name);
}

const Sprite* SpriteLibrary::Find(const std::string& name)
{
    if (auto it = made_.find(name); it != made_.end()) return it->second.get();
    auto maker = makers_.find(name);
    if (maker == makers_.end()) return nullptr;
    auto sprite = std::make_unique<Sprite>(maker->second());
    return made_.emplace(name, std::move(sprite)).first->second.get();
}

}  // namespace kv
