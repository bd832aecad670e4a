#include "scripts/ShopBox.h"

#include "platform/scene/area.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"

namespace game {

// A box on the stand is smaller than one on the track, so that the lots
// stand apart.
static constexpr float kModelScale = 0.8f;

ShopBox::ShopBox() {
    field("type", type);
    field("lot", lot);
    field("cost", cost);
    op("_on_ShopBox_input_event", [this](const plat::Args& a) {
        _on_ShopBox_input_event(!a.empty() && plat::as_bool(a[0]));
        return plat::Value{};
    });
}

void ShopBox::ready() {
    if (type != "metal" && type != "plastic" && type != "rubber" && type != "gold" && type != "random") return;
    auto box = tree().templates().instance("objects/box");
    if (!box) return;
    box->name = "box";
    box->set("shoped", true);
    // On the stand the box is a model only: it must never meet the cat or
    // the track's areas.
    box->set("layer", 0.0);
    box->set("mask", 0.0);
    box->set("monitoring", false);
    box->set("scale", glm::vec3(kModelScale));
    plat::Node* added = node->add_child(std::move(box));
    added->call("shopset", {type});
    if (lot <= 0) added->visible = false;
}

void ShopBox::_on_ShopBox_input_event(bool pressed) {
    if (!pressed || lot == 0) return;
    if (auto* market = get_node("..")) market->call("select_lot", {node->name});
}

void ShopBox::sold_one() {
    --lot;
    if (lot > 0) return;
    for (const char* model : {"box", "model"})
        if (auto* m = get_node(model)) m->visible = false;
}

}  // namespace game
