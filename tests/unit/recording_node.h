#pragma once
// Test helper: a 3D node that records every operation run on it (reports
// wired to it land here too) and offers a plain number and a text property.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/node3d.h"

namespace plat::test {

class RecordingNode : public Node3D {
public:
    struct Entry {
        std::string method;
        Args args;
    };
    std::vector<Entry> log;
    // Runs after an operation was recorded; may do anything, even free this node.
    std::function<void(std::string_view method, const Args& args)> on_call;
    double level = 0;
    std::string label;

    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& e : log) out.push_back(e.method);
        return out;
    }

    bool call_builtin(std::string_view method, const Args& args, Value* result) override {
        log.push_back({std::string(method), args});
        if (on_call) {
            auto fn = on_call;  // the handler may replace it or free this node
            fn(method, args);
        }
        return true;
    }
    bool get_own(std::string_view prop, Value& out) const override {
        if (prop == "level") out = level;
        else if (prop == "label") out = label;
        else return Node3D::get_own(prop, out);
        return true;
    }
    bool set_own(std::string_view prop, const Value& v) override {
        if (prop == "level") {
            if (!std::holds_alternative<double>(v)) return false;
            level = std::get<double>(v);
            return true;
        }
        if (prop == "label") {
            if (!std::holds_alternative<std::string>(v)) return false;
            label = std::get<std::string>(v);
            return true;
        }
        return Node3D::set_own(prop, v);
    }
};

// Adds a named node of kind T under `parent`.
template <class T>
T* add_node(Node* parent, std::string name) {
    auto n = std::make_unique<T>();
    n->name = std::move(name);
    return parent->add(std::move(n));
}

// Destroys a node at once (not at the end of the frame), as a detach by
// game code does.
inline void destroy_now(Node* n) {
    if (n && n->parent()) n->parent()->detach_child(n).reset();
}

}  // namespace plat::test
