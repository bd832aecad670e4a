#pragma once
// Where the 3D scene is drawn when it is drawn below the window's size (a
// phone's screen, whose pixels are too small to show what each costs): a
// colour and a depth buffer of the scene's size, stretched onto the window
// (filtered) before the 2D pass, which keeps the window's own pixels.
#include <string>

#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/gl_state.h"

namespace plat::gl {

// The 3D scene's size for a window: the window's own up to a 1280 x 720
// window's pixel count, scaled down to that count beyond it.
struct SceneSize {
    int width = 0, height = 0;
};
SceneSize scene_size(int window_width, int window_height);

class SceneTarget {
public:
    static constexpr long kMostPixels = 1280L * 720L;

    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    bool init(ShaderSource& src, bool gles, std::string& log);
    // (Re)makes the buffers for a w x h scene; false when GL cannot.
    bool ensure(GlState& st, int w, int h);
    void bind() const;
    // Stretches the scene over the window (framebuffer 0, bound after) with
    // one full-screen triangle: a driver's blit can cost several times more.
    void draw_to_window(GlState& st, int window_width, int window_height) const;
    // The depth is not needed after the scene: a tiled GPU need not store it.
    void discard_depth() const;
    long bytes() const { return fbo_ ? long(w_) * h_ * 8 : 0; }  // RGBA8 colour, 24/8 depth

private:
    void release();
    Program upscale_;
    GLint per_pixel_ = -1;
    GLuint vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;  // colour: a texture, depth: a renderbuffer
    int w_ = 0, h_ = 0;
};

}  // namespace plat::gl
