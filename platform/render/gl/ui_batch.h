#pragma once
// Turns the frame's 2D items into quads for the UI shaders and groups
// consecutive quads that share a mode, a texture and a blend into batches. Pure
// CPU, shared by the GL renderer and the headless one.
#include <cstdint>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/frame.h"

namespace plat::gl {

enum class UiMode : std::uint8_t { Flat = 0, Textured = 1, Text = 2, Panel = 3, Shadow = 4 };

struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    std::uint32_t color;   // RGBA8, r in the lowest byte
    std::uint32_t color2;
    glm::vec4 shape;
};

// Consecutive quads of one mode, texture and blend: one draw call.
struct UiBatch {
    enum class Source : std::uint8_t { None, Image, Font };
    UiMode mode = UiMode::Flat;
    Source source = Source::None;
    const Texture* texture = nullptr;  // Image
    BlendMode blend = BlendMode::Mix;
    std::uint32_t first_quad = 0, quads = 0;
    // Image: the most texels a design pixel of its quads spans.
    float texels_per_pixel = 0;
};

// Nothing of the item reaches the screen, so no batch draws it: a clear fill
// (a fade at its start) would still be shaded over its whole area.
bool invisible(const UiItem& it);

class UiBatcher {
public:
    // A batch never holds more quads than one 16-bit index buffer reaches.
    static constexpr std::uint32_t kMaxBatchQuads = 16384;

    void build(const std::vector<UiItem>& items, const Font* font);
    std::vector<UiVertex> vertices;  // four per quad: top-left, top-right, bottom-left, bottom-right
    std::vector<UiBatch> batches;
    std::uint32_t quads() const { return std::uint32_t(vertices.size() / 4); }

private:
    void quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::uint32_t c, std::uint32_t c2,
              glm::vec4 shape, UiMode mode, UiBatch::Source src, const Texture* tex, BlendMode blend);
    std::vector<GlyphQuad> glyphs_;
};

std::uint32_t pack_color(const Color& c);

}  // namespace plat::gl
