/*
 * Runs the pickup notice as two fades on one Tween. start fills in the icon and text and fades the
 * notice in; on_all_completed then uses `step` to tell the end of the first fade from the end of
 * the second. After the second, the node frees itself.
 */
#include "scripts/PlusItem.h"

#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

PlusItem::PlusItem() {
    field("type", type);
    field("lot", lot);
    field("numb", numb);
    field("step", step);
    op("_on_Tween_tween_all_completed", [this] { on_all_completed(); });
}

void PlusItem::start() {
    auto* self = dynamic_cast<plat::Control*>(node);
    if (!self) return;
    self->modulate.a = 0;
    if (auto* icon = get<plat::TextureRect>("icon")) icon->texture = "sprites/" + type + "_shop.png";
    if (auto* label = get<plat::Label>("Label"))
        label->text = tree().services().translate("_" + type) + ": " + std::to_string(lot);
    if (auto* tw = get<plat::Interpolator>("Tween")) {
        tw->interpolate(self, "alpha", 0.0, 1.0, 1.0, plat::Curve::Quart, plat::Ease::In);
        tw->start();
    }
}

void PlusItem::on_all_completed() {
    auto* tw = get<plat::Interpolator>("Tween");
    if (!step) {
        node->queue_free();
        return;
    }
    step = false;
    // This is the length of the fade-out itself: its curve starts slowly, so the notice stays
    // readable for much of it.
    double hold = Global::of(node).first_play ? 8 : 3;
    if (tw) {
        tw->interpolate(node, "alpha", 1.0, 0.0, hold, plat::Curve::Circ, plat::Ease::In);
        tw->start();
    }
}

}  // namespace game
