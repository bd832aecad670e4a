#pragma once
// cat: the player character. It never moves forward; it steps between lanes,
// jumps, dodges after a survived hit, plays its run animation, shows the
// prostheses the player bought, wears the shield, and dies or comes back.
#include <optional>

#include "platform/scene/script.h"

namespace plat {
class Interpolator;
class Node3D;
}  // namespace plat

namespace game {

class Global;

class Cat : public plat::Script {
public:
    Cat();
    void ready() override;

    // Lanes and jumps.
    void tweenleft();
    void tweenright();
    void start_jump();
    void jumpT();
    void dodge();
    void startplay();
    void first_anim(bool on);

    // Looks and life events.
    void armored(bool on);
    void protezshow();
    void backnormal();
    void die(bool pit);
    void continue_run();
    void on_tween_completed(plat::Object* object);
    void on_sensor(bool left, plat::Node* other, bool entered);

    int napravlenie = 0;
    glm::vec3 transvec{0};
    bool most = false;
    int Left = 0, Right = 0;
    std::optional<int> jump_step;
    bool albedoswitch = true;

private:
    Global& G() const;
    plat::Interpolator* tween() const;
    plat::Node3D* anatomy() const;
    plat::Node3D* shape() const;
    void step(int direction);  // +1 left, -1 right
    void move_to_lane();
    void follow_camera(bool after_left_step);
    bool dead_ = false;  // from a death until the continue
};

}  // namespace game
