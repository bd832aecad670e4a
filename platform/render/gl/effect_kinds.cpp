/*
 * Keeps the registered effect kinds in one process-wide list, where a kind's position plus one is
 * the index that shader keys carry.
 */
#include "platform/render/gl/effect_kinds.h"

#include <SDL2/SDL_log.h>

namespace plat::gl {

EffectKinds& EffectKinds::instance() {
    static EffectKinds kinds;
    return kinds;
}

bool EffectKinds::add(EffectKind kind) {
    if (kind.name.empty() || kind.uniforms.size() > std::size_t(EffectDraw::kMaxValues) ||
        kind.variant_defines.size() > std::size_t(EffectKind::kMaxVariantBits)) {
        SDL_Log("renderer: effect kind '%s' asks for more than a draw carries", kind.name.c_str());
        return false;
    }
    for (EffectKind& k : kinds_)
        if (k.name == kind.name) {
            // Overwriting in place keeps the kind's index, so keys already computed still name it,
            // and pointers from kind() stay valid but now see the new contents.
            k = std::move(kind);
            return true;
        }
    if (kinds_.size() >= kMaxKinds) {
        SDL_Log("renderer: no place for effect kind '%s'", kind.name.c_str());
        return false;
    }
    kinds_.push_back(std::move(kind));
    return true;
}

std::uint32_t EffectKinds::index_of(std::string_view shader) const {
    if (shader.empty()) return 0;
    // Indices start at 1 because 0 means the standard shader.
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].name == shader) return std::uint32_t(i + 1);
    return 0;
}

const EffectKind* EffectKinds::kind(std::uint32_t index) const {
    return index >= 1 && index <= kinds_.size() ? &kinds_[index - 1] : nullptr;
}

}  // namespace plat::gl
