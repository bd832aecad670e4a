#pragma once
// Builds node subtrees from scene data: JSON files under the scenes folder,
// one template per file, instanced into fresh subtrees as often as needed.
// Each template is read and built once into a prepared subtree that never
// enters a tree; an instance is a deep copy of it (every node, its script
// with the fields the data gave it, its connections), as independent of the
// others as if it had been built from the data again.
//
// A template asked for often in play (a tunnel segment) can keep one spare
// copy made ahead, a few nodes at the end of each frame (copy_ahead), so that
// handing it out costs nothing: the spare is made exactly as an instance
// would be then, and never enters a tree before it is handed out.
//
// A node: {"name": "cat", "type": "Area", "script": "cat", "instance": "other/template",
//          "props": {...}, "fields": {...}, "visible": true, "pause": "process",
//          "children": [...], "connect": [{"signal": "pressed", "to": "..", "method": "op", "binds": []}],
//          "override": {"child/path": {"props": {...}, "fields": {...}, "visible": false}}}
// "props" go through the node's property setters (some kinds take JSON: "mesh",
// "materials", "clips", "items"); "fields" set script fields, and what no
// script claims stays on the node as a free field.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/materials_loader.h"
#include "platform/scene/node.h"

namespace plat {

class ResourceLibrary;

nlohmann::json value_to_json(const Value& v);  // json_to_value: materials_loader.h

class TemplateLibrary {
public:
    TemplateLibrary(std::string scenes_dir, ResourceLibrary* resources);

    // A fresh subtree of the template `name` (scenes/<name>.json), or nullptr.
    std::unique_ptr<Node> instance(const std::string& name);
    bool has(const std::string& name);
    const nlohmann::json* data(const std::string& name);  // parsed once, cached
    // Registers data for a name without a file (tests, tools).
    void put(const std::string& name, nlohmann::json data);
    const std::string& last_error() const { return last_error_; }

    using Maker = std::function<std::unique_ptr<Node>()>;
    void add_kind(const std::string& type, Maker m) { kinds_[type] = std::move(m); }
    std::unique_ptr<Node> make(const std::string& type) const;

    // A subtree straight from scene data, as every instance is made.
    std::unique_ptr<Node> build(const nlohmann::json& j, int depth = 0);

    // --- spare copies made ahead ---
    // Prepares `name` now and keeps one spare copy of it from then on;
    // instance() hands the spare out while it is complete.
    bool keep_spare(const std::string& name);
    // Goes on with the spare copies still unfinished, `nodes` nodes at most;
    // nothing in a call that follows the handing out of a spare, so the frame
    // of a spawn is spared that work too. The scene tree calls it once a frame.
    void copy_ahead(size_t nodes = kSpareNodesPerFrame);
    static constexpr size_t kSpareNodesPerFrame = 6;
    bool has_spare(std::string_view name) const;  // kept and complete
    size_t nodes_copied_ahead() const { return copied_ahead_; }  // since the library was made

private:
    // A template built once. Script fields set by the data are kept in the
    // order they were set, one list a node in depth-first order, so that a
    // copy's fresh script takes the same values.
    struct Prepared {
        std::unique_ptr<Node> root;
        using FieldSets = std::vector<std::pair<std::string, Value>>;
        std::vector<FieldSets> script_fields;
        bool copyable = true;  // false: some kind cannot be copied, build each instance
    };
    // A copy of a prepared template, made in depth-first order (as the
    // template's script fields are listed), a given number of nodes at a time.
    struct Copy {
        const Prepared* from = nullptr;
        std::unique_ptr<Node> root;
        std::vector<std::pair<const Node*, Node*>> todo;  // a node left to copy, the copy's parent
        size_t index = 0;  // of the next node in depth-first order
        explicit Copy(const Prepared* p) : from(p) { todo.emplace_back(p->root.get(), nullptr); }
        bool done() const { return todo.empty(); }
        void restart();  // a fresh copy of the same template, from its first node
        void run(size_t nodes);  // copies that many more nodes at most
    };
    const Prepared* prepared(const std::string& name);
    static std::unique_ptr<Node> copy_one(const Node& from, const Prepared& p, size_t index);
    void apply(Node* n, const nlohmann::json& j);
    void apply_prop(Node* n, const std::string& key, const nlohmann::json& v);
    // Sets a property as Node::set does (node kind, script field, free
    // field), noting what reached the script while a template is prepared.
    void assign(Node* n, const std::string& key, const Value& v);

    std::string dir_;
    ResourceLibrary* resources_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    std::map<std::string, Prepared, std::less<>> prepared_;
    std::vector<std::pair<std::string, Copy>> spares_;  // in the order they were asked for
    bool spare_handed_out_ = false;  // since the last copy_ahead
    size_t copied_ahead_ = 0;
    std::map<const Node*, Prepared::FieldSets>* recording_ = nullptr;
    std::map<std::string, Maker> kinds_;
    std::string last_error_;
};

}  // namespace plat
