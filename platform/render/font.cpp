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
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBad;
    }
    i += len;
    return cp;
}

struct Font::Info {
    stbtt_fontinfo font;
};

Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& ttf_path) {
    std::ifstream in(ttf_path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load_memory(std::move(data));
}

bool Font::load_memory(std::vector<std::uint8_t> ttf_data) {
    loaded_ = false;
    glyphs_.clear();
    low_slots_.clear();
    high_slots_.clear();
    kern_cache_.clear();
    atlas_.clear();
    atlas_w_ = atlas_h_ = 0;
    fallback_slot_ = -1;
    ttf_ = std::move(ttf_data);
    info_ = std::make_unique<Info>();
    if (ttf_.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, ttf_.data(), offset)) return false;
    if (!bake()) return false;
    loaded_ = true;
    static std::atomic<std::uint64_t> next_generation{1};
    generation_ = next_generation++;
    return true;
}

namespace {

// What the game's texts use: Latin with Western and Central European accents,
// Cyrillic, and the typographic symbols the UI prints.
std::vector<char32_t> baked_code_points() {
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

bool Font::bake() {
    const stbtt_fontinfo& f = info_->font;
    scale_ = stbtt_ScaleForMappingEmToPixels(&f, kBaseSize);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&f, &asc, &desc, &gap);
    ascent_ = asc * scale_;
    descent_ = desc * scale_;
    line_gap_ = gap * scale_;

    struct Job {
        char32_t cp;
        int index;
        unsigned char* sdf = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    std::vector<Job> jobs;
    for (char32_t cp : baked_code_points()) {
        const int g = stbtt_FindGlyphIndex(&f, int(cp));
        if (g != 0 || cp == 0x20) jobs.push_back({cp, g});
    }
    jobs.push_back({0, 0});  // the font's missing-glyph box, used when U+FFFD is absent

    // Distance fields are the slow part of loading: spread them over the cores.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next++) < jobs.size();) {
            Job& j = jobs[k];
            j.sdf = stbtt_GetGlyphSDF(&f, scale_, j.index, int(kSpread), 128, 128.f / kSpread, &j.w, &j.h, &j.xoff,
                                      &j.yoff);
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    // Shelf packing, tallest first, one texel of air between glyphs.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return jobs[a].h > jobs[b].h; });
    const int W = 1024;
    std::vector<glm::ivec2> at(jobs.size(), glm::ivec2(-1));
    int x = 1, y = 1, shelf = 0;
    for (std::size_t k : order) {
        const Job& j = jobs[k];
        if (!j.sdf) continue;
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
    atlas_h_ = ((y + shelf + 1) + 63) / 64 * 64;
    atlas_.assign(std::size_t(atlas_w_) * atlas_h_, 0);

    low_slots_.assign(kLowRange, -1);
    glyphs_.reserve(jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        Job& j = jobs[k];
        Glyph g;
        g.index = j.index;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&f, j.index, &adv, &lsb);
        g.advance = adv * scale_;
        if (j.sdf) {
            for (int row = 0; row < j.h; ++row)
                std::copy_n(j.sdf + row * j.w, j.w, atlas_.data() + std::size_t(at[k].y + row) * W + at[k].x);
            stbtt_FreeSDF(j.sdf, nullptr);
            g.visible = true;
            g.offset = {float(j.xoff), float(j.yoff)};
            g.size = {float(j.w), float(j.h)};
            g.uv0 = {float(at[k].x) / atlas_w_, float(at[k].y) / atlas_h_};
            g.uv1 = {float(at[k].x + j.w) / atlas_w_, float(at[k].y + j.h) / atlas_h_};
        }
        const int slot = int(glyphs_.size());
        glyphs_.push_back(g);
        if (k + 1 == jobs.size()) {
            if (fallback_slot_ < 0) fallback_slot_ = slot;
        } else if (j.cp < kLowRange) {
            low_slots_[j.cp] = slot;
        } else {
            high_slots_[j.cp] = slot;
            if (j.cp == 0xFFFD) fallback_slot_ = slot;
        }
    }
    return !glyphs_.empty();
}

int Font::slot_of(char32_t cp) const {
    if (cp < kLowRange) return cp < low_slots_.size() ? low_slots_[cp] : -1;
    auto it = high_slots_.find(cp);
    return it == high_slots_.end() ? -1 : it->second;
}

int Font::slot_or_fallback(char32_t cp) const {
    const int s = slot_of(cp);
    return s >= 0 ? s : fallback_slot_;
}

bool Font::has_glyph(char32_t cp) const { return slot_of(cp) >= 0; }

float Font::kern(int a, int b) const {
    const std::uint32_t key = (std::uint32_t(a) << 16) | std::uint32_t(b);
    auto it = kern_cache_.find(key);
    if (it != kern_cache_.end()) return it->second;
    const float k = stbtt_GetGlyphKernAdvance(&info_->font, glyphs_[a].index, glyphs_[b].index) * scale_;
    kern_cache_.emplace(key, k);
    return k;
}

float Font::line_height(float size) const { return (ascent_ - descent_ + line_gap_) * size / kBaseSize; }
float Font::ascent(float size) const { return (ascent_ + line_gap_ * 0.5f) * size / kBaseSize; }

namespace {
constexpr float kTabSpaces = 4;
}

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
            if (space >= 0) width += glyphs_[space].advance * kTabSpaces;
            prev = -1;
            continue;
        }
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

void Font::layout(const std::vector<TextRun>& runs, glm::vec2 pos, glm::vec2 size, float font_size, HAlign halign,
                  VAlign valign, std::vector<GlyphQuad>& out) const {
    if (!loaded_ || font_size <= 0) return;
    const float k = font_size / kBaseSize;
    const int space = slot_of(' ');

    // First pass: line widths in base pixels, so each line can be aligned.
    thread_local std::vector<float> widths;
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
        widths.push_back(width);
    }

    const float lh = line_height(font_size);
    const float block = lh * float(widths.size());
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
            pen_x += g.advance * k;
            prev = s;
        }
    }
}

}  // namespace plat
