/*
 * Keeps one selection (type, price, lot) and carries it from a touched lot to a paid purchase.
 * select_lot fills it, setcost and place_marker show it, and Sbuy rolls the loot into lotsSet,
 * charges the coins, clears the selection and opens the window. An open loot window blocks both
 * selecting and buying. workshop_opened feeds the loot left in G.lotsPending back through the same
 * window.
 */
#include "scripts/box_market.h"

#include <cstdio>

#include "platform/render/resources.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/ShopBox.h"
#include "scripts/global.h"
#include "scripts/loot_window.h"

namespace game {

using plat::Args;
using plat::Value;

namespace {

// The lot types that give something when taken. An "energy" box would take
// the coins and add nothing, so the market sells none.
bool sellable(const std::string& type) {
    for (const char* t : {"metal", "plastic", "rubber", "gold", "random", "armor"})
        if (type == t) return true;
    return false;
}

constexpr const char* kCostMaterial = "cost_plane";

}  // namespace

int random_box_count(plat::Random& rnd) {
    const int draw = rnd.range(0, 199);
    // The limits are cumulative over 200 draws: 0-9 give three items, 10-39 two, 40-99 one, and
    // the remaining hundred none.
    return draw < 10 ? 3 : draw < 40 ? 2 : draw < 100 ? 1 : 0;
}

LootItem random_box_item(plat::Random& rnd) {
    // Each limit below ends a band of the 34 draws: ten for a single 100monet, ten for one to five
    // of them, five for 500monet, three for a material, and two each for boost, 1000monet and
    // armor.
    const int draw = rnd.range(1, 34);
    if (draw <= 10) return {"100monet", 1};
    if (draw <= 20) return {"100monet", rnd.range(1, 5)};
    if (draw <= 25) return {"500monet", 1};
    if (draw <= 28) {
        static const char* const kMaterials[] = {"plastic", "rubber", "gold"};  // never metal
        std::string kind = kMaterials[rnd.range(0, 2)];
        return {kind, rnd.range(1, 9)};
    }
    // The draw 0, 1 or 2 becomes 1, 3 or 5.
    auto one_three_five = [&] { return 1 + 2 * rnd.range(0, 2); };
    if (draw <= 30) return {"boost", one_three_five()};
    if (draw <= 32) return {"1000monet", 1};
    return {"armor", one_three_five()};
}

BoxMarket::BoxMarket() {
    field("currenttype", currenttype);
    field("currentlot", currentlot);
    field("currentprice", currentprice);
    field(
        "lotsSet", [this] { return Value(loot_text(lotsSet)); },
        [this](const Value& v) {
            lotsSet = loot_from_text(plat::as_string(v));
            return true;
        });
    field("lots", lots);
    // What the price board shows, for scenarios: its image and its tint.
    field(
        "cost_image",
        [this] {
            Value v;
            tree().resources().material(kCostMaterial)->get("albedo_texture", v);
            return v;
        },
        [](const Value&) { return false; });
    field(
        "cost_tint",
        [this] {
            const plat::Color c = tree().resources().material(kCostMaterial)->albedo;
            char hex[8];
            // Adding 0.5 rounds to the nearest step before the cast cuts off the fraction, so 0.5
            // gives 128, written as 80. The buffer holds the six digits and the terminator.
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f),
                          int(c.b * 255 + 0.5f));
            return Value(std::string(hex));
        },
        [](const Value&) { return false; });
    op("select_lot", [this](const Args& a) {
        select_lot(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    op("workshop_opened", [this] { workshop_opened(); });
    op("_on_buy_input_event", [this](const Args& a) {
        // A finger lifted over the buy object buys.
        if (!a.empty() && !plat::as_bool(a[0]) && currenttype) Sbuy();
        return Value{};
    });
    // The loot window's operations, under the names its buttons and the
    // shop's ad relays use.
    for (const char* name : {"_on_just_take_pressed", "_on_x2_take_pressed", "_on_Loot1Button_pressed",
                             "_on_Loot2Button_pressed", "_on_Loot3Button_pressed", "_on_x2_take_pressed_access",
                             "shop_dooble_err", "x2_video_closed"}) {
        // name is captured by value: it points to a string literal, so it stays valid after the
        // loop has ended. With no loot window the call returns an empty Value.
        op(name, [this, name](const Args& a) {
            Value out;
            if (auto* w = get_node("../loot")) w->call(name, a, &out);
            return out;
        });
    }
    // The slots' state, as the window holds it.
    for (const char* name : {"lot1type", "lot2type", "lot3type", "lot1", "lot2", "lot3", "lotX2set"}) {
        field(
            name,
            [this, name] {
                Value v;
                if (auto* w = get_node("../loot")) w->get(name, v);
                return v;
            },
            [this, name](const Value& v) {
                auto* w = get_node("../loot");
                return w && w->set(name, v);
            });
    }
}

// Looked up anew on each call, and null when the node is absent or carries another script, so
// callers must check it.
LootWindow* BoxMarket::window() const {
    plat::Node* w = get_node("../loot");
    return w ? dynamic_cast<LootWindow*>(w->script()) : nullptr;
}

bool BoxMarket::window_open() const {
    LootWindow* w = window();
    return w && w->is_open();
}

void BoxMarket::ready() {
    tree().services().random->reseed_from_clock();
    // The board is a shared material: a price left by the last visit goes.
    currenttype.reset();
    // Price 0 and an empty lot name mean the same to setcost and place_marker as the unset values
    // clear_selection leaves.
    currentprice = 0;
    currentlot = std::string();
    setcost();
    place_marker();
}

void BoxMarket::select_lot(const std::string& lot_name) {
    if (window_open()) return;  // one purchase at a time
    plat::Node* lot = get_node(lot_name);
    auto* box = lot ? dynamic_cast<ShopBox*>(lot->script()) : nullptr;
    // A refused lot leaves the earlier selection and its price on the board.
    if (!box || box->lot == 0 || !sellable(box->type)) return;
    currenttype = box->type;
    currentprice = box->cost;
    currentlot = lot_name;
    setcost();
    place_marker();
}

void BoxMarket::setcost() {
    auto board = tree().resources().material(kCostMaterial);
    // No price and price 0 both blank the board. Otherwise the price itself names the image, so a
    // cost of 500 needs 500.png in that folder.
    if (currentprice && *currentprice != 0) {
        board->set("albedo_texture", "sprites/BoxMarket_Ico/" + std::to_string(*currentprice) + ".png");
        const bool affordable = Global::affords(Global::of(node).coins, *currentprice);
        board->albedo = plat::hex_color(affordable ? "00ff00" : "ff0000");
    } else {
        board->set("albedo_texture", std::string());
        board->albedo = plat::hex_color("000000");
    }
}

void BoxMarket::clear_selection() {
    currentlot.reset();
    currentprice.reset();
    currenttype.reset();
}

// The glowing plate under the selected lot.
void BoxMarket::place_marker() {
    auto* marker = get<plat::Node3D>("marker");
    if (!marker) return;
    auto* lot = currentlot && !currentlot->empty() ? get<plat::Node3D>(*currentlot) : nullptr;
    marker->visible = lot != nullptr;
    // Only x and z follow the lot; the marker keeps its own height.
    if (lot) marker->position = {lot->position.x, marker->position.y, lot->position.z};
}

void BoxMarket::Sbuy() {
    if (!currenttype || window_open()) return;
    Global& g = Global::of(node);
    // Copied now because clear_selection resets currentprice before the purchase is finished.
    const int price = currentprice.value_or(0);
    if (!Global::affords(g.coins, price)) return;  // the red price stays
    lotsSet.clear();
    if (plat::Node* lot = currentlot ? get_node(*currentlot) : nullptr)
        if (auto* box = dynamic_cast<ShopBox*>(lot->script())) box->sold_one();
    // The roll must come before clear_selection, which unsets the type it reads. An armor lot
    // always holds one piece, while the other types are drawn.
    if (*currenttype == "armor") lotsSet.push_back({"armor", 1});
    else if (*currenttype == "random") roll_random();
    else lotsSet.push_back(material_box_item(*currenttype, *tree().services().random));
    g.coins -= price;
    clear_selection();
    // The balance and the loot it bought are written together: a game that
    // ends before the take finds both at its next start.
    g.lotsPending = lotsSet;
    g.save_main();
    if (auto* shop = get_node("..")) shop->call("reloadmat");
    // With the selection cleared, this blanks the board and the next call hides the marker, so
    // another purchase needs a new touch on a lot.
    setcost();
    place_marker();
    showlotwindow();
}

void BoxMarket::roll_random() {
    plat::Random& rnd = *tree().services().random;
    lots = random_box_count(rnd);
    // lots counts down to 0 as the items are drawn. A count of 0 leaves lotsSet empty, and Sbuy
    // still charges the price and opens the window with it.
    for (; lots > 0; --lots) lotsSet.push_back(random_box_item(rnd));
}

void BoxMarket::showlotwindow() {
    if (LootWindow* w = window()) w->open(lotsSet);
}

void BoxMarket::workshop_opened() {
    if (plat::Node* main = get_node("../..")) {
        Value ready;
        // Asks for a video only when main has the field and reports none ready.
        if (main->get("ready_reward", ready) && !plat::as_bool(ready)) main->call("ads_reload", {2.0});
    }
    Global& g = Global::of(node);
    // Loot already on show is not opened a second time; otherwise the pending list is copied back,
    // replacing the last roll.
    if (!g.lotsPending.empty() && !window_open()) {
        lotsSet = g.lotsPending;
        showlotwindow();
    }
}

}  // namespace game
