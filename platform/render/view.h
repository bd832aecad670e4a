#pragma once
// The 2D design view: the UI is laid out for 1280 x 720 landscape pixels and
// stretched uniformly over the whole window. Wider windows get more width,
// taller ones more height, so nothing is letterboxed.
#include <glm/vec2.hpp>

namespace plat {

constexpr float kDesignWidth = 1280.f;
constexpr float kDesignHeight = 720.f;

// The design view for a window of px_w x px_h pixels: 720 high when the window
// is at least 16:9, else 1280 wide. A degenerate window gets 1280 x 720.
glm::vec2 design_view_size(int px_w, int px_h);

// Window pixel -> design pixel (both y down).
glm::vec2 window_to_design(glm::vec2 px, int px_w, int px_h);

// Design pixels per window pixel (the same on both axes).
float design_per_window_pixel(int px_w, int px_h);

}  // namespace plat
