/*
 * Turns request text into checked values. Parse_object yields the object that Required_string and
 * Required_integer read from, and a wrong body, field or query number is thrown as an Api_error
 * with status 400. Base64_bytes instead returns nothing on bad text and leaves the answer to its
 * caller.
 */
#include "server/services/Json_request.h"

#include <sodium.h>

#include <charconv>

namespace services {

nlohmann::json Parse_object(const std::string& body)
{
    // No exceptions from the parser: a malformed body is the client's fault, not ours.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) throw Api_error(400, "the body is not valid JSON");
    if (!json.is_object()) throw Api_error(400, "the body must be a JSON object");
    return json;
}

std::string Required_string(const nlohmann::json& object, const char* key, size_t max_length)
{
    auto it = object.find(key);
    if (it == object.end()) throw Api_error(400, std::string("\"") + key + "\" is missing");
    if (!it->is_string()) throw Api_error(400, std::string("\"") + key + "\" must be a string");
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > max_length)
        throw Api_error(400, std::string("\"") + key + "\" is longer than " + std::to_string(max_length) + " bytes");
    return text;
}

std::int64_t Required_integer(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end()) throw Api_error(400, std::string("\"") + key + "\" is missing");
    // Must be caught before the conversion below, since is_number_integer is true for unsigned
    // values too: 9223372036854775808 would come out negative.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw Api_error(400, std::string("\"") + key + "\" is too large");
    if (!it->is_number_integer()) throw Api_error(400, std::string("\"") + key + "\" must be a whole number");
    return it->get<std::int64_t>();
}

std::optional<std::string> Base64_bytes(const std::string& text)
{
    // Four characters carry three bytes, and the extra 3 keeps the buffer from being empty: 8
    // characters get 9 bytes of room and need at most 6.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t size = 0;
    // Without an end pointer, libsodium fails on leftover characters rather than stopping quietly
    // before them.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                          &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

int Query_number(const std::string& text, const char* name, int low, int high, int fallback)
{
    if (text.empty()) return fallback;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and reports success, so "12x" is
    // caught only by comparing the end; overflow shows up in the error.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw Api_error(400, std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high));
    return value;
}

}  // namespace services
