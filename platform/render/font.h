#pragma once
// A TrueType font baked once into a signed-distance-field glyph atlas, so one
// 8-bit texture draws crisp text at any size (and outlines for free), plus the
// text layout the UI needs: runs of coloured UTF-8 in a rect with alignment.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/frame.h"

namespace plat {

// Decodes one code point of `s` starting at byte `i` and moves `i` past it.
// Malformed, truncated, overlong or surrogate sequences give U+FFFD and skip
// one byte, so any input terminates and never reads out of bounds.
char32_t next_utf8(std::string_view s, std::size_t& i);

// One glyph of laid-out text, in the caller's units (design pixels for the UI).
struct GlyphQuad {
    glm::vec2 p0, p1;    // top-left, bottom-right
    glm::vec2 uv0, uv1;  // in the atlas
    Color color;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the font and its atlas; false (and the font stays empty) on
    // failure. The atlas comes from `atlas_path(ttf_path)` when that file was
    // baked from these very font bytes with this glyph set and layout (the
    // asset generator writes it at build time); otherwise it is baked now.
    bool load(const std::string& ttf_path);
    bool load_memory(std::vector<std::uint8_t> ttf_data, const std::string& atlas_file = {});
    bool loaded() const { return loaded_; }
    // Whether the last load took its atlas from the baked file.
    bool atlas_from_file() const { return atlas_from_file_; }
    // Writes the baked atlas so later loads of the same font skip baking.
    bool save_atlas(const std::string& path) const;
    // The font's atlas file: its path with ".atlas" in place of ".ttf".
    static std::string atlas_path(const std::string& ttf_path);

    // Width of the widest line of `utf8` at `size` (em size in pixels).
    float measure(std::string_view utf8, float size) const;
    // Width and height of the whole block (lines x line height).
    glm::vec2 measure_block(std::string_view utf8, float size) const;
    float line_height(float size) const;
    // Makes `text` fit a box: breaks lines at spaces where they run too wide
    // and, when the lines still do not fit, draws smaller, down to `min_size`.
    // Returns the size to draw at; `text` gets the line breaks it needs.
    float fit(std::string& text, glm::vec2 box, float size, float min_size) const;
    float ascent(float size) const;  // baseline below the top of a line
    bool has_glyph(char32_t cp) const;

    // Lays the runs out in the rect pos/size (y down), line by line on '\n',
    // and appends one quad per visible glyph. Code points the font lacks draw
    // as U+FFFD (or the font's missing-glyph box).
    void layout(const std::vector<TextRun>& runs, glm::vec2 pos, glm::vec2 size, float font_size,
                HAlign halign, VAlign valign, std::vector<GlyphQuad>& out) const;
    // How many quads layout() appends for these runs, at any size and place.
    int glyph_quads(const std::vector<TextRun>& runs) const;

    // The atlas: one byte per texel, the distance to the glyph edge mapped so
    // that 128/255 is the edge and `sdf_spread()` atlas pixels span 128 steps.
    int atlas_width() const { return atlas_w_; }
    int atlas_height() const { return atlas_h_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    float base_size() const { return kBaseSize; }
    float sdf_spread() const { return kSpread; }
    // Changes on every successful load, so a renderer knows to re-upload.
    std::uint64_t generation() const { return generation_; }
    int glyph_count() const { return int(glyphs_.size()); }

    static constexpr float kBaseSize = 48.f;  // em size the atlas is baked at
    static constexpr float kSpread = 6.f;     // atlas pixels of distance kept

private:
    struct Glyph {
        char32_t cp = 0;       // 0: the font's missing-glyph box
        int index = 0;         // glyph index in the font
        float advance = 0;     // base pixels
        glm::vec2 offset{0};   // top-left of the bitmap from the pen on the baseline
        glm::vec2 size{0};     // bitmap size, base pixels
        glm::vec2 uv0{0}, uv1{0};
        bool visible = false;
    };
    int slot_of(char32_t cp) const;  // -1 when not baked
    int slot_or_fallback(char32_t cp) const;
    float kern(int slot_a, int slot_b) const;  // base pixels
    bool bake();
    bool read_atlas(const std::string& path);
    void index_glyphs();
    std::uint64_t atlas_key() const;  // font bytes, glyph set and layout

    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<std::uint8_t> ttf_;
    bool loaded_ = false;
    bool atlas_from_file_ = false;
    std::vector<Glyph> glyphs_;
    std::vector<int> low_slots_;                     // code points below kLowRange
    std::unordered_map<char32_t, int> high_slots_;   // the rest
    static constexpr char32_t kLowRange = 0x500;
    int fallback_slot_ = -1;
    float scale_ = 1;  // font units -> base pixels
    float ascent_ = 0, descent_ = 0, line_gap_ = 0;  // base pixels (descent < 0)
    mutable std::unordered_map<std::uint32_t, float> kern_cache_;
    int atlas_w_ = 0, atlas_h_ = 0;
    std::vector<std::uint8_t> atlas_;
    std::uint64_t generation_ = 0;
};

}  // namespace plat
