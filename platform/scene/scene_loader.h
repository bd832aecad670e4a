#pragma once
// Builds node subtrees from scene data: JSON files under the scenes folder,
// one template per file, instanced into fresh subtrees as often as needed.
// Each template is read and built once into a prepared subtree that never
// enters a tree; an instance is a deep copy of it (every node, its script
// with the fields the data gave it, its connections), as independent of the
// others as if it had been built from the data again.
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
#include <nlohmann/json.hpp>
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
    // Instances `name` to have it ready before it is first needed.
    bool prepare(const std::string& name) { return prepared(name) != nullptr; }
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
    const Prepared* prepared(const std::string& name);
    std::unique_ptr<Node> copy(const Node& from, const Prepared& p, size_t& index) const;
    void apply(Node* n, const nlohmann::json& j);
    void apply_prop(Node* n, const std::string& key, const nlohmann::json& v);
    // Sets a property as Node::set does (node kind, script field, free
    // field), noting what reached the script while a template is prepared.
    void assign(Node* n, const std::string& key, const Value& v);

    std::string dir_;
    ResourceLibrary* resources_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    std::map<std::string, Prepared, std::less<>> prepared_;
    std::map<const Node*, Prepared::FieldSets>* recording_ = nullptr;
    std::map<std::string, Maker> kinds_;
    std::string last_error_;
};

}  // namespace plat
