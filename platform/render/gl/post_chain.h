#pragma once
// The offscreen half of a frame, used only while the world's colours are
// changed (saturation other than 1, the black-and-white moments): the 3D
// scene is drawn into a colour target and the composite adjusts saturation
// while it writes the window. The glow needs no pass of its own (see
// glow_halos.h), so a normal frame draws straight into the window.
#include <string>

#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/gl_state.h"

namespace plat::gl {

class PostChain {
public:
    PostChain() = default;
    ~PostChain();
    PostChain(const PostChain&) = delete;
    PostChain& operator=(const PostChain&) = delete;

    bool init(ShaderSource& src, bool gles, std::string& log);
    // (Re)creates the target for a w x h window.
    bool ensure(GlState& st, int w, int h, std::string& log);
    void bind_scene();
    // After the 3D pass: nothing reads the depth again.
    void discard_depth(bool can_invalidate);
    // Composites the scene into the bound framebuffer 0.
    void finish(GlState& st, float saturation, GLuint empty_vao);
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void release_all();

    Program composite_;
    GLint comp_sat_ = -1;
    GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
    int w_ = 0, h_ = 0;
};

}  // namespace plat::gl
