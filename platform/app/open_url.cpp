/*
 * Hands the address to SDL, whose zero result means success.
 */
#include "platform/app/open_url.h"

#include <SDL.h>

namespace plat {

bool open_url_in_system(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace plat
