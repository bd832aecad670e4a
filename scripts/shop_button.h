#pragma once
// shop_button: a list toggle of the workshop (`UP_button`, `CR_button`). It
// holds whether its list is open (`pressd`) and shows it on the border of its
// framing panel (`frame`, a path from the toggle). The press itself is wired
// to the Shop, which opens and closes the lists.
#include <string>

#include "platform/scene/script.h"

namespace game {

class ShopButton : public plat::Script {
public:
    ShopButton();
    void set_pressd(bool on);

    bool pressd = false;
    std::string frame;
};

}  // namespace game
