/*
 * Turns an expression's text into a path and a property, finds the object the path names, and
 * carries values between that object and JSON. parse_expr fills an Expr once; read_expr and
 * write_expr then resolve its path again on each call, so no node pointer is held from one call to
 * the next. Values leave through value_json or tree_json, and json_matches compares two such
 * results. Failures come back as false with a message for the caller to show.
 */
#include "game/expr.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "platform/core/number_text.h"
#include "platform/render/resources.h"
#include "platform/scene/node.h"
#include "platform/scene/scene_loader.h"  // json_to_value
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"

namespace game {

using json = Json;

bool parse_expr(std::string_view text, Expr& out, std::string& error) {
    out = Expr{};
    out.text = std::string(text);
    if (text == "tree") {
        out.kind = Expr::Kind::Tree;
        return true;
    }
    // Splitting at the last dot leaves earlier dots in the path: "a.b.c" gives path "a.b" and
    // property "c".
    const auto dot = text.rfind('.');
    // Both halves must be non-empty: ".text" fails because its dot is at 0, "G." because nothing
    // follows the dot.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) {
        error = "'" + std::string(text) + "' is not an expression (PATH.property, G.field, S.field, main.field or tree)";
        return false;
    }
    out.path = std::string(text.substr(0, dot));
    out.prop = std::string(text.substr(dot + 1));
    // A '/' in the property is a path typo, except in the forms that name a
    // part of the node: "style/border" of a panel, "material/0" of a mesh.
    const bool part_of_node = out.prop.rfind("style/", 0) == 0 || out.prop.rfind("material/", 0) == 0;
    // "/root/S.music" passes since its slashes come before the dot, while "G.a/b" is refused.
    // `out` is already filled in by then, so callers must go by the return value.
    if (out.prop.find('/') != std::string::npos && !part_of_node) {
        error = "'" + std::string(text) + "': the property after the last dot holds a '/'";
        return false;
    }
    return true;
}

plat::Node* resolve_path(plat::Node* main, std::string_view path) {
    if (!main || path.empty()) return nullptr;
    if (path == "main") return main;
    // G and S sit beside main under the root, so they need absolute paths. The bare names are
    // taken first: a child of main called "G" cannot be reached as "G".
    if (path == "G") return main->get_node("/root/G");
    if (path == "S") return main->get_node("/root/S");
    return main->get_node(path);
}

namespace {

// The engine's own state, as a scenario reads or sets it: "engine.tick_rate",
// "engine.paused".
class EngineState : public plat::Object {
public:
    // Holds only a reference, so the adapter must not outlive the tree. read_expr and write_expr
    // drop theirs when they return.
    explicit EngineState(plat::SceneTree& tree) : tree_(tree) {}
    bool get(std::string_view prop, plat::Value& out) const override {
        if (prop == "tick_rate") out = double(tree_.tick_rate());
        else if (prop == "paused") out = tree_.paused();
        else return false;
        return true;
    }
    bool set(std::string_view prop, const plat::Value& v) override {
        // The fraction is cut, so 59.9 sets 59. Rates below 1 are refused because the cast would
        // turn 0.5 into 0. A refused value or a wrong type returns false, which write_expr
        // reports.
        if (prop == "tick_rate" && std::holds_alternative<double>(v) && plat::as_number(v) >= 1)
            tree_.set_tick_rate(int(plat::as_number(v)));
        else if (prop == "paused" && std::holds_alternative<bool>(v)) tree_.set_pause(plat::as_bool(v));
        else return false;
        return true;
    }

private:
    plat::SceneTree& tree_;
};

}  // namespace

bool resolve_object(plat::Node* main, std::string_view path, ObjectRef& out) {
    out = {};
    // Even the resource and engine forms need a main that is inside a tree, because the tree
    // supplies both the library and the engine state.
    if (!main || !main->tree()) return false;
    plat::SceneTree& tree = *main->tree();
    constexpr std::string_view material = "@material:", environment = "@environment:", style = "@style:";
    plat::ResourceLibrary* lib = tree.services().resources;
    // No lasting object stands for the engine state, so one is made for each request and `owned`
    // keeps it alive as long as the ObjectRef.
    if (path == "engine") {
        out.owned = std::make_shared<EngineState>(tree);
        out.object = out.owned.get();
    } else if (path.starts_with(material)) {
        // Only a material that exists: reading must not make one.
        if (auto m = lib ? lib->find_material(std::string(path.substr(material.size()))) : nullptr)
            out.object = m.get(), out.keep = m;
    } else if (path.starts_with(environment)) {
        // The comma keeps both assignments under the one if. `keep` is a shared_ptr<void>, so the
        // same field can hold a material, an environment or a style and still destroy it as its
        // real type.
        if (auto env = lib ? lib->environment(std::string(path.substr(environment.size()))) : nullptr)
            out.object = env.get(), out.keep = env;
    } else if (path.starts_with(style)) {
        if (auto st = lib ? lib->style(std::string(path.substr(style.size()))) : nullptr)
            out.object = st.get(), out.keep = st;
    } else {
        out.object = resolve_path(main, path);
    }
    return out.object != nullptr;
}

bool read_expr(plat::Node* main, const Expr& e, json& out, std::string& error) {
    if (e.kind == Expr::Kind::Tree) {
        plat::Node* root = main ? main->get_node("/root") : nullptr;
        if (!root) {
            error = "there is no scene tree";
            return false;
        }
        out = tree_json(*root);
        return true;
    }
    // `ref` must stay in scope while `n` is used: for the engine state it is the only owner.
    ObjectRef ref;
    plat::Object* n = resolve_object(main, e.path, ref) ? ref.object : nullptr;
    if (!n) {
        // Only a missing object is answered here. For one that is found, "exists" goes to n->get
        // like other properties.
        if (e.prop == "exists") {
            out = false;
            return true;
        }
        error = "nothing at " + e.path;
        return false;
    }
    plat::Value v;
    // Answered before get, and for nodes only; on a resource or the engine state "child_count" is
    // an ordinary property name.
    if (auto* as_node = dynamic_cast<plat::Node*>(n); as_node && e.prop == "child_count") {
        // Children that stay past this frame.
        long long count = 0;
        // The negated flag adds 0 or 1: three children with one queued for deletion count as 2.
        for (const auto& c : as_node->children()) count += !c->is_queued_for_deletion();
        out = count;
        return true;
    }
    if (!n->get(e.prop, v)) {
        error = e.path + " has no property or field '" + e.prop + "'";
        return false;
    }
    out = value_json(v);
    return true;
}

// Scene values are flags, numbers, texts and short numeric vectors; anything
// else in a script has no property to land in.
static bool settable(const json& j) {
    if (j.is_null() || j.is_boolean() || j.is_number() || j.is_string()) return true;
    // [1, 2] up to [1, 2, 3, 4] pass; one number, five numbers, ["a", 1] and objects are turned
    // down before json_to_value sees them.
    if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
    return std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); });
}

bool write_expr(plat::Node* main, const Expr& e, const json& value, std::string& error) {
    if (e.kind == Expr::Kind::Tree || e.prop == "exists") {
        error = e.text + " cannot be set";
        return false;
    }
    if (!settable(value)) {
        error = "no property takes " + value.dump();
        return false;
    }
    ObjectRef ref;
    plat::Object* n = resolve_object(main, e.path, ref) ? ref.object : nullptr;
    if (!n) {
        error = "nothing at " + e.path;
        return false;
    }
    plat::Value old;
    // Reading first tells two failures apart, and `old` supplies the current value for the
    // message. Setting engine.tick_rate to 0 reports a refusal with the rate it holds; an unknown
    // name reports that there is no such property.
    const bool known = n->get(e.prop, old);
    if (!n->set(e.prop, plat::json_to_value(value))) {
        error = known ? e.path + " refused " + value.dump() + " for '" + e.prop + "' (it holds " +
                            value_json(old).dump() + ")"
                      : e.path + " has no property or field '" + e.prop + "'";
        return false;
    }
    return true;
}

// A float's shortest decimal form read back as a double, so 0.1f prints 0.1.
static json float_json(float f) {
    // JSON has no NaN or infinity, so those become null.
    if (!std::isfinite(f)) return nullptr;
    if (f == std::floor(f) && std::fabs(f) < 9e15f) return static_cast<long long>(f);
    // Widening 0.1f directly would give 0.10000000149011612; going through the short text gives
    // 0.1.
    return std::strtod(plat::shortest_text(f).c_str(), nullptr);
}

json value_json(const plat::Value& v) {
    // std::visit picks the overload by the held type, so a flag stays a JSON flag and does not
    // turn into a number.
    struct V {
        json operator()(std::monostate) const { return nullptr; }
        json operator()(bool b) const { return b; }
        json operator()(double d) const {
            if (!std::isfinite(d)) return nullptr;
            // 2.0 becomes the integer 2, while 2.5 stays a double. Below 9e15 a whole double fits
            // a long long exactly; larger ones are left as doubles.
            if (d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
            return d;
        }
        json operator()(const std::string& s) const { return s; }
        json operator()(const glm::vec2& p) const { return json::array({float_json(p.x), float_json(p.y)}); }
        json operator()(const glm::vec3& p) const {
            return json::array({float_json(p.x), float_json(p.y), float_json(p.z)});
        }
        json operator()(const plat::Color& c) const {
            return json::array({float_json(c.r), float_json(c.g), float_json(c.b), float_json(c.a)});
        }
        json operator()(plat::Object* o) const {
            // The cast of a null pointer is null too, so a null object falls through to the next
            // line and becomes JSON null.
            if (auto* n = dynamic_cast<plat::Node*>(o)) return n->path();
            return o ? json("<object>") : json(nullptr);
        }
    };
    return std::visit(V{}, v);
}

std::string script_class(const plat::Node& n) {
    const plat::Script* s = n.script();
    return s ? s->class_name : std::string();
}

// Recurses depth first and lists each child, even hidden ones and those queued for deletion, so
// its children can outnumber what "child_count" reads. A leaf gets an empty array.
json tree_json(const plat::Node& n) {
    json j = {{"name", n.name}, {"kind", n.kind()}, {"visible", n.visible}};
    if (std::string cls = script_class(n); !cls.empty()) j["script"] = cls;
    json children = json::array();
    for (const auto& c : n.children()) children.push_back(tree_json(*c));
    j["children"] = std::move(children);
    return j;
}

static bool near(double a, double b, double tol) {
    // The tolerance scales with the larger magnitude but never drops below `tol` itself, which
    // keeps comparisons with 0 workable. At 1e-9, 1000000 and 1000000.0005 match, since 0.0005 is
    // under 0.001.
    return std::fabs(a - b) <= tol * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// `in_array` turns true on entering an array and stays true for everything nested in it, so the
// looser tolerance reaches objects inside arrays as well.
static bool matches(const json& expected, const json& actual, bool in_array) {
    // Numbers are compared before the types, because 3 and 3.0 have different JSON types in this
    // library and would otherwise fail to match.
    if (expected.is_number() && actual.is_number())
        return near(expected.get<double>(), actual.get<double>(), in_array ? 1e-4 : 1e-9);
    if (expected.is_number() || actual.is_number()) return false;
    if (expected.type() != actual.type()) return false;
    if (expected.is_array()) {
        // The sizes must agree before the loop, since actual[i] past the end is undefined on a
        // const array.
        if (expected.size() != actual.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!matches(expected[i], actual[i], true)) return false;
        return true;
    }
    if (expected.is_object()) {
        // Equal counts plus each expected key being found make the key sets the same, in whatever
        // order. {"a":1} does not match {"a":1,"b":2}.
        if (expected.size() != actual.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto other = actual.find(it.key());
            if (other == actual.end() || !matches(it.value(), *other, in_array)) return false;
        }
        return true;
    }
    return expected == actual;  // null, flags, texts
}

bool json_matches(const json& expected, const json& actual) { return matches(expected, actual, false); }

}  // namespace game
