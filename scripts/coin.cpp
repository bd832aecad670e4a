#include "scripts/coin.h"

#include <cmath>

#include "platform/scene/node3d.h"
#include "scripts/fx.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

namespace {
// std::fmod(turn, 360) without the library call on a coin's usual turns: below
// a full turn it is the turn itself, below two the subtraction, which is
// exact there as fmod is.
float wrapped_turn(float turn) {
    if (turn >= 0.f && turn < 360.f) return turn;
    if (turn >= 360.f && turn < 720.f) return turn - 360.f;
    return std::fmod(turn, 360.f);
}
}  // namespace

void Coin::physics(double) {
    // A degree per step: three times as fast in real time in slow motion.
    if (auto* n3 = node->as_3d()) n3->rotation.y = wrapped_turn(n3->rotation.y + 1.f);
}

void Coin::on_entered(plat::Node* other) {
    if (!other) return;
    Global& g = Global::of(node);
    if (other->name == "DelT") {
        node->queue_free();
    } else if (other->name == "cat" && past == g.super) {
        g.coins_timeless += 1;
        play_sfx(node, Sfx::Coin);
        fx_burst(node, "coin", world_position(node) + glm::vec3(0, 0.8f, 0));
        if (!g.chance)
            if (auto* hud = get_node("/root/main/HUD")) hud->call("coin_up");
        node->queue_free();
    } else if (other->name == "trigger_xray" && !g.super) {
        xr_tween("on");
    }
}

void Coin::on_exited(plat::Node* other) {
    Global& g = Global::of(node);
    if (other && other->name == "trigger_xray" && !g.super && g.EchoActive) xr_tween("off");
}

}  // namespace game
