#pragma once
// The network identity of an object made through the room: who owns it, its id in the room,
// and whether its pose is streamed. Every copy, on every client, carries one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"
#include "sdk/multiplayer/RoomOptions.h"

namespace kv::sdk {

class RoomClient;
struct Player;

class NetworkView : public Component {
    KV_COMPONENT(NetworkView)
public:
    ~NetworkView() override;

    // This client owns the object: it moves it, the others follow.
    bool IsMine() const { return mine_; }
    // Given by the server; 0 on the owner's copy until the server has confirmed it.
    int ViewID() const { return viewId_; }
    int OwnerActorNr() const { return ownerActor_; }
    // Null once the owner has left.
    const Player* Owner() const;
    const Payload& InstantiationData() const { return data_; }

    // The owner sends position, rotation and velocity at a steady rate; the other copies
    // show them a little behind, interpolated. A template switches it off for still objects.
    bool SynchronizePose = true;
    // World velocity, m/s: sent by the owner, shown on the other copies.
    Vector3 Velocity() const { return velocity_; }

    void OnDestroy() override;

private:
    friend class ClientCore;
    RoomClient* client_ = nullptr;
    bool mine_ = false;
    int viewId_ = 0;
    int ownerActor_ = 0;
    std::uint32_t token_ = 0;  // matches the server's confirmation to the owner's copy
    Payload data_;
    Vector3 velocity_;
    Vector3 lastPosition_;
    bool posed_ = false;
};

}  // namespace kv::sdk
