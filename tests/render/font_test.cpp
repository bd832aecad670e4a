// Font loading, UTF-8 decoding and text layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/render/font.h"

namespace {

using plat::next_utf8;

// Checks the text path from bytes to quads: UTF-8 is decoded to code points, a font supplies
// glyphs from a distance-field atlas, and layout places them as quads in a rectangle. The FontTest
// cases share one loaded font and only read it, while the others load their own to test failed
// loads and the atlas file. Most checks compare two results of the font with each other, such as
// two sizes, a count against a layout, or a baked atlas against one read back, rather than fixed
// glyph sizes.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t before = i;
        out.push_back(next_utf8(s, i));
        // Each call must consume at least one byte and stay inside the string, whatever the bytes
        // are, since loops like this one depend on it to end.
        EXPECT_GT(i, before);
        EXPECT_LE(i, s.size());
    }
    return out;
}

// In these cases each byte of a bad sequence becomes its own U+FFFD, and decoding resumes at the
// very next byte: E2 80 followed by 'x' gives two replacements and keeps the 'x'. Sequences of the
// right shape are refused too when their value is not allowed: C0 AF is an overlong '/', ED A0 80
// would be the surrogate U+D800 and F4 90 80 80 would be U+110000, one past the last code point.
TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        const char* name;
        std::string in;
        std::vector<char32_t> out;
    };
    // Some literals are split in two because a hex escape takes as many hex digits as follow:
    // "\x80b" would be read as one escape, not as a byte and a 'b'.
    const std::vector<Case> cases = {
        {"ascii", "Cat", {'C', 'a', 't'}},
        {"two_byte", "\xD0\x9F\xC3\x97", {0x41F, 0xD7}},                   // П ×
        {"three_byte", "\xE2\x80\xA6\xE2\x80\x93", {0x2026, 0x2013}},       // … –
        {"four_byte", "\xF0\x9F\x90\xB1", {0x1F431}},                       // cat face
        {"stray_continuation", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"truncated_at_end", "a\xE2\x80", {'a', 0xFFFD, 0xFFFD}},
        {"truncated_mid", "\xE2\x80" "x", {0xFFFD, 0xFFFD, 'x'}},
        {"overlong_slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong_three", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond_unicode", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"invalid_lead", "\xFF\xFE", {0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.out) << c.name;
}

// One font serves the whole suite: it is loaded before the first test and deleted after the last.
// Tests must treat it as read-only, or they would depend on the order they run in.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new plat::Font;
        ASSERT_TRUE(font_->load(RENDER_TEST_FONT));
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static plat::Font* font_;
};
plat::Font* FontTest::font_ = nullptr;

TEST_F(FontTest, BakesLatinCyrillicAndSymbols) {
    const plat::Font& f = *font_;
    for (char32_t cp : {char32_t('A'), char32_t('z'), char32_t(0xE9), char32_t(0x436) /* ж */, char32_t(0x416),
                        char32_t(0x451) /* ё */, char32_t(0x404) /* Є */, char32_t(0xD7) /* × */,
                        char32_t(0x2013), char32_t(0x2026), char32_t(0x20BD)})
        EXPECT_TRUE(f.has_glyph(cp)) << std::hex << unsigned(cp);
    EXPECT_FALSE(f.has_glyph(0x4E00));  // no CJK in this font or atlas
    EXPECT_GT(f.glyph_count(), 400);
    // The atlas is a distance field: edge value in the middle, with both
    // inside (high) and outside (low) texels present.
    int inside = 0, outside = 0;
    // Each comparison adds 0 or 1, so one pass counts both groups; texels from 40 to 200, around
    // the edge value, count in neither.
    for (auto v : f.atlas()) inside += v > 200, outside += v < 40;
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

TEST_F(FontTest, MeasureScalesWithSizeAndUsesWidestLine) {
    const plat::Font& f = *font_;
    const float w24 = f.measure("Cat Run", 24), w48 = f.measure("Cat Run", 48);
    EXPECT_GT(w24, 24 * 2);  // seven glyphs are wider than two ems
    EXPECT_NEAR(w48, w24 * 2, 0.01f);
    EXPECT_GT(f.measure("WWW", 24), f.measure("iii", 24));
    // The width of a block is that of its widest line, so the short first line must add nothing.
    EXPECT_NEAR(f.measure("ab\nlonger line", 30), f.measure("longer line", 30), 1e-3f);
    const glm::vec2 block = f.measure_block("a\nb\nc", 20);
    // Two line breaks make three lines, and the height is a whole number of line heights.
    EXPECT_NEAR(block.y, f.line_height(20) * 3, 1e-3f);
    EXPECT_GT(f.line_height(20), 20.f);
    EXPECT_LT(f.line_height(20), 30.f);
    // Cyrillic text is measured with real glyphs, not the replacement box.
    EXPECT_NE(f.measure("Привет", 24), f.measure("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 24));
    EXPECT_EQ(f.measure("", 24), 0.f);
}

TEST_F(FontTest, MalformedAndRandomBytesNeverCrash) {
    const plat::Font& f = *font_;
    // A fixed seed gives the same strings on each run, so a failing round can be repeated. Lengths
    // run from 0 to 63, and the bytes may include NUL, line breaks and broken UTF-8.
    std::mt19937 rng(7);
    std::vector<plat::GlyphQuad> quads;
    for (int round = 0; round < 300; ++round) {
        std::string s(rng() % 64, '\0');
        for (char& c : s) c = char(rng());
        const float w = f.measure(s, 24);
        EXPECT_TRUE(std::isfinite(w));
        EXPECT_GE(w, 0.f);
        // Layout appends to the vector, so without this each round would check the earlier rounds'
        // quads again.
        quads.clear();
        f.layout({{s, {1, 1, 1, 1}}}, {0, 0}, {500, 100}, 24, plat::HAlign::Center, plat::VAlign::Center, quads);
        for (const auto& q : quads) {
            EXPECT_TRUE(std::isfinite(q.p0.x) && std::isfinite(q.p1.y));
            EXPECT_GE(q.uv0.x, 0.f);
            EXPECT_LE(q.uv1.y, 1.f);
        }
    }
}

// Checks both alignments through the box around all quads. That box is larger than the visible
// letters, because each quad also covers the distance field's margin, so the edges are compared
// with a tolerance.
TEST_F(FontTest, LayoutAlignsLinesInTheRect) {
    const plat::Font& f = *font_;
    const glm::vec2 pos{100, 50}, size{400, 200};
    // Returns the top-left and bottom-right corners of the box around all quads. The start values
    // are inside out, so the first quad replaces them; the text must draw at least one glyph for
    // the result to mean anything.
    auto bounds = [&](const std::vector<plat::TextRun>& runs, plat::HAlign ha, plat::VAlign va) {
        std::vector<plat::GlyphQuad> q;
        f.layout(runs, pos, size, 32, ha, va, q);
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& g : q) lo = glm::min(lo, g.p0), hi = glm::max(hi, g.p1);
        return std::pair{lo, hi};
    };
    const std::vector<plat::TextRun> one = {{"Meow", {1, 1, 1, 1}}};
    // The atlas margin is kSpread at kBaseSize, so it is scaled to the 32 used here, with one unit
    // more for rounding.
    const float pad = plat::Font::kSpread * 32 / plat::Font::kBaseSize + 1;  // quads carry distance padding
    auto [l_lo, l_hi] = bounds(one, plat::HAlign::Left, plat::VAlign::Top);
    EXPECT_NEAR(l_lo.x, pos.x, pad + 3);
    EXPECT_GE(l_lo.y, pos.y - pad);
    auto [r_lo, r_hi] = bounds(one, plat::HAlign::Right, plat::VAlign::Bottom);
    EXPECT_NEAR(r_hi.x, pos.x + size.x, pad + 3);
    EXPECT_LE(r_hi.y, pos.y + size.y + pad);
    auto [c_lo, c_hi] = bounds(one, plat::HAlign::Center, plat::VAlign::Center);
    EXPECT_NEAR((c_lo.x + c_hi.x) * 0.5f, pos.x + size.x * 0.5f, 3.f);
    // Looser than the horizontal check, since a line's height also holds room above and below that
    // "Meow" does not fill evenly.
    EXPECT_NEAR((c_lo.y + c_hi.y) * 0.5f, pos.y + size.y * 0.5f, 8.f);

    // Runs share lines; '\n' inside a run starts the next line; colours follow the runs.
    std::vector<plat::GlyphQuad> q;
    f.layout({{"ab", {1, 0, 0, 1}}, {"c\nd", {0, 1, 0, 1}}}, pos, size, 32, plat::HAlign::Left,
             plat::VAlign::Top, q);
    // The line break draws nothing, so the quads are a, b, c, d in text order; the checks below
    // index them by that order.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color.r, 1.f);
    EXPECT_EQ(q[2].color.g, 1.f);
    EXPECT_GT(q[2].p0.x, q[1].p0.x);                            // c follows b on line one
    // Compares bottoms, not tops: 'a' and 'd' both stand on the baseline, while their heights
    // differ.
    EXPECT_NEAR(q[3].p1.y - q[0].p1.y, f.line_height(32), 0.5f);  // d sits a line lower
    EXPECT_LT(q[3].p0.x, q[1].p0.x);
}

// The headless renderer counts a text's quads without laying it out.
TEST_F(FontTest, GlyphQuadsCountsWhatLayoutAppends) {
    const plat::Font& f = *font_;
    // Covers the inputs where characters and quads can differ in number: no runs, an empty run,
    // spaces, tabs, line breaks, control characters, missing glyphs and bytes that are not UTF-8.
    const std::vector<std::vector<plat::TextRun>> cases = {
        {},
        {{"", {1, 1, 1, 1}}},
        {{"Meow", {1, 1, 1, 1}}},
        {{"a b  c", {1, 1, 1, 1}}},            // spaces advance but draw nothing
        {{"ab", {1, 0, 0, 1}}, {"c\nd\te", {0, 1, 0, 1}}},
        {{"\x01\x7F\x1Fz", {1, 1, 1, 1}}},     // control characters
        {{"\xF0\x9F\x90\xB1\xE2\x80\xA6\xFF", {1, 1, 1, 1}}},  // missing glyphs and a bad byte
        {{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", {1, 1, 1, 1}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<plat::GlyphQuad> q;
        f.layout(cases[i], {0, 0}, {300, 100}, 24, plat::HAlign::Left, plat::VAlign::Top, q);
        // Layout itself gives the expected number, so the two must skip and replace the same
        // characters whatever font is loaded.
        EXPECT_EQ(f.glyph_quads(cases[i]), int(q.size())) << "case " << i;
    }
    EXPECT_EQ(plat::Font().glyph_quads({{"abc", {1, 1, 1, 1}}}), 0);  // nothing loaded
}

// After a failed load the font must still be usable as an empty one: text measures 0 and layout
// adds no quads.
TEST(Font, MissingOrBadFileFailsCleanly) {
    plat::Font f;
    EXPECT_FALSE(f.load("/nonexistent/font.ttf"));
    EXPECT_FALSE(f.load_memory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(f.measure("abc", 24), 0.f);
    std::vector<plat::GlyphQuad> q;
    f.layout({{"abc", {1, 1, 1, 1}}}, {0, 0}, {10, 10}, 24, plat::HAlign::Left, plat::VAlign::Top, q);
    EXPECT_TRUE(q.empty());
}

// Reads raw bytes without skipping whitespace. A file that cannot be opened gives an empty vector,
// so callers have to check for that.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream cuts the old content, so a shorter version leaves no tail behind. The
// temporary stream closes at the end of the statement, so the bytes are written before the next
// load reads them.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The rectangle, size and alignment are fixed, so two results can differ only through the font.
std::vector<plat::GlyphQuad> layout_of(const plat::Font& f, const std::string& text) {
    std::vector<plat::GlyphQuad> q;
    f.layout({{text, {1, 1, 1, 1}}}, {10, 20}, {600, 80}, 36, plat::HAlign::Center, plat::VAlign::Center, q);
    return q;
}

// The atlas baked at build time is taken only when it was made from the same
// font bytes, whole; anything else falls back to baking, with the same result.
TEST(FontAtlas, BakedFileIsTakenOnlyForItsOwnFontAndWhole) {
    // The random suffix keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("catrun-atlas-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string atlas = (dir / "game.atlas").string();
    const std::vector<std::uint8_t> bold = read_bytes(RENDER_TEST_FONT);
    ASSERT_FALSE(bold.empty());

    plat::Font baked;
    ASSERT_TRUE(baked.load_memory(bold));
    // No atlas path was given, so this one is baked from the font; it is the reference for all
    // comparisons below.
    EXPECT_FALSE(baked.atlas_from_file());
    ASSERT_TRUE(baked.save_atlas(atlas));

    plat::Font read;
    ASSERT_TRUE(read.load_memory(bold, atlas));
    // Loading succeeds with or without a usable atlas file, so this flag is what shows which way
    // was taken.
    EXPECT_TRUE(read.atlas_from_file());
    EXPECT_EQ(read.atlas(), baked.atlas());
    EXPECT_EQ(read.glyph_count(), baked.glyph_count());
    // Mixes Latin, Cyrillic and symbols with U+FFFD and U+4E00, which this font lacks, so the
    // replacement glyph must survive the file as well.
    const std::string text = "Score: 42 — Счёт ×2 \xEF\xBF\xBD\xE4\xB8\x80";
    const auto a = layout_of(baked, text), b = layout_of(read, text);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].p0, b[i].p0);
        EXPECT_EQ(a[i].uv1, b[i].uv1);
    }

    // Another font's bytes do not match the file: it bakes its own atlas.
    plat::Font other;
    ASSERT_TRUE(other.load_memory(read_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), atlas));
    EXPECT_FALSE(other.atlas_from_file());
    EXPECT_NE(other.atlas(), baked.atlas());

    // A cut, padded or altered file is refused.
    const std::vector<std::uint8_t> good = read_bytes(atlas);
    // Four copies of the good file, each damaged in one way. One byte less and one byte more are
    // both refused, so the length must match exactly.
    std::vector<std::vector<std::uint8_t>> bad(4, good);
    bad[0].resize(good.size() - 1);
    bad[1].push_back(0);
    // A single flipped bit is enough to make the key differ from the font's.
    bad[2][8] ^= 1;                 // the key
    bad[3].resize(40);              // the header alone
    for (std::size_t k = 0; k < bad.size(); ++k) {
        write_bytes(atlas, bad[k]);
        plat::Font f;
        // A refused file is not a failed load: the font bakes again and must end with the same
        // atlas as the reference.
        ASSERT_TRUE(f.load_memory(bold, atlas)) << k;
        EXPECT_FALSE(f.atlas_from_file()) << k;
        EXPECT_EQ(f.atlas(), baked.atlas()) << k;
    }
    std::filesystem::remove_all(dir);
}

// Only the font's path is passed, so load has to find the atlas by itself. If the build left it
// out or made it from other font bytes, the font would still load by baking, and only the
// atlas_from_file check would show it.
TEST(FontAtlas, TheGameFontComesWithItsAtlasFromTheBuild) {
    plat::Font f;
    ASSERT_TRUE(f.load(RENDER_TEST_GAME_FONT));
    EXPECT_TRUE(f.atlas_from_file());
    EXPECT_TRUE(f.has_glyph(0x436));
}

}  // namespace
