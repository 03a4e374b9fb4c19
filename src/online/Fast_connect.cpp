/*
 * Brings a race scene into a room, or just places a local bike when the race is not multiplayer.
 * Start only opens the connection; each later step is taken in the callback that reports the
 * previous one, with status recording how far it got. The component must therefore be registered
 * as a callback target while this runs.
 */
#include "online/Fast_connect.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "online/Room_service.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {
kv::sdk::RoomClient& Client() { return kv::sdk::RealtimeClient::Instance(); }
}  // namespace

void Fast_connect::Awake() { game_manager = kv::FindObjectOfType<Game_manager>(); }

void Fast_connect::OnEnable() { Client().AddCallbackTarget(this); }

void Fast_connect::OnDisable() { Client().RemoveCallbackTarget(this); }

// A missing game manager counts as single-player, so the scene can still produce a bike.
void Fast_connect::Start()
{
    if (game_manager && game_manager->Multiplayer_game) {
        status = Status::Connecting;
        Room_service::Prepare(Client());
        Client().ConnectUsingSettings();
        return;
    }
    if (!Spawn_point_1) {
        Err("No start position set; no bike created");
        return;
    }
    kv::Transform* spawn = Spawn_point_1->transform();
    kv::Resources::Instantiate(avatar, spawn->position(), spawn->rotation());
}

void Fast_connect::OnConnectedToMaster()
{
    status = Status::Joining;
    Client().JoinRandomRoom();
}

// Finding no room is an expected outcome here, so it leads to creating one instead of a warning.
void Fast_connect::OnJoinRandomFailed(kv::sdk::ErrorCode, const std::string&)
{
    status = Status::Creating;
    Client().CreateRoom(room);
}

void Fast_connect::OnJoinedRoom()
{
    status = Status::Rooming;
    Log("Joined room");
    // Without an avatar name or start point the client stays in the room but gets no bike.
    if (avatar.empty() || !Spawn_point_1) return;
    // The room's master ahead of the start along this component's forward axis, the other behind.
    const float along = Client().IsMasterClient() ? 4.0f : -4.0f;
    kv::Transform* spawn = Spawn_point_1->transform();
    // The offset follows this component's forward, while position and rotation come from the start
    // point. With the start at z 10 and forward along z, the master gets 14 and the other 6.
    Spawn_point_vector = spawn->position() + transform()->forward() * along;
    Client().Instantiate(avatar, Spawn_point_vector, spawn->rotation(), 0);
}

void Fast_connect::OnDisconnected(kv::sdk::DisconnectCause cause)
{
    // A disconnect this client asked for is not worth a warning.
    if (cause == kv::sdk::DisconnectCause::DisconnectByClientLogic) return;
    Err("Disconnected from the room service: " + kv::sdk::DisconnectCauseText(cause));
}

void Fast_connect::Log(const std::string& x) const
{
    if (verbose) kv::Log::Write(x);
}

// Unlike Log, ignores verbose, so warnings are still written when chatter is off.
void Fast_connect::Err(const std::string& x) const { kv::Log::Write("Warning: " + x); }

void Fast_connect::Inspect(kv::Inspector& in)
{
    in.Field("room", room);
    in.Field("avatar", avatar);
    in.Field("verbose", verbose);
    in.Field("Spawn_point_vector", Spawn_point_vector);
    // The enum passes through an int and is copied back, so a value written by the inspector
    // reaches status.
    int s = static_cast<int>(status);
    in.Field("status", s);
    status = static_cast<Status>(s);
}
