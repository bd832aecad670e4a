/*
 * Turns scene templates written as JSON into node trees. data() parses a template and keeps the
 * result, and prepared() builds one tree from it through build() and apply(), noting the values
 * meant for script fields. instance() then copies that prepared tree, or builds from the data
 * again when some node in it cannot be copied. For names given to keep_spare(), copy_ahead() makes
 * the next copy in advance, a limited number of nodes per call. Copies read from the prepared
 * trees while they run, so put() discards both together.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeinfo>

#include "platform/render/mesh_builder.h"
#include "platform/render/resources.h"
#include "platform/scene/area.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/script.h"
#include "platform/scene/sound_player.h"
#include "platform/scene/timer.h"

namespace plat {

using nlohmann::json;

json value_to_json(const Value& v) {
    struct V {
        json operator()(std::monostate) const { return nullptr; }
        json operator()(bool b) const { return b; }
        json operator()(double d) const {
            // Whole numbers are written without a fraction: 3.0 becomes 3, while 2.5 stays as it
            // is. The limit of 9e15 lies below 2^53, so the cast neither overflows nor changes the
            // number.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
            return d;
        }
        json operator()(const std::string& s) const { return s; }
        json operator()(const glm::vec3& p) const { return json::array({p.x, p.y, p.z}); }
        json operator()(const glm::vec2& p) const { return json::array({p.x, p.y}); }
        json operator()(const Color& c) const { return json::array({c.r, c.g, c.b, c.a}); }
        json operator()(Object* o) const {
            // A node is written as its path, which is text: reading it back gives a string, not
            // the node.
            if (auto* n = dynamic_cast<Node*>(o)) return n->path();
            return o ? json("<object>") : json(nullptr);
        }
    };
    return std::visit(V{}, v);
}

TemplateLibrary::TemplateLibrary(std::string scenes_dir, ResourceLibrary* resources)
    : dir_(std::move(scenes_dir)), resources_(resources) {
    // The names here are the strings a template puts in "type". Data without a type asks for
    // "Node", so that entry must stay.
    add_kind("Node", [] { return std::make_unique<Node>(); });
    add_kind("Node3D", [] { return std::make_unique<Node3D>(); });
    add_kind("MeshInstance", [] { return std::make_unique<MeshInstance>(); });
    add_kind("Camera", [] { return std::make_unique<Camera>(); });
    add_kind("Environment", [] { return std::make_unique<EnvironmentNode>(); });
    add_kind("Area", [] { return std::make_unique<Area>(); });
    add_kind("Shape", [] { return std::make_unique<Shape>(); });
    add_kind("Body", [] { return std::make_unique<Body>(); });
    add_kind("Timer", [] { return std::make_unique<Timer>(); });
    add_kind("Interpolator", [] { return std::make_unique<Interpolator>(); });
    add_kind("ClipPlayer", [] { return std::make_unique<ClipPlayer>(); });
    add_kind("SoundPlayer", [] { return std::make_unique<SoundPlayer>(); });
    add_kind("Control", [] { return std::make_unique<Control>(); });
    add_kind("ColorRect", [] { return std::make_unique<ColorRect>(); });
    add_kind("TextureRect", [] { return std::make_unique<TextureRect>(); });
    add_kind("Label", [] { return std::make_unique<Label>(); });
    add_kind("RichTextLabel", [] { return std::make_unique<RichTextLabel>(); });
    add_kind("Panel", [] { return std::make_unique<Panel>(); });
    add_kind("Button", [] { return std::make_unique<Button>(); });
    add_kind("TextureButton", [] { return std::make_unique<TextureButton>(); });
    add_kind("PopupMenu", [] { return std::make_unique<PopupMenu>(); });
}

std::unique_ptr<Node> TemplateLibrary::make(const std::string& type) const {
    auto it = kinds_.find(type);
    return it == kinds_.end() ? nullptr : it->second();
}

void TemplateLibrary::put(const std::string& name, json data) {
    // Replaces the parsed data, so a pointer data() gave out earlier for this name no longer
    // holds. As data() looks in the cache first, this also takes the place of a file of the same
    // name.
    cache_[name] = std::make_unique<json>(std::move(data));
    // Any template may instance this one: prepare each again, spares too.
    std::vector<std::string> kept;
    for (auto& [n, c] : spares_) kept.push_back(n);
    // Spares go before the prepared trees they point into. Their names were saved first, and a
    // name whose template can no longer be prepared or copied simply loses its spare.
    spares_.clear();
    prepared_.clear();
    for (auto& n : kept) keep_spare(n);
}

const json* TemplateLibrary::data(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second.get();
    // Names are the game's own template names; nothing from outside reaches here,
    // but refuse anything that would leave the scenes folder all the same.
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
    std::ifstream in(dir_ + "/" + name + ".json");
    if (!in) {
        last_error_ = "no template " + name;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last two arguments make broken text give a discarded value instead of throwing, and let
    // the file contain comments.
    json j = json::parse(ss.str(), nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        last_error_ = "template " + name + " is not valid scene data";
        return nullptr;
    }
    // Only good data is cached: after a failure, the next call reads the file again.
    auto& slot = cache_[name];
    slot = std::make_unique<json>(std::move(j));
    return slot.get();
}

bool TemplateLibrary::has(const std::string& name) { return data(name) != nullptr; }

std::unique_ptr<Node> TemplateLibrary::instance(const std::string& name) {
    // A spare counts only when complete; one still being copied is left to go on, and this call
    // makes a full copy of its own below.
    for (auto& [n, spare] : spares_) {
        if (n != name || !spare.done()) continue;
        // The tree must be moved out before restart(), which resets the root.
        std::unique_ptr<Node> out = std::move(spare.root);
        spare.restart();  // the next spare, made from the next frame on
        spare_handed_out_ = true;
        return out;
    }
    const Prepared* p = prepared(name);
    if (!p) return nullptr;
    // data() cannot be null here, as prepared() has just succeeded with the same name. Nothing is
    // recorded during this build.
    if (!p->copyable) return build(*data(name));
    Copy c(p);
    // The largest size_t means no limit: the whole tree is copied in this call.
    c.run(~size_t(0));
    return std::move(c.root);
}

void TemplateLibrary::Copy::restart() {
    // The buffers stay: handing a spare out allocates nothing.
    root.reset();
    todo.clear();
    todo.emplace_back(from->root.get(), nullptr);
    index = 0;
}

// Registers a template for copy_ahead() to work on. True if it has a spare entry already or gets
// one now, false if it cannot be prepared or copied.
bool TemplateLibrary::keep_spare(const std::string& name) {
    for (auto& [n, spare] : spares_)
        if (n == name) return true;
    const Prepared* p = prepared(name);
    if (!p || !p->copyable) return false;
    spares_.emplace_back(name, Copy(p));
    return true;
}

// `nodes` is one budget shared by the spares in list order. With 50 to spend and 20 nodes left in
// the first, the next gets 30. The call after a spare was handed out copies nothing, so that the
// two costs do not add up.
void TemplateLibrary::copy_ahead(size_t nodes) {
    if (spare_handed_out_) {
        spare_handed_out_ = false;
        return;
    }
    for (auto& [n, spare] : spares_) {
        if (nodes == 0) break;
        if (spare.done()) continue;
        const size_t before = spare.index;
        spare.run(nodes);
        copied_ahead_ += spare.index - before;
        nodes -= std::min(nodes, spare.index - before);
    }
}

// False both for a name without a spare and for one whose spare is still being copied.
bool TemplateLibrary::has_spare(std::string_view name) const {
    for (auto& [n, spare] : spares_)
        if (n == name) return spare.done();
    return false;
}

const TemplateLibrary::Prepared* TemplateLibrary::prepared(const std::string& name) {
    if (auto it = prepared_.find(name); it != prepared_.end()) return &it->second;
    const json* j = data(name);
    if (!j) return nullptr;
    std::map<const Node*, Prepared::FieldSets> sets;
    // While this is set, assign() notes script values under the node that received them. It must
    // be cleared after the build, since it points to a local map.
    recording_ = &sets;
    Prepared p;
    p.root = build(*j);
    recording_ = nullptr;
    if (!p.root) return nullptr;
    // Depth-first, as copy() walks; a kind without its own copy is built anew each time.
    std::vector<const Node*> stack{p.root.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        // A trial copy, thrown away at once. A class that inherits copy_alone() from its base
        // would yield a base object, which the type comparison catches; one such node makes the
        // whole template uncopyable.
        auto alone = n->copy_alone();
        const Node* made = alone.get();
        if (!made || typeid(*made) != typeid(*n)) p.copyable = false;
        auto it = sets.find(n);
        // Every node gets an entry, even an empty one, because copies find theirs by position. For
        // a root with children A and B, where A has a child A1, the order is root 0, A 1, A1 2, B
        // 3.
        p.script_fields.push_back(it != sets.end() ? std::move(it->second) : Prepared::FieldSets{});
        for (auto c = n->children().rbegin(); c != n->children().rend(); ++c) stack.push_back(c->get());
    }
    return &prepared_.emplace(name, std::move(p)).first->second;
}

std::unique_ptr<Node> TemplateLibrary::copy_one(const Node& from, const Prepared& p, size_t index) {
    std::unique_ptr<Node> n = from.copy_alone();
    if (const Script* s = from.script()) {
        // A fresh script, given what the data gave the prepared one.
        if (auto fresh = ScriptRegistry::instance().create(s->class_name)) {
            // Replayed in the order they were noted, so the last one wins as it did in the build:
            // a base template's 3 followed by an override's 5 ends as 5.
            for (const auto& [key, value] : p.script_fields[index]) fresh->set_field(key, value);
            n->set_script(std::move(fresh));
        }
    }
    return n;
}

void TemplateLibrary::Copy::run(size_t nodes) {
    for (; nodes > 0 && !todo.empty(); --nodes) {
        auto [src, parent] = todo.back();
        todo.pop_back();
        std::unique_ptr<Node> n = copy_one(*src, *from, index++);
        Node* made = n.get();
        // Its list of children is made to size at once.
        made->reserve_children(src->children().size());
        // The copy's parent is outside any tree: adding starts nothing.
        if (parent) parent->add_child(std::move(n));
        else root = std::move(n);
        // Pushed in reverse so that the first child is taken next. This must remain the order in
        // which prepared() walks, or `index` would give scripts another node's fields.
        for (auto c = src->children().rbegin(); c != src->children().rend(); ++c) todo.emplace_back(c->get(), made);
    }
}

std::unique_ptr<Node> TemplateLibrary::build(const json& j, int depth) {
    // Both children and instanced templates add to the depth, so a template that instances itself
    // stops after level 64 instead of recursing forever.
    if (!j.is_object() || depth > 64) return nullptr;
    std::unique_ptr<Node> n;
    if (j.contains("instance") && j["instance"].is_string()) {
        const json* base = data(j["instance"].get<std::string>());
        if (!base) return nullptr;
        // The instanced template is built completely first; the name, script, properties and
        // children given here are then laid over it.
        n = build(*base, depth + 1);
    } else {
        n = make(j.value("type", std::string("Node")));
        if (!n) {
            last_error_ = "unknown node type " + j.value("type", std::string());
            return nullptr;
        }
        if (recording_) recording_->erase(n.get());  // nothing noted for a node freed at this address
    }
    if (!n) return nullptr;
    if (j.contains("name") && j["name"].is_string()) n->name = j["name"].get<std::string>();
    // The script has to be in place before apply(), since assign() offers it the fields. An
    // unknown script is noted as an error, but the node is still built.
    if (j.contains("script") && j["script"].is_string()) {
        auto s = ScriptRegistry::instance().create(j["script"].get<std::string>());
        if (s) n->set_script(std::move(s));
        else last_error_ = "unknown script " + j["script"].get<std::string>();
    }
    apply(n.get(), j);
    if (j.contains("children") && j["children"].is_array()) {
        for (auto& c : j["children"]) {
            auto child = build(c, depth + 1);
            // A child that fails to build is left out, and its siblings stay.
            if (child) n->add_child(std::move(child));
        }
    }
    // Overrides come last, so their paths can reach nodes inside the instanced template as well as
    // the children just added. A path that leads nowhere is skipped.
    if (j.contains("override") && j["override"].is_object()) {
        for (auto& [path, o] : j["override"].items()) {
            if (Node* t = n->get_node(path)) apply(t, o);
        }
    }
    return n;
}

// Serves both a node's own data and overrides: a key that is absent leaves the node as it was, so
// an override needs to name only what it changes.
void TemplateLibrary::apply(Node* n, const json& j) {
    if (j.contains("props") && j["props"].is_object())
        for (auto& [k, v] : j["props"].items()) apply_prop(n, k, v);
    if (j.contains("fields") && j["fields"].is_object()) {
        for (auto& [k, v] : j["fields"].items()) assign(n, k, json_to_value(v));
    }
    if (j.contains("visible") && j["visible"].is_boolean()) n->visible = j["visible"].get<bool>();
    if (j.contains("pause") && j["pause"].is_string()) n->set_own("pause_mode", j["pause"].get<std::string>());
    if (j.contains("connect") && j["connect"].is_array()) {
        for (auto& c : j["connect"]) {
            if (!c.is_object()) continue;
            Args binds;
            if (c.contains("binds") && c["binds"].is_array())
                for (auto& b : c["binds"]) binds.push_back(json_to_value(b));
            n->connect(c.value("signal", std::string()), c.value("to", std::string(".")),
                       c.value("method", std::string()), std::move(binds));
        }
    }
}

// Handles the properties that need the raw JSON or the resource library; the rest go through
// assign() as plain values.
void TemplateLibrary::apply_prop(Node* n, const std::string& key, const json& v) {
    if (auto* mi = dynamic_cast<MeshInstance*>(n); mi && resources_) {
        if (key == "mesh") {
            if (v.is_string()) mi->mesh = resources_->mesh(v.get<std::string>());
            else if (v.is_object()) mi->mesh = mesh_from_description(*resources_, v);
            return;
        }
        if (key == "materials" && v.is_array()) {
            mi->materials.clear();
            // An entry that is not a string still takes a slot, as null, so later materials keep
            // their surface numbers: in ["a", null, "b"], "b" stays in slot 2.
            for (auto& m : v) mi->materials.push_back(m.is_string() ? resources_->material(m.get<std::string>()) : nullptr);
            return;
        }
    }
    if (auto* cp = dynamic_cast<ClipPlayer*>(n); cp && key == "clips") {
        cp->load_clips(v);
        return;
    }
    if (auto* pm = dynamic_cast<PopupMenu*>(n); pm && key == "items" && v.is_array()) {
        pm->items.clear();
        for (auto& it : v)
            if (it.is_object()) pm->items.push_back({it.value("id", 0), it.value("text", std::string())});
        return;
    }
    if (auto* l = dynamic_cast<Label*>(n); l && key == "text" && v.is_string()) {
        l->text = v.get<std::string>();
        return;
    }
    assign(n, key, json_to_value(v));
}

// Tries the node's own property first, then a field its script knows, then a free field on the
// node. A name known to both node and script therefore goes to the node, if the node accepts the
// value.
void TemplateLibrary::assign(Node* n, const std::string& key, const Value& v) {
    if (n->set_own(key, v)) return;
    Value current;
    if (Script* s = n->script(); s && s->get_field(key, current)) {
        if (recording_) (*recording_)[n].emplace_back(key, v);
        // A field that refuses the value leaves it on the node, as a free field.
        if (s->set_field(key, v)) return;
    }
    n->fields[key] = v;
}

}  // namespace plat
