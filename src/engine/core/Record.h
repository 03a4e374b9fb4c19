#pragma once
// The binary record serializer. A record is a type name followed by named, typed fields;
// reading checks every byte against the buffer's end and every name and type against what
// the reader expects, so a damaged or foreign file fails with RecordError instead of
// producing garbage.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldType : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4, IntArray = 5, FloatArray = 6 };

class RecordWriter {
public:
    explicit RecordWriter(std::string_view typeName);
    void Int(std::string_view name, int value);
    void Float(std::string_view name, float value);
    void Bool(std::string_view name, bool value);
    void String(std::string_view name, std::string_view value);
    void IntArray(std::string_view name, const std::vector<int>& values);
    void FloatArray(std::string_view name, const std::vector<float>& values);
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    void header(std::string_view name, FieldType type);
    void u32(std::uint32_t v);
    void text(std::string_view s);
    std::vector<unsigned char> bytes_;
};

class RecordReader {
public:
    // Throws RecordError when the bytes do not start a record of that type.
    RecordReader(const std::vector<unsigned char>& bytes, std::string_view expectedType);
    int Int(std::string_view name);
    float Float(std::string_view name);
    bool Bool(std::string_view name);
    std::string String(std::string_view name);
    std::vector<int> IntArray(std::string_view name);
    std::vector<float> FloatArray(std::string_view name);
    // Throws unless every byte was read.
    void End();

    // The type name of a record, or RecordError.
    static std::string TypeOf(const std::vector<unsigned char>& bytes);
    // Every field of any record as JSON text, for `korvane inspect`.
    static std::string ToJson(const std::vector<unsigned char>& bytes);

private:
    explicit RecordReader(const std::vector<unsigned char>& bytes);
    void expect(std::string_view name, FieldType type);
    const unsigned char* take(size_t n);
    std::uint32_t u32();
    std::string text();
    size_t count(size_t elementSize);

    const std::vector<unsigned char>& bytes_;
    size_t pos_ = 0;
    std::string type_;
};

}  // namespace kv
