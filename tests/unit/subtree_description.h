#pragma once
// What can tell two subtrees apart, as JSON to compare: every node's kind,
// name, properties, script and its fields, free fields, connections and
// children, in order.
#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script.h"

namespace test {

inline nlohmann::json describe(const plat::Node& n) {
    nlohmann::json d{{"name", n.name}, {"kind", n.kind()}, {"in_tree", n.in_tree()}};
    for (const char* prop : {"visible", "position", "rotation", "scale", "layer", "mask", "monitoring", "radius",
                             "size", "disabled", "text", "wait_time", "playing", "running"}) {
        plat::Value v;
        if (n.get_own(prop, v)) d["props"][prop] = plat::value_to_json(v);
    }
    d["physics"] = n.physics_processing;
    d["frame"] = n.frame_processing;
    if (const plat::Script* s = n.script()) {
        d["script"] = s->class_name;
        for (const auto& f : s->field_names()) {
            plat::Value v;
            s->get_field(f, v);
            d["fields"][f] = plat::value_to_json(v);
        }
    }
    for (const auto& [k, v] : n.fields) d["free"][k] = plat::value_to_json(v);
    for (const auto& c : n.connections) d["connect"].push_back({c.signal, c.target, c.method, c.binds.size()});
    for (const auto& c : n.children()) d["children"].push_back(describe(*c));
    return d;
}

}  // namespace test
