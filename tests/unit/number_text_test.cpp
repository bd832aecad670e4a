// The portable number texts (the web build's) against the standard
// library's floating-point to_chars/from_chars: the same text for every
// value, so saves and script output match on every platform.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "platform/core/number_text.h"

namespace {

// to_chars writes no terminating zero, so the text's length comes from r.ptr. With no format given
// it picks the shortest text that reads back as the same value.
std::string library_general(double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// Needs its own overload because the shortest digits depend on the type: 0.1f gives "0.1", but
// widened to double first it would give 0.10000000149011612.
std::string library_general(float v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// Without an exponent the largest double takes 309 digits and the tiniest over 320 characters,
// which the 400 bytes still hold.
std::string library_fixed(double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// 9007199254740993 is 2^53 + 1, which a double can't hold, so the literal becomes
// 9007199254740992. Both zeros are listed because the sign must show in the text.
const double kEdges[] = {0.1, -0.1, 0.5, 1, 10, 100000, 123456, 1234567, 1e16, 1e17, 1e20, 1e22, 1.5e-7, 0.0001,
                         0.001, 1e-5, 2.5e-5, 0.016666668, 1.0 / 3, 2.0 / 3, 9007199254740993.0, 5e-324,
                         1.7976931348623157e308, 0.0, -0.0, 7353, 1500.25, 3.14159, 299792458, 6.02214076e23};

}  // namespace

TEST(NumberText, ShortestTextMatchesTheLibrary) {
    for (double v : kEdges) {
        EXPECT_EQ(plat::portable::shortest_text(v, false), library_general(v)) << v;
        EXPECT_EQ(plat::portable::shortest_text(float(v), true), library_general(float(v))) << v;
    }
    std::mt19937_64 rng(20270102);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over all exponents, subnormals included, where random
        // numbers from a range would cluster. The low 32 bits serve as the float.
        const std::uint64_t bits = rng();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isfinite(d)) {
            ASSERT_EQ(plat::portable::shortest_text(d, false), library_general(d)) << bits;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(plat::portable::shortest_text(f, true), library_general(f)) << bits;
        }
        // Game-sized values: coins, metres, seconds.
        const double game = double(rng() % 2000000) / double(1 + rng() % 1000);
        ASSERT_EQ(plat::portable::shortest_text(float(game), true), library_general(float(game))) << game;
    }
}

TEST(NumberText, ShortestFixedTextMatchesTheLibrary) {
    for (double v : kEdges) {
        // Zero is let through by the v != 0 test; otherwise it would count as too small and both
        // zeros would be skipped.
        if (std::fabs(v) > 1e30 || (v != 0 && std::fabs(v) < 1e-30)) continue;  // hundreds of digits
        EXPECT_EQ(plat::portable::shortest_fixed_text(v), library_fixed(v)) << v;
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Runs from -50000000 to 49999999, with divisors up to 100000 giving long fractions of
        // both signs.
        const double v = (double(rng() % 100000000) - 5e7) / double(1 + rng() % 100000);
        ASSERT_EQ(plat::portable::shortest_fixed_text(v), library_fixed(v)) << v;
    }
}

TEST(NumberText, ParsingAcceptsWhatFromCharsAcceptsWhole) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The expected verdict is written out so that the two parsers can't pass by sharing a mistake.
    // "12abc" and "1 " fail because the whole text must be used, not just a leading number.
    const Case cases[] = {{"0", true},     {"-12.5", true}, {"1e5", true},  {"1E-3", true}, {"1.", true},
                          {".5", true},    {"0.1", true},   {"", false},    {"-", false},   {".", false},
                          {"+1", false},   {" 1", false},   {"1 ", false},  {"1e", false},  {"1e+", false},
                          {"0x10", false}, {"1,5", false},  {"--1", false}, {"e5", false},  {"12abc", false}};
    for (const Case& c : cases) {
        double portable = -1, library = -1;
        const bool got = plat::portable::parse_decimal(c.text, portable);
        EXPECT_EQ(got, c.ok) << c.text;
        EXPECT_EQ(plat::parse_decimal(c.text, library), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(portable, library) << c.text;
        }
    }
    std::mt19937_64 rng(11);
    for (int i = 0; i < 5000; ++i) {
        const double v = std::bit_cast<double>(rng());
        if (!std::isfinite(v)) continue;
        const std::string text = library_general(v);
        double back = 0;
        ASSERT_TRUE(plat::portable::parse_decimal(text, back)) << text;
        ASSERT_EQ(back, v) << text;
        // A float read from a double's text is rounded once, as from_chars does.
        // Out of a float's range both refuse it.
        float portable_f = 0, library_f = 0;
        // Most of these doubles lie outside a float's range, so this compares refusals more often
        // than values.
        const bool portable_ok = plat::portable::parse_decimal(text, portable_f);
        ASSERT_EQ(portable_ok, plat::parse_decimal(text, library_f)) << text;
        if (portable_ok) {
            // Compares bits because == would take 0 and -0 as equal.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(portable_f), std::bit_cast<std::uint32_t>(library_f)) << text;
        }
    }
}
