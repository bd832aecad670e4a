#include "platform/render/null_renderer.h"

#include <algorithm>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/ui_batch.h"

namespace plat {

struct NullRenderer::Lists {
    gl::DrawList draws;
    gl::UiBatcher ui;
};

NullRenderer::NullRenderer() : lists_(std::make_unique<Lists>()) {}
NullRenderer::~NullRenderer() = default;

void NullRenderer::resize(int width, int height) {
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
}

void NullRenderer::render(const RenderFrame& frame) {
    lists_->draws.build(frame);
    lists_->ui.build(frame.ui, font_ && font_->loaded() ? font_.get() : nullptr);
    ++stats_.frames;
    stats_.draw_calls = lists_->draws.draw_calls() + int(lists_->ui.batches.size());
    stats_.triangles = lists_->draws.triangles + int(lists_->ui.quads() * 2);
    stats_.texture_binds = 0;
    stats_.total_draw_calls += stats_.draw_calls;
    stats_.total_triangles += stats_.triangles;
    stats_.max_draw_calls = std::max(stats_.max_draw_calls, stats_.draw_calls);
    stats_.max_triangles = std::max(stats_.max_triangles, stats_.triangles);
}

bool NullRenderer::read_pixels(std::vector<unsigned char>&, int&, int&) { return false; }

}  // namespace plat
