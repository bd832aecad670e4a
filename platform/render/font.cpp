/*
 * Loads a TrueType font, holds a distance-field atlas of a fixed set of code points, and measures,
 * wraps and lays out UTF-8 text with it. load_memory has to succeed first: it takes a matching
 * atlas file or bakes the atlas, then indexes the glyphs by code point. Metrics are kept in pixels
 * at kBaseSize and scaled by size / kBaseSize on use. Measuring and layout decode with next_utf8,
 * look up a slot in glyphs_ or the fallback, then add kerning and advance; these steps must stay
 * alike in both, or text will not sit where it was measured.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

// Private to this file, so another part of the program may embed its own copy.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace plat {

// Decodes the code point at s[i] and moves `i` past it. A malformed sequence gives U+FFFD and
// moves one byte only, so a loop over the text always advances and picks up again at the next
// valid character. At the end it returns 0 and leaves `i` alone. The bytes C3 A9 give (0x03 << 6)
// | 0x29 = 0xE9.
char32_t next_utf8(std::string_view s, std::size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    if (i >= s.size()) return 0;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07, min = 0x10000;
    else {
        ++i;  // stray continuation byte or 0xF8..0xFF
        return kBad;
    }
    if (i + len > s.size()) {
        ++i;
        return kBad;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kBad;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode's last code point. C0 80, for
    // one, decodes to 0, below the 0x80 that a two-byte form must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBad;
    }
    i += len;
    return cp;
}

// stb_truetype keeps a pointer to the font bytes in here, so ttf_ must stay alive and unchanged
// for as long as info_ is used.
struct Font::Info {
    stbtt_fontinfo font;
};

// Constructor and destructor are defined where Info is complete, which destroying the unique_ptr
// to it needs.
Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& ttf_path) {
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream in(ttf_path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return false;
    return load_memory(std::move(data), atlas_path(ttf_path));
}

// "a.ttf" gives "a.atlas"; any other ending is kept, so "a.otf" gives "a.otf.atlas".
std::string Font::atlas_path(const std::string& ttf_path) {
    std::string p = ttf_path;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".ttf") == 0) p.resize(p.size() - 4);
    return p + ".atlas";
}

bool Font::load_memory(std::vector<std::uint8_t> ttf_data, const std::string& atlas_file) {
    // Results of an earlier load go first, so a failed load leaves the font unloaded and not a mix
    // of two. The kerning cache must go too, as its keys are slots of the old glyph list.
    loaded_ = false;
    atlas_from_file_ = false;
    glyphs_.clear();
    low_slots_.clear();
    high_slots_.clear();
    kern_cache_.clear();
    atlas_.clear();
    atlas_w_ = atlas_h_ = 0;
    fallback_slot_ = -1;
    ttf_ = std::move(ttf_data);
    info_ = std::make_unique<Info>();
    // The header at the start of a TrueType file alone takes 12 bytes.
    if (ttf_.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, ttf_.data(), offset)) return false;
    const stbtt_fontinfo& f = info_->font;
    // Maps the em square to kBaseSize pixels, not the height from ascent to descent.
    scale_ = stbtt_ScaleForMappingEmToPixels(&f, kBaseSize);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&f, &asc, &desc, &gap);
    ascent_ = asc * scale_;
    descent_ = desc * scale_;
    line_gap_ = gap * scale_;
    // Comes after stbtt_InitFont, because read_atlas checks glyph indices against the font's glyph
    // count and hashes ttf_ for the key.
    if (!atlas_file.empty() && read_atlas(atlas_file)) {
        atlas_from_file_ = true;
    } else {
        glyphs_.clear();
        if (!bake()) return false;
    }
    index_glyphs();
    loaded_ = true;
    // One counter serves every Font in the process, and it is atomic, so two loads do not share a
    // number even on different threads.
    static std::atomic<std::uint64_t> next_generation{1};
    generation_ = next_generation++;
    return true;
}

namespace {

// What the game's texts use: Latin with Western and Central European accents,
// Cyrillic, and the typographic symbols the UI prints.
std::vector<char32_t> baked_code_points() {
    // The list is hashed into atlas_key, so changing it or its order makes existing atlas files
    // stale.
    std::vector<char32_t> cps;
    auto range = [&](char32_t a, char32_t b) {
        for (char32_t c = a; c <= b; ++c) cps.push_back(c);
    };
    range(0x20, 0x7E);
    range(0xA0, 0xFF);
    range(0x100, 0x17F);
    range(0x400, 0x4FF);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2039,
                       0x203A, 0x20AC, 0x20BD, 0x2116, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x221E, 0x2605,
                       0x2606, 0x2665, 0x2713, 0x2715, 0xFFFD})
        cps.push_back(c);
    return cps;
}

}  // namespace

// Renders a field for each glyph on several threads, packs them into rows, then copies them into
// one atlas. glyphs_ follows the order of `jobs`, which puts the missing-glyph box last, where
// index_glyphs expects it.
bool Font::bake() {
    const stbtt_fontinfo& f = info_->font;

    struct Job {
        char32_t cp;
        int index;
        unsigned char* sdf = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    std::vector<Job> jobs;
    for (char32_t cp : baked_code_points()) {
        const int g = stbtt_FindGlyphIndex(&f, int(cp));
        // Index 0 means the font lacks the character, so it is left out and later resolves to the
        // fallback. The space stays in any case, as tabs take their width from its advance.
        if (g != 0 || cp == 0x20) jobs.push_back({cp, g});
    }
    jobs.push_back({0, 0});  // the font's missing-glyph box, used when U+FFFD is absent

    // Distance fields are the slow part of loading: spread them over the cores.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each job to exactly one thread, so writing into `jobs` needs
        // no lock. The vector must not grow while the threads run.
        for (std::size_t k; (k = next++) < jobs.size();) {
            Job& j = jobs[k];
            // The field is 128 on the outline and falls by 128 / kSpread per pixel, reaching 0 at
            // kSpread pixels outside. A glyph without an outline, such as the space, gives null.
            j.sdf = stbtt_GetGlyphSDF(&f, scale_, j.index, int(kSpread), 128, 128.f / kSpread, &j.w, &j.h, &j.xoff,
                                      &j.yoff);
        }
    };
    // hardware_concurrency may report 0, which becomes 1. The calling thread works as well, so the
    // pool gets one thread fewer.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    // Shelf packing, tallest first, one texel of air between glyphs.
    std::vector<std::size_t> order(jobs.size());
    // Indices are sorted and not the jobs themselves, since glyphs_ has to keep the original
    // order.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return jobs[a].h > jobs[b].h; });
    const int W = 1024;
    std::vector<glm::ivec2> at(jobs.size(), glm::ivec2(-1));
    int x = 1, y = 1, shelf = 0;
    for (std::size_t k : order) {
        const Job& j = jobs[k];
        if (!j.sdf) continue;
        // A glyph that would cross the right edge opens a new row: at x = 1000 with w = 30, 1031
        // exceeds 1024. The first glyph of a row is its tallest, so `shelf` is the row's height.
        if (x + j.w + 1 > W) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[k] = {x, y};
        x += j.w + 1;
        shelf = std::max(shelf, j.h);
    }
    atlas_w_ = W;
    // Rounds the height up to a multiple of 64: y = 401 and shelf = 50 need 452 rows, and (452 +
    // 63) / 64 * 64 gives 512.
    atlas_h_ = ((y + shelf + 1) + 63) / 64 * 64;
    atlas_.assign(std::size_t(atlas_w_) * atlas_h_, 0);

    glyphs_.reserve(jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        Job& j = jobs[k];
        Glyph g;
        g.cp = j.cp;
        g.index = j.index;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&f, j.index, &adv, &lsb);
        g.advance = adv * scale_;
        if (j.sdf) {
            // at[k] holds a real position only for jobs with a field, so both the copy and the
            // free stay inside this test.
            for (int row = 0; row < j.h; ++row)
                std::copy_n(j.sdf + row * j.w, j.w, atlas_.data() + std::size_t(at[k].y + row) * W + at[k].x);
            stbtt_FreeSDF(j.sdf, nullptr);
            g.visible = true;
            // Offsets run from the pen position on the baseline to the field's top left corner
            // with y down, so a glyph standing above the line has a negative y. Offset and size
            // include the field's padding.
            g.offset = {float(j.xoff), float(j.yoff)};
            g.size = {float(j.w), float(j.h)};
            g.uv0 = {float(at[k].x) / atlas_w_, float(at[k].y) / atlas_h_};
            g.uv1 = {float(at[k].x + j.w) / atlas_w_, float(at[k].y + j.h) / atlas_h_};
        }
        glyphs_.push_back(g);
    }
    return !glyphs_.empty();
}

// The missing-glyph box comes last; U+FFFD, when the font has it, stands in
// for every code point it lacks.
void Font::index_glyphs() {
    // Code points below kLowRange use a plain array, the others a map, and -1 means no glyph. The
    // last glyph enters neither table, as its code point 0 is only a placeholder.
    low_slots_.assign(kLowRange, -1);
    high_slots_.clear();
    fallback_slot_ = -1;
    for (std::size_t k = 0; k < glyphs_.size(); ++k) {
        const int slot = int(k);
        const char32_t cp = glyphs_[k].cp;
        if (k + 1 == glyphs_.size()) {
            if (fallback_slot_ < 0) fallback_slot_ = slot;
        } else if (cp < kLowRange) {
            low_slots_[cp] = slot;
        } else {
            high_slots_[cp] = slot;
            if (cp == 0xFFFD) fallback_slot_ = slot;
        }
    }
}

// --- The baked atlas on disk ---
// A header (tag, key, sizes), one record per glyph, then the atlas texels.
// The key covers the font's bytes, the glyph set and the baking layout, so a
// file made from another font or by another version of this code is never
// taken.

namespace {

constexpr char kAtlasTag[8] = {'C', 'R', 'S', 'D', 'F', 'A', 'T', '1'};
// Raise this when the packing, the rendering or the record format changes: nothing else in the key
// reflects them, and old files would still match.
constexpr int kAtlasLayoutVersion = 2;

// Written and read as raw memory, so the order and size of the fields are the file format.
struct AtlasHeader {
    char tag[8];
    std::uint64_t key;
    std::int32_t width, height, glyphs;
};

// Twelve four-byte fields, 48 bytes without padding, so an array of them is written as it stands.
struct GlyphRecord {
    std::uint32_t cp;
    std::int32_t index;
    float advance, offset[2], size[2], uv0[2], uv1[2];
    std::uint32_t visible;
};

// FNV-1a taken eight bytes (little-endian) at a time, the tail a byte at a
// time: the whole font is hashed at every start. Each step is one-to-one in
// its word, so any changed word changes the key.
std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = 0;
        for (int b = 7; b >= 0; --b) w = w << 8 | p[i + std::size_t(b)];
        h = (h ^ w) * kPrime;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
    return h;
}

}  // namespace

// Each call continues from the hash before it, so the order of the parts counts as well as their
// content.
std::uint64_t Font::atlas_key() const {
    std::uint64_t h = fnv1a(0xcbf29ce484222325ull, ttf_.data(), ttf_.size());
    const std::vector<char32_t> cps = baked_code_points();
    h = fnv1a(h, cps.data(), cps.size() * sizeof(char32_t));
    const float layout[2] = {kBaseSize, kSpread};
    h = fnv1a(h, layout, sizeof layout);
    return fnv1a(h, &kAtlasLayoutVersion, sizeof kAtlasLayoutVersion);
}

bool Font::save_atlas(const std::string& path) const {
    if (!loaded_) return false;
    AtlasHeader head{};
    std::copy_n(kAtlasTag, 8, head.tag);
    head.key = atlas_key();
    head.width = atlas_w_;
    head.height = atlas_h_;
    head.glyphs = std::int32_t(glyphs_.size());
    std::vector<GlyphRecord> recs;
    recs.reserve(glyphs_.size());
    for (const Glyph& g : glyphs_)
        recs.push_back({std::uint32_t(g.cp), g.index, g.advance, {g.offset.x, g.offset.y}, {g.size.x, g.size.y},
                        {g.uv0.x, g.uv0.y}, {g.uv1.x, g.uv1.y}, g.visible ? 1u : 0u});
    // The atlas goes to a temporary name first, so an interrupted write does not leave half a file
    // at `path`.
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(recs.data()), std::streamsize(recs.size() * sizeof(GlyphRecord)));
        out.write(reinterpret_cast<const char*>(atlas_.data()), std::streamsize(atlas_.size()));
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Members are assigned only after the whole file has passed, so a false return leaves them as they
// were and load_memory can bake instead.
bool Font::read_atlas(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    AtlasHeader head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
    if (!std::equal(kAtlasTag, kAtlasTag + 8, head.tag) || head.key != atlas_key()) return false;
    // Bounds the sizes before memory is taken for them: at most 8192 * 8192 texels, 64 MiB, and
    // 65536 records.
    if (head.width <= 0 || head.width > 8192 || head.height <= 0 || head.height > 8192 || head.glyphs <= 0 ||
        head.glyphs > 65536)
        return false;
    std::vector<GlyphRecord> recs(std::size_t(head.glyphs));
    std::vector<std::uint8_t> texels(std::size_t(head.width) * std::size_t(head.height));
    // A file that is too short fails one of the reads, and one with bytes left over fails the end
    // check.
    if (!in.read(reinterpret_cast<char*>(recs.data()), std::streamsize(recs.size() * sizeof(GlyphRecord))) ||
        !in.read(reinterpret_cast<char*>(texels.data()), std::streamsize(texels.size())) ||
        in.peek() != std::char_traits<char>::eof())
        return false;
    const int glyph_total = info_->font.numGlyphs;
    auto in_unit = [](const float* uv) { return uv[0] >= 0 && uv[0] <= 1 && uv[1] >= 0 && uv[1] <= 1; };
    std::vector<Glyph> glyphs;
    glyphs.reserve(recs.size());
    for (const GlyphRecord& r : recs) {
        // The index is later passed to stb_truetype for kerning, so it must exist in this font. A
        // NaN coordinate is refused too, since its comparisons are false.
        if (r.index < 0 || r.index >= glyph_total || !in_unit(r.uv0) || !in_unit(r.uv1)) return false;
        Glyph g;
        g.cp = char32_t(r.cp);
        g.index = r.index;
        g.advance = r.advance;
        g.offset = {r.offset[0], r.offset[1]};
        g.size = {r.size[0], r.size[1]};
        g.uv0 = {r.uv0[0], r.uv0[1]};
        g.uv1 = {r.uv1[0], r.uv1[1]};
        g.visible = r.visible != 0;
        glyphs.push_back(g);
    }
    glyphs_ = std::move(glyphs);
    atlas_ = std::move(texels);
    atlas_w_ = head.width;
    atlas_h_ = head.height;
    return true;
}

int Font::slot_of(char32_t cp) const {
    // The size test covers a font that is not loaded, whose table is empty.
    if (cp < kLowRange) return cp < low_slots_.size() ? low_slots_[cp] : -1;
    auto it = high_slots_.find(cp);
    return it == high_slots_.end() ? -1 : it->second;
}

int Font::slot_or_fallback(char32_t cp) const {
    const int s = slot_of(cp);
    return s >= 0 ? s : fallback_slot_;
}

// The fallback does not count, so this can be false for a character that layout still draws as a
// box.
bool Font::has_glyph(char32_t cp) const { return slot_of(cp) >= 0; }

// Takes slots, not code points, and returns base pixels. Two slots fit one 32-bit key because each
// stays below 65536, the limit read_atlas sets. Though const, it adds to kern_cache_, which all
// measuring and layout with this font share.
float Font::kern(int a, int b) const {
    const std::uint32_t key = (std::uint32_t(a) << 16) | std::uint32_t(b);
    auto it = kern_cache_.find(key);
    if (it != kern_cache_.end()) return it->second;
    const float k = stbtt_GetGlyphKernAdvance(&info_->font, glyphs_[a].index, glyphs_[b].index) * scale_;
    kern_cache_.emplace(key, k);
    return k;
}

// descent_ is negative below the baseline, so subtracting it adds: 40 - (-10) + 2 gives 52 at the
// base size.
float Font::line_height(float size) const { return (ascent_ - descent_ + line_gap_) * size / kBaseSize; }
// Half of the line gap goes above the text and the other half stays below it.
float Font::ascent(float size) const { return (ascent_ + line_gap_ * 0.5f) * size / kBaseSize; }

namespace {
constexpr float kTabSpaces = 4;
}

// Returns the widest line's width and the height of all lines. Widths are sums of advances and
// kerning, not of the ink drawn. Empty text still counts as one line and has its height.
glm::vec2 Font::measure_block(std::string_view utf8, float size) const {
    if (!loaded_) return {0, 0};
    const int space = slot_of(' ');
    float widest = 0, width = 0;
    int lines = 1, prev = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = next_utf8(utf8, i);
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            prev = -1;
            ++lines;
            continue;
        }
        if (cp == '\t') {
            // A tab is as wide as four spaces wherever it stands; there are no tab stops.
            if (space >= 0) width += glyphs_[space].advance * kTabSpaces;
            prev = -1;
            continue;
        }
        // `prev` is kept here, so the letters on both sides of a skipped control character still
        // kern.
        if (cp < 0x20 || cp == 0x7F) continue;
        const int s = slot_or_fallback(cp);
        if (s < 0) continue;
        if (prev >= 0) width += kern(prev, s);
        width += glyphs_[s].advance;
        prev = s;
    }
    widest = std::max(widest, width);
    const float k = size / kBaseSize;
    return {widest * k, line_height(size) * lines};
}

float Font::measure(std::string_view utf8, float size) const { return measure_block(utf8, size).x; }

// Greedy word wrap of every paragraph of `text` to `width` at `size`.
static std::string wrapped(const Font& font, const std::string& text, float width, float size) {
    std::string out, line;
    auto flush = [&] {
        if (!out.empty()) out += '\n';
        out += line;
        line.clear();
    };
    std::size_t start = 0;
    // `start` may equal the size, so text that ends in a newline keeps its last, empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t w = start;
        while (w < end) {
            std::size_t sp = text.find(' ', w);
            if (sp == std::string::npos || sp > end) sp = end;
            std::string word = text.substr(w, sp - w);
            std::string tried = line.empty() ? word : line + " " + word;
            // The first word of a line is taken however wide it is, so a word is never split and
            // may stick out past `width`.
            if (!line.empty() && font.measure(tried, size) > width) {
                flush();
                line = word;
            } else {
                line = tried;
            }
            w = sp + 1;
        }
        flush();
        start = end + 1;
    }
    return out;
}

// Returns the first size at which the text fits `box`, trying it unwrapped and then wrapped at
// each step. `text` is rewritten only when wrapping is used, and each try wraps the original, so
// breaks made for a larger size do not carry over.
float Font::fit(std::string& text, glm::vec2 box, float size, float min_size) const {
    if (!loaded_ || text.empty() || box.x <= 0 || box.y <= 0) return size;
    auto fits = [&](const std::string& t, float s) {
        glm::vec2 b = measure_block(t, s);
        // The height may exceed the box by 5 percent; the width may not.
        return b.x <= box.x && b.y <= box.y * 1.05f;
    };
    if (fits(text, size)) return size;
    // Each step is 6 percent smaller: 20, 18.8, 17.67. The small margin keeps rounding from
    // skipping a size equal to min_size.
    for (float s = size; s >= min_size - 1e-3f; s *= 0.94f) {
        if (fits(text, s)) return s;
        std::string lines = wrapped(*this, text, box.x, s);
        if (fits(lines, s)) {
            text = std::move(lines);
            return s;
        }
    }
    // Nothing fitted, so the result may still overflow the box.
    text = wrapped(*this, text, box.x, min_size);
    return min_size;
}

// Counts the quads layout adds for the same runs at a positive font size. Its rules for skipped
// characters must match those there. Spaces have no field and count nothing.
int Font::glyph_quads(const std::vector<TextRun>& runs) const {
    if (!loaded_) return 0;
    int quads = 0;
    for (const TextRun& run : runs) {
        const std::string_view t = run.text;
        for (std::size_t i = 0; i < t.size();) {
            const char32_t cp = next_utf8(t, i);
            if (cp < 0x20 || cp == 0x7F) continue;  // '\n' and '\t' among them
            const int s = slot_or_fallback(cp);
            if (s >= 0 && glyphs_[s].visible) ++quads;
        }
    }
    return quads;
}

// Appends to `out` without clearing it. Line position and kerning carry over from one run to the
// next, so a change of colour within a word does not move its letters.
void Font::layout(const std::vector<TextRun>& runs, glm::vec2 pos, glm::vec2 size, float font_size, HAlign halign,
                  VAlign valign, std::vector<GlyphQuad>& out) const {
    if (!loaded_ || font_size <= 0) return;
    const float k = font_size / kBaseSize;
    const int space = slot_of(' ');

    // First pass: line widths in base pixels, so each line can be aligned.
    thread_local std::vector<float> widths;
    // The buffer outlives the call on its thread, so the widths of the previous text have to go.
    widths.clear();
    {
        float width = 0;
        int prev = -1;
        for (const TextRun& run : runs) {
            const std::string_view t = run.text;
            for (std::size_t i = 0; i < t.size();) {
                const char32_t cp = next_utf8(t, i);
                if (cp == '\n') {
                    widths.push_back(width);
                    width = 0;
                    prev = -1;
                } else if (cp == '\t') {
                    if (space >= 0) width += glyphs_[space].advance * kTabSpaces;
                    prev = -1;
                } else if (cp >= 0x20 && cp != 0x7F) {
                    const int s = slot_or_fallback(cp);
                    if (s < 0) continue;
                    if (prev >= 0) width += kern(prev, s);
                    width += glyphs_[s].advance;
                    prev = s;
                }
            }
        }
        // The last line has no newline to close it. This also gives `widths` one entry when there
        // are no runs, which line_x(0) needs.
        widths.push_back(width);
    }

    const float lh = line_height(font_size);
    const float block = lh * float(widths.size());
    // Top alignment keeps this value. A block taller than the box sticks out evenly when centred:
    // 30 in 20 starts 5 above pos.y.
    float top = pos.y;
    if (valign == VAlign::Center) top = pos.y + (size.y - block) * 0.5f;
    else if (valign == VAlign::Bottom) top = pos.y + size.y - block;

    std::size_t line = 0;
    auto line_x = [&](std::size_t l) {
        const float w = widths[l] * k;
        if (halign == HAlign::Center) return pos.x + (size.x - w) * 0.5f;
        if (halign == HAlign::Right) return pos.x + size.x - w;
        return pos.x;
    };
    float pen_x = line_x(0);
    float baseline = top + ascent(font_size);
    int prev = -1;
    for (const TextRun& run : runs) {
        const std::string_view t = run.text;
        for (std::size_t i = 0; i < t.size();) {
            const char32_t cp = next_utf8(t, i);
            if (cp == '\n') {
                ++line;
                // `line` indexes `widths`, so both passes must break lines at the same characters.
                pen_x = line_x(line);
                baseline += lh;
                prev = -1;
                continue;
            }
            if (cp == '\t') {
                if (space >= 0) pen_x += glyphs_[space].advance * kTabSpaces * k;
                prev = -1;
                continue;
            }
            if (cp < 0x20 || cp == 0x7F) continue;
            const int s = slot_or_fallback(cp);
            if (s < 0) continue;
            // The pen moves before the quad is placed, so the kerning changes the gap between this
            // pair.
            if (prev >= 0) pen_x += kern(prev, s) * k;
            const Glyph& g = glyphs_[s];
            if (g.visible) {
                GlyphQuad q;
                q.p0 = {pen_x + g.offset.x * k, baseline + g.offset.y * k};
                q.p1 = q.p0 + g.size * k;
                q.uv0 = g.uv0;
                q.uv1 = g.uv1;
                q.color = run.color;
                out.push_back(q);
            }
            // Glyphs without a quad, such as the space, still move the pen.
            pen_x += g.advance * k;
            prev = s;
        }
    }
}

}  // namespace plat
