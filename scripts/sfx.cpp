#include "scripts/sfx.h"

#include "platform/audio/mixer.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

void play_sfx(const plat::Node* any, const char* sound, float volume_db) {
    if (!any || !any->tree() || !Global::of(any).Ssound) return;
    if (plat::Mixer* m = any->tree()->services().mixer) m->play(sound, volume_db, 1.f, false);
}

}  // namespace game
