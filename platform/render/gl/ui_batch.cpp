/*
 * Converts a frame's 2D items, in order, into a vertex array and a list of draw batches. build
 * empties both, skips items that would leave no mark, and turns the rest into calls to quad, which
 * appends four vertices and either extends the last batch or opens a new one. Earlier batches are
 * not searched, so paint order is kept and an interleaved list costs more batches. What uv holds
 * depends on the mode: texture coordinates for images and glyphs, offsets from the box's centre
 * for panels and shadows.
 */
#include "platform/render/gl/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace plat::gl {

// Clamping comes before scaling so that a channel above 1 saturates instead of spilling into the
// next byte. Opaque red packs to 0xff0000ff, and 0.5 rounds up to 128.
std::uint32_t pack_color(const Color& c) {
    auto b = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void UiBatcher::quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::uint32_t c, std::uint32_t c2,
                     glm::vec4 shape, UiMode mode, UiBatch::Source src, const Texture* tex, BlendMode blend) {
    UiBatch* b = batches.empty() ? nullptr : &batches.back();
    const bool fits = b && b->mode == mode && b->blend == blend && b->source == src && b->texture == tex &&
                      b->quads < kMaxBatchQuads;
    if (!fits) {
        // quads() is read before the vertices go in, so it is the index of the quad about to be
        // added. The push may move the array, which is why b is fetched again.
        batches.push_back({mode, src, tex, blend, quads(), 0});
        b = &batches.back();
    }
    ++b->quads;
    vertices.push_back({{p0.x, p0.y}, {uv0.x, uv0.y}, c, c2, shape});
    vertices.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, c, c2, shape});
    vertices.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, c, c2, shape});
    vertices.push_back({{p1.x, p1.y}, {uv1.x, uv1.y}, c, c2, shape});
}

bool invisible(const UiItem& it) {
    // A clear fill alone does not hide a panel: its border or shadow has a colour of its own and
    // still shows when both its size and its alpha are above zero.
    if (it.color.a > 0) return false;
    switch (it.kind) {
        case UiItem::Kind::Panel:
            return (it.border_width <= 0 || it.border_color.a <= 0) && (it.shadow_size <= 0 || it.shadow_color.a <= 0);
        default: return true;  // the item colour scales a text's runs and outline too
    }
}

void UiBatcher::build(const std::vector<UiItem>& items, const Font* font) {
    vertices.clear();
    batches.clear();
    using Src = UiBatch::Source;
    for (const UiItem& it : items) {
        if (invisible(it)) continue;
        const glm::vec2 p0 = it.pos, p1 = it.pos + it.size;
        const std::uint32_t col = pack_color(it.color);
        switch (it.kind) {
            case UiItem::Kind::Rect: {
                if (it.size.x <= 0 || it.size.y <= 0) break;
                // A clip box without area means the rect is not clipped at all, not that nothing
                // is left of it.
                if (it.clip_size.x <= 0 || it.clip_size.y <= 0) {
                    quad(p0, p1, {0, 0}, {0, 0}, col, 0, glm::vec4(0), UiMode::Flat, Src::None, nullptr, it.blend);
                    break;
                }
                // Clipped: the part inside the clip box, shaded as a rounded
                // panel centred on the clip box, so its corners cut the rect.
                const glm::vec2 c0 = glm::max(p0, it.clip_pos), c1 = glm::min(p1, it.clip_pos + it.clip_size);
                if (c1.x <= c0.x || c1.y <= c0.y) break;
                const glm::vec2 half = it.clip_size * 0.5f, centre = it.clip_pos + half;
                const float radius = std::clamp(it.clip_radius, 0.f, std::min(half.x, half.y));
                // The uv pair holds offsets from the clip box's centre. With a clip box from 0 to
                // 100 and a rect from 80 to 120 in x, the quad spans 80 to 100 and its u runs from
                // 30 to 50, with half.x at 50.
                quad(c0, c1, c0 - centre, c1 - centre, col, 0, {half.x, half.y, radius, 0}, UiMode::Panel, Src::None,
                     nullptr, it.blend);
                break;
            }
            case UiItem::Kind::Image:
                if (it.size.x <= 0 || it.size.y <= 0) break;
                // Without a texture that has a size, the image becomes a flat rectangle in the
                // item's colour.
                if (it.texture && it.texture->width > 0 && it.texture->height > 0) {
                    quad(p0, p1, {0, 0}, {1, 1}, col, 0, glm::vec4(0), UiMode::Textured, Src::Image, it.texture,
                         it.blend);
                    // quad has just written to the last batch, so that is the one to update. The
                    // largest ratio wins: a 512 texel wide image drawn 128 wide raises it to at
                    // least 4.
                    float& step = batches.back().texels_per_pixel;
                    step = std::max({step, float(it.texture->width) / it.size.x,
                                     float(it.texture->height) / it.size.y});
                }
                else
                    quad(p0, p1, {0, 0}, {0, 0}, col, 0, glm::vec4(0), UiMode::Flat, Src::None, nullptr, it.blend);
                break;
            case UiItem::Kind::Panel: {
                if (it.size.x <= 0 || it.size.y <= 0) break;
                const glm::vec2 half = it.size * 0.5f;
                const float radius = std::clamp(it.corner_radius, 0.f, std::min(half.x, half.y));
                if (it.shadow_size > 0 && it.shadow_color.a > 0) {
                    const float s = it.shadow_size;
                    // Goes in before the panel so that the panel paints over it. The quad and its
                    // uv grow by s on each side, while shape keeps the panel's own half size for
                    // the shader to measure from.
                    quad(p0 - s, p1 + s, -half - s, half + s, pack_color(it.shadow_color), 0,
                         {half.x, half.y, radius, s}, UiMode::Shadow, Src::None, nullptr, it.blend);
                }
                const float border = std::clamp(it.border_width, 0.f, std::min(half.x, half.y));
                quad(p0, p1, -half, half, col, pack_color(it.border_color), {half.x, half.y, radius, border},
                     UiMode::Panel, Src::None, nullptr, it.blend);
                break;
            }
            case UiItem::Kind::Text: {
                if (!font || !font->loaded() || it.font_size <= 0) break;
                // The glyph buffer is kept between items to reuse its memory, so it must be
                // emptied before each layout.
                glyphs_.clear();
                font->layout(it.runs, it.pos, it.size, it.font_size, it.halign, it.valign, glyphs_);
                // Outline thickness grows with the text: about 8% of the em,
                // kept inside the distance the atlas stores.
                const float k = it.font_size / Font::kBaseSize;
                // Dividing by k turns a thickness in the item's units into one at the atlas's base
                // size. At font size 10 the 8% would be 0.8, so the minimum of 1 applies; at size
                // 50 it is 4.
                const float outline = it.outline_color.a > 0
                                          ? std::min(std::max(1.f, it.font_size * 0.08f) / k, Font::kSpread - 1.5f)
                                          : 0.f;
                // The item colour modulates every run (fading a whole label).
                const Color& mod = it.color;
                Color ocol = it.outline_color;
                // The outline takes just the alpha of the item colour and keeps its own hue, while
                // the runs below are tinted in all four channels.
                ocol.a *= mod.a;
                const std::uint32_t oc = pack_color(ocol);
                const glm::vec4 shape{outline, Font::kSpread, 0, 0};
                for (const GlyphQuad& g : glyphs_) {
                    const Color c{g.color.r * mod.r, g.color.g * mod.g, g.color.b * mod.b, g.color.a * mod.a};
                    quad(g.p0, g.p1, g.uv0, g.uv1, pack_color(c), oc, shape, UiMode::Text, Src::Font, nullptr,
                         it.blend);
                }
                break;
            }
        }
    }
}

}  // namespace plat::gl
