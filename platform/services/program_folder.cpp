/*
 * Copies SDL's base path, then trims its trailing separators.
 */
#include "platform/services/program_folder.h"

#include <SDL.h>

namespace plat {

std::string program_folder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    // A root "/" stays whole: trimming stops at one character.
    return dir;
}

}  // namespace plat
