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

    void play();
    void shop();
    void menu();
    void intercam(double lane);

    bool endcam = true;

private:
    plat::Node3D* mark(const char* name) const;
    plat::Interpolator* tween() const;
    plat::Camera* cam() const;
    void take(const plat::Node3D* m);
    void glide_to(const plat::Node3D* m, double seconds);
};

}  // namespace game
