#pragma once
// Saving and loading a record type from its one field list. The type names itself in
// `Record_type` and lists its fields, in file order, in
//     template <class Self, class F> static void Visit(Self& record, F&& field);
// which calls field("Name", record.Name) once per field; saving, loading and inspecting all
// walk that list, so a field is added in one place.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Record.h"

namespace kv {

namespace record_fields {

inline void Write(RecordWriter& w, std::string_view name, int v) { w.Int(name, v); }
inline void Write(RecordWriter& w, std::string_view name, float v) { w.Float(name, v); }
inline void Write(RecordWriter& w, std::string_view name, bool v) { w.Bool(name, v); }
inline void Write(RecordWriter& w, std::string_view name, const std::string& v) { w.String(name, v); }
inline void Write(RecordWriter& w, std::string_view name, const std::vector<int>& v) { w.IntArray(name, v); }
inline void Write(RecordWriter& w, std::string_view name, const std::vector<float>& v) { w.FloatArray(name, v); }

inline void Read(RecordReader& r, std::string_view name, int& v) { v = r.Int(name); }
inline void Read(RecordReader& r, std::string_view name, float& v) { v = r.Float(name); }
inline void Read(RecordReader& r, std::string_view name, bool& v) { v = r.Bool(name); }
inline void Read(RecordReader& r, std::string_view name, std::string& v) { v = r.String(name); }
inline void Read(RecordReader& r, std::string_view name, std::vector<int>& v) { v = r.IntArray(name); }
inline void Read(RecordReader& r, std::string_view name, std::vector<float>& v) { v = r.FloatArray(name); }

}  // namespace record_fields

template <class R>
Files::Bytes WriteRecord(const R& record)
{
    RecordWriter w(R::Record_type);
    R::Visit(record, [&w](std::string_view name, const auto& value) { record_fields::Write(w, name, value); });
    return w.bytes();
}

// Throws RecordError when the bytes are not a whole record of type R.
template <class R>
R ReadRecord(const Files::Bytes& bytes)
{
    RecordReader r(bytes, R::Record_type);
    R record;
    R::Visit(record, [&r](std::string_view name, auto& value) { record_fields::Read(r, name, value); });
    r.End();
    return record;
}

}  // namespace kv
