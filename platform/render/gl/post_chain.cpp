/*
 * Holds an offscreen colour and depth target and copies its colour to the window through a shader
 * that takes a saturation. After init() has built the shader, ensure() has to succeed before
 * bind_scene(), and finish() comes last, taking its viewport from the size ensure() stored.
 */
#include "platform/render/gl/post_chain.h"

namespace plat::gl {

PostChain::~PostChain() {
    if (functions_loaded()) release_all();
}

bool PostChain::init(ShaderSource& src, bool gles, std::string& log) {
    if (!composite_.build(gles, "", {&src.text("post.vert.glsl")}, {&src.text("composite.frag.glsl")}, log))
        return false;
    glUseProgram(composite_.id());
    // The sampler's unit is kept by the program, so once is enough; finish() binds the scene
    // colour to the same unit 0.
    glUniform1i(composite_.uniform("u_scene"), 0);
    comp_sat_ = composite_.uniform("u_saturation");
    glUseProgram(0);
    return true;
}

void PostChain::release_all() {
    if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
    if (scene_color_) glDeleteTextures(1, &scene_color_);
    if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
    scene_fbo_ = scene_color_ = scene_depth_ = 0;
    w_ = h_ = 0;
}

bool PostChain::ensure(GlState& st, int w, int h, std::string& log) {
    // The framebuffer test matters at 0 x 0, which equals the size stored while there is no
    // target.
    if (w == w_ && h == h_ && scene_fbo_) return true;
    st.invalidate();  // texture bindings change below
    release_all();
    if (w <= 0 || h <= 0) return false;
    w_ = w;
    h_ = h;
    glGenTextures(1, &scene_color_);
    glBindTexture(GL_TEXTURE_2D, scene_color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &scene_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &scene_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        log += "offscreen target incomplete\n";
        // Also zeroes the stored size, so the next call tries again.
        release_all();
    }
    return ok;
}

void PostChain::bind_scene() {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    const GLenum first = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &first);
}

// Acts on the framebuffer bound at the time, so it must come before finish() binds the window.
void PostChain::discard_depth(bool can_invalidate) {
    if (!can_invalidate || !glInvalidateFramebuffer) return;
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
}

void PostChain::finish(GlState& st, float saturation, GLuint empty_vao) {
    st.blend(Blend::Off);
    st.depth(false, false);
    st.cull(false);
    // A core profile draws nothing without a vertex array bound, even when no attribute is read
    // from a buffer.
    st.bind_vao(empty_vao);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w_, h_);
    st.use_program(composite_.id());
    st.bind_texture(0, scene_color_);
    glUniform1f(comp_sat_, saturation);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace plat::gl
