#pragma once
// The headless renderer: draws nothing but counts frames, draw calls and
// triangles exactly as the GL renderer would (the passes of its draw list
// and its 2D batches, counted without building their vertices or sorting
// them, and the glow's halos), so draw-call budgets can be checked without a
// GPU.
#include <memory>

#include "platform/render/font.h"
#include "platform/render/frame.h"
#include "platform/render/gl/glow_plan.h"

namespace plat {

class NullRenderer : public Renderer {
public:
    NullRenderer();
    ~NullRenderer() override;

    void resize(int width, int height) override;
    void render(const RenderFrame& frame) override;
    bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) override;
    const RenderStats& stats() const override { return stats_; }

    // Text needs a font to be counted glyph by glyph; without one it adds nothing.
    void set_font(std::shared_ptr<const Font> font) { font_ = std::move(font); }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    std::shared_ptr<const Font> font_;
    gl::GlowPlan glow_;
    RenderStats stats_;
    int w_ = 0, h_ = 0;
};

}  // namespace plat
