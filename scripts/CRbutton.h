#pragma once
// CRbutton: an item of the craft list, carrying a craft kind ("TweenP" ...)
// or "Chip". A press shows that entry in the list's description panel, or
// closes the panel when it already shows it; a chip slot's press calls
// `showparam` with the kind "Chip".
#include <string>

#include "platform/scene/script.h"

namespace game {

class CRbutton : public plat::Script {
public:
    CRbutton();
    void showparam(const std::string& kind = "");
    std::string type;
};

}  // namespace game
