/*
 * Keeps the window's aspect ratio in the design view, so one scale serves both axes.
 */
#include "platform/render/view.h"

namespace plat {

glm::vec2 design_view_size(int px_w, int px_h) {
    if (px_w <= 0 || px_h <= 0) return {kDesignWidth, kDesignHeight};
    const float aspect = float(px_w) / float(px_h);
    // 2000 x 1000 has aspect 2 and gives 1440 x 720; 1000 x 1000 gives 1280 x 1280.
    if (aspect >= kDesignWidth / kDesignHeight) return {kDesignHeight * aspect, kDesignHeight};
    return {kDesignWidth, kDesignWidth / aspect};
}

float design_per_window_pixel(int px_w, int px_h) {
    if (px_w <= 0 || px_h <= 0) return 1.f;
    return design_view_size(px_w, px_h).y / float(px_h);
}

glm::vec2 window_to_design(glm::vec2 px, int px_w, int px_h) {
    return px * design_per_window_pixel(px_w, px_h);
}

}  // namespace plat
