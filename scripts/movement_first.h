#pragma once
// movement_first: the first-run tutorial segment. It streams at a speed of
// its own, so that its lessons can halt the run while the player learns to
// steer, jump and pick things up; the last lesson ends the first run.
#include <string>

#include "platform/scene/script.h"

namespace game {

class Global;

class MovementFirst : public plat::Script {
public:
    MovementFirst();
    void ready() override;
    void physics(double step) override;
    void input(const plat::InputEvent& e) override;

    void on_detect(plat::Node* other);
    void on_lesson(const std::string& area, plat::Node* other);
    void on_clip_finished(const std::string& clip);
    void halt();
    void control_exit();
    void choose_mode(bool swipe);

    double Fdist = 0, Bdist = 0;
    bool past = false;
    double speed = 0;
    bool control_to_tap = false;
    std::string current;

private:
    Global& G() const;
    void play(const std::string& clip, bool backwards = false);
    void stop_clip();
    void set_text(const char* label, const std::string& key);
    void glide_speed(double from, double to);
    plat::Node* hud() const { return get_node("/root/main/HUD"); }
};

}  // namespace game
