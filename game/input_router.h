#pragma once
// Where a finger's report goes, the same for the window and for scripts:
// the ad panel while it shows, else the scene tree; a finger that lands
// where no control takes it presses the pickable 3D area under it (the
// box-market lots), which hears "input_event" with a true flag; a finger
// lifted over one reports "input_event" with a false flag (the buy object).
#include <glm/vec2.hpp>

#include "platform/input/input_event.h"

namespace plat {
class Node;
class Control;
class Area;
}  // namespace plat

namespace game {

class Game;
class AdOverlay;

class InputRouter {
public:
    InputRouter(Game& game, AdOverlay& overlay) : game_(game), overlay_(overlay) {}

    // What a finger landing at `pos` reaches right now.
    struct Reach {
        enum class Kind { AdPanel, Control, Area, Nothing } kind = Kind::Nothing;
        plat::Node* node = nullptr;  // the control or the area
    };
    Reach reach(glm::vec2 pos) const;

    // Delivers at once (the tree's dispatch, as a frame does with its queue).
    void deliver(const plat::InputEvent& e);

private:
    plat::Control* modal_control() const;

    Game& game_;
    AdOverlay& overlay_;
};

}  // namespace game
