#pragma once
// The offscreen half of a frame: the 3D scene is drawn into a colour target
// plus a glow target; the glow is shrunk to a quarter and a sixteenth, the
// sixteenth blurred into a wide halo, both merged at a quarter, and the
// composite adds that back, adjusts saturation and writes the window. Four
// small passes: on a software rasteriser each pass that reads the one before
// waits for it, so fewer passes matter more than fewer pixels.
#include <string>
#include <vector>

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
    // (Re)creates the targets for a w x h window.
    bool ensure(GlState& st, int w, int h, std::string& log);
    // Binds the scene target; the glow target receives output 1 when `glow`.
    void bind_scene(bool glow);
    // After the 3D pass: nothing reads the depth again.
    void discard_depth(bool can_invalidate);
    // Blurs the glow target and composites into the bound framebuffer 0.
    void finish(GlState& st, bool glow, float glow_intensity, float saturation, GLuint empty_vao);
    int width() const { return w_; }
    int height() const { return h_; }

private:
    struct Target {
        GLuint fbo = 0, tex = 0;
        int w = 0, h = 0;
    };
    static GLuint make_texture(int w, int h, GLenum filter);
    static bool make_target(Target& t, int w, int h);
    static void release(Target& t);
    void release_all();
    void pass(GlState& st, const Target& to, GLuint program);

    Program down_, halo_, merge_, composite_;
    GLint down_texel_ = -1, merge_texel_ = -1, comp_glow_ = -1, comp_sat_ = -1;
    GLuint scene_fbo_ = 0, scene_color_ = 0, scene_glow_ = 0, scene_depth_ = 0;
    // The glow at a quarter and a sixteenth of the size, the halo (a
    // sixteenth) and the merged glow (a quarter) that the composite reads.
    Target quarter_, sixteenth_, wide_, merged_;
    int w_ = 0, h_ = 0;
};

}  // namespace plat::gl
