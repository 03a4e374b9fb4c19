/*
 * Turns message fields into bytes and back. Writer appends to one growing buffer and Reader moves
 * a cursor over a borrowed span, so both ends must go through the fields in the same order. Larger
 * types are built from the small integer calls, which fix the byte order in one place. Failure in
 * Reader is kept in ok_ instead of being returned, so a caller can read a whole message and test
 * it once at the end.
 */
#include "net/Wire.h"

#include <bit>
#include <cstring>

namespace kv::net {

namespace {
// The order must match the alternatives of Value: Writer sends the variant's index as the tag and
// Reader switches on these names. A new type goes at the same position in both.
enum Tag : std::uint8_t { TBool, TInt, TFloat, TString, TBools, TInts, TFloats, TStrings, TagCount };
}

// Low byte first: 300 is 0x012C and goes out as 2C 01.
void Writer::u16(std::uint16_t v)
{
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void Writer::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The low half goes first, which keeps all eight bytes little-endian and matches Reader::u64.
void Writer::u64(std::uint64_t v)
{
    u32(static_cast<std::uint32_t>(v));
    u32(static_cast<std::uint32_t>(v >> 32));
}

// Sends the bit pattern, not a rounded or printed number, so the other end gets exactly the same
// float.
void Writer::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void Writer::f64(double v)
{
    u64(std::bit_cast<std::uint64_t>(v));
}

void Writer::str(const std::string& s)
{
    // Longer strings cannot fit a message anyway; the size check refuses the whole message.
    auto n = static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xFFFF));
    // The length counts bytes, not characters, and has no terminator after it.
    u16(n);
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + n);
}

void Writer::value(const Value& v)
{
    // The tag tells the reader which type follows. An int of 5 becomes 01 05 00 00 00.
    u8(static_cast<std::uint8_t>(v.index()));
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) flag(x);
            else if constexpr (std::is_same_v<T, std::int32_t>) i32(x);
            else if constexpr (std::is_same_v<T, float>) f32(x);
            else if constexpr (std::is_same_v<T, std::string>) str(x);
            else {
                // The count is capped at 65535 and the loop below stops at the same number, so
                // count and elements agree.
                u16(static_cast<std::uint16_t>(std::min<std::size_t>(x.size(), 0xFFFF)));
                std::size_t i = 0;
                for (auto e : x) {
                    if (i++ == 0xFFFF) break;
                    using E = typename T::value_type;
                    // The element type comes from value_type because iterating a vector<bool>
                    // yields proxy objects, not bool.
                    if constexpr (std::is_same_v<E, bool>) flag(e);
                    else if constexpr (std::is_same_v<E, std::int32_t>) i32(e);
                    else if constexpr (std::is_same_v<E, float>) f32(e);
                    else str(e);
                }
            }
        },
        v);
}

void Writer::payload(const Payload& p)
{
    u16(static_cast<std::uint16_t>(p.size()));
    for (auto& v : p) value(v);
}

// The map iterates in key order, so the order in which properties were inserted does not affect
// the bytes.
void Writer::properties(const Properties& p)
{
    u16(static_cast<std::uint16_t>(p.size()));
    for (auto& [k, v] : p) {
        str(k);
        value(v);
    }
}

void Writer::strings(const std::vector<std::string>& list)
{
    u16(static_cast<std::uint16_t>(list.size()));
    for (auto& s : list) str(s);
}

void Writer::vec3(const Vec3& v)
{
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void Writer::quat(const Quat& q)
{
    f32(q.x);
    f32(q.y);
    f32(q.z);
    f32(q.w);
}

// Gate for reads that consume bytes. at_ never passes the end, so the subtraction cannot wrap
// around. Once ok_ is false this refuses even when enough bytes remain, which makes a failure
// permanent.
bool Reader::need(std::size_t n)
{
    if (!ok_ || bytes_.size() - at_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

// Runs before a list is resized, so a short packet cannot ask for a large allocation: a count of
// 5000 with 10 bytes left fails and n becomes 0.
bool Reader::count(std::uint16_t& n)
{
    u16(n);
    if (n > bytes_.size() - at_) ok_ = false;
    if (!ok_) n = 0;
    return ok_;
}

void Reader::u8(std::uint8_t& v)
{
    v = need(1) ? bytes_[at_++] : 0;
}

void Reader::u16(std::uint16_t& v)
{
    v = 0;
    if (!need(2)) return;
    // The cursor moves only after need has confirmed both bytes, so a failed read leaves it where
    // it was.
    v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
}

void Reader::u32(std::uint32_t& v)
{
    v = 0;
    if (!need(4)) return;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
}

// The bits are taken as unsigned first, so FF FF FF FF comes back as -1.
void Reader::i32(std::int32_t& v)
{
    std::uint32_t u;
    u32(u);
    v = static_cast<std::int32_t>(u);
}

void Reader::f32(float& v)
{
    std::uint32_t u;
    u32(u);
    v = std::bit_cast<float>(u);
}

void Reader::u64(std::uint64_t& v)
{
    std::uint32_t lo, hi;
    u32(lo);
    u32(hi);
    v = (static_cast<std::uint64_t>(hi) << 32) | lo;
}

void Reader::f64(double& v)
{
    std::uint64_t bits;
    u64(bits);
    v = std::bit_cast<double>(bits);
}

// Only 0 and 1 are accepted. A 2 fails the reader and gives false.
void Reader::flag(bool& v)
{
    std::uint8_t b;
    u8(b);
    if (b > 1) ok_ = false;
    v = b == 1;
}

void Reader::str(std::string& s)
{
    std::uint16_t n;
    u16(n);
    s.clear();
    // The string is already cleared here, so a length beyond the remaining bytes leaves it empty.
    if (!need(n)) return;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
}

void Reader::value(Value& v)
{
    std::uint8_t tag;
    u8(tag);
    if (!ok_) return;
    // Shared by the four list types. If an element fails, the loop ends and the rest of the list
    // keeps default values, so the result counts only while ok_ holds.
    auto list = [this](auto& out, auto readOne) {
        std::uint16_t n;
        if (!count(n)) return;
        out.resize(n);
        for (std::uint16_t i = 0; i < n && ok_; ++i) {
            // Each element is read into a local first, because a vector<bool> cannot hand out the
            // bool& that flag needs.
            typename std::decay_t<decltype(out)>::value_type e{};
            readOne(e);
            out[i] = e;
        }
    };
    switch (tag) {
        case TBool: { bool b; flag(b); v = b; break; }
        case TInt: { std::int32_t i; i32(i); v = i; break; }
        case TFloat: { float f; f32(f); v = f; break; }
        case TString: { std::string s; str(s); v = std::move(s); break; }
        case TBools: { std::vector<bool> l; list(l, [this](bool& e) { flag(e); }); v = std::move(l); break; }
        case TInts: { std::vector<std::int32_t> l; list(l, [this](std::int32_t& e) { i32(e); }); v = std::move(l); break; }
        case TFloats: { std::vector<float> l; list(l, [this](float& e) { f32(e); }); v = std::move(l); break; }
        case TStrings: { std::vector<std::string> l; list(l, [this](std::string& e) { str(e); }); v = std::move(l); break; }
        // A tag beyond the known types has no known length, so nothing after it could be read
        // either.
        default: ok_ = false;
    }
}

void Reader::payload(Payload& p)
{
    std::uint16_t n;
    p.clear();
    if (!count(n)) return;
    p.resize(n);
    // Stops at the first failure and leaves the remaining entries as default Values, which hold
    // false.
    for (auto& v : p) {
        if (!ok_) break;
        value(v);
    }
}

void Reader::properties(Properties& p)
{
    std::uint16_t n;
    p.clear();
    if (!count(n)) return;
    for (std::uint16_t i = 0; i < n && ok_; ++i) {
        std::string k;
        Value v;
        str(k);
        value(v);
        // A key twice is not something our writer makes.
        if (ok_ && !p.emplace(std::move(k), std::move(v)).second) ok_ = false;
    }
}

void Reader::strings(std::vector<std::string>& list)
{
    std::uint16_t n;
    list.clear();
    if (!count(n)) return;
    list.resize(n);
    // Needs no check of ok_: after a failure str just leaves each string empty.
    for (auto& s : list) str(s);
}

void Reader::vec3(Vec3& v)
{
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void Reader::quat(Quat& q)
{
    f32(q.x);
    f32(q.y);
    f32(q.z);
    f32(q.w);
}

// Encodes into a scratch Writer and counts, so the result follows the format by itself. One bool
// takes 4 bytes: two for the count, one for the tag, one for the value. The message header is not
// included.
std::size_t EncodedSize(const Payload& payload)
{
    Writer w;
    w.payload(payload);
    return w.bytes().size();
}

}  // namespace kv::net
