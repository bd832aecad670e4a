/*
 * Turns JSON values into property values and sets them on objects by name. load_materials gets
 * each named material from the library and passes its properties to apply_properties, which
 * converts them with json_to_value and hands them to the object's set. Refusals are gathered into
 * one result.
 */
#include "platform/render/materials_loader.h"

#include <nlohmann/json.hpp>

namespace plat {

Value json_to_value(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array()) {
        float c[4] = {0, 0, 0, 1};
        // Arrays of other lengths, or with an element that is not a number, give a null value
        // rather than a partly filled one.
        if (j.size() < 2 || j.size() > 4) return {};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return {};
            c[i] = j[i].get<float>();
        }
        if (j.size() == 2) return glm::vec2(c[0], c[1]);
        if (j.size() == 3) return glm::vec3(c[0], c[1], c[2]);
        return Color{c[0], c[1], c[2], c[3]};
    }
    return {};
}

bool apply_properties(Object& obj, const nlohmann::json& props) {
    if (!props.is_object()) return false;
    bool ok = true;
    for (const auto& [key, val] : props.items()) {
        if (key == "params" && val.is_object()) {
            // set stands before && ok so that it still runs after an earlier refusal; the other
            // way round would skip the remaining keys.
            for (const auto& [pk, pv] : val.items()) ok = obj.set("param/" + pk, json_to_value(pv)) && ok;
            continue;
        }
        if (key == "run_textures" && val.is_array()) {
            for (const auto& name : val) ok = obj.set("run_texture", json_to_value(name)) && ok;
            continue;
        }
        ok = obj.set(key, json_to_value(val)) && ok;
    }
    return ok;
}

bool load_materials(ResourceLibrary& lib, const nlohmann::json& defs) {
    if (!defs.is_object()) return false;
    bool ok = true;
    for (const auto& [name, props] : defs.items()) ok = apply_properties(*lib.material(name), props) && ok;
    return ok;
}

}  // namespace plat
