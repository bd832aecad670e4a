#pragma once
// cat_looks: keeps the cat readable on screen, every frame. Its shadow stays
// on the track under it and shrinks and fades as the cat rises, so a jump
// reads as a jump; and as the body turns green in the x-ray look, the
// skeleton (`xray_bone` meshes) and the equipped prostheses (`xray_glow`
// meshes over their parts) light up through it.
#include <vector>

#include "platform/scene/script.h"

namespace game {

class CatLooks : public plat::Script {
public:
    void ready() override;
    void process(double real_dt) override;

private:
    struct Glow {
        plat::Node* node;
        const bool* equipped;  // the prosthesis's flag in G
    };
    void follow_jump();
    void follow_xray();
    std::vector<plat::Node*> bones_;
    std::vector<Glow> glows_;
};

}  // namespace game
