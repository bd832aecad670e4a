#pragma once
// Menu: the main menu. Shows the distance record, starts a run, opens the
// shop and comes back from it, carries the settings panel, and reads
// leftward and rightward swipes as navigation.
#include "platform/scene/script.h"

namespace game {

class Global;

class Menu : public plat::Script {
public:
    Menu();
    void ready() override;
    void physics(double step) override;
    void input(const plat::InputEvent& e) override;

    void _play_pressed();
    void _on_shop_pressed();
    void _on_Menu_pressed();
    void set_textG();
    void mark_quality_in_force();
    void control_set_png();
    void control_pressed();
    void Sactiveshow(const std::string& name);
    void sound_pressed();
    void back_pressed();

    bool swiped = false;

private:
    Global& G() const;
    plat::Node* main() const { return get_node(".."); }
    // Main's sound player (5 dB or -80 dB) and the whole mixer, by the setting.
    void set_main_sound_and_mixer(bool on);
};

}  // namespace game
