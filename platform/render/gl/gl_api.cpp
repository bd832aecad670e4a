/*
 * Defines the GL entry points as null pointers and fills them by name through SDL, stopping at the
 * first required one that is missing.
 */
#include "platform/render/gl/gl_api.h"

#include <SDL2/SDL_video.h>

namespace plat::gl {

#define PLAT_GL_DEFINE(type, name, required) type name = nullptr;
PLAT_GL_FUNCTIONS(PLAT_GL_DEFINE)
#undef PLAT_GL_DEFINE

namespace {
bool g_loaded = false;
}

bool load_functions(const char** missing) {
    // Cleared first, so a failed reload reports not loaded even though some pointers were already
    // replaced.
    g_loaded = false;
#define PLAT_GL_LOAD(type, name, required)                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));               \
    if (!name && required) {                                                   \
        if (missing) *missing = #name;                                         \
        return false;                                                          \
    }
    PLAT_GL_FUNCTIONS(PLAT_GL_LOAD)
#undef PLAT_GL_LOAD
    g_loaded = true;
    return true;
}

bool functions_loaded() { return g_loaded; }

}  // namespace plat::gl
