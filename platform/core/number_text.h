#pragma once
// Decimal text of floating-point numbers, the same on every standard
// library: the shortest text that reads back as the same value (as
// std::to_chars gives it), and strict reading of a decimal number (as
// std::from_chars reads it). Where the library lacks the floating-point
// std::to_chars/std::from_chars (libc++ 14, the web build's), a portable
// fallback over printf/strtod gives the same texts.
#include <string>
#include <string_view>

namespace plat {

// Shortest round-trip text, fixed or scientific, whichever is shorter
// (fixed on a tie): 0.1f gives "0.1", 1e-5f gives "1e-05".
std::string shortest_text(float v);
std::string shortest_text(double v);
// Shortest round-trip text in plain decimal notation: 1e20 gives
// "100000000000000000000", 1.5e-7 gives "0.00000015".
std::string shortest_fixed_text(double v);
// The whole of `s` is a decimal number (-?digits[.digits][e[+-]digits], no
// space, no sign '+', no hexadecimal): true with its value.
bool parse_decimal(std::string_view s, double& out);
bool parse_decimal(std::string_view s, float& out);  // rounded once, to a float

// The fallbacks themselves, used where the library has no floating-point
// to_chars/from_chars; here so that they are tested against it where it has.
namespace portable {
std::string shortest_text(double v, bool single);
std::string shortest_fixed_text(double v);
bool parse_decimal(std::string_view s, double& out);
bool parse_decimal(std::string_view s, float& out);
}  // namespace portable

}  // namespace plat
