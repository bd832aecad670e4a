#pragma once
// Builds node subtrees from scene data: JSON files under the scenes folder,
// one template per file, instanced into fresh subtrees as often as needed.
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

    std::unique_ptr<Node> build(const nlohmann::json& j, int depth = 0);

private:
    void apply(Node* n, const nlohmann::json& j);
    void apply_prop(Node* n, const std::string& key, const nlohmann::json& v);

    std::string dir_;
    ResourceLibrary* resources_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> cache_;
    std::map<std::string, Maker> kinds_;
    std::string last_error_;
};

}  // namespace plat
