#pragma once
// Plays named clips forwards or backwards: property tracks (keys with linear
// or step interpolation) and call tracks that run a named operation of a node
// when playback passes the key, in either direction. Reports
// "animation_finished" with the clip's name when a clip reaches its end.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/node.h"
#include "platform/scene/node_path_cache.h"

namespace plat {

struct ClipKey {
    double time = 0;
    Value value;       // property tracks
    std::string method; // call tracks
    Args args;
};

struct ClipTrack {
    enum class Kind { Property, Call } kind = Kind::Property;
    // Target: a node path relative to the player's parent ("." for the parent
    // itself), or a shared resource: "@material:NAME" or "@environment:NAME".
    std::string target = ".";
    std::string property;  // property tracks
    bool step = false;     // step interpolation instead of linear
    std::vector<ClipKey> keys;  // sorted by time
};

struct Clip {
    std::string name;
    double length = 1.0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
};

// Clip data: {"length": 1, "loop": false, "tracks": [{"type": "property",
// "target": "Panel", "property": "position", "step": false, "keys": [[0, [0,0,0]], [1, [0,1,0]]]},
// {"type": "call", "target": ".", "keys": [[0.5, "die_anim", [args...]]]}]}
bool parse_clip(const nlohmann::json& j, const std::string& name, Clip& out);

class ClipPlayer : public Node {
public:
    ClipPlayer() { kind_flags_ |= kKindAdvancer; }
    const char* kind() const override { return "ClipPlayer"; }
    std::unique_ptr<Node> copy_alone() const override;

    std::map<std::string, Clip, std::less<>> clips;
    // Adds (or replaces) every clip of {"name": {clip data}, ...}; false when
    // any of it was malformed (what could be read is kept).
    bool load_clips(const nlohmann::json& clips_object);
    double speed = 1.0;
    std::string autoplay;

    // Plays `name` from its start (its end when backwards). Playing the clip
    // that is already playing in the same direction goes on from where it is.
    void play(std::string_view name, bool backwards = false);
    void play_backwards(std::string_view name) { play(name, true); }
    void stop();  // holds where it is, no report
    bool is_playing() const { return playing_; }
    const std::string& current() const { return current_; }
    double position() const { return position_; }
    void seek(double t);  // applies property tracks at t, runs no calls

    void advance(double real_dt) override;
    void on_enter_tree() override;
    bool call_builtin(std::string_view method, const Args& args, Value* result) override;
    bool has_builtin(std::string_view method) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

private:
    struct Call {
        double time;
        std::string target, method;
        Args args;
    };
    const Clip* playing_clip() const;
    // Writes the property tracks at t; false when the writes destroyed the player.
    bool apply_properties(double t, const std::weak_ptr<char>& alive);
    // Call keys passed between `from` and `to`, in the order they are met;
    // `inclusive` also takes a key lying exactly at `from` (a fresh start).
    void collect_calls(const Clip& c, double from, double to, bool backwards, bool inclusive,
                       std::vector<Call>& out) const;
    // The target of the playing clip's track `track`, found through that track's cache.
    Object* resolve(size_t track, const std::string& target);

    bool playing_ = false, backwards_ = false;
    bool fresh_ = false;  // nothing run yet since play(): keys at the start point are due
    std::string current_;
    double position_ = 0;
    unsigned plays_ = 0;  // bumped by play() and stop(), so a call or setter that does either ends the advance
    std::shared_ptr<char> alive_ = std::make_shared<char>();  // expires with this node
    std::vector<NodePathCache> track_targets_;  // by track index of the playing clip
};

}  // namespace plat
