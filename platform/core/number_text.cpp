/*
 * Turns floating-point numbers into decimal text that reads back as the same value, and reads
 * strict decimal text. The public functions at the end go to std::to_chars and std::from_chars
 * when __cpp_lib_to_chars is defined, and to the portable namespace otherwise. The portable writer
 * finds the digits by trial, lays them out as plain and scientific text and adds the sign last.
 * The portable reader checks the syntax itself before strtod or strtof sees the text.
 */
#include "platform/core/number_text.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {

namespace portable {

namespace {

// The shortest significant digits that read back as `v` (no sign, no
// point) and the decimal exponent of the first one: v = 0.d1d2d3... * 10^(exp+1).
struct Digits {
    std::string digits;
    int exp = 0;
};

// With `single` both sides are compared as floats, so a float widened to double stops at the few
// digits a float needs: 0.1f passes at "1e-01", although as a double it is 0.10000000149.
bool reads_back(const char* text, double v, bool single) {
    return single ? std::strtof(text, nullptr) == static_cast<float>(v) : std::strtod(text, nullptr) == v;
}

// Tries one significant digit, then two, up to 17, which are enough for any double. For 1600 the
// first try "2e+03" fails and the second "1.6e+03" passes, giving digits "16" and exp 3.
Digits shortest_digits(double v, bool single) {
    char buf[64];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, v);
        if (reads_back(buf, v, single)) break;
    }
    // buf: [-]d[.ddd]e[+-]xx
    Digits d;
    const char* p = buf;
    if (*p == '-') ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exp = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Of the texts as short as the shortest, the nearest to the value: a whole
// number past its shortest digits is written exactly, not padded with zeros.
std::string fixed_layout(const Digits& d, double v) {
    // With n digits, exp >= n - 1 leaves no digit behind the point. Otherwise digits "15" become
    // "1.5" for exp 0 and "0.015" for exp -2, where -exp - 1 = 1 zero follows the point.
    const int n = static_cast<int>(d.digits.size());
    if (d.exp >= n - 1) {
        // The largest double has 309 digits before the point, so it fits.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
        return buf;
    }
    if (d.exp >= 0) return d.digits.substr(0, d.exp + 1) + "." + d.digits.substr(d.exp + 1);
    return "0." + std::string(-d.exp - 1, '0') + d.digits;
}

std::string scientific_layout(const Digits& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = std::abs(d.exp);
    s += d.exp < 0 ? "e-" : "e+";
    // The exponent has at least two digits, as in printf: "15" with exp -7 gives "1.5e-07".
    if (e < 10) s += '0';
    return s + std::to_string(e);
}

// Text for what has no digits to find: zero, infinities, NaN.
bool special(double v, std::string& out) {
    if (std::isnan(v)) out = "nan";
    else if (std::isinf(v)) out = v < 0 ? "-inf" : "inf";
    else if (v == 0) out = std::signbit(v) ? "-0" : "0";
    else return false;
    return true;
}

}  // namespace

std::string shortest_text(double v, bool single) {
    std::string out;
    if (special(v, out)) return out;
    const Digits d = shortest_digits(v, single);
    // Neither layout carries the sign, so it cannot sway the comparison. 1000 stays "1000" against
    // "1e+03", while 100000 becomes "1e+05", five characters against six.
    std::string fixed = fixed_layout(d, v), sci = scientific_layout(d);
    out = fixed.size() <= sci.size() ? fixed : sci;
    return v < 0 ? "-" + out : out;
}

std::string shortest_fixed_text(double v) {
    std::string out;
    if (special(v, out)) return out;
    out = fixed_layout(shortest_digits(v, false), v);
    return v < 0 ? "-" + out : out;
}

// Whether the whole of `s` is a decimal number.
static bool decimal_syntax(std::string_view s) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

bool parse_decimal(std::string_view s, double& out) {
    if (!decimal_syntax(s)) return false;
    errno = 0;
    const double v = std::strtod(std::string(s).c_str(), nullptr);  // strtod needs the end marked
    // ERANGE alone is not a refusal, since strtod may also set it for tiny values it can still
    // represent.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;  // past a double, as from_chars says
    out = v;
    return true;
}

bool parse_decimal(std::string_view s, float& out) {
    if (!decimal_syntax(s)) return false;
    errno = 0;
    const float v = std::strtof(std::string(s).c_str(), nullptr);
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
    out = v;
    return true;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)
template <class T>
static std::string library_text(T v, std::chars_format f, bool general) {
    char buf[400];
    // The overload without a format picks the shorter of fixed and scientific;
    // chars_format::general would follow printf's %g rule instead, so `f` is ignored here.
    auto res = general ? std::to_chars(buf, buf + sizeof buf, v) : std::to_chars(buf, buf + sizeof buf, v, f);
    return std::string(buf, res.ptr);
}
std::string shortest_text(float v) { return library_text(v, std::chars_format::general, true); }
std::string shortest_text(double v) { return library_text(v, std::chars_format::general, true); }
std::string shortest_fixed_text(double v) { return library_text(v, std::chars_format::fixed, false); }
template <class T>
static bool library_parse(std::string_view s, T& out) {
    if (!s.empty() && (s.front() == '+' || s.front() == ' ')) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character that does not fit and still reports success, so
    // "1.5x" is refused by the end check.
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}
bool parse_decimal(std::string_view s, double& out) { return library_parse(s, out); }
bool parse_decimal(std::string_view s, float& out) { return library_parse(s, out); }
#else
std::string shortest_text(float v) { return portable::shortest_text(v, true); }
std::string shortest_text(double v) { return portable::shortest_text(v, false); }
std::string shortest_fixed_text(double v) { return portable::shortest_fixed_text(v); }
bool parse_decimal(std::string_view s, double& out) { return portable::parse_decimal(s, out); }
bool parse_decimal(std::string_view s, float& out) { return portable::parse_decimal(s, out); }
#endif

}  // namespace plat
