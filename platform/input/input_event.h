#pragma once
// One input report, already mapped to design pixels (1280 x 720 logical view,
// y down). The app turns mouse, touch and keyboard into these; the script
// runner makes them up.
#include <glm/vec2.hpp>
#include <string>

namespace plat {

struct InputEvent {
    enum class Type { TouchDown, TouchUp, Drag, Key } type = Type::TouchDown;
    int finger = 0;        // 0 = first finger / the mouse
    glm::vec2 pos{0};      // where the finger is
    glm::vec2 relative{0}; // Drag: motion since this finger's previous report
    std::string key;       // Key: SDL's name ("Left", "Space", "Escape", "End")
};

}  // namespace plat
