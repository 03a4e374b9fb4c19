#pragma once
// Binary files inside the service's JSON bodies: the standard alphabet, padded.
#include <string>

#include "engine/core/Files.h"

namespace gameservices {

std::string Base64(const kv::Files::Bytes& bytes);

}  // namespace gameservices
