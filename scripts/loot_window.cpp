#include "scripts/loot_window.h"

#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

using plat::Args;
using plat::Value;

namespace {

// Slot shadows (alpha first): the selected slot glows wide and green.
constexpr const char* kShadowIdle = "647a00ff";
constexpr const char* kShadowSelected = "6400c536";
constexpr float kShadowIdleSize = 16, kShadowSelectedSize = 32;

// The double-take button's own style; its border shows an ad error.
constexpr const char* kX2Style = "x2_take";

}  // namespace

LootWindow::LootWindow() {
    field("lot1type", lot1type);
    field("lot2type", lot2type);
    field("lot3type", lot3type);
    field("lot1", lot1);
    field("lot2", lot2);
    field("lot3", lot3);
    field("lotX2set", lotX2set);
    field("x2_asked", x2_asked);
    op("_on_just_take_pressed", [this] { _on_just_take_pressed(); });
    op("_on_x2_take_pressed", [this] { _on_x2_take_pressed(); });
    op("_on_Loot1Button_pressed", [this] { select_slot(1); });
    op("_on_Loot2Button_pressed", [this] { select_slot(2); });
    op("_on_Loot3Button_pressed", [this] { select_slot(3); });
    op("_on_x2_take_pressed_access", [this] { _on_x2_take_pressed_access(); });
    op("shop_dooble_err", [this] { shop_dooble_err(); });
    op("x2_video_closed", [this] { x2_video_closed(); });
}

std::optional<std::string>& LootWindow::kind_of(int n) { return n == 1 ? lot1type : n == 2 ? lot2type : lot3type; }
std::optional<int>& LootWindow::amount_of(int n) { return n == 1 ? lot1 : n == 2 ? lot2 : lot3; }
plat::Node* LootWindow::slot(int n) const { return get_node("../loot" + std::to_string(n)); }
bool LootWindow::one_item() const { return lot2type && !lot1type && !lot3type; }
bool LootWindow::is_open() const { return node->visible; }

std::string LootWindow::tr(const char* key) const {
    auto& t = tree().services().translate;
    return t ? t(key) : std::string(key);
}

void LootWindow::set_label(const char* button, const std::string& text) {
    if (auto* l = get<plat::Label>(std::string("../") + button + "/Label")) l->text = text;
}

void LootWindow::set_shadow(int n, bool selected) {
    auto style = tree().resources().style("loot" + std::to_string(n));
    style->shadow_size = selected ? kShadowSelectedSize : kShadowIdleSize;
    style->shadow = plat::hex_color(selected ? kShadowSelected : kShadowIdle);
}

void LootWindow::ready() {
    // Shared styles outlive the scene: every shop starts with plain slots
    // and a double-take button without the error's red border.
    for (int n = 1; n <= 3; ++n) set_shadow(n, false);
    tree().resources().style(kX2Style)->border = {0, 1, 0.5f, 0.74f};
    set_label("x2_take", tr("_pick_x2"));
}

void LootWindow::fill_slot(int n, const LootItem& item) {
    kind_of(n) = item.kind;
    amount_of(n) = item.amount;
    plat::Node* s = slot(n);
    if (!s) return;
    s->visible = true;
    if (auto* icon = s->get<plat::TextureRect>("icon")) icon->texture = "sprites/" + item.kind + "_shop.png";
    if (auto* amount = s->get<plat::Label>("amount")) amount->text = std::to_string(item.amount);
    if (auto* name = s->get<plat::Label>("name")) name->text = tr(("_" + item.kind).c_str());
}

// The window fits what it shows: the three slots and two buttons, or, for
// an empty box, a small frame with the box's picture and one button in the
// middle.
void LootWindow::lay_out(bool held_something) {
    auto place = [this](const char* path, glm::vec2 pos, glm::vec2 size) {
        if (auto* c = get<plat::Control>(path)) {
            c->position = pos;
            c->size = size;
        }
    };
    if (held_something) {
        place("frame", {-470, -300}, {940, 580});
        place("Label", {-470, -290}, {940, 80});
        place("../just_take", {-340, 132}, {320, 92});
    } else {
        place("frame", {-300, -200}, {600, 380});
        place("Label", {-300, -190}, {600, 70});
        place("../just_take", {-160, 60}, {320, 92});
    }
    if (auto* picture = get_node("empty")) picture->visible = !held_something;
}

void LootWindow::open(const Loot& loot) {
    if (loot.size() == 1) {
        fill_slot(2, loot[0]);
    } else if (loot.size() == 2) {
        fill_slot(1, loot[0]);
        fill_slot(3, loot[1]);
    } else if (loot.size() >= 3) {
        for (int n = 1; n <= 3; ++n) fill_slot(n, loot[n - 1]);
    }
    const bool held_something = lot2type || lot3type;
    if (auto* x2 = get_node("../x2_take")) x2->visible = held_something;
    if (held_something) {
        set_label("just_take", tr("_pickup_button"));
        set_label("x2_take", tr("_pickup_button") + " x2");
    } else {
        set_label("just_take", tr("_empty"));
    }
    if (auto* heading = get<plat::Label>("Label"))
        heading->text = tr(held_something ? "_currenttype" : "_currenttype_empty");
    lay_out(held_something);
    if (auto* take = get_node("../just_take")) take->visible = true;
    node->visible = true;
}

void LootWindow::_on_just_take_pressed() {
    if (!is_open()) return;
    Global& g = Global::of(node);
    for (int n = 1; n <= 3; ++n)
        if (kind_of(n)) add_loot(g, {*kind_of(n), amount_of(n).value_or(0)});
    if (auto* shop = get_node("..")) shop->call("reloadmat");
    for (int n = 1; n <= 3; ++n) {
        if (plat::Node* s = slot(n)) {
            if (auto* icon = s->get<plat::TextureRect>("icon")) icon->texture.clear();
            if (auto* amount = s->get<plat::Label>("amount")) amount->text.clear();
            s->visible = false;
        }
        kind_of(n).reset();
        set_shadow(n, false);
    }
    node->visible = false;
    for (const char* part : {"../just_take", "../x2_take", "../X2text"})
        if (auto* p = get_node(part)) p->visible = false;
    lotX2set = 0;
    x2_asked = false;
    // The stock and the end of the pending loot in one write: taken once.
    g.lotsPending.clear();
    g.save_main();
}

void LootWindow::select_slot(int n) {
    if (!is_open() || !lot1type || !lot3type) return;  // with one item there is nothing to choose
    lotX2set = n;
    for (int i = 1; i <= 3; ++i) set_shadow(i, i == n);
}

void LootWindow::ask_double() {
    x2_asked = true;
    if (auto* shop = get_node("..")) shop->call("x2_shop_first");
}

void LootWindow::_on_x2_take_pressed() {
    // One video at a time: a second press while one is asked for or playing
    // would pay a second time.
    if (!is_open() || x2_asked) return;
    if (one_item()) {
        ask_double();
    } else if (lotX2set >= 1 && lotX2set <= 3) {
        ask_double();
    } else {
        if (auto* hint = get_node("../X2text")) hint->visible = true;
    }
}

void LootWindow::_on_x2_take_pressed_access() {
    // The reward of one video doubles once: the bridge pays each ask once,
    // and a window already taken has nothing left to double. The video's
    // close may come before its reward, so the ask itself is not required.
    if (!is_open()) return;
    int n = one_item() ? 2 : lotX2set;
    if (n < 1 || n > 3 || !kind_of(n)) return;
    amount_of(n) = amount_of(n).value_or(0) * 2;
    _on_just_take_pressed();
}

void LootWindow::shop_dooble_err() {
    x2_asked = false;
    tree().resources().style(kX2Style)->border = {1, 0, 0, 1};
    set_label("x2_take", "Error");
}

void LootWindow::x2_video_closed() { x2_asked = false; }

}  // namespace game
