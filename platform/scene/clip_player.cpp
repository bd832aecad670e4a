#include "platform/scene/clip_player.h"

#include "platform/scene/builtin_ops.h"

#include <algorithm>
#include <cmath>

#include "platform/render/resources.h"
#include "platform/scene/scene_tree.h"

namespace plat {

namespace {
// Frame steps of 1/60 s never add up to the exact length: without slack a
// one-second clip would need a 61st frame to finish.
constexpr double kSlack = 1e-9;
// After a long stall a short loop could come round many times in one frame;
// its calls run for this many laps at most, the rest is skipped.
constexpr int kMaxLaps = 8;

// Property track value at t: the first key before it, the last after it,
// the key at or before t for step tracks, a blend of the two around t otherwise.
Value sample(const ClipTrack& tr, double t) {
    const auto& keys = tr.keys;
    if (t <= keys.front().time) return keys.front().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double x, const ClipKey& k) { return x < k.time; });
    const ClipKey& a = *(next - 1);
    if (tr.step || next == keys.end()) return a.value;
    double span = next->time - a.time;
    if (span <= 0) return next->value;
    return lerp_value(a.value, next->value, (t - a.time) / span);
}
}  // namespace

const Clip* ClipPlayer::playing_clip() const {
    auto it = clips.find(current_);
    return it == clips.end() ? nullptr : &it->second;
}

void ClipPlayer::play(std::string_view name, bool backwards) {
    auto it = clips.find(name);
    if (it == clips.end()) return;
    const Clip& c = it->second;
    if (current_ == name) {
        if (playing_ && backwards_ == backwards) return;  // already on its way
        if (backwards_ != backwards) {
            // Turning round (a panel folding back half-open): carry on from here.
            // At the new start point it is a fresh play and keys there are due.
            double start = backwards ? c.length : 0.0;
            fresh_ = std::fabs(position_ - start) <= kSlack;
            backwards_ = backwards;
            playing_ = true;
            ++plays_;
            return;
        }
    }
    current_ = std::string(name);
    backwards_ = backwards;
    position_ = backwards ? c.length : 0.0;
    playing_ = true;
    fresh_ = true;
    ++plays_;
}

void ClipPlayer::stop() {
    playing_ = false;
    ++plays_;
}

void ClipPlayer::seek(double t) {
    const Clip* c = playing_clip();
    if (!c) return;
    position_ = std::clamp(t, 0.0, std::max(0.0, c->length));
    fresh_ = false;
    std::weak_ptr<char> alive = alive_;
    apply_properties(position_, alive);
}

std::unique_ptr<Node> ClipPlayer::copy_alone() const {
    // The clips and settings; playing, and the token its calls check, are the copy's own.
    auto* c = new ClipPlayer(*this);
    c->playing_ = c->backwards_ = c->fresh_ = false;
    c->current_.clear();
    c->position_ = 0;
    c->plays_ = 0;
    c->alive_ = std::make_shared<char>();
    c->track_targets_.clear();
    return std::unique_ptr<Node>(c);
}

void ClipPlayer::on_enter_tree() {
    // Only marks the clip as playing: the first advance applies it, once the
    // rest of the scene has entered too.
    if (!autoplay.empty()) play(autoplay);
}

Object* ClipPlayer::resolve(size_t track, const std::string& target) {
    constexpr std::string_view material = "@material:", environment = "@environment:";
    if (target.starts_with('@')) {
        if (!tree() || !tree()->services().resources) return nullptr;
        ResourceLibrary& lib = *tree()->services().resources;
        if (target.starts_with(material)) return lib.find_material(target.substr(material.size())).get();
        if (target.starts_with(environment)) return lib.environment(target.substr(environment.size())).get();
        return nullptr;
    }
    const Node* base = parent() ? parent() : this;
    if (track >= track_targets_.size()) track_targets_.resize(track + 1);
    return track_targets_[track].find(base, target);
}

bool ClipPlayer::apply_properties(double t, const std::weak_ptr<char>& alive) {
    // By index, looking the clip up again each time: a setter runs script
    // code that may replace or remove clips.
    for (size_t i = 0;; ++i) {
        const Clip* c = playing_clip();
        if (!c || i >= c->tracks.size()) return true;
        const ClipTrack& tr = c->tracks[i];
        if (tr.kind != ClipTrack::Kind::Property || tr.keys.empty()) continue;
        Object* target = resolve(i, tr.target);
        if (!target) continue;  // not (or no longer) there: nothing to animate
        Value v = sample(tr, t);
        std::string prop = tr.property;
        target->set(prop, v);
        if (alive.expired()) return false;
    }
}

void ClipPlayer::collect_calls(const Clip& c, double from, double to, bool backwards, bool inclusive,
                               std::vector<Call>& out) const {
    size_t first = out.size();
    for (const auto& tr : c.tracks) {
        if (tr.kind != ClipTrack::Kind::Call) continue;
        for (const auto& k : tr.keys) {
            bool passed = backwards ? (k.time >= to && (k.time < from || (inclusive && k.time == from)))
                                    : (k.time <= to && (k.time > from || (inclusive && k.time == from)));
            if (passed) out.push_back({k.time, tr.target, k.method, k.args});
        }
    }
    // Keys of all tracks in the order playback meets them; ties keep track order.
    auto seg = out.begin() + static_cast<std::ptrdiff_t>(first);
    if (backwards)
        std::stable_sort(seg, out.end(), [](const Call& a, const Call& b) { return a.time > b.time; });
    else
        std::stable_sort(seg, out.end(), [](const Call& a, const Call& b) { return a.time < b.time; });
}

void ClipPlayer::advance(double real_dt) {
    if (!playing_ || !(real_dt > 0)) return;
    const Clip* c = playing_clip();
    if (!c) {
        playing_ = false;  // the clip was taken away under us
        return;
    }
    double delta = real_dt * speed;
    if (!(delta > 0)) return;  // speed 0 holds the pose

    const double len = std::max(0.0, c->length);
    const bool wraps = c->loop && len > 0;
    bool inclusive = fresh_;
    fresh_ = false;
    double prev = position_, cur;
    bool finished = false;
    std::vector<Call> calls;

    if (!backwards_) {
        cur = prev + delta;
        if (wraps) {
            for (int lap = 1; cur >= len - kSlack; ++lap) {
                collect_calls(*c, prev, len, false, inclusive, calls);
                cur = std::max(0.0, cur - len);
                if (lap >= kMaxLaps) cur = std::fmod(cur, len);
                prev = 0;
                inclusive = true;  // a new lap starts: keys at 0 are due again
            }
        } else if (cur >= len - kSlack) {
            cur = len;
            finished = !c->loop;
        }
        collect_calls(*c, prev, cur, false, inclusive, calls);
    } else {
        cur = prev - delta;
        if (wraps) {
            for (int lap = 1; cur <= kSlack; ++lap) {
                collect_calls(*c, prev, 0, true, inclusive, calls);
                cur = std::min(len, cur + len);
                if (lap >= kMaxLaps) cur = len - std::fmod(len - cur, len);
                prev = len;
                inclusive = true;
            }
        } else if (cur <= kSlack) {
            cur = 0;
            finished = !c->loop;
        }
        collect_calls(*c, prev, cur, true, inclusive, calls);
    }
    position_ = cur;

    // Everything below may run script code that frees this player, stops it
    // or plays something else; any of those ends this advance.
    std::weak_ptr<char> alive = alive_;
    const unsigned plays = plays_;
    std::string name = current_;
    if (!apply_properties(cur, alive) || plays_ != plays) return;

    const Node* base = parent() ? parent() : this;
    for (auto& call : calls) {
        Node* target = base->get_node(call.target);  // by path now: earlier calls may have freed nodes
        if (!target || target->is_queued_for_deletion()) continue;
        target->call(call.method, call.args);
        if (alive.expired() || plays_ != plays) return;
        base = parent() ? parent() : this;
    }

    if (finished) {
        playing_ = false;
        emit("animation_finished", {Value(name)});
    }
}

namespace {
const BuiltinOps<ClipPlayer> kClipOps{
    {"play", [](ClipPlayer& p, const Args& a, Value*) {
         if (!a.empty()) p.play(as_string(a[0]), a.size() > 1 && as_bool(a[1]));
     }},
    {"play_backwards", [](ClipPlayer& p, const Args& a, Value*) {
         if (!a.empty()) p.play_backwards(as_string(a[0]));
     }},
    {"stop", [](ClipPlayer& p, const Args&, Value*) { p.stop(); }},
    {"seek", [](ClipPlayer& p, const Args& a, Value*) {
         if (!a.empty()) p.seek(as_number(a[0]));
     }},
};
}  // namespace

bool ClipPlayer::call_builtin(std::string_view method, const Args& args, Value* result) {
    return kClipOps.call(*this, method, args, result) || Node::call_builtin(method, args, result);
}
bool ClipPlayer::has_builtin(std::string_view method) const {
    return kClipOps.has(method) || Node::has_builtin(method);
}

bool ClipPlayer::get_own(std::string_view prop, Value& out) const {
    if (prop == "speed") out = speed;
    else if (prop == "current") out = current_;
    else if (prop == "playing") out = playing_;
    else if (prop == "position") out = position_;
    else if (prop == "autoplay") out = autoplay;
    else return Node::get_own(prop, out);
    return true;
}

bool ClipPlayer::set_own(std::string_view prop, const Value& v) {
    if (prop == "speed" || prop == "position") {
        if (!std::holds_alternative<double>(v)) return false;
        if (prop == "speed") speed = std::get<double>(v);
        else seek(std::get<double>(v));
        return true;
    }
    if (prop == "autoplay") {
        if (!std::holds_alternative<std::string>(v)) return false;
        autoplay = std::get<std::string>(v);
        return true;
    }
    if (prop == "current" || prop == "playing") return false;  // follow from play() and stop()
    return Node::set_own(prop, v);
}

}  // namespace plat
