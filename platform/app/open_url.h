#pragma once
// Opens a web address (such as the game's store page) with the system: the
// browser on a desktop, the store app on a phone.
#include <string>

namespace plat {

// False when the system could not open it.
bool open_url_in_system(const std::string& url);

}  // namespace plat
