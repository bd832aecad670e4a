#pragma once
// Draws the glow's halos that a GlowPlan placed (see glow_plan.h): one batch
// of screen-facing quads, depth-tested, with a screen blend.
#include <string>

#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/gl_state.h"
#include "platform/render/gl/glow_plan.h"

namespace plat::gl {

class GlowHalos {
public:
    GlowHalos() = default;
    ~GlowHalos();
    GlowHalos(const GlowHalos&) = delete;
    GlowHalos& operator=(const GlowHalos&) = delete;

    bool init(ShaderSource& src, bool gles, std::string& log);
    // False when the plan holds no halo. `saturation` is the world's (0: grey).
    bool draw(GlState& st, const GlowPlan& plan, float saturation);

private:
    Program prog_;
    GLint reach_ = -1, saturation_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vbo_size_ = 0, ibo_quads_ = 0;
};

}  // namespace plat::gl
