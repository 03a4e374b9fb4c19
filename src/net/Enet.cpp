/*
 * Starts ENet once per process and turns a delivery choice into packet flags.
 */
#include "net/Enet.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace kv::net {

void InitialiseEnet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Throwing leaves the once flag unset, so a later call tries again; shutdown is registered
        // only after success.
        if (enet_initialize() != 0) throw std::runtime_error("ENet could not start");
        std::atexit(enet_deinitialize);
    });
}

std::uint32_t EnetFlags(Delivery delivery)
{
    switch (delivery) {
        case Delivery::Reliable: return ENET_PACKET_FLAG_RELIABLE;
        // Without flags ENet sends unreliably but in sequence.
        case Delivery::Sequenced: return 0;
        case Delivery::Unsequenced: return ENET_PACKET_FLAG_UNSEQUENCED;
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

}  // namespace kv::net
