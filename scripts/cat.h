#pragma once
// cat: the player character. It never moves forward; it steps between lanes,
// jumps, dodges after a survived hit, and plays its run animation.
#include <optional>

#include "platform/scene/script.h"

namespace game {

class Cat : public plat::Script {
public:
    Cat();
    void ready() override;
    void startplay();

    int napravlenie = 0;
    glm::vec3 transvec{0};
    bool most = false;
    int Left = 0, Right = 0;
    std::optional<int> jump_step;
    bool albedoswitch = true;
};

}  // namespace game
