// main's last chance: the black-and-white countdown a lucky hit starts and
// the pill that ends it.
#include "scripts/main.h"

#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

using plat::Value;

void Main::warning_look_on() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("BW saturation");
    if (auto* snd = get_node("Sound")) snd->call("play");
    if (auto* s = get_node("/root/S")) s->call("lastHP", {true});
}

void Main::lastHP() {
    Global& g = G();
    auto* clips = get<plat::ClipPlayer>("Clips");
    if (clips && clips->is_playing()) {
        if (auto* t = get<plat::Timer>("Clips/timerlasthp")) t->start(1);
    } else {
        warning_look_on();
    }
    g.chance = true;
    chance_exist = g.first_play ? -30 : 0;
    if (auto* t = get<plat::Timer>("chance_timer")) t->start(1);
    if (auto* l = get<plat::Label>("HUD/HP/Label")) l->text = warning_text();
    // The label counts down now, not coins: no coin beside it.
    if (auto* icon = get_node("HUD/HP/icon")) icon->visible = false;
}

std::string Main::warning_text() const {
    std::string text = tree().services().translate("_warning");
    return text == "_warning" ? "!WARNING! " : text;
}

// A hit during a world switch could not start the warning look: start it
// once the clip player is free, as long as the last chance still runs.
void Main::_on_timerlasthp_timeout() {
    if (!G().chance) return;
    auto* clips = get<plat::ClipPlayer>("Clips");
    if (clips && clips->is_playing()) {
        if (auto* t = get<plat::Timer>("Clips/timerlasthp")) t->start(1);
        return;
    }
    warning_look_on();
}

void Main::chance_down() {
    Global& g = G();
    if (g.chance && chance_exist == g.chance_time) {
        tree().set_pause(true);
        if (auto* hud = get_node("HUD")) hud->call("died");
    } else if (g.chance) {
        if (auto* t = get<plat::Timer>("chance_timer")) t->start(1);
        chance_exist += 1;
        play_sfx(node, Sfx::Countdown);
        if (auto* l = get<plat::Label>("HUD/HP/Label"))
            l->text = warning_text() + plat::as_string(Value(g.chance_time - chance_exist));
    } else {
        if (auto* hud = get_node("HUD")) hud->call("coin_up");
    }
}

void Main::lastHP_back() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("normal");
    if (auto* s = get_node("/root/S")) s->call("lastHP", {false});
    if (auto* snd = get_node("Sound")) snd->call("stop");
}

}  // namespace game
