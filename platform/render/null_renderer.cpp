/*
 * Works out a frame's statistics without issuing a graphics call. render() makes two counts, one
 * of the 3D passes plus the glow's halos and one of the UI batches, then stores their sums as the
 * frame's figures and folds them into the totals and maxima. Walking the passes, choosing glowing
 * materials and the batch limit come from the GL side's own code, but the rules that split UI
 * items into quads are written out again here, so a change to the GL batcher has to be repeated in
 * count_ui. The size kept by resize() feeds the glow plan.
 */
#include "platform/render/null_renderer.h"

#include <algorithm>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/ui_batch.h"

namespace plat {

NullRenderer::NullRenderer() = default;
NullRenderer::~NullRenderer() = default;

void NullRenderer::resize(int width, int height) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
}

namespace {

// The 3D passes the GL renderer's draw list makes of the frame, counted
// without listing or sorting them (their order changes no count).
// With the glow on, the halos are one more batch: planned as the GL
// renderer plans them (their order changes none).
void count_passes(const RenderFrame& frame, gl::GlowPlan& glow, int w, int h, int& passes, int& triangles) {
    passes = triangles = 0;
    const bool glowing = frame.environment && frame.environment->glow;
    // begin() has to come before the first add(): the plan is the renderer's member and is reused
    // from frame to frame.
    if (glowing) glow.begin(*frame.environment, gl::glow_view(frame.camera, w, h), false);
    gl::for_each_pass(frame, [&](const DrawItem& item, const Material& m, std::uint32_t, std::uint32_t count) {
        ++passes;
        // The count is in indices, three to a triangle, so 36 indices add 12.
        triangles += int(count / 3);
        if (glowing && gl::GlowPlan::may_spread(m)) glow.add(item, m, gl::shader_key(m));
    });
    // Halos share one draw call however many there are, each a quad of two triangles: 5 halos add
    // 1 pass and 10 triangles.
    if (glowing && glow.halos() > 0) {
        ++passes;
        triangles += 2 * glow.halos();
    }
}

// The UI batches as the GL renderer's batcher groups them: a run of quads
// of one mode, source, texture and blend, split at the index buffer's reach.
struct BatchCounter {
    struct Key {
        gl::UiMode mode;
        gl::UiBatch::Source source;
        const Texture* texture;
        BlendMode blend;
        bool operator==(const Key&) const = default;
    };
    Key last{};
    std::uint32_t in_last = 0;
    int batches = 0;
    long quads = 0;

    // Spreads n quads over as many batches as the limit demands. With a limit of 100, 250 quads on
    // a new counter make batches of 100, 100 and 50, and 30 more of the same key join the last
    // one. With n at 0 the key is not recorded, so an empty text does not interrupt the run around
    // it.
    void add(const Key& k, std::uint32_t n) {
        quads += n;
        while (n > 0) {
            // The test for no batches yet is needed because the default key in `last` could equal
            // the first real one.
            if (batches == 0 || !(k == last) || in_last >= gl::UiBatcher::kMaxBatchQuads) {
                ++batches;
                last = k;
                in_last = 0;
            }
            const std::uint32_t take = std::min(n, gl::UiBatcher::kMaxBatchQuads - in_last);
            in_last += take;
            n -= take;
        }
    }
};

void count_ui(const std::vector<UiItem>& items, const Font* font, int& batches, long& quads) {
    using gl::UiMode;
    using Src = gl::UiBatch::Source;
    BatchCounter b;
    for (const UiItem& it : items) {
        if (gl::invisible(it)) continue;
        switch (it.kind) {
            case UiItem::Kind::Rect: {
                if (it.size.x <= 0 || it.size.y <= 0) break;
                // A clip without area means no clipping, and such a rectangle is a flat quad that
                // can share a batch with untextured images.
                if (it.clip_size.x <= 0 || it.clip_size.y <= 0) {
                    b.add({UiMode::Flat, Src::None, nullptr, it.blend}, 1);
                    break;
                }
                // Only the overlap with the clip counts: x from 10 to 30 against a clip starting
                // at 25 leaves 25 to 30, while a clip starting at 30 leaves nothing and adds no
                // quad.
                const glm::vec2 c0 = glm::max(it.pos, it.clip_pos);
                const glm::vec2 c1 = glm::min(it.pos + it.size, it.clip_pos + it.clip_size);
                if (c1.x <= c0.x || c1.y <= c0.y) break;
                b.add({UiMode::Panel, Src::None, nullptr, it.blend}, 1);
                break;
            }
            case UiItem::Kind::Image:
                if (it.size.x <= 0 || it.size.y <= 0) break;
                if (it.texture && it.texture->width > 0 && it.texture->height > 0)
                    b.add({UiMode::Textured, Src::Image, it.texture, it.blend}, 1);
                else
                    b.add({UiMode::Flat, Src::None, nullptr, it.blend}, 1);
                break;
            case UiItem::Kind::Panel:
                if (it.size.x <= 0 || it.size.y <= 0) break;
                // The shadow goes first and has its own mode, so two shadowed panels in a row cost
                // four batches, not two.
                if (it.shadow_size > 0 && it.shadow_color.a > 0) b.add({UiMode::Shadow, Src::None, nullptr, it.blend}, 1);
                b.add({UiMode::Panel, Src::None, nullptr, it.blend}, 1);
                break;
            case UiItem::Kind::Text:
                if (!font || !font->loaded() || it.font_size <= 0) break;
                b.add({UiMode::Text, Src::Font, nullptr, it.blend}, std::uint32_t(font->glyph_quads(it.runs)));
                break;
        }
    }
    batches = b.batches;
    quads = b.quads;
}

}  // namespace

void NullRenderer::render(const RenderFrame& frame) {
    int passes, triangles, batches;
    long quads;
    count_passes(frame, glow_, w_, h_, passes, triangles);
    count_ui(frame.ui, font_ && font_->loaded() ? font_.get() : nullptr, batches, quads);
    ++stats_.frames;
    stats_.draw_calls = passes + batches;
    stats_.triangles = triangles + int(quads * 2);
    stats_.texture_binds = 0;
    stats_.total_draw_calls += stats_.draw_calls;
    stats_.total_triangles += stats_.triangles;
    stats_.max_draw_calls = std::max(stats_.max_draw_calls, stats_.draw_calls);
    stats_.max_triangles = std::max(stats_.max_triangles, stats_.triangles);
}

// There is no image to read; the arguments stay untouched, so callers must test the result before
// using them.
bool NullRenderer::read_pixels(std::vector<unsigned char>&, int&, int&) { return false; }

}  // namespace plat
