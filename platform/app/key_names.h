#pragma once
// Key names as the app reports them (SDL's spelling: "Left", "Space",
// "AC Back", "Left Shift"), so a script can refuse a name no key has.
#include <string>

namespace plat {

bool is_key_name(const std::string& name);

}  // namespace plat
