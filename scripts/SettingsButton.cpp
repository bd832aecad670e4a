/*
 * Toggles a settings panel by playing its clip forwards to open and backwards to fold, with
 * `opened` holding the state.
 */
#include "scripts/SettingsButton.h"

#include "platform/scene/clip_player.h"

namespace game {

SettingsButton::SettingsButton() {
    field("opened", opened);
    op("pressed", [this] { pressed(); });
    op("_on_back_pressed", [this] { _on_back_pressed(); });
}

void SettingsButton::play_open(bool backwards) {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("open", backwards);
}

void SettingsButton::pressed() {
    if (opened) {
        play_open(true);
    } else {
        play_open(false);
        // The menu folds back the other inner settings button, if one is open.
        for (plat::Node* p = node->parent(); p; p = p->parent())
            if (p->name == "Menu") {
                // The button passes its own name so that Sactiveshow skips it and folds back only
                // another open one.
                p->call("Sactiveshow", {node->name});
                break;
            }
    }
    opened = !opened;
}

void SettingsButton::_on_back_pressed() {
    // A back press on a folded panel must not replay the fold.
    if (!opened) return;
    play_open(true);
    opened = false;
}

}  // namespace game
