#pragma once
// UPbutton: an item of the upgrade list. A press shows its kind (`type`, a
// prosthesis name) in the list's description panel, or closes the panel when
// it already shows that kind.
#include <string>

#include "platform/scene/script.h"

namespace game {

class UPbutton : public plat::Script {
public:
    UPbutton();
    void showparam();
    std::string type;
};

}  // namespace game
