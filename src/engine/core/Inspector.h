#pragma once
// Components declare their fields by name so that scripts, reports and tests can read and
// set them as "Object/Component.Field" (an array entry as "Field[3]").
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {

class Component;

using FieldRef = std::variant<int*, long long*, float*, double*, bool*, std::string*, Vector2*, Vector3*,
                              Quaternion*, Color*, Color32*, std::vector<int>*, std::vector<float>*>;

class Inspector {
public:
    struct Entry {
        std::string name;
        FieldRef ref;
    };

    template <class T>
    void Field(std::string_view name, T& value)
    {
        entries_.push_back({std::string(name), FieldRef{&value}});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view name) const;

    static std::vector<Entry> FieldsOf(Component& component);

private:
    std::vector<Entry> entries_;
};

// Text forms used by scripts and reports: numbers as usual, bools "true"/"false",
// vectors "(x, y, z)", arrays "[a, b, c]".
std::string FormatField(const FieldRef& ref);
std::string FormatField(const FieldRef& ref, int index);
// Returns an error message, or nothing on success.
std::optional<std::string> ParseField(const FieldRef& ref, std::string_view text);
std::optional<std::string> ParseField(const FieldRef& ref, int index, std::string_view text);

struct FieldPath {
    std::string object, component, field;
    int index = -1;
    static std::optional<FieldPath> Parse(std::string_view path);
};

// Reads or writes a field of a live object by its path. On failure `error` says why.
std::optional<std::string> ReadFieldByPath(std::string_view path, std::string& error);
bool WriteFieldByPath(std::string_view path, std::string_view value, std::string& error);

}  // namespace kv
