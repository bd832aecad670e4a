/*
 * Fills one description panel from the shop catalog and the player's stock. toshow and toshowCR
 * set `to`, and the price, text and value rows are then derived from it; an empty `to` means the
 * panel is closed. Each frame, process redraws the price rows if the stock has changed and
 * refreshes the hint and the look of the action button. The button's own text also serves as
 * state: it tells a crafted entry from one still to be bought.
 */
#include "scripts/Opisanie.h"

#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/shop_catalog.h"

namespace game {

using plat::Value;

Opisanie::Opisanie() {
    field("to", to);
    field("text", text);
    field("Qmetal", Qmetal);
    field("Qplastic", Qplastic);
    field("Qrubber", Qrubber);
    field("Qgold", Qgold);
    field("Qcoin", Qcoin);
    op("toshow", [this](const plat::Args& a) {
        toshow(a.empty() ? std::string() : plat::as_string(a[0]));
        return Value{};
    });
    // A missing second argument counts as not bought, so the button then offers to buy.
    op("toshowCR", [this](const plat::Args& a) {
        toshowCR(a.empty() ? std::string() : plat::as_string(a[0]), a.size() > 1 && plat::as_bool(a[1]));
        return Value{};
    });
    op("BuyAccess", [this] { BuyAccess(); });
}

Global& Opisanie::G() const { return Global::of(node); }

void Opisanie::ready() { node->frame_processing = true; }

std::array<double, 5> Opisanie::stock() const {
    const Global& g = G();
    return {g.iron, g.plastic, g.rubber, g.gold, g.coins};
}

void Opisanie::process(double) {
    // This redraws the rows from the Q amounts that sprice last stored, without asking the catalog
    // again.
    if (!to.empty() && stock() != priced_against_) price_rows();
    show_what_the_button_does();
}

// What a press of the action button would do, under it, and a button that
// looks off when the press can do nothing: too little to pay, or the top level.
void Opisanie::show_what_the_button_does() {
    if (to.empty()) return;
    const Global& g = G();
    const char* hint = "";
    bool can_act = true;
    // The use text marks a crafted entry, which is equipped or taken off; Chip is bought by level,
    // so it goes on to the price test.
    if (action_is("_use_button") && to != "Chip") {
        const Prosthesis* p = prosthesis_crafted_as(to);
        if (p && g.*(p->equipped)) {
            hint = "_hint_take_off";
        } else if (g.chipset >= g.ChipLVL) {  // every usable slot holds one (or none is bought)
            hint = "_hint_no_slot";
            can_act = false;
        } else {
            hint = "_hint_equip";
        }
    } else if (is_upgrade_kind(to) && level_of(g, to) >= top_level_of(g, to)) {
        // Tested before the price, so an entry at its top level gets this hint even when the stock
        // is short too.
        hint = "_hint_top";
        can_act = false;
    } else if (!affords(g, price_of(g, to))) {
        hint = "_hint_short";
        can_act = false;
    } else if (to == "Chip") {
        hint = "_hint_chip";
    }
    if (auto* l = get<plat::Label>("Hint")) l->text = hint;
    if (auto* b = get<plat::Control>("action")) b->modulate.a = can_act ? 1.f : 0.45f;
}

void Opisanie::set_action(const char* key) {
    if (auto* b = get<plat::Button>("action")) b->text = tree().services().translate(key);
}

bool Opisanie::action_is(const char* key) const {
    auto* b = get<plat::Button>("action");
    return b && b->text == tree().services().translate(key);
}

// Clearing `to` lets process skip the hidden panel, and lets the next press on the same entry open
// it again instead of closing it.
void Opisanie::close() {
    node->visible = false;
    Qmetal = Qplastic = Qrubber = Qgold = Qcoin = 0;
    to.clear();
    text.clear();
}

void Opisanie::show_text() {
    if (auto* l = get<plat::Label>("Label")) l->text = text;
}

void Opisanie::toshow(const std::string& tofunc) {
    if (tofunc == to) return close();
    node->visible = true;
    to = tofunc;
    sprice();
    stext();
    show_text();
    set_action("_upgrade_obutton");
    show_what_the_button_does();
}

void Opisanie::toshowCR(const std::string& tofunc, bool buy) {
    if (tofunc == to) return close();
    node->visible = true;
    to = tofunc;
    // Set before sprice, because price_rows reads the button's text to decide whether to show a
    // price.
    set_action(buy ? "_use_button" : "_buy_button");
    sprice();
    stext();
    show_text();
    show_what_the_button_does();
}

void Opisanie::sprice() {
    const Global& g = G();
    const Price p = price_of(g, to);
    Qmetal = double(p.metal);
    Qplastic = double(p.plastic);
    Qrubber = double(p.rubber);
    Qgold = double(p.gold);
    Qcoin = double(p.coin);
    price_rows();
}

void Opisanie::price_rows() {
    const Global& g = G();
    // Recorded before the early return below; otherwise, after a stock change, process would call
    // this again every frame while an equip button shows.
    priced_against_ = stock();
    for (int i = 1; i <= 5; ++i)
        if (auto* row = get_node("I" + std::to_string(i))) row->visible = false;
    // A crafted entry's button equips; it shows no price.
    if (action_is("_use_button") && to != "Chip") return;
    const struct {
        double amount, stored;
        const char* material;
    } amounts[] = {{Qmetal, g.iron, "metal"},
                   {Qplastic, g.plastic, "plastic"},
                   {Qrubber, g.rubber, "rubber"},
                   {Qgold, g.gold, "gold"},
                   {Qcoin, g.coins, "coin"}};
    int next = 1;
    for (const auto& a : amounts) {
        // Unused materials leave no gap: 20 metal, 0 plastic and 5 rubber fill I1 with metal and
        // I2 with rubber.
        if (a.amount == 0) continue;
        const std::string row = "I" + std::to_string(next++);
        if (auto* r = get_node(row)) r->visible = true;
        if (auto* icon = get<plat::TextureRect>(row + "/UPicon"))
            icon->texture = std::string("sprites/") + a.material + "_shop.png";
        const std::string shown = panel_number(a.amount);
        if (auto* t = get<plat::Label>(row + "/RichText"))
            t->text = Global::affords(a.stored, a.amount) ? shown : "[color=red]" + shown + "[/color]";
    }
}

void Opisanie::stext() {
    const Global& g = G();
    text.clear();
    for (const std::string& key : text_keys_of(to)) text += tree().services().translate(key);
    const ValueRows v = values_of(g, to);
    if (auto* n1 = get<plat::Label>("H1/Name")) n1->text = v.name1;
    if (auto* n2 = get<plat::Label>("H2/Name")) n2->text = v.name2;
    // A craft entry shows no numbers: setH blanks both value texts and both icons, while the names
    // set above stay.
    if (v.craft) return setH(0, 0, 0, 0, true);
    setH(v.now1, v.next1, v.now2, v.next2);
    if (auto* i1 = get<plat::TextureRect>("H1/UPicon")) i1->texture = v.icon1;
    if (auto* i2 = get<plat::TextureRect>("H2/UPicon")) i2->texture = v.icon2;
}

static std::string now_and_next(double now, double next) {
    // A value of 5 with 7 next gives 5 followed by a lime 7 in brackets; 5 with 5 next gives a
    // plain 5.
    if (now == next) return panel_number(now);
    return panel_number(now) + "([color=lime]" + panel_number(next) + "[/color])";
}

void Opisanie::setH(double Delt1, double Delt2, double DeltCD, double DeltCD2, bool protez) {
    auto* h1 = get<plat::Label>("H1/RichText");
    auto* h2 = get<plat::Label>("H2/RichText");
    if (h1) h1->text = now_and_next(Delt1, Delt2);
    // A current value of zero leaves the second row's text empty, whatever DeltCD2 holds.
    if (h2) h2->text = DeltCD == 0 ? "" : now_and_next(DeltCD, DeltCD2);
    if (protez) {
        for (const char* icon : {"H1/UPicon", "H2/UPicon"})
            if (auto* i = get<plat::TextureRect>(icon)) i->texture.clear();
        if (h1) h1->text.clear();
        if (h2) h2->text.clear();
    }
}

}  // namespace game
