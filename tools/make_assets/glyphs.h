#pragma once
// Text turned into shapes from the game's TrueType font, so numbers on price
// tags and multipliers get the same shadows and glows as every other icon.
#include <string>
#include <vector>

#include "sdf.h"

namespace art {

class GlyphFont {
public:
    bool load(const std::string& ttf_path);
    bool loaded() const { return !bytes_.empty(); }
    // `text` (ASCII) as a shape whose ink box is centred on `centre`, capital
    // letters `cap_height` units tall, squeezed to `max_width` if wider.
    Sdf text(const std::string& text, vec2 centre, float cap_height, float max_width = 1e9f) const;

private:
    std::vector<unsigned char> bytes_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
};

const GlyphFont& game_font();  // loaded once from the system's DejaVu Sans Bold

}  // namespace art
