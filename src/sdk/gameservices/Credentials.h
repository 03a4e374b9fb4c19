#pragma once
// What the device keeps of its account: the player id and name, the device key that signs it
// in again, and the token of the current sign-in (empty once signed out). The file is
// readable and writable by its owner only; nothing of it reaches the log.
#include <optional>
#include <string>

namespace gameservices {

struct Credentials {
    std::string player_id;
    std::string name;
    std::string device_key;
    std::string token;

    bool Has_account() const { return !player_id.empty() && !device_key.empty(); }
};

namespace Credentials_file {

std::string Path(const std::string& data_folder);
// Nothing when there is no file or it cannot be read.
std::optional<Credentials> Load(const std::string& path);
// Written beside the target with owner-only permissions, then renamed over it.
bool Save(const std::string& path, const Credentials& credentials);

}  // namespace Credentials_file

}  // namespace gameservices
