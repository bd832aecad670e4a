#pragma once
// Turns the visible part of the scene tree into what the renderer draws.
#include "platform/render/frame.h"

namespace plat {

class SceneTree;

// Fills `out` from the tree: the current camera, the environment named by the
// first Environment node, every visible mesh within the camera's reach, and
// the visible controls in tree order (open popups last, on top).
void collect_frame(SceneTree& tree, RenderFrame& out);

}  // namespace plat
