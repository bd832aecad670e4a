/*
 * Reads a TrueType font and turns a line of text into one distance shape. The font info filled in
 * by load points into the file's bytes, so both buffers must live on unchanged while text() is
 * used. text() collects the glyph outlines along a pen in font units, then scales and centres them
 * together. When there is nothing to draw it returns a shape that is far away everywhere, so
 * filling it paints nothing.
 */
#include "glyphs.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "fonts.h"

namespace art {

bool GlyphFont::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info_.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    if (bytes_.empty() || !stbtt_InitFont(info, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0))) {
        // Empty bytes are what loaded() takes as failure, so a file that cannot be parsed must not
        // leave any behind.
        bytes_.clear();
        return false;
    }
    return true;
}

Sdf GlyphFont::text(const std::string& s, vec2 centre, float cap_height, float max_width) const {
    if (!loaded()) return [](vec2) { return 1e9f; };
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1) || y1 <= y0) return [](vec2) { return 1e9f; };
    float unit = cap_height / float(y1 - y0);  // font units -> design units

    std::vector<Path> contours;
    float pen = 0;
    int prev = 0;
    for (unsigned char ch : s) {
        int g = stbtt_FindGlyphIndex(info, ch);
        // prev is 0 before the first character and after one the font lacks, and neither is
        // kerned.
        if (prev) pen += stbtt_GetGlyphKernAdvance(info, prev, g);
        stbtt_vertex* v = nullptr;
        int n = stbtt_GetGlyphShape(info, g, &v);
        Path cur;
        vec2 last(0);
        for (int i = 0; i < n; ++i) {
            vec2 to(pen + v[i].x, v[i].y);
            switch (v[i].type) {
                case STBTT_vmove:
                    // A contour of fewer than three points encloses no area and is dropped.
                    if (cur.size() > 2) contours.push_back(cur);
                    cur = {to};
                    break;
                case STBTT_vline: cur.push_back(to); break;
                case STBTT_vcurve: {
                    Path q = quad_bezier(last, vec2(pen + v[i].cx, v[i].cy), to, 8);
                    // The curve's first point is already the last one in `cur`, so it is skipped.
                    cur.insert(cur.end(), q.begin() + 1, q.end());
                    break;
                }
                case STBTT_vcubic: {
                    Path q = cubic_bezier(last, vec2(pen + v[i].cx, v[i].cy), vec2(pen + v[i].cx1, v[i].cy1), to, 10);
                    cur.insert(cur.end(), q.begin() + 1, q.end());
                    break;
                }
            }
            last = to;
        }
        if (cur.size() > 2) contours.push_back(cur);
        stbtt_FreeShape(info, v);
        int adv, lsb;
        stbtt_GetGlyphHMetrics(info, g, &adv, &lsb);
        pen += adv;
        prev = g;
    }
    // ink box, then font units (y up) -> design units (y down) centred on `centre`
    vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Path& c : contours)
        for (vec2 p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // Text made only of spaces ends here, before the untouched limits in lo and hi are used.
    if (contours.empty()) return [](vec2) { return 1e9f; };
    float sx = unit, sy = unit;
    // Only the width is squeezed; letters keep their height.
    if ((hi.x - lo.x) * sx > max_width) sx = max_width / (hi.x - lo.x);
    vec2 mid = (lo + hi) / 2.f;
    for (Path& c : contours)
        for (vec2& p : c) p = centre + vec2((p.x - mid.x) * sx, -(p.y - mid.y) * sy);
    return polygons(std::move(contours));
}

const GlyphFont& game_font() {
    static const GlyphFont font = [] {
        GlyphFont f;
        if (!f.load(kGameFontSource)) std::fprintf(stderr, "make_assets: cannot read %s\n", kGameFontSource);
        // Moving the font keeps the byte buffer at its address, which the font info relies on; a
        // copy would still point into the original's bytes.
        return f;
    }();
    return font;
}

}  // namespace art
