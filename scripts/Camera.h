#pragma once
// Camera: the one camera. It glides between four marks (menu, play, ready,
// shop) on its own interpolator, and follows the cat's lane in a run.
#include "platform/scene/script.h"

namespace plat {
class Camera;
class Interpolator;
class Node3D;
}  // namespace plat

namespace game {

class CameraRig : public plat::Script {
public:
    CameraRig();
    void ready() override;
    // The field of view widens a little with the speed of the run.
    void process(double real_dt) override;

    void play();
    void shop();
    void menu();
    void intercam(double lane);

    bool endcam = true;
    static constexpr float kWidening = 10;  // degrees more at the top speed

private:
    float base_fov_ = 0;
    plat::Node3D* mark(const char* name) const;
    plat::Interpolator* tween() const;
    plat::Camera* cam() const;
    void take(const plat::Node3D* m);
    void glide_to(const plat::Node3D* m, double seconds);
};

}  // namespace game
