/*
 * Drives at most one mixer voice per node, keeping its handle in `voice_` (-1 for none) beside a
 * flag for what was asked. Starting, stopping and live volume or pitch changes go through that
 * handle, while the other properties are read at the next start. Without a mixer the calls still
 * keep the flag up to date.
 */
#include "platform/scene/sound_player.h"

#include "platform/scene/builtin_ops.h"

#include "platform/audio/mixer.h"
#include "platform/scene/scene_tree.h"

namespace plat {

// Null outside a tree as well as when the app has set no mixer.
static Mixer* mixer_of(const Node* n) { return n->tree() ? n->tree()->services().mixer : nullptr; }

void SoundPlayer::play(bool reverse) {
    // Ends the earlier voice first; its handle would otherwise be overwritten and could no longer
    // be stopped.
    stop();
    playing_flag_ = true;
    if (Mixer* m = mixer_of(this)) voice_ = m->play(stream, volume_db, pitch, loop, reverse);
}

void SoundPlayer::stop() {
    playing_flag_ = false;
    if (Mixer* m = mixer_of(this); m && voice_ >= 0) m->stop(voice_);
    voice_ = -1;
}

bool SoundPlayer::playing() const {
    if (!playing_flag_) return false;
    Mixer* m = mixer_of(this);
    if (m && voice_ >= 0) return m->playing(voice_);
    // A sound that does not loop reads as finished at once here.
    return loop;  // without a mixer a looping sound counts as playing until stopped
}

std::unique_ptr<Node> SoundPlayer::copy_alone() const {
    auto* c = new SoundPlayer(*this);
    // Left in place, the copied handle would let the copy's stop() silence the original.
    c->voice_ = -1;  // a voice of the mixer belongs to the sound that started it
    c->playing_flag_ = false;
    return std::unique_ptr<Node>(c);
}

void SoundPlayer::on_enter_tree() {
    if (autoplay) play();
}

void SoundPlayer::on_exit_tree() { stop(); }

namespace {
const BuiltinOps<SoundPlayer> kSoundOps{
    {"play", [](SoundPlayer& s, const Args& a, Value*) { s.play(!a.empty() && as_bool(a[0])); }},
    {"stop", [](SoundPlayer& s, const Args&, Value*) { s.stop(); }},
};
}  // namespace

bool SoundPlayer::call_builtin(std::string_view method, const Args& args, Value* result) {
    return kSoundOps.call(*this, method, args, result) || Node::call_builtin(method, args, result);
}
bool SoundPlayer::has_builtin(std::string_view method) const {
    return kSoundOps.has(method) || Node::has_builtin(method);
}

bool SoundPlayer::get_own(std::string_view prop, Value& out) const {
    if (prop == "volume_db") { out = double(volume_db); return true; }
    if (prop == "pitch") { out = double(pitch); return true; }
    if (prop == "playing") { out = playing(); return true; }
    if (prop == "stream") { out = stream; return true; }
    return Node::get_own(prop, out);
}

bool SoundPlayer::set_own(std::string_view prop, const Value& v) {
    if (prop == "volume_db" || prop == "pitch") {
        // Only a double is taken; another type changes nothing.
        if (!std::holds_alternative<double>(v)) return false;
        float f = static_cast<float>(std::get<double>(v));
        Mixer* m = mixer_of(this);
        if (prop == "volume_db") {
            volume_db = f;
            // A sounding voice follows at once; otherwise the stored value waits for play().
            if (m && voice_ >= 0) m->set_volume_db(voice_, f);
        } else {
            pitch = f;
            if (m && voice_ >= 0) m->set_pitch(voice_, f);
        }
        return true;
    }
    // Does not touch a voice already playing.
    if (prop == "stream") { stream = as_string(v); return true; }
    if (prop == "loop") { loop = as_bool(v); return true; }
    if (prop == "autoplay") { autoplay = as_bool(v); return true; }
    return Node::set_own(prop, v);
}

}  // namespace plat
