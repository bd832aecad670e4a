#pragma once
// A screenshot read back from the renderer, with the measures the screen
// tests check it by, and the two steps every screen test takes: a tap on a
// control and a shot of the frame. Rects are in design pixels: `scale` maps them to the
// picture (1 for a 1280 x 720 window).
#include <glm/vec3.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "platform/render/frame.h"
#include "platform/scene/controls.h"

struct Shot {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    float scale = 1;

    template <class F>
    void each(int x0, int y0, int x1, int y1, F f) const {
        const int X0 = std::clamp(int(x0 * scale), 0, w), X1 = std::clamp(int(x1 * scale), 0, w);
        const int Y0 = std::clamp(int(y0 * scale), 0, h), Y1 = std::clamp(int(y1 * scale), 0, h);
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x) f(&rgba[(size_t(y) * w + x) * 4]);
    }
    // Mean colour of a rect.
    glm::vec3 mean(int x0, int y0, int x1, int y1) const {
        glm::dvec3 sum(0);
        long n = 0;
        each(x0, y0, x1, y1, [&](const unsigned char* p) {
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++n;
        });
        return glm::vec3(sum / double(std::max(1L, n)) / 255.0);
    }
    // Share of pixels in a rect brighter than `level` (text, lit edges).
    double bright_share(int x0, int y0, int x1, int y1, int level = 200) const {
        return share(x0, y0, x1, y1, [level](const unsigned char* p) { return (p[0] + p[1] + p[2]) / 3 > level; });
    }
    // Share of pixels for which `test(rgba)` holds.
    template <class F>
    double share(int x0, int y0, int x1, int y1, F test) const {
        long n = 0, hits = 0;
        each(x0, y0, x1, y1, [&](const unsigned char* p) {
            hits += test(p);
            ++n;
        });
        return double(hits) / double(std::max(1L, n));
    }
};


// Draws the game's frame and reads it back.
inline Shot take_shot(game::FrameTarget& target, game::Game& g, const game::AdOverlay& overlay) {
    target.draw(g, overlay);
    Shot s;
    target.renderer().read_pixels(s.rgba, s.w, s.h);
    s.scale = s.h > 0 ? float(s.h) / 720.f : 1.f;
    return s;
}

// A finger on the centre of the control at `path`: down, a frame, up, a frame.
// False when there is no such control.
inline bool tap_control(game::Game& g, const std::string& path) {
    auto* c = dynamic_cast<plat::Control*>(g.main()->get_node(path));
    if (!c) return false;
    plat::InputEvent e;
    e.pos = c->global_rect().centre();
    e.type = plat::InputEvent::Type::TouchDown;
    g.tree().push_input(e);
    g.frame(1.0 / 60);
    e.type = plat::InputEvent::Type::TouchUp;
    g.tree().push_input(e);
    g.frame(1.0 / 60);
    return true;
}
