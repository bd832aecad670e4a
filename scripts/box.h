#pragma once
// box: a material box. On the track the cat picks it up for one to three
// units of a material, announced by a notice; in the box market it is the
// model of a lot ("shop mode").
#include <string>

#include "scripts/track_object.h"

namespace game {

class Box : public TrackObject {
public:
    Box();
    void ready() override;
    void input(const plat::InputEvent& e) override;
    void on_entered(plat::Node* other) override;
    void on_exited(plat::Node* other) override;
    void shopset(const std::string& typ);

    bool shoped = false, boosted = false;
    std::string type;

protected:
    std::vector<plat::Material*> glow_targets() override;

private:
    void set_indicator(const char* base, const char* emission);
    void pick_up();
};

}  // namespace game
