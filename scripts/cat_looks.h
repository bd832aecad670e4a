#pragma once
// cat_looks: keeps the cat readable on screen, every frame. Its shadow stays
// on the track under it and shrinks and fades as the cat rises, so a jump
// reads as a jump; and while the body turns green in the x-ray look, its
// skeleton and prostheses glow through it.
#include "platform/scene/script.h"

namespace game {

class CatLooks : public plat::Script {
public:
    void ready() override;
    void process(double real_dt) override;

private:
    void follow_jump();
};

}  // namespace game
