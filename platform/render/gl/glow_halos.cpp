/*
 * Draws the quads of a GlowPlan in one indexed call, blended over the scene. init() must succeed
 * first: it builds the program and records the vertex layout in a vertex array. Each draw() then
 * sends the plan's corners afresh, while the indices, the same for any plan, are rebuilt only when
 * more quads arrive than they cover.
 */
#include "platform/render/gl/glow_halos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat::gl {

GlowHalos::~GlowHalos() {
    if (!functions_loaded()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint bufs[2] = {vbo_, ibo_};
    glDeleteBuffers(2, bufs);
}

bool GlowHalos::init(ShaderSource& src, bool gles, std::string& log) {
    if (!prog_.build(gles, "", {&src.text("halo.vert.glsl")}, {&src.text("lighting.glsl"), &src.text("halo.frag.glsl")},
                     log))
        return false;
    reach_ = prog_.uniform("u_reach");
    saturation_ = prog_.uniform("u_saturation");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so draw() gets its index buffer back just by
    // binding vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    using Corner = GlowPlan::Corner;
    const GLsizei stride = sizeof(Corner);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Corner, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Corner, offset)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Corner, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Corner, box)));
    glBindVertexArray(0);
    return true;
}

bool GlowHalos::draw(GlState& st, const GlowPlan& plan, float saturation) {
    const std::vector<GlowPlan::Corner>& corners = plan.corners();
    if (corners.empty() || !prog_.id()) return false;
    const std::size_t quads = corners.size() / 4;
    st.bind_vao(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = corners.size() * sizeof(GlowPlan::Corner);
    // Doubling keeps growth rare: 1000 bytes asked to hold 1100 become 2000, but asked to hold
    // 3000 become 3000.
    if (bytes > vbo_size_) vbo_size_ = std::max(bytes, vbo_size_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo_size_), nullptr, GL_STREAM_DRAW);  // orphan last frame's
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), corners.data());
    if (quads > ibo_quads_) {
        ibo_quads_ = std::max<std::size_t>(quads, 64);
        std::vector<std::uint16_t> idx;
        idx.reserve(ibo_quads_ * 6);
        for (std::size_t q = 0; q < ibo_quads_; ++q) {
            const auto b = std::uint16_t(q * 4);
            // Two triangles share the edge between corners 1 and 2; the second quad gives 4 5 6, 6
            // 5 7.
            for (int o : {0, 1, 2, 2, 1, 3}) idx.push_back(std::uint16_t(b + o));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_DYNAMIC_DRAW);
    }
    st.use_program(prog_.id());
    glUniform3f(reach_, plan.reach_px()[0], plan.reach_px()[1], plan.reach_px()[2]);
    glUniform1f(saturation_, saturation);
    // Nearer surfaces hide a halo, but halos leave no depth and so never cut into each other.
    st.depth(true, false);
    st.cull(false);
    st.blend(Blend::Screen);
    // Indices are 16-bit: the last quad allowed ends at 16382 x 4 + 3 = 65531, and quads beyond it
    // are not drawn.
    glDrawElements(GL_TRIANGLES, GLsizei(std::min<std::size_t>(quads, 16383) * 6), GL_UNSIGNED_SHORT, nullptr);
    return true;
}

}  // namespace plat::gl
