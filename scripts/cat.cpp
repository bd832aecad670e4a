#include "scripts/cat.h"

#include "platform/scene/clip_player.h"
#include "platform/scene/node3d.h"
#include "scripts/global.h"

namespace game {

Cat::Cat() {
    field("napravlenie", napravlenie);
    field("transvec", transvec);
    field("most", most);
    field("Left", Left);
    field("Right", Right);
    field("jump_step", jump_step);
    field("albedoswitch", albedoswitch);
    op("startplay", [this] { startplay(); });
}

void Cat::ready() {
    node->pause_mode = plat::PauseMode::Stop;
    albedoswitch = true;
}

void Cat::startplay() {
    node->pause_mode = plat::PauseMode::Stop;
    if (auto* n3 = dynamic_cast<plat::Node3D*>(node)) n3->position.y = 0;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) {
        clips->speed = Global::of(node).slow ? 0.3 : 1.0;
        clips->play("run");
    }
}

}  // namespace game
