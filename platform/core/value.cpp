/*
 * Converts a Value to the type a caller asks for, parses hex colours and blends two values. The
 * readers try the alternatives they can use with std::get_if and end in a default, so a value of
 * the wrong kind gives a fallback and not an error. lerp_value blends when both ends hold the same
 * blendable kind and otherwise switches from one to the other.
 */
#include "platform/core/value.h"

#include <cmath>
#include <cstdio>

namespace plat {

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `out` is written only on success, which hex_color relies on to keep its black. One leading '#'
// is dropped. "80FF0000" gives the bytes 128, 255, 0, 0: pure red with alpha 128 / 255, about 0.5.
bool parse_hex_color(std::string_view hex, Color& out) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned char bytes[4];
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    if (hex.size() == 6) {
        out = {bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, 1.f};
    } else {  // alpha first
        out = {bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f, bytes[0] / 255.f};
    }
    return true;
}

Color hex_color(std::string_view hex) {
    Color c{0, 0, 0, 1};
    parse_hex_color(hex, c);
    return c;
}

// Text is not parsed: a string gives the fallback even when it spells a number.
double as_number(const Value& v, double fallback) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return fallback;
}

bool as_bool(const Value& v, bool fallback) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto d = std::get_if<double>(&v)) return *d != 0.0;
    return fallback;
}

std::string as_string(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto d = std::get_if<double>(&v)) {
        char buf[32];
        // Whole numbers below 1e15 print without point or exponent, so 3.0 gives "3". The rest get
        // 17 significant digits, which read back as the same double but print 0.1 as
        // "0.10000000000000001".
        if (std::floor(*d) == *d && std::fabs(*d) < 1e15)
            std::snprintf(buf, sizeof buf, "%.0f", *d);
        else
            std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return {};
}

glm::vec3 as_vec3(const Value& v) {
    if (auto p = std::get_if<glm::vec3>(&v)) return *p;
    if (auto p = std::get_if<glm::vec2>(&v)) return {p->x, p->y, 0};
    return {};
}

// Malformed text and kinds with no colour meaning both end as opaque black.
Color as_color(const Value& v) {
    if (auto c = std::get_if<Color>(&v)) return *c;
    if (auto s = std::get_if<std::string>(&v)) return hex_color(*s);
    if (auto p = std::get_if<glm::vec3>(&v)) return {p->x, p->y, p->z, 1};
    return {};
}

Object* as_object(const Value& v) {
    if (auto n = std::get_if<Object*>(&v)) return *n;
    return nullptr;
}

// `t` is not clamped for the kinds that blend: 10 to 20 at t = 1.5 gives 25. Ends of different
// kinds, such as a number and a vector, fall through to the switch at the end.
Value lerp_value(const Value& a, const Value& b, double t) {
    if (auto x = std::get_if<double>(&a))
        if (auto y = std::get_if<double>(&b)) return *x + (*y - *x) * t;
    if (auto x = std::get_if<glm::vec3>(&a))
        if (auto y = std::get_if<glm::vec3>(&b)) return *x + (*y - *x) * static_cast<float>(t);
    if (auto x = std::get_if<glm::vec2>(&a))
        if (auto y = std::get_if<glm::vec2>(&b)) return *x + (*y - *x) * static_cast<float>(t);
    if (auto x = std::get_if<Color>(&a))
        if (auto y = std::get_if<Color>(&b)) {
            float f = static_cast<float>(t);
            return Color{x->r + (y->r - x->r) * f, x->g + (y->g - x->g) * f, x->b + (y->b - x->b) * f,
                         x->a + (y->a - x->a) * f};
        }
    return t >= 1.0 ? b : a;
}

}  // namespace plat
