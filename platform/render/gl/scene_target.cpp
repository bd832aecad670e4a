/*
 * Lets the scene be drawn at a limited number of pixels and then stretched over the window.
 * scene_size() works out the limited size, ensure() makes a target of a given size, bind() directs
 * drawing into it and draw_to_window() puts the result on screen. init() must come first, as
 * ensure() refuses to work without the upscale program.
 */
#include "platform/render/gl/scene_target.h"

#include <algorithm>
#include <cmath>

namespace plat::gl {

SceneSize scene_size(int w, int h) {
    const double pixels = double(w) * double(h);
    if (pixels <= double(SceneTarget::kMostPixels)) return {w, h};
    // Both sides shrink by this factor, so the pixel count falls by its square: at four times the
    // limit the factor is 0.5. Rounding can leave the product slightly off the limit.
    const double scale = std::sqrt(double(SceneTarget::kMostPixels) / pixels);
    return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

SceneTarget::~SceneTarget() {
    if (!functions_loaded()) return;
    release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SceneTarget::init(ShaderSource& src, bool gles, std::string& log) {
    if (!upscale_.build(gles, "", {&src.text("post.vert.glsl")}, {&src.text("upscale.frag.glsl")}, log)) return false;
    glUseProgram(upscale_.id());
    glUniform1i(upscale_.uniform("u_scene"), 0);
    per_pixel_ = upscale_.uniform("u_per_pixel");
    glGenVertexArrays(1, &vao_);
    return true;
}

// The vertex array is left alone, as it does not depend on the size and serves the next target
// too.
void SceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    w_ = h_ = 0;
}

bool SceneTarget::ensure(GlState& st, int w, int h) {
    if (fbo_ && w == w_ && h == h_) return true;
    if (!upscale_.id()) return false;
    release();
    st.invalidate();  // a texture binding changes below
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear, because the window may have more pixels than the target and the upscale reads
    // between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    // Stored only once the target is complete; after a failure the size stays 0 and fbo_ is 0, so
    // the next call builds again.
    w_ = w;
    h_ = h;
    return true;
}

void SceneTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    const GLenum first = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &first);
}

void SceneTarget::discard_depth() const {
    // The entry point can be null where the context lacks the call; the discard only saves work,
    // so skipping it changes no picture.
    if (!glInvalidateFramebuffer) return;
    const GLenum depth = GL_DEPTH_STENCIL_ATTACHMENT;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
}

void SceneTarget::draw_to_window(GlState& st, int window_width, int window_height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_width, window_height);
    st.blend(Blend::Off);
    st.depth(false, false);
    st.cull(false);
    st.bind_vao(vao_);
    st.use_program(upscale_.id());
    st.bind_texture(0, color_);
    // One window pixel as a fraction of the window: 1/1280 and 1/720 at 1280x720. The uniform goes
    // to the current program, so use_program has to come before it.
    glUniform2f(per_pixel_, 1.f / float(window_width), 1.f / float(window_height));
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace plat::gl
