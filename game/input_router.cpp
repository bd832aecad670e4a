#include "game/input_router.h"

#include "game/ad_overlay.h"
#include "game/game.h"
#include "platform/scene/area.h"
#include "platform/scene/controls.h"

namespace game {

// The tree hands every touch to an open popup first; the topmost one (last
// in tree order) wins, as in its own dispatch.
plat::Control* InputRouter::modal_control() const {
    plat::Control* found = nullptr;
    game_.tree().walk([&](plat::Node* n) {
        auto* c = dynamic_cast<plat::Control*>(n);
        if (c && c->is_modal() && c->is_visible_in_tree() && c->can_process()) found = c;
    });
    return found;
}

InputRouter::Reach InputRouter::reach(glm::vec2 pos) const {
    using K = Reach::Kind;
    if (overlay_.showing()) return {K::AdPanel, nullptr};
    if (plat::Control* m = modal_control()) return {K::Control, m};
    if (plat::Control* c = game_.tree().control_at(pos)) return {K::Control, c};
    if (plat::Area* a = game_.tree().pick_area(pos)) return {K::Area, a};
    return {};
}

void InputRouter::deliver(const plat::InputEvent& e) {
    plat::SceneTree& tree = game_.tree();
    if (overlay_.handle(e, tree.view_size)) return;
    using T = plat::InputEvent::Type;
    Reach r;
    if (e.type == T::TouchDown || e.type == T::TouchUp) r = reach(e.pos);
    tree.dispatch_input(e);
    // The area is found before dispatch so a control that the touch opens
    // cannot steal the press; it may have left the tree meanwhile.
    if (r.kind == Reach::Kind::Area) {
        bool still_there = false;
        tree.walk([&](plat::Node* n) { still_there = still_there || n == r.node; });
        if (still_there) r.node->emit("input_event", {e.type == T::TouchDown});
    }
}

}  // namespace game
