#include "scripts/Menu.h"

#include <cmath>

#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

using plat::Value;

Menu::Menu() {
    wants_input = true;
    field("swiped", swiped);
    op("_play_pressed", [this] { _play_pressed(); });
    op("_on_shop_pressed", [this] { _on_shop_pressed(); });
    op("_on_Menu_pressed", [this] { _on_Menu_pressed(); });
    op("control_pressed", [this] { control_pressed(); });
    op("sound_pressed", [this] { sound_pressed(); });
    op("Sactiveshow", [this](const plat::Args& a) {
        Sactiveshow(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    auto preset = [this](const char* p) {
        return [this, p] {
            main()->call(p);
            set_textG();
        };
    };
    op("_on_low_pressed", preset("low_quality"));
    op("_on_medium_pressed", preset("medium_quality"));
    op("_on_high_pressed", preset("high_quality"));
}

Global& Menu::G() const { return Global::of(node); }

void Menu::set_main_sound_and_mixer(bool on) {
    if (auto* snd = get_node("../Sound")) snd->set("volume_db", on ? 5.0 : -80.0);
    // The switch is heard at once: sounds already playing fall silent too.
    if (auto* s = get_node("/root/S")) s->call("set_mixer", {on});
}

void Menu::ready() {
    set_textG();
    if (auto* s = get_node("/root/S")) s->call("set_text");
    node->physics_processing = true;  // for one step
    control_set_png();
    set_main_sound_and_mixer(G().Ssound);
}

void Menu::physics(double) {
    node->physics_processing = false;
    Global& g = G();
    g.load_game();
    if (auto* label = get<plat::Label>("Record/Label")) {
        double metres = g.DistanceRecord < 3 ? 0 : std::floor(g.DistanceRecord - 3);
        auto& translate = tree().services().translate;
        label->text = translate("_record") + "\n" + plat::as_string(Value(metres)) + translate("_metres");
    }
    if (g.restart) _play_pressed();
}

void Menu::_play_pressed() {
    if (node->is_queued_for_deletion()) return;
    if (auto* cat = get_node("../cat")) cat->call("startplay");
    if (auto* cam = get_node("../Camera")) cam->call("play");
    main()->call("play_hud");
    G().restart = false;
    node->queue_free();
}

void Menu::_on_shop_pressed() {
    if (auto* cam = get_node("../Camera")) cam->call("shop");
    node->visible = false;
    plat::Node* shop = get_node("../Shop");
    if (shop) {
        shop->visible = true;
        shop->call("reloadmat");
    }
    main()->set("currentMenu", std::string("shop"));
    main()->call("hide_ban", {1.0});
    if (auto* market = get_node("../Shop/box_market")) market->call("workshop_opened");
}

void Menu::_on_Menu_pressed() {
    if (auto* cam = get_node("../Camera")) cam->call("menu");
    if (auto* shop = get_node("../Shop")) shop->visible = false;
    node->visible = true;
    main()->set("currentMenu", std::string("menu"));
    main()->call("hide_ban", {0.0});
}

static void set_icon(plat::Node* button, const std::string& image) {
    if (auto* tb = dynamic_cast<plat::TextureButton*>(button)) tb->set_all(image);
}

void Menu::set_textG() {
    set_icon(get_node("SettingsButton/Panel/graphics"), "sprites/Menu_Ico/quality_" + G().quality + ".png");
    mark_quality_in_force();
}

// The quality choice shows which preset is in force: its button lit.
void Menu::mark_quality_in_force() {
    for (const char* q : {"low", "medium", "high"})
        if (plat::Node* b = get_node(std::string("SettingsButton/Panel/graphics/Panel/") + q))
            b->set("style", std::string(G().quality == q ? "play" : "button"));
}

void Menu::control_set_png() {
    set_icon(get_node("SettingsButton/Panel/control"),
             G().Control_swipe_type ? "sprites/Menu_Ico/swipe.png" : "sprites/Menu_Ico/tap.png");
}

void Menu::control_pressed() {
    Global& g = G();
    g.Control_swipe_type = !g.Control_swipe_type;
    control_set_png();
    g.save_main();
}

void Menu::Sactiveshow(const std::string& name) {
    // The inner settings buttons that fold back when another one folds out.
    for (const char* path : {"SettingsButton/Panel/graphics"}) {
        plat::Node* b = get_node(path);
        if (!b || b->name == name) continue;
        Value opened;
        if (b->get("opened", opened) && plat::as_bool(opened)) {
            if (auto* clip = b->find_child("Clips")) clip->call("play_backwards", {std::string("open")});
            b->set("opened", false);
            return;
        }
    }
}

void Menu::sound_pressed() {
    plat::Node* s = get_node("/root/S");
    if (G().Ssound) {
        s->call("audiooff");
        set_main_sound_and_mixer(false);
    } else {
        s->call("audiofull");
        set_main_sound_and_mixer(true);
    }
}

// Back (a phone's key, or Escape) acts on what the player sees: in the shop
// it leaves the shop unless the loot window holds it (settings panels left
// open on the hidden menu stay as they are); on the menu it folds an open settings panel, and with none open
// leaves the app without asking.
void Menu::back_pressed() {
    Value current;
    main()->get("currentMenu", current);
    if (plat::as_string(current) == "shop") {
        // The loot window holds the shop until its loot is taken, as it
        // holds the shop's back button and the swipe.
        plat::Node* loot = get_node("../Shop/loot");
        if (!(loot && loot->visible)) _on_Menu_pressed();
        return;
    }
    for (const char* path : {"SettingsButton/Panel/graphics", "SettingsButton"}) {
        plat::Node* b = get_node(path);
        Value opened;
        if (b && b->get("opened", opened) && plat::as_bool(opened)) {
            b->call("_on_back_pressed");
            return;
        }
    }
    tree().request_quit();
}

void Menu::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    if (e.type == T::Key) {
        if (plat::is_back_key(e.key) && !node->is_queued_for_deletion()) back_pressed();
        return;
    }
    if (e.type == T::TouchUp) {
        swiped = false;
        return;
    }
    if (e.type != T::Drag || node->is_queued_for_deletion()) return;
    Value current;
    main()->get("currentMenu", current);
    std::string menu = plat::as_string(current);
    if (!swiped && menu == "menu") {
        if (e.relative.x < -50) {
            swiped = true;
            _play_pressed();
        } else if (e.relative.x > 50) {
            swiped = true;
            _on_shop_pressed();
        }
    }
    // The loot window holds the shop until its loot is taken.
    plat::Node* loot = get_node("../Shop/loot");
    if (!swiped && menu == "shop" && e.relative.x < -50 && !(loot && loot->visible)) {
        swiped = true;
        _on_Menu_pressed();
    }
}

}  // namespace game
