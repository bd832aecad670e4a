#pragma once
// A dynamically typed value: what the scene data, clips, interpolators, the
// script runner and named operations pass around.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// "RRGGBB" or alpha-first "AARRGGBB"; returns false on a malformed text.
bool parse_hex_color(std::string_view hex, Color& out);
Color hex_color(std::string_view hex);  // black when malformed

class Object;  // a value may reference an object (area reports, completion reports)
class Node;

using Value = std::variant<std::monostate, bool, double, std::string, glm::vec3, glm::vec2, Color, Object*>;
using Args = std::vector<Value>;

inline bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }
double as_number(const Value& v, double fallback = 0.0);
bool as_bool(const Value& v, bool fallback = false);
std::string as_string(const Value& v);
glm::vec3 as_vec3(const Value& v);
Color as_color(const Value& v);
Object* as_object(const Value& v);
// A value that references an object (spelled out so no pointer turns into a flag).
inline Value ref(Object* o) { return Value(std::in_place_type<Object*>, o); }

// Linear blend used by interpolators and clip tracks (numbers, vectors, colours);
// other kinds snap to `b` once t reaches 1.
Value lerp_value(const Value& a, const Value& b, double t);

}  // namespace plat
