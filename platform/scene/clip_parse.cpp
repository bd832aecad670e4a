// Reading clip data from scene JSON. Anything malformed is left out and
// reported through the return value; a bad clip must not take the scene down.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/scene/clip_player.h"

namespace plat {

namespace {

using json = nlohmann::json;

// number, flag, text (hex colours stay text: their setters read it),
// [x,y] / [x,y,z] / [r,g,b,a]; null only where the caller allows it.
bool to_value(const json& j, Value& out, bool allow_null) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number()) out = j.get<double>();
    else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_null() && allow_null) out = Value{};
    else if (j.is_array()) {
        float n[4];
        if (j.size() < 2 || j.size() > 4) return false;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            n[i] = j[i].get<float>();
        }
        if (j.size() == 2) out = glm::vec2(n[0], n[1]);
        else if (j.size() == 3) out = glm::vec3(n[0], n[1], n[2]);
        else out = Color{n[0], n[1], n[2], n[3]};
    } else {
        return false;
    }
    return true;
}

// [time, value] or [time, "method", [args...]]
bool parse_key(const json& j, ClipTrack::Kind kind, ClipKey& key) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number()) return false;
    key.time = j[0].get<double>();
    if (key.time < 0) return false;
    if (kind == ClipTrack::Kind::Property) return j.size() == 2 && to_value(j[1], key.value, false);
    if (!j[1].is_string() || j[1].get_ref<const std::string&>().empty() || j.size() > 3) return false;
    key.method = j[1].get<std::string>();
    if (j.size() == 3) {
        if (!j[2].is_array()) return false;
        for (const auto& a : j[2]) {
            Value v;
            if (!to_value(a, v, true)) return false;
            key.args.push_back(std::move(v));
        }
    }
    return true;
}

// Returns false when something was left out; `usable` says whether the track
// itself could be read at all.
bool parse_track(const json& j, ClipTrack& tr, bool& usable) {
    usable = false;
    if (!j.is_object()) return false;
    std::string type = "property";
    if (auto it = j.find("type"); it != j.end()) {
        if (!it->is_string()) return false;
        type = it->get<std::string>();
    }
    if (type == "property") tr.kind = ClipTrack::Kind::Property;
    else if (type == "call") tr.kind = ClipTrack::Kind::Call;
    else return false;

    if (auto it = j.find("target"); it != j.end()) {
        if (!it->is_string()) return false;
        tr.target = it->get<std::string>();
    }
    if (tr.kind == ClipTrack::Kind::Property) {
        auto it = j.find("property");
        if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return false;
        tr.property = it->get<std::string>();
    }
    bool ok = true;
    if (auto it = j.find("step"); it != j.end()) {
        if (it->is_boolean()) tr.step = it->get<bool>();
        else ok = false;
    }
    usable = true;

    auto keys = j.find("keys");
    if (keys == j.end()) return ok;
    if (!keys->is_array()) return false;
    for (const auto& k : *keys) {
        ClipKey key;
        if (parse_key(k, tr.kind, key)) tr.keys.push_back(std::move(key));
        else ok = false;
    }
    // Stable: keys sharing a time keep the order the data gave them.
    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return ok;
}

}  // namespace

bool parse_clip(const json& j, const std::string& name, Clip& out) {
    out = Clip{};
    out.name = name;
    if (!j.is_object()) return false;
    bool ok = true;
    if (auto it = j.find("length"); it != j.end()) {
        if (it->is_number() && it->get<double>() >= 0) out.length = it->get<double>();
        else ok = false;
    }
    if (auto it = j.find("loop"); it != j.end()) {
        if (it->is_boolean()) out.loop = it->get<bool>();
        else ok = false;
    }
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) return false;
        for (const auto& t : *it) {
            ClipTrack tr;
            bool usable = false;
            if (!parse_track(t, tr, usable)) ok = false;
            if (usable) out.tracks.push_back(std::move(tr));
        }
    }
    return ok;
}

bool ClipPlayer::load_clips(const json& clips_object) {
    if (!clips_object.is_object()) return false;
    bool ok = true;
    for (const auto& [name, data] : clips_object.items()) {
        if (!data.is_object()) {
            ok = false;
            continue;
        }
        Clip c;
        if (!parse_clip(data, name, c)) ok = false;
        clips[name] = std::move(c);
    }
    return ok;
}

}  // namespace plat
