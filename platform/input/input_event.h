#pragma once
// One input report, already mapped to design pixels (1280 x 720 logical view,
// y down). The app turns mouse, touch and keyboard into these; the script
// runner makes them up.
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

namespace plat {

struct InputEvent {
    enum class Type { TouchDown, TouchUp, Drag, Key } type = Type::TouchDown;
    int finger = 0;        // 0 = first finger / the mouse
    glm::vec2 pos{0};      // where the finger is
    glm::vec2 relative{0}; // Drag: motion since this finger's previous report
    std::string key;       // Key: SDL's name ("Left", "Space", "Escape", "End")
};

// The key that goes back: a phone's Back key ("AC Back") or Escape.
inline bool is_back_key(std::string_view key) { return key == "Escape" || key == "AC Back"; }

// What the system tells the app about its life: it goes to the background
// (a phone's home button, another app) or comes back, its window loses or
// regains the keyboard focus.
enum class AppEvent { Background, Foreground, FocusLost, FocusGained };

}  // namespace plat
