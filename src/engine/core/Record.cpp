/*
 * Writes and reads records as flat byte buffers: a four-byte mark, the type name, then the fields
 * one after another. Each field is a type byte, its name and its value; numbers are 32-bit
 * little-endian and texts carry their length in front. There is no index, so a reader must ask for
 * fields in the order they were written. The reader's byte access goes through take(), which
 * checks the bounds and moves the position. ToJson() needs no field list, since the type bytes
 * tell it how to read each value.
 */
#include "engine/core/Record.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace kv {

// Compared whole when reading, so changing any of these bytes makes existing records unreadable.
static constexpr char kMagic[4] = {'K', 'V', 'R', '1'};
// The longest text the reader accepts, 65,536 bytes, for type names, field names and string values
// alike.
static constexpr size_t kMaxText = 1 << 16;

RecordWriter::RecordWriter(std::string_view typeName) : bytes_(kMagic, kMagic + 4) { text(typeName); }

// Lowest byte first, whatever the machine's own order: 300 (0x12C) is stored as 2C 01 00 00.
void RecordWriter::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void RecordWriter::text(std::string_view s)
{
    u32(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

// Int("hp", 5) gives 01, then 02 00 00 00 and the two letters, then the value 05 00 00 00: 11
// bytes in all.
void RecordWriter::header(std::string_view name, FieldType type)
{
    bytes_.push_back(static_cast<unsigned char>(type));
    text(name);
}

// Copies the bit pattern, so a float returns bit for bit: 1.0f becomes 0x3F800000. memcpy avoids
// the undefined behaviour of a pointer cast.
static std::uint32_t floatBits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

void RecordWriter::Int(std::string_view name, int value) { header(name, FieldType::Int); u32(static_cast<std::uint32_t>(value)); }
void RecordWriter::Float(std::string_view name, float value) { header(name, FieldType::Float); u32(floatBits(value)); }
void RecordWriter::Bool(std::string_view name, bool value) { header(name, FieldType::Bool); bytes_.push_back(value ? 1 : 0); }
void RecordWriter::String(std::string_view name, std::string_view value) { header(name, FieldType::String); text(value); }

void RecordWriter::IntArray(std::string_view name, const std::vector<int>& values)
{
    header(name, FieldType::IntArray);
    u32(static_cast<std::uint32_t>(values.size()));
    for (int v : values) u32(static_cast<std::uint32_t>(v));
}

void RecordWriter::FloatArray(std::string_view name, const std::vector<float>& values)
{
    header(name, FieldType::FloatArray);
    u32(static_cast<std::uint32_t>(values.size()));
    for (float v : values) u32(floatBits(v));
}

// Keeps a reference and no copy, so the caller's buffer must outlive the reader and stay unchanged
// while it is read.
RecordReader::RecordReader(const std::vector<unsigned char>& bytes) : bytes_(bytes)
{
    const unsigned char* magic = take(4);
    if (std::memcmp(magic, kMagic, 4) != 0) throw RecordError("not a record: bad header");
    type_ = text();
}

RecordReader::RecordReader(const std::vector<unsigned char>& bytes, std::string_view expectedType) : RecordReader(bytes)
{
    if (type_ != expectedType)
        throw RecordError("record is a " + type_ + ", not a " + std::string(expectedType));
}

// Returns the next n bytes and steps past them. The pointer leads into the caller's buffer.
const unsigned char* RecordReader::take(size_t n)
{
    // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could overflow
    // for a huge n.
    if (n > bytes_.size() - pos_) throw RecordError("record ends early at byte " + std::to_string(pos_));
    const unsigned char* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

std::uint32_t RecordReader::u32()
{
    const unsigned char* p = take(4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string RecordReader::text()
{
    std::uint32_t n = u32();
    if (n > kMaxText) throw RecordError("text of " + std::to_string(n) + " bytes is too long");
    const unsigned char* p = take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Reads an array length and checks that the elements fit in what is left, before the caller
// allocates. A damaged count of 1,000,000 with 40 bytes left throws here instead of reserving
// megabytes.
size_t RecordReader::count(size_t elementSize)
{
    std::uint32_t n = u32();
    if (static_cast<size_t>(n) * elementSize > bytes_.size() - pos_)
        throw RecordError("array of " + std::to_string(n) + " entries runs past the end");
    return n;
}

static std::string typeName(FieldType type)
{
    switch (type) {
        case FieldType::Int: return "int";
        case FieldType::Float: return "float";
        case FieldType::Bool: return "bool";
        case FieldType::String: return "string";
        case FieldType::IntArray: return "int array";
        case FieldType::FloatArray: return "float array";
    }
    // Reached when a damaged file holds a type byte outside the enum; expect() casts the raw byte
    // before checking it.
    return "unknown type " + std::to_string(static_cast<int>(type));
}

// Reads the next field's header and throws unless both type and name match. The header is consumed
// either way, so a failed read cannot be retried under another name.
void RecordReader::expect(std::string_view name, FieldType type)
{
    auto got = static_cast<FieldType>(*take(1));
    std::string gotName = text();
    if (got != type || gotName != name)
        throw RecordError("expected field " + std::string(name) + " (" + typeName(type) + "), found " + gotName + " (" +
                          typeName(got) + ")");
}

static float bitsFloat(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

int RecordReader::Int(std::string_view name) { expect(name, FieldType::Int); return static_cast<int>(u32()); }
float RecordReader::Float(std::string_view name) { expect(name, FieldType::Float); return bitsFloat(u32()); }

bool RecordReader::Bool(std::string_view name)
{
    expect(name, FieldType::Bool);
    unsigned char b = *take(1);
    // The writer stores only 0 or 1, so another value means damage.
    if (b > 1) throw RecordError("bad bool value for " + std::string(name));
    return b == 1;
}

std::string RecordReader::String(std::string_view name) { expect(name, FieldType::String); return text(); }

std::vector<int> RecordReader::IntArray(std::string_view name)
{
    expect(name, FieldType::IntArray);
    std::vector<int> out(count(4));
    for (int& v : out) v = static_cast<int>(u32());
    return out;
}

std::vector<float> RecordReader::FloatArray(std::string_view name)
{
    expect(name, FieldType::FloatArray);
    std::vector<float> out(count(4));
    for (float& v : out) v = bitsFloat(u32());
    return out;
}

// Call it after the last field; without it, leftover bytes would go unnoticed.
void RecordReader::End()
{
    if (pos_ != bytes_.size()) throw RecordError("record has " + std::to_string(bytes_.size() - pos_) + " extra bytes");
}

// Checks just the mark and the type name, so it can succeed on a record whose fields are damaged.
std::string RecordReader::TypeOf(const std::vector<unsigned char>& bytes) { return RecordReader(bytes).type_; }

std::string RecordReader::ToJson(const std::vector<unsigned char>& bytes)
{
    RecordReader r(bytes);
    // The ordered variant keeps the fields in file order; plain json would sort them by name.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    while (r.pos_ < bytes.size()) {
        auto type = static_cast<FieldType>(*r.take(1));
        std::string name = r.text();
        switch (type) {
            case FieldType::Int: fields[name] = static_cast<int>(r.u32()); break;
            case FieldType::Float: fields[name] = bitsFloat(r.u32()); break;
            // More lenient than Bool(): any nonzero byte prints as true.
            case FieldType::Bool: fields[name] = *r.take(1) != 0; break;
            case FieldType::String: fields[name] = r.text(); break;
            case FieldType::IntArray: {
                auto a = nlohmann::ordered_json::array();
                for (size_t i = 0, n = r.count(4); i < n; ++i) a.push_back(static_cast<int>(r.u32()));
                fields[name] = a;
                break;
            }
            case FieldType::FloatArray: {
                auto a = nlohmann::ordered_json::array();
                for (size_t i = 0, n = r.count(4); i < n; ++i) a.push_back(bitsFloat(r.u32()));
                fields[name] = a;
                break;
            }
            // An unknown type has no known length, so the next field cannot be found and reading
            // must stop.
            default: throw RecordError("unknown field type in " + name);
        }
    }
    nlohmann::ordered_json out;
    out["type"] = r.type_;
    out["fields"] = fields;
    // Names and texts are raw bytes; a file that is not UTF-8 still prints, with U+FFFD in place.
    return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kv
