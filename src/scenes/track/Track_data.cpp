/*
 * Turns the JSON text of a track into a filled and range-checked Track_data, or into a message
 * saying which field is at fault. Loading reads the bytes, parses them, walks the document with
 * nested Readers that carry each field's path, then checks land size and prop count, and last the
 * track's shape. The first fault throws a Field_error, which unwinds the whole read and becomes
 * the message, so a half-filled track does not get out. Sizes and counts are held to Track_limits
 * here, before anything is built from them.
 */
#include "scenes/track/Track_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Files.h"
#include "scenes/track/Track_limits.h"
#include "scenes/track/Track_shape.h"

using nlohmann::json;

namespace {

// Thrown inside the reader only; the loader turns it into a refusal message.
struct Field_error {
    // The field is a full path such as "scenery[2].kind", so the message can be traced to one
    // place in the file.
    std::string field, what;
};

std::string Type_name(const json& j)
{
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

// Reads fields of one JSON object, naming each by its path for messages.
class Reader {
public:
    // The check uses path_ and not path, because path has been moved from by the time the body
    // runs. Since construction refuses anything but an object, the other methods can look up keys
    // without testing for one.
    Reader(const json& j, std::string path) : j_(j), path_(std::move(path))
    {
        if (!j_.is_object()) throw Field_error{path_.empty() ? "(top level)" : path_, "expected an object, found " + Type_name(j_)};
    }

    // A key written with the value null counts as present. So "fog": null does not take the
    // fallback; it goes on to the colour check and is refused there.
    bool has(const char* key) const { return j_.contains(key); }
    std::string field(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    const json& at(const char* key) const
    {
        if (!j_.contains(key)) throw Field_error{field(key), "missing"};
        return j_.at(key);
    }

    float number(const char* key) const { return As_number(at(key), field(key)); }
    float number(const char* key, float fallback) const { return has(key) ? number(key) : fallback; }
    // The type is checked before the range, so text in a number field is reported as a wrong type
    // and not as out of range.
    float number_in(const char* key, float lo, float hi) const { return In_range(number(key), lo, hi, field(key)); }
    float number_in(const char* key, float lo, float hi, float fallback) const
    {
        // The range applies to a written value; the fallback is returned as it is.
        return has(key) ? number_in(key, lo, hi) : fallback;
    }
    int integer_in(const char* key, int lo, int hi) const
    {
        const json& v = at(key);
        // The test goes by how the number is written: 3 passes, 3.0 is stored as a floating-point
        // number and is refused.
        if (!v.is_number_integer()) throw Field_error{field(key), "expected a whole number, found " + Type_name(v)};
        // Compared at full width: a number past an int's range must not wrap into it.
        const bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // The 0 is a placeholder that skips the conversion for a huge value; the flag itself
        // forces the refusal below. For example 9223372036854775808 is one past the signed 64-bit
        // maximum and would otherwise turn negative.
        const std::int64_t i = huge ? 0 : v.get<std::int64_t>();
        if (huge || i < lo || i > hi)
            throw Field_error{field(key), "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", is " + v.dump()};
        // The cast cannot lose anything, because the value now lies between two ints.
        return static_cast<int>(i);
    }
    int integer_in(const char* key, int lo, int hi, int fallback) const { return has(key) ? integer_in(key, lo, hi) : fallback; }
    std::string text(const char* key) const
    {
        const json& v = at(key);
        if (!v.is_string()) throw Field_error{field(key), "expected a string, found " + Type_name(v)};
        return v.get<std::string>();
    }
    std::string text(const char* key, std::string fallback) const { return has(key) ? text(key) : fallback; }
    bool flag(const char* key, bool fallback) const
    {
        if (!has(key)) return fallback;
        const json& v = at(key);
        if (!v.is_boolean()) throw Field_error{field(key), "expected true or false, found " + Type_name(v)};
        return v.get<bool>();
    }
    kv::Color color(const char* key) const { return As_color(at(key), field(key)); }
    const json& array(const char* key) const
    {
        const json& v = at(key);
        if (!v.is_array()) throw Field_error{field(key), "expected an array, found " + Type_name(v)};
        return v;
    }
    // The child's path extends this one's, so reading "width" through the Reader for "road"
    // reports "road.width". The child refers into the same document and copies none of it.
    Reader object(const char* key) const { return Reader(at(key), field(key)); }

    static float As_number(const json& v, const std::string& field)
    {
        if (!v.is_number()) throw Field_error{field, "expected a number, found " + Type_name(v)};
        double d = v.get<double>();
        // Checked as a double before narrowing: 1e39 is a finite double but lies above the largest
        // float, about 3.4e38, and converting it would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            throw Field_error{field, "must be a finite number, is " + v.dump()};
        return static_cast<float>(d);
    }
    static float In_range(float v, float lo, float hi, const std::string& field)
    {
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // is refused too.
        if (!(v >= lo && v <= hi)) {
            std::ostringstream s;
            s << "must be from " << lo << " to " << hi << ", is " << v;
            throw Field_error{field, s.str()};
        }
        return v;
    }
    // Colours are written as [r, g, b] in 0..255, as paint pickers show them.
    static kv::Color As_color(const json& v, const std::string& field)
    {
        if (!v.is_array() || v.size() != 3) throw Field_error{field, "expected a colour [r, g, b]"};
        float c[3];
        // Each channel is checked on the 0 to 255 scale and then divided, so 51 becomes 0.2 and
        // 255 becomes 1. Fractions such as 127.5 are accepted. Alpha is fixed at 1.
        for (int i = 0; i < 3; ++i) c[i] = In_range(As_number(v[static_cast<size_t>(i)], field), 0, 255, field) / 255.0f;
        return {c[0], c[1], c[2], 1};
    }
    // Points are written [x, z, y]: the map position first, then the elevation.
    static std::vector<kv::Vector3> Points(const json& v, const std::string& field, size_t minimum)
    {
        if (!v.is_array()) throw Field_error{field, "expected an array of [x, z, y] points, found " + Type_name(v)};
        if (v.size() < minimum)
            throw Field_error{field, "needs at least " + std::to_string(minimum) + " points, has " + std::to_string(v.size())};
        // Counted before the loop, so an overlong list is refused before its points are copied.
        Count(v, Track_limits::Line_points, field, "points");
        std::vector<kv::Vector3> out;
        float length = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            std::string f = field + "[" + std::to_string(i) + "]";
            const json& p = v[i];
            if (!p.is_array() || p.size() != 3) throw Field_error{f, "expected a point [x, z, y]"};
            using Track_limits::World, Track_limits::Height;
            // The file's second and third numbers trade places: [10, 20, 3] becomes x 10, y 3, z
            // 20. The elevation has its own, separate limit.
            out.push_back({In_range(As_number(p[0], f), -World, World, f), In_range(As_number(p[2], f), -Height, Height, f),
                           In_range(As_number(p[1], f), -World, World, f)});
            // Measured in three dimensions, so climbs add to the length. The leg that closes a
            // loop is not part of this sum.
            if (i > 0) length += (out[i] - out[i - 1]).magnitude();
        }
        // The curve through the points is about as long as the straight line through them.
        if (length > Track_limits::Line_length)
            throw Field_error{field, "runs " + std::to_string(static_cast<long>(length)) + " m through its points; at most " +
                                         std::to_string(static_cast<long>(Track_limits::Line_length)) + " m"};
        return out;
    }
    static void Count(const json& list, size_t most, const std::string& field, const char* what)
    {
        if (list.size() > most)
            throw Field_error{field, "has " + std::to_string(list.size()) + " " + what + "; at most " + std::to_string(most)};
    }

private:
    // A reference, not a copy: the parsed document must outlive each Reader made from it.
    // Parse_track_json keeps the root alive for the whole read.
    const json& j_;
    std::string path_;
};

Sky_colors Read_sky(const Reader& r)
{
    return {r.color("top"), r.color("horizon"), r.color("ground")};
}

// Distances along the line stay within a lap either way of the finish.
constexpr float Along = Track_limits::Line_length;

void Read_scenery(Track_data& t, const json& list)
{
    Reader::Count(list, Track_limits::Scenery, "scenery", "entries");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], "scenery[" + std::to_string(i) + "]");
        // A fresh entry each time round, so fields that its kind does not read keep their defaults
        // and nothing carries over from the entry before.
        Scenery_data s;
        s.kind = r.text("kind");
        // Without a written seed the entry's position supplies one: the first gets 1, the second
        // 2. Entries thus differ by default, but inserting one shifts the default seeds of those
        // after it.
        s.seed = static_cast<unsigned>(r.integer_in("seed", 0, std::numeric_limits<int>::max(), static_cast<int>(i + 1)));
        if (r.has("color")) {
            s.color = r.color("color");
            s.has_color = true;
        }
        // Each kind reads its own set of fields. A key belonging to another kind, such as "radius"
        // on a fence, is ignored without a message.
        if (s.kind == "trees" || s.kind == "rocks") {
            if (s.kind == "trees") {
                s.type = r.text("type");
                if (s.type != "palm" && s.type != "pine" && s.type != "broadleaf")
                    throw Field_error{r.field("type"), "must be \"palm\", \"pine\" or \"broadleaf\", is \"" + s.type + "\""};
            }
            s.snowy = r.flag("snowy", false);
            s.count = r.integer_in("count", 0, 5000);
            s.near = r.number_in("near", 0, 1000, 4);
            // The near value just read is the lower limit here, so near must be read first: with
            // near at 30, a written far of 20 is refused.
            s.far = r.number_in("far", s.near, 2000, 60);
        } else if (s.kind == "houses" || s.kind == "fence" || s.kind == "grandstand") {
            s.side = r.text("side", "both");
            if (s.side != "left" && s.side != "right" && s.side != "both")
                throw Field_error{r.field("side"), "must be \"left\", \"right\" or \"both\", is \"" + s.side + "\""};
            s.offset = r.number_in("offset", 0, 500, s.kind == "houses" ? 14.0f : 3.0f);
            // The lower limit also keeps the house count in Check_props bounded, since that
            // divides by the spacing: at 8 the divisor is 6.8 m.
            s.spacing = r.number_in("spacing", 8, 1000, 30);
            s.from = r.number_in("from", -Along, Along, 0);
            // Each negative value means the same thing, the whole lap, as Check_props reads it; it
            // is not a distance before the finish.
            s.to = r.number_in("to", -Along, Along, -1);
            s.at = r.number_in("at", -Along, Along, 0);
        } else if (s.kind == "lake") {
            const json& c = r.at("centre");
            if (!c.is_array() || c.size() != 2) throw Field_error{r.field("centre"), "expected a position [x, z]"};
            using Track_limits::World;
            s.centre = {Reader::In_range(Reader::As_number(c[0], r.field("centre")), -World, World, r.field("centre")),
                        Reader::In_range(Reader::As_number(c[1], r.field("centre")), -World, World, r.field("centre"))};
            s.radius = r.number_in("radius", 5, 1000);
            s.level = r.number_in("level", -Track_limits::Height, Track_limits::Height);
        } else if (s.kind == "sea") {
            s.level = r.number_in("level", -Track_limits::Height, Track_limits::Height);
        } else {
            throw Field_error{r.field("kind"), "unknown scenery kind \"" + s.kind +
                                                   "\" (trees, rocks, houses, fence, grandstand, lake, sea)"};
        }
        t.scenery.push_back(s);
    }
}

// Sums the straight legs between points. With closed set it adds the leg from last back to first,
// so the corners of a 10 m square give 30 open and 40 closed. The size test there keeps front and
// back off an empty list.
float Polyline_length(const std::vector<kv::Vector3>& points, bool closed)
{
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).magnitude();
    if (closed && points.size() > 1) length += (points.front() - points.back()).magnitude();
    return length;
}

// Rounds to the nearest metre, so 1234.6 reads "1235 m".
std::string Metres(float v) { return std::to_string(static_cast<long>(std::lround(v))) + " m"; }

// The land covers every road and its margin; its grid grows with the square of its size.
void Check_land(const Track_data& t)
{
    // The box starts inside out, with the low corner at the far limit. Points has already held
    // each coordinate within World, so the first point taken sets both corners. The y of these
    // Vector2 values holds the map's z.
    kv::Vector2 lo{Track_limits::World, Track_limits::World}, hi{-Track_limits::World, -Track_limits::World};
    auto take = [&](const std::vector<kv::Vector3>& points) {
        for (const kv::Vector3& p : points) lo = {std::min(lo.x, p.x), std::min(lo.y, p.z)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.z)};
    };
    take(t.centre_line);
    for (const Open_road& r : t.roads) take(r.points);
    // The margin lies on both sides, hence twice: roads from x = -200 to 300 with a margin of 150
    // need 500 + 300 = 800 m.
    float width = hi.x - lo.x + 2 * t.margin, depth = hi.y - lo.y + 2 * t.margin;
    if (width > Track_limits::Land || depth > Track_limits::Land)
        throw Field_error{"terrain.margin", "the land would be " + Metres(width) + " by " + Metres(depth) +
                                                " (the roads and this margin around them); at most " + Metres(Track_limits::Land) + " each way"};
}

// Counted in whole numbers before the builder places anything.
void Check_props(const Track_data& t)
{
    const float lap = Polyline_length(t.centre_line, true) * 1.5f;  // the curve runs a little longer than its points
    long props = 0;
    for (const Scenery_data& s : t.scenery) {
        const long sides = s.side == "both" ? 2 : 1;
        // A negative end stands for the estimated lap. A stretch whose start lies past its end,
        // such as 300 to 100, counts as zero rather than lowering the total.
        const float span = std::max(0.0f, (s.to < 0 ? lap : s.to) - s.from);
        if (s.kind == "trees" || s.kind == "rocks") props += s.count;
        else if (s.kind == "houses") props += sides * static_cast<long>(std::ceil(span / (s.spacing * 0.85f)));
        else if (s.kind == "fence") props += sides * static_cast<long>(std::ceil(span / 3.0f));
    }
    if (props > Track_limits::Props)
        throw Field_error{"scenery", "places about " + std::to_string(props) + " trees, rocks, houses and fence panels; at most " +
                                         std::to_string(Track_limits::Props)};
}

// Reads section by section and throws at the first fault, so a file with several is reported one
// at a time. Keys that nothing asks for pass unnoticed.
Track_data Read_track(const json& root, const std::string& file)
{
    Reader top(root, "");
    Track_data t;
    t.file = file;
    t.name = top.text("name");
    t.difficulty = top.integer_in("difficulty", 1, 5);
    t.laps = top.flag("laps", true);
    t.centre_line = Reader::Points(top.at("centre_line"), "centre_line", 4);

    Reader road = top.object("road");
    // Narrower is unfair at speed, wider stops looking like a road.
    t.road_width = road.number_in("width", 9, 14);
    t.verge = road.number_in("verge", 0, 4, 1.5f);
    t.kerb_radius = road.number_in("kerb_radius", 0, 1000, 60);

    Reader start = top.object("start");
    t.finish = start.number_in("finish", -Along, Along, 0);
    t.spawn_behind = start.number_in("spawn_behind", 1, 100);
    t.gantry = start.number_in("gantry", -100, 100, 0);

    // The "checkpoints" object is required for a lap track and not looked at otherwise.
    if (t.laps) {
        Reader cp = top.object("checkpoints");
        // When both keys are present, "every" wins and "at" is not read. Its lower limit of 20
        // keeps checkpoint_every above zero, the sign that this form is in use.
        if (cp.has("every")) {
            t.checkpoint_every = cp.number_in("every", 20, 10000);
        } else {
            const json& at = cp.array("at");
            if (at.empty()) throw Field_error{cp.field("at"), "needs at least one distance"};
            Reader::Count(at, Track_limits::Checkpoints, cp.field("at"), "distances");
            for (size_t i = 0; i < at.size(); ++i)
                t.checkpoint_at.push_back(Reader::As_number(at[i], cp.field("at") + "[" + std::to_string(i) + "]"));
        }
    }

    Reader terrain = top.object("terrain");
    t.ground = terrain.color("ground");
    // Missing colours borrow from ones already read: far ground and shoulder from ground, and the
    // verge from asphalt. Ground and asphalt therefore have to be read first.
    t.ground_far = terrain.has("ground_far") ? terrain.color("ground_far") : t.ground;
    t.shoulder = terrain.has("shoulder") ? terrain.color("shoulder") : t.ground;
    t.asphalt = terrain.color("asphalt");
    t.verge_color = terrain.has("verge") ? terrain.color("verge") : t.asphalt;
    t.line = terrain.has("line") ? terrain.color("line") : kv::Color{0.92f, 0.92f, 0.9f, 1};
    t.kerb_a = terrain.has("kerb") ? terrain.color("kerb") : kv::Color{0.8f, 0.1f, 0.1f, 1};
    t.kerb_b = terrain.has("kerb_b") ? terrain.color("kerb_b") : kv::Color{0.95f, 0.95f, 0.95f, 1};
    t.noise = terrain.number_in("noise", 0, 20, 1);
    t.hills = terrain.number_in("hills", 0, 200, 0);
    t.margin = terrain.number_in("margin", 80, 1000, 150);
    t.edge_height = terrain.number_in("edge_height", -Track_limits::Height, Track_limits::Height, -1);

    Reader sky = top.object("sky");
    t.sky_day = Read_sky(sky.object("day"));
    t.sky_night = Read_sky(sky.object("night"));
    // Falls back on the day sky's horizon colour, so sky_day must be filled before this line.
    t.fog_color = sky.has("fog") ? sky.color("fog") : t.sky_day.horizon;
    t.fog_density = sky.number_in("fog_density", 0, 0.1f, 0.004f);
    t.ambient = sky.number_in("ambient", 0, 4, 1);
    // Without a "sun" object the values come from Track_data's own initialisers. These repeat the
    // fallbacks given here (45, 30, 1), so change both together or an empty object and a missing
    // one will differ. The same holds for "turn_signs" below.
    if (sky.has("sun")) {
        Reader sun = sky.object("sun");
        t.sun_pitch = sun.number_in("pitch", 5, 90, 45);
        t.sun_yaw = sun.number_in("yaw", -360, 360, 30);
        t.sun_intensity = sun.number_in("intensity", 0, 4, 1);
        if (sun.has("color")) t.sun_color = sun.color("color");
    }

    if (top.has("turn_signs")) {
        Reader signs = top.object("turn_signs");
        t.turn_sign_radius = signs.number_in("radius", 0, 1000, 60);
        t.turn_sign_before = signs.number_in("before", 0, 200, 25);
    }

    if (top.has("roads")) {
        const json& roads = top.array("roads");
        Reader::Count(roads, Track_limits::Roads, "roads", "roads");
        for (size_t i = 0; i < roads.size(); ++i) {
            Reader r(roads[i], "roads[" + std::to_string(i) + "]");
            Open_road o;
            // Two points are enough for an open road, while the closed centre line needs four.
            o.points = Reader::Points(r.at("points"), r.field("points"), 2);
            o.width = r.number_in("width", 9, 14);
            t.roads.push_back(o);
        }
    }
    if (top.has("ramps")) {
        const json& ramps = top.array("ramps");
        Reader::Count(ramps, Track_limits::Ramps, "ramps", "ramps");
        for (size_t i = 0; i < ramps.size(); ++i) {
            Reader r(ramps[i], "ramps[" + std::to_string(i) + "]");
            // The values fill Ramp_data by position, so their order must match its members: at,
            // length, height. Braces also fix the order of evaluation, so a bad "at" is reported
            // before a bad "length".
            t.ramps.push_back({r.number_in("at", -Along, Along), r.number_in("length", 4, 60, 12), r.number_in("height", 0.2f, 6, 1.5f)});
        }
    }
    if (top.has("obstacles")) {
        const json& obstacles = top.array("obstacles");
        Reader::Count(obstacles, Track_limits::Obstacles, "obstacles", "obstacles");
        for (size_t i = 0; i < obstacles.size(); ++i) {
            Reader r(obstacles[i], "obstacles[" + std::to_string(i) + "]");
            Obstacle_data o;
            o.kind = r.text("kind");
            if (o.kind != "tyres" && o.kind != "barrier" && o.kind != "cones")
                throw Field_error{r.field("kind"), "must be \"tyres\", \"barrier\" or \"cones\", is \"" + o.kind + "\""};
            o.at = r.number_in("at", -Along, Along);
            o.offset = r.number_in("offset", -Track_limits::Offset, Track_limits::Offset);
            o.length = r.number_in("length", 1, 100, 4);
            t.obstacles.push_back(o);
        }
    }
    if (top.has("scenery")) Read_scenery(t, top.array("scenery"));
    // These two checks come last because they combine sections: the land needs the centre line,
    // the other roads and the margin, and the prop count needs the centre line and the scenery.
    Check_land(t);
    Check_props(t);
    return t;
}

}  // namespace

// Parsing and reading have separate try blocks, since a syntax error has no field to name and is
// reported under "(file)". The file argument serves for messages and is stored in the track;
// nothing is opened here, so text from any source can be passed.
Track_load_result Parse_track_json(const std::string& text, const std::string& file)
{
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
        return {std::nullopt, file + ": (file): not valid JSON: " + e.what()};
    }
    // Field_error is the one exception caught here; others, such as running out of memory, pass to
    // the caller.
    try {
        Track_data t = Read_track(root, file);
        // Runs on a track whose fields have all passed their own checks. An empty string means no
        // objection; other text becomes the refusal, with the file name put before it.
        if (std::string problem = Check_track_shape(t); !problem.empty()) return {std::nullopt, file + ": " + problem};
        return {std::move(t), {}};
    } catch (const Field_error& e) {
        // Gives, for example, "a.json: road.width: must be from 9 to 14, is 20".
        return {std::nullopt, file + ": " + e.field + ": " + e.what};
    }
}

// A file that cannot be read comes back in the same form as a refused one, so callers have one
// result to test. The path doubles as the name used in messages.
Track_load_result Load_track_file(const std::string& path)
{
    std::string why;
    auto bytes = kv::Files::Read(path, &why);
    if (!bytes) return {std::nullopt, path + ": (file): cannot be read: " + why};
    return Parse_track_json(std::string(bytes->begin(), bytes->end()), path);
}
