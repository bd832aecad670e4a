#include "platform/app/key_names.h"

#include <SDL2/SDL.h>

namespace plat {

// SDL's key tables need no initialised subsystem.
bool is_key_name(const std::string& name) { return !name.empty() && SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

}  // namespace plat
