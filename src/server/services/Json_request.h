#pragma once
// Reading a client's JSON: every way it can be wrong ends in an Api_error with the status
// and the message the client gets back.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace services {

struct Api_error : std::runtime_error {
    Api_error(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

// The body must be one JSON object.
nlohmann::json Parse_object(const std::string& body);
std::string Required_string(const nlohmann::json& object, const char* key, size_t max_length);
std::int64_t Required_integer(const nlohmann::json& object, const char* key);
// The bytes of standard base64 with its padding; nothing when the text is not that.
std::optional<std::string> Base64_bytes(const std::string& text);
// A whole number in a query parameter, within [low, high]; `fallback` when absent.
int Query_number(const std::string& text, const char* name, int low, int high, int fallback);

}  // namespace services
