/*
 * Turns component fields into text and back, and reaches them by paths such as
 * "Lamp/Light.range[2]". A component's Inspect lists its fields as names with typed pointers, so
 * reading and writing act on the live object, not on a copy. For a path, locate splits it, finds
 * the active object, the component and then the field; FormatField or ParseField does the
 * conversion. The text written by FormatField is in the form that ParseField accepts. Problems
 * come back as messages, not exceptions, except for the unchecked index in the indexed
 * FormatField.
 */
#include "engine/core/Inspector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace kv {

const Inspector::Entry* Inspector::find(std::string_view name) const
{
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

// The entries are copied out, but their refs still point into the component, so they must not be
// used after it is freed.
std::vector<Inspector::Entry> Inspector::FieldsOf(Component& component)
{
    Inspector in;
    component.Inspect(in);
    return in.entries_;
}

static std::string number(float v)
{
    char buf[32];
    // Nine significant digits are enough for any finite float to read back as the same value; 0.1f
    // gives "0.100000001". Fewer digits could change a field on a round trip.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

static std::string number(double v)
{
    char buf[32];
    // A double needs 17 digits for the same guarantee. The longest result is about 24 characters,
    // so the buffer has room.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

template <class T>
static std::string list(const std::vector<T>& values)
{
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ", ";
        // to_string would print a float with six fixed decimals, turning 0.0000001 into
        // "0.000000", so floats go through number instead.
        if constexpr (std::is_same_v<T, float>) s += number(values[i]);
        else s += std::to_string(values[i]);
    }
    return s + "]";
}

std::string FormatField(const FieldRef& ref)
{
    // One overload for each type in FieldRef: std::visit does not compile if one is missing, so a
    // type added there must be added here too.
    struct Visitor {
        std::string operator()(int* v) const { return std::to_string(*v); }
        std::string operator()(long long* v) const { return std::to_string(*v); }
        std::string operator()(float* v) const { return number(*v); }
        std::string operator()(double* v) const { return number(*v); }
        std::string operator()(bool* v) const { return *v ? "true" : "false"; }
        std::string operator()(std::string* v) const { return *v; }
        std::string operator()(Vector2* v) const { return std::string("(") + number(v->x) + ", " + number(v->y) + ")"; }
        std::string operator()(Vector3* v) const { return std::string("(") + number(v->x) + ", " + number(v->y) + ", " + number(v->z) + ")"; }
        std::string operator()(Quaternion* q) const
        {
            return std::string("(") + number(q->x) + ", " + number(q->y) + ", " + number(q->z) + ", " + number(q->w) + ")";
        }
        std::string operator()(Color* c) const
        {
            return std::string("(") + number(c->r) + ", " + number(c->g) + ", " + number(c->b) + ", " + number(c->a) + ")";
        }
        std::string operator()(Color32* c) const
        {
            return std::string("(") + std::to_string(c->r) + ", " + std::to_string(c->g) + ", " + std::to_string(c->b) + ", " +
                   std::to_string(c->a) + ")";
        }
        std::string operator()(std::vector<int>* v) const { return list(*v); }
        std::string operator()(std::vector<float>* v) const { return list(*v); }
    };
    return std::visit(Visitor{}, ref);
}

std::string FormatField(const FieldRef& ref, int index)
{
    // at() throws when the index is outside the array, so callers check the size first, as
    // ReadFieldByPath does. For a field that is not an array the index is ignored and the whole
    // value is formatted.
    if (auto* a = std::get_if<std::vector<int>*>(&ref)) return std::to_string((*a)->at(static_cast<size_t>(index)));
    if (auto* a = std::get_if<std::vector<float>*>(&ref)) return number((*a)->at(static_cast<size_t>(index)));
    return FormatField(ref);
}

template <class T>
static bool parseNumber(std::string_view text, T& out)
{
    std::string s(text);
    std::istringstream in(s);
    in >> out;
    // The text must hold one number and nothing after it but white space: for an int, "12 "
    // passes, while "12.5" fails because ".5" is left over. Empty text fails as well.
    return in && (in >> std::ws).eof();
}

// Reads the numbers of a vector, colour or list; n is the count required, and 0 accepts any count,
// including none. Brackets are dropped and commas become spaces, so "(1, 2, 3)" and "1 2 3" give
// the same three values.
static std::optional<std::vector<float>> parseTuple(std::string_view text, size_t n)
{
    std::string s;
    for (char c : text)
        if (c != '(' && c != ')' && c != '[' && c != ']') s += (c == ',' ? ' ' : c);
    std::istringstream in(s);
    std::vector<float> values;
    float f;
    while (in >> f) values.push_back(f);
    // The loop ends either at the end of the text or at something that is not a number. Without
    // the eof test "1, 2, x" would pass as two values.
    if (!(in.eof()) || (n && values.size() != n)) return std::nullopt;
    return values;
}

// Tries the field's possible types in turn; the variant holds exactly one, so a single branch
// applies. The parsers' empty result means success here, since what is returned is the error
// message.
std::optional<std::string> ParseField(const FieldRef& ref, std::string_view text)
{
    auto bad = [&](const char* what) { return std::optional<std::string>(std::string("'").append(text) + "' is not " + what); };
    if (auto* p = std::get_if<int*>(&ref)) return parseNumber(text, **p) ? std::nullopt : bad("an integer");
    if (auto* p = std::get_if<long long*>(&ref)) return parseNumber(text, **p) ? std::nullopt : bad("an integer");
    if (auto* p = std::get_if<float*>(&ref)) return parseNumber(text, **p) ? std::nullopt : bad("a number");
    if (auto* p = std::get_if<double*>(&ref)) return parseNumber(text, **p) ? std::nullopt : bad("a number");
    if (auto* p = std::get_if<bool*>(&ref)) {
        if (text == "true" || text == "1") **p = true;
        else if (text == "false" || text == "0") **p = false;
        else return bad("true or false");
        return std::nullopt;
    }
    if (auto* p = std::get_if<std::string*>(&ref)) {
        **p = std::string(text);
        return std::nullopt;
    }
    if (auto* p = std::get_if<Vector2*>(&ref)) {
        auto v = parseTuple(text, 2);
        if (!v) return bad("a 2-vector (x, y)");
        **p = {(*v)[0], (*v)[1]};
        return std::nullopt;
    }
    if (auto* p = std::get_if<Vector3*>(&ref)) {
        auto v = parseTuple(text, 3);
        if (!v) return bad("a 3-vector (x, y, z)");
        **p = {(*v)[0], (*v)[1], (*v)[2]};
        return std::nullopt;
    }
    if (auto* p = std::get_if<Quaternion*>(&ref)) {
        auto v = parseTuple(text, 4);
        if (!v) return bad("a quaternion (x, y, z, w)");
        **p = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        return std::nullopt;
    }
    if (auto* p = std::get_if<Color*>(&ref)) {
        auto v = parseTuple(text, 4);
        if (!v) return bad("a colour (r, g, b, a)");
        **p = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        return std::nullopt;
    }
    if (auto* p = std::get_if<Color32*>(&ref)) {
        auto v = parseTuple(text, 4);
        if (!v) return bad("a colour (r, g, b, a)");
        // Clamps before the cast, because converting a float outside the range of a byte is
        // undefined. 300 becomes 255, -5 becomes 0 and 12.7 is cut to 12; the negated test sends
        // NaN to 0 too.
        auto byte = [](float f) { return static_cast<std::uint8_t>(!(f > 0) ? 0 : (f > 255 ? 255 : f)); };
        **p = {byte((*v)[0]), byte((*v)[1]), byte((*v)[2]), byte((*v)[3])};
        return std::nullopt;
    }
    if (auto* p = std::get_if<std::vector<int>*>(&ref)) {
        auto v = parseTuple(text, 0);
        // Whole numbers an int can hold; anything else would be cast out of range.
        if (!v || !std::all_of(v->begin(), v->end(), [](float f) { return f == std::trunc(f) && std::fabs(f) < 2147483520.0f; }))
            return bad("a list of integers");
        (*p)->assign(v->begin(), v->end());
        return std::nullopt;
    }
    if (auto* p = std::get_if<std::vector<float>*>(&ref)) {
        auto v = parseTuple(text, 0);
        if (!v) return bad("a list of numbers");
        **p = *v;
        return std::nullopt;
    }
    // Each type now in FieldRef has a branch above, so this is reached just when a new one is
    // added without its own.
    return bad("settable");
}

std::optional<std::string> ParseField(const FieldRef& ref, int index, std::string_view text)
{
    // A negative index becomes a huge size_t, so the one comparison with size() below refuses both
    // ends of the range.
    auto at = static_cast<size_t>(index);
    if (auto* a = std::get_if<std::vector<int>*>(&ref)) {
        if (at >= (*a)->size()) return std::string("index ") + std::to_string(index) + " is out of range";
        int v;
        if (!parseNumber(text, v)) return std::string("'").append(text) + "' is not an integer";
        (**a)[at] = v;
        return std::nullopt;
    }
    if (auto* a = std::get_if<std::vector<float>*>(&ref)) {
        if (at >= (*a)->size()) return std::string("index ") + std::to_string(index) + " is out of range";
        float v;
        if (!parseNumber(text, v)) return std::string("'").append(text) + "' is not a number";
        (**a)[at] = v;
        return std::nullopt;
    }
    return "the field is not an array";
}

std::optional<FieldPath> FieldPath::Parse(std::string_view path)
{
    // The last slash ends the object part, which may itself be a path for GameObject::Find.
    // "Room/Lamp/Light.range[2]" gives object "Room/Lamp", component "Light", field "range" and
    // index 2.
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    std::string_view rest = path.substr(slash + 1);
    size_t dot = rest.find('.');
    // Refuses an empty component or field name, as in "Lamp/.range" or "Lamp/Light.".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
    FieldPath p{std::string(path.substr(0, slash)), std::string(rest.substr(0, dot)), std::string(rest.substr(dot + 1))};
    if (size_t open = p.field.find('['); open != std::string::npos) {
        if (p.field.back() != ']') return std::nullopt;
        std::string_view digits = std::string_view(p.field).substr(open + 1, p.field.size() - open - 2);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), p.index);
        // The digits must fill the brackets: "[]", "[2x]" and "[-1]" are refused. A negative index
        // has to be kept out because -1 stands for no index.
        if (ec != std::errc() || ptr != digits.data() + digits.size() || p.index < 0) return std::nullopt;
        p.field.resize(open);
    }
    return p;
}

// Shared by reading and writing. The entry returned points into the caller's fields vector, so
// that must stay alive and unchanged while the entry is used. On failure the result is null and
// error names the first step that did not succeed.
static const Inspector::Entry* locate(std::string_view path, FieldPath& parsed, std::vector<Inspector::Entry>& fields,
                                      std::string& error, Component** owner = nullptr)
{
    auto p = FieldPath::Parse(path);
    if (!p) {
        error = std::string("'").append(path) + "' is not of the form Object/Component.Field";
        return nullptr;
    }
    parsed = *p;
    GameObject* object = GameObject::Find(parsed.object);
    if (!object) {
        error = "no active object named '" + parsed.object + "'";
        return nullptr;
    }
    Component* component = object->GetComponentByName(parsed.component);
    if (!component) {
        error = "'" + parsed.object + "' has no component " + parsed.component;
        return nullptr;
    }
    if (owner) *owner = component;
    fields = Inspector::FieldsOf(*component);
    for (auto& e : fields)
        if (e.name == parsed.field) return &e;
    error = parsed.component + " has no field " + parsed.field;
    return nullptr;
}

std::optional<std::string> ReadFieldByPath(std::string_view path, std::string& error)
{
    FieldPath p;
    std::vector<Inspector::Entry> fields;
    const Inspector::Entry* e = locate(path, p, fields, error);
    if (!e) return std::nullopt;
    if (p.index < 0) return FormatField(e->ref);
    bool isArray = std::holds_alternative<std::vector<int>*>(e->ref) || std::holds_alternative<std::vector<float>*>(e->ref);
    size_t size = 0;
    if (auto* a = std::get_if<std::vector<int>*>(&e->ref)) size = (*a)->size();
    if (auto* a = std::get_if<std::vector<float>*>(&e->ref)) size = (*a)->size();
    // Checked here because the indexed FormatField would throw, or ignore the index of a plain
    // field. With three elements, index 3 is refused.
    if (!isArray || static_cast<size_t>(p.index) >= size) {
        error = std::string(path) + ": index out of range";
        return std::nullopt;
    }
    return FormatField(e->ref, p.index);
}

bool WriteFieldByPath(std::string_view path, std::string_view value, std::string& error)
{
    FieldPath p;
    std::vector<Inspector::Entry> fields;
    Component* component = nullptr;
    const Inspector::Entry* e = locate(path, p, fields, error, &component);
    if (!e) return false;
    auto problem = p.index < 0 ? ParseField(e->ref, value) : ParseField(e->ref, p.index, value);
    // Runs after the new value is in place, so the component can react to it. It is also called
    // when ParseField reported a problem.
    component->OnValidate();
    if (problem) error = std::string(path) + ": " + *problem;
    return !problem;
}

}  // namespace kv
