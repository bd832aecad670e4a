/*
 * Applies the sound setting. audiofull and audiooff set the music's level, store the flag in
 * Global, refresh the menu icon and save; set_mixer changes the master level alone and leaves the
 * flag and the save untouched. The constructor offers these as ops, and ready applies the stored
 * flag before it starts the music's pitch ramp.
 */
#include "scripts/singletone.h"

#include "platform/audio/mixer.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/sound_player.h"
#include "scripts/global.h"

namespace game {

Singletone::Singletone() {
    op("audiofull", [this] { audiofull(); });
    op("audiooff", [this] { audiooff(); });
    op("set_text", [this] { set_text(); });
    op("set_mixer", [this](const plat::Args& a) {
        set_mixer(!a.empty() && plat::as_bool(a[0]));
        return plat::Value{};
    });
    field(
        "mixer_db",
        [this]() -> plat::Value {
            plat::Mixer* m = tree().services().mixer;
            // Without a mixer the field reads as an empty value; it cannot be set from outside.
            return m ? plat::Value(double(m->master_db())) : plat::Value{};
        },
        [](const plat::Value&) { return false; });
    op("lastHP", [this](const plat::Args& a) {
        lastHP(!a.empty() && plat::as_bool(a[0]));
        return plat::Value{};
    });
}

void Singletone::ready() {
    // Both branches go through the full switch, so starting up also writes the save.
    if (Global::of(node).Ssound) audiofull();
    else audiooff();
    auto* music = get<plat::SoundPlayer>("Music");
    auto* tw = get<plat::Interpolator>("Tween");
    if (music && tw) {
        // The music comes up to its normal pitch over the first moments of the app.
        tw->interpolate(music, "pitch", plat::Value{}, 1.0, 1.5, plat::Curve::Linear, plat::Ease::In);
        tw->start();
    }
}

void Singletone::audiofull() {
    if (auto* m = get_node("Music")) m->set("volume_db", 0.0);
    Global::of(node).Ssound = true;
    // The icon is chosen from the flag, so the flag has to be set before this call.
    set_text();
    Global::of(node).save_main();
}

void Singletone::audiooff() {
    if (auto* m = get_node("Music")) m->set("volume_db", -80.0);
    Global::of(node).Ssound = false;
    set_text();
    Global::of(node).save_main();
}

void Singletone::set_text() {
    // The cast gives null for a node of another type, and the icon is then left alone.
    auto* b = dynamic_cast<plat::TextureButton*>(get_node("/root/main/Menu/SettingsButton/Panel/sound"));
    if (b) b->set_all(Global::of(node).Ssound ? "sprites/Menu_Ico/sound_on.png" : "sprites/Menu_Ico/sound_off.png");
}

void Singletone::set_mixer(bool on) {
    if (plat::Mixer* m = tree().services().mixer) m->set_master_db(on ? 0.f : plat::Mixer::kSilentDb);
}

void Singletone::lastHP(bool first) {
    // The music winds down with the warning and back up when it ends.
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("Diesound", !first);
    // Both players get the inverse of first. The clip runs even with the sound off; this sound
    // needs the setting on.
    if (auto* die = get<plat::SoundPlayer>("Die"); die && Global::of(node).Ssound) die->play(!first);
}

}  // namespace game
