#include "platform/render/gl/post_chain.h"

#include <algorithm>

namespace plat::gl {

PostChain::~PostChain() {
    if (functions_loaded()) release_all();
}

bool PostChain::init(ShaderSource& src, bool gles, std::string& log) {
    const std::string& vs = src.text("post.vert.glsl");
    bool ok = down_.build(gles, "", {&vs}, {&src.text("bloom_down.frag.glsl")}, log);
    ok = halo_.build(gles, "", {&vs}, {&src.text("bloom_halo.frag.glsl")}, log) && ok;
    ok = merge_.build(gles, "", {&vs}, {&src.text("bloom_up.frag.glsl")}, log) && ok;
    ok = composite_.build(gles, "", {&vs}, {&src.text("composite.frag.glsl")}, log) && ok;
    if (!ok) return false;
    glUseProgram(down_.id());
    glUniform1i(down_.uniform("u_source"), 0);
    down_texel_ = down_.uniform("u_texel");
    glUseProgram(halo_.id());
    glUniform1i(halo_.uniform("u_source"), 0);
    glUseProgram(merge_.id());
    glUniform1i(merge_.uniform("u_source"), 0);
    glUniform1i(merge_.uniform("u_halo"), 1);
    merge_texel_ = merge_.uniform("u_texel");
    glUseProgram(composite_.id());
    glUniform1i(composite_.uniform("u_scene"), 0);
    glUniform1i(composite_.uniform("u_bloom"), 1);
    comp_glow_ = composite_.uniform("u_glow_intensity");
    comp_sat_ = composite_.uniform("u_saturation");
    glUseProgram(0);
    return true;
}

GLuint PostChain::make_texture(int w, int h, GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

bool PostChain::make_target(Target& t, int w, int h) {
    t.w = w;
    t.h = h;
    t.tex = make_texture(w, h, GL_LINEAR);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void PostChain::release(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = {};
}

void PostChain::release_all() {
    if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
    GLuint texs[2] = {scene_color_, scene_glow_};
    glDeleteTextures(2, texs);
    if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
    scene_fbo_ = scene_color_ = scene_glow_ = scene_depth_ = 0;
    for (Target* t : {&quarter_, &sixteenth_, &wide_, &merged_}) release(*t);
    w_ = h_ = 0;
}

bool PostChain::ensure(GlState& st, int w, int h, std::string& log) {
    if (w == w_ && h == h_ && scene_fbo_) return true;
    st.invalidate();  // texture bindings change below
    release_all();
    if (w <= 0 || h <= 0) return false;
    w_ = w;
    h_ = h;
    scene_color_ = make_texture(w, h, GL_LINEAR);
    scene_glow_ = make_texture(w, h, GL_LINEAR);
    glGenRenderbuffers(1, &scene_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &scene_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, scene_glow_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    const int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    const int sw = std::max(1, qw / 4), sh = std::max(1, qh / 4);
    ok = make_target(quarter_, qw, qh) && ok;
    ok = make_target(merged_, qw, qh) && ok;
    ok = make_target(sixteenth_, sw, sh) && ok;
    ok = make_target(wide_, sw, sh) && ok;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        log += "offscreen targets incomplete\n";
        release_all();
    }
    return ok;
}

void PostChain::bind_scene(bool glow) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(glow ? 2 : 1, both);
}

void PostChain::discard_depth(bool can_invalidate) {
    if (!can_invalidate || !glInvalidateFramebuffer) return;
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
}

void PostChain::pass(GlState& st, const Target& to, GLuint program) {
    glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
    glViewport(0, 0, to.w, to.h);
    st.use_program(program);
}

void PostChain::finish(GlState& st, bool glow, float glow_intensity, float saturation, GLuint empty_vao) {
    st.blend(Blend::Off);
    st.depth(false, false);
    st.cull(false);
    st.bind_vao(empty_vao);
    const bool bloom = glow && merged_.fbo && glow_intensity > 0;
    if (bloom) {
        pass(st, quarter_, down_.id());
        st.bind_texture(0, scene_glow_);
        glUniform2f(down_texel_, 1.f / float(w_), 1.f / float(h_));
        glDrawArrays(GL_TRIANGLES, 0, 3);

        pass(st, sixteenth_, down_.id());
        st.bind_texture(0, quarter_.tex);
        glUniform2f(down_texel_, 1.f / float(quarter_.w), 1.f / float(quarter_.h));
        glDrawArrays(GL_TRIANGLES, 0, 3);

        pass(st, wide_, halo_.id());
        st.bind_texture(0, sixteenth_.tex);
        glDrawArrays(GL_TRIANGLES, 0, 3);

        pass(st, merged_, merge_.id());
        st.bind_texture(0, quarter_.tex);
        st.bind_texture(1, wide_.tex);
        glUniform2f(merge_texel_, 1.f / float(quarter_.w), 1.f / float(quarter_.h));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        st.bind_texture(1, merged_.tex);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w_, h_);
    st.use_program(composite_.id());
    st.bind_texture(0, scene_color_);
    if (!bloom) st.bind_texture(1, scene_color_);
    glUniform1f(comp_glow_, bloom ? glow_intensity : 0.f);
    glUniform1f(comp_sat_, saturation);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace plat::gl
