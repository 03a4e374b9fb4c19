#pragma once
// Random credentials and their hashes. Credentials leave the server once, in the answer that
// issues them; the database keeps only their hashes, so a copy of it signs nobody in.
#include <string>

namespace services {

// 256 random bits from the OS's source, as 64 hex digits.
std::string New_secret();
// 64 random bits as 16 hex digits: a player id, public.
std::string New_player_id();
// BLAKE2b-256 of the secret, as hex. The secrets are random and long, so a fast hash is enough.
std::string Secret_hash(const std::string& secret);
// Whether the text has the shape of a secret this server issues.
bool Looks_like_secret(const std::string& text);

}  // namespace services
