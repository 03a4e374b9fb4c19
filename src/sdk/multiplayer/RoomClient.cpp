#include "sdk/multiplayer/RoomClient.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/multiplayer/NetworkView.h"

namespace kv::sdk {

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string DisconnectCauseText(DisconnectCause cause)
{
    switch (cause) {
        case DisconnectCause::None: return "none";
        case DisconnectCause::DisconnectByClientLogic: return "disconnected by the game";
        case DisconnectCause::ServerUnreachable: return "server unreachable";
        case DisconnectCause::ServerTimeout: return "server timed out";
        case DisconnectCause::DisconnectByServer: return "disconnected by the server";
        case DisconnectCause::Refused: return "refused by the server";
    }
    return "unknown";
}

// Offline until the transport lands: every connect ends in the disconnected callback.
class ClientCore {
public:
    ClientCore(ClientSettings s, Clock c) : settings(std::move(s)), clock(std::move(c)) {}

    ClientSettings settings;
    Clock clock;
    std::string nickName;
    std::string region;
    bool syncScene = false;
    std::vector<RoomCallbacks*> targets;
    std::vector<EventReceiver*> receivers;
    std::vector<std::function<void()>> due;

    void later(std::function<void()> call) { due.push_back(std::move(call)); }
    void deliver()
    {
        auto calls = std::move(due);
        due.clear();
        for (auto& call : calls) call();
    }
    template <class F>
    void toTargets(F f)
    {
        auto copy = targets;
        for (RoomCallbacks* t : copy)
            if (std::find(targets.begin(), targets.end(), t) != targets.end()) f(*t);
    }
};

RoomClient::RoomClient(ClientSettings settings, Clock clock)
    : core_(std::make_unique<ClientCore>(std::move(settings), std::move(clock)))
{
}

RoomClient::~RoomClient() = default;

ClientSettings& RoomClient::Settings() { return core_->settings; }
void RoomClient::SetGameVersion(const std::string& version) { core_->settings.GameVersion = version; }
void RoomClient::SetFixedRegion(const std::string& code) { core_->settings.FixedRegion = code; }

bool RoomClient::ConnectUsingSettings()
{
    Log::Write("Connecting to the room service");
    core_->later([c = core_.get()] {
        c->toTargets([](RoomCallbacks& t) { t.OnDisconnected(DisconnectCause::ServerUnreachable); });
    });
    return true;
}

bool RoomClient::IsConnected() const { return false; }
void RoomClient::Disconnect() {}
const std::string& RoomClient::CloudRegion() const { return core_->region; }

void RoomClient::SetNickName(const std::string& name) { core_->nickName = name; }
const std::string& RoomClient::NickName() const { return core_->nickName; }

void RoomClient::SetAutomaticallySyncScene(bool on) { core_->syncScene = on; }
bool RoomClient::AutomaticallySyncScene() const { return core_->syncScene; }

bool RoomClient::JoinRandomRoom(const Properties&, int) { return false; }
bool RoomClient::CreateRoom(const std::string&, const RoomOptions&, const TypedLobby&) { return false; }
bool RoomClient::JoinRoom(const std::string&) { return false; }
bool RoomClient::JoinOrCreateRoom(const std::string&, const RoomOptions&, const TypedLobby&) { return false; }
bool RoomClient::LeaveRoom(bool) { return false; }

bool RoomClient::InRoom() const { return false; }
Room* RoomClient::CurrentRoom() { return nullptr; }
const Room* RoomClient::CurrentRoom() const { return nullptr; }
const Player* RoomClient::LocalPlayer() const { return nullptr; }
bool RoomClient::IsMasterClient() const { return false; }

GameObject* RoomClient::Instantiate(const std::string&, Vector3, Quaternion, std::uint8_t, const Payload&)
{
    return nullptr;
}

bool RoomClient::RaiseEvent(std::uint8_t, const Payload&, const RaiseEventOptions&, const SendOptions&)
{
    return false;
}

void RoomClient::LoadLevel(const std::string&) {}

void RoomClient::AddCallbackTarget(RoomCallbacks* target)
{
    if (std::find(core_->targets.begin(), core_->targets.end(), target) == core_->targets.end())
        core_->targets.push_back(target);
}
void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) { std::erase(core_->targets, target); }
void RoomClient::AddEventReceiver(EventReceiver* receiver)
{
    if (std::find(core_->receivers.begin(), core_->receivers.end(), receiver) == core_->receivers.end())
        core_->receivers.push_back(receiver);
}
void RoomClient::RemoveEventReceiver(EventReceiver* receiver) { std::erase(core_->receivers, receiver); }

double RoomClient::Time() { return kv::Time::unscaledTimeAsDouble(); }
double RoomClient::RoundTripTime() const { return 0; }

void RoomClient::Service() { core_->deliver(); }

const Player* Room::GetPlayer(int actorNumber) const
{
    for (auto& p : players_)
        if (p.ActorNumber == actorNumber) return &p;
    return nullptr;
}
bool Room::SetIsOpen(bool) { return false; }
bool Room::SetIsVisible(bool) { return false; }
bool Room::SetCustomProperties(const Properties&) { return false; }

NetworkView::~NetworkView() = default;
const Player* NetworkView::Owner() const { return nullptr; }
void NetworkView::OnDestroy() {}

}  // namespace kv::sdk
