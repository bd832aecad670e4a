#pragma once
// Behaviour of one game object, attached to a node by class name. Hooks are
// called by the scene tree; named operations and fields are what scene data,
// clips, other scripts and the script runner reach by name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/value.h"
#include "platform/input/input_event.h"
#include "platform/scene/node.h"

namespace plat {

class SceneTree;

class Script {
public:
    virtual ~Script() = default;

    Node* node = nullptr;  // the owner
    std::string class_name;  // the name scene data attached it by

    // Called when the owner enters the scene, after all its children have.
    virtual void ready() {}
    // Every fixed physics step while the owner's physics processing is on and it can process.
    virtual void physics(double step) {}
    // Every frame, with the real time since the last one, while frame processing is on.
    virtual void process(double real_dt) {}
    // Raw input no control took (drags, releases, keys), while the owner can process.
    virtual void input(const InputEvent& e) {}
    bool wants_input = false;
    // With wants_input: also hear the touches that a control takes (before
    // the control does), for a "press anywhere" that buttons must not swallow.
    bool hears_taken_touches = false;
    // Called when the owner leaves the tree.
    virtual void exit() {}

    // --- named operations ---
    using Op = std::function<Value(const Args&)>;
    void op(const std::string& name, Op fn) { ops_[name] = std::move(fn); }
    void op(const std::string& name, std::function<void()> fn) {
        ops_[name] = [fn = std::move(fn)](const Args&) { fn(); return Value{}; };
    }
    bool has_op(std::string_view name) const { return ops_.find(name) != ops_.end(); }
    std::vector<std::string> op_names() const;
    bool call(std::string_view name, const Args& args, Value* result = nullptr);

    // --- fields readable and writable by name ---
    void field(const std::string& name, bool& ref);
    void field(const std::string& name, double& ref);
    void field(const std::string& name, int& ref);
    void field(const std::string& name, std::string& ref);
    void field(const std::string& name, glm::vec3& ref);
    void field(const std::string& name, std::optional<int>& ref);  // empty reads as null
    void field(const std::string& name, std::optional<std::string>& ref);  // empty reads as null
    void field(const std::string& name, std::function<Value()> get, std::function<bool(const Value&)> set);
    bool get_field(std::string_view name, Value& out) const;
    bool set_field(std::string_view name, const Value& v);
    std::vector<std::string> field_names() const;

    // --- helpers ---
    Node* get_node(std::string_view path) const { return node->get_node(path); }
    template <class T>
    T* get(std::string_view path) const { return node->get<T>(path); }
    SceneTree& tree() const { return *node->tree(); }

private:
    struct FieldRef {
        std::function<Value()> get;
        std::function<bool(const Value&)> set;
    };
    std::map<std::string, Op, std::less<>> ops_;
    std::map<std::string, FieldRef, std::less<>> fields_;
    std::vector<std::string> field_order_;
};

// Script classes by name, so that scene data can attach them.
class ScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<Script>()>;
    static ScriptRegistry& instance();
    void add(const std::string& class_name, Factory f) { factories_[class_name] = std::move(f); }
    std::unique_ptr<Script> create(std::string_view class_name) const;
    bool has(std::string_view class_name) const { return factories_.find(class_name) != factories_.end(); }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace plat
