#pragma once
// Byte-level reading and writing of room messages: little-endian numbers, strings with a
// 16-bit length, loosely typed values. A reader never reads past its end: the first bad read
// marks it failed and every later read yields zero values.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Value.h"

namespace kv::net {

using Bytes = std::vector<std::uint8_t>;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// Writer and Reader take the same calls, so one field list per message serves both ways.
class Writer {
public:
    static constexpr bool reading = false;
    Writer() { bytes_.reserve(64); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    void flag(bool v) { u8(v ? 1 : 0); }
    void str(const std::string& s);
    void value(const Value& v);
    void payload(const Payload& p);
    void properties(const Properties& p);
    void strings(const std::vector<std::string>& list);
    void vec3(const Vec3& v);
    void quat(const Quat& q);

    template <class E>
    void enum8(const E& e, E /*last*/)
    {
        u8(static_cast<std::uint8_t>(e));
    }

    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

class Reader {
public:
    static constexpr bool reading = true;
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    void u8(std::uint8_t& v);
    void u16(std::uint16_t& v);
    void u32(std::uint32_t& v);
    void u64(std::uint64_t& v);
    void i32(std::int32_t& v);
    void f32(float& v);
    void f64(double& v);
    void flag(bool& v);
    void str(std::string& s);
    void value(Value& v);
    void payload(Payload& p);
    void properties(Properties& p);
    void strings(std::vector<std::string>& list);
    void vec3(Vec3& v);
    void quat(Quat& q);
    // An enumeration of one byte, refused beyond its last value.
    template <class E>
    void enum8(E& e, E last)
    {
        std::uint8_t b;
        u8(b);
        if (b > static_cast<std::uint8_t>(last)) ok_ = false;
        e = ok_ ? static_cast<E>(b) : E{};
    }

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    void fail() { ok_ = false; }

private:
    bool need(std::size_t n);
    // A count of elements that each take at least one byte: more than remain is a lie.
    bool count(std::uint16_t& n);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The encoded size of a payload, to hold it against a limit before it is sent.
std::size_t EncodedSize(const Payload& payload);

}  // namespace kv::net
