#pragma once
// The renderer's view of the GL state it changes, so it skips calls that
// would set what is already set (cheap on desktop, not on phone drivers).
#include "platform/render/gl/gl_api.h"
#include "platform/render/resources.h"

namespace plat::gl {

// Screen: dst + src x (1 - dst), the glow's blend, which lifts the dark more
// than the light so bright colours keep their hue.
enum class Blend { Off, Mix, Add, Sub, Screen };

inline Blend to_blend(BlendMode m) {
    switch (m) {
        case BlendMode::Add: return Blend::Add;
        case BlendMode::Sub: return Blend::Sub;
        default: return Blend::Mix;
    }
}

class GlState {
public:
    static constexpr int kUnits = 4;

    // Forget everything: the next call of each kind reaches GL.
    void invalidate() {
        program_ = vao_ = ~0u;
        for (GLuint& t : textures_) t = ~0u;
        active_unit_ = -1;
        blend_ = Blend(-1);
        depth_test_ = depth_write_ = cull_ = -1;
    }

    void use_program(GLuint p) {
        if (p != program_) glUseProgram(program_ = p);
    }
    void bind_vao(GLuint v) {
        if (v != vao_) glBindVertexArray(vao_ = v);
    }
    // True when GL was asked to bind.
    bool bind_texture(int unit, GLuint tex) {
        if (textures_[unit] == tex) return false;
        active(unit);
        glBindTexture(GL_TEXTURE_2D, textures_[unit] = tex);
        ++binds_;
        return true;
    }
    // After someone else bound a texture on the active unit.
    void texture_changed_behind() {
        if (active_unit_ >= 0) textures_[active_unit_] = ~0u;
    }
    // After textures or vertex arrays were made or deleted elsewhere.
    void bindings_changed_behind() {
        vao_ = ~0u;
        for (GLuint& t : textures_) t = ~0u;
    }
    void active(int unit) {
        if (unit != active_unit_) glActiveTexture(GL_TEXTURE0 + (active_unit_ = unit));
    }

    void blend(Blend b) {
        if (b == blend_) return;
        if (b == Blend::Off) {
            glDisable(GL_BLEND);
        } else {
            if (blend_ == Blend::Off || int(blend_) < 0) glEnable(GL_BLEND);
            // Alpha keeps what is there: the window stays opaque.
            switch (b) {
                case Blend::Mix:
                    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                    break;
                case Blend::Add:
                    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                    break;
                case Blend::Sub:
                    glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                    break;
                case Blend::Screen:
                    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
                    glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
                    break;
                case Blend::Off: break;
            }
        }
        blend_ = b;
    }
    void depth(bool test, bool write) {
        if (int(test) != depth_test_) {
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            depth_test_ = test;
        }
        if (int(write) != depth_write_) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            depth_write_ = write;
        }
    }
    void cull(bool on) {
        if (int(on) == cull_) return;
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        cull_ = on;
    }

    int binds() const { return binds_; }
    void reset_binds() { binds_ = 0; }

private:
    GLuint program_ = ~0u, vao_ = ~0u;
    GLuint textures_[kUnits] = {~0u, ~0u, ~0u, ~0u};
    int active_unit_ = -1;
    Blend blend_ = Blend(-1);
    int depth_test_ = -1, depth_write_ = -1, cull_ = -1;
    int binds_ = 0;
};

}  // namespace plat::gl
