#pragma once
// A named node of the scene tree. Every kind of node (3D, areas, timers,
// controls...) derives from it; behaviour comes from an attached Script.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace plat {

class SceneTree;
class Script;

enum class PauseMode { Inherit, Stop, Process };

// What a node is, known without a cast where every node is visited each
// frame (drawing, layout). Set by the constructors of the kinds.
enum NodeKindFlag : std::uint8_t {
    kKind3D = 1,
    kKindMesh = 2,
    kKindControl = 4,
    kKindEnvironment = 8,
    kKindArea = 16,
    kKindCamera = 32,
    kKindInterpolator = 64,
    kKindAdvancer = 128,  // advanced in real seconds each frame (timers, interpolators, clips)
};

// A node's name. Renaming a node changes what paths find, so every
// assignment is counted (path caches compare the count); the string
// operations that would change it in place are not offered.
class NodeName : public std::string {
public:
    NodeName() = default;
    NodeName(const NodeName&) = default;  // a copy names a new node: no rename
    NodeName(std::string s) : std::string(std::move(s)) {}
    NodeName(const char* s) : std::string(s) {}
    NodeName& operator=(const NodeName& other) { return *this = static_cast<const std::string&>(other); }
    NodeName& operator=(std::string s) {
        std::string::operator=(std::move(s));
        renames_.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    NodeName& operator=(const char* s) { return *this = std::string(s); }
    template <class... A> void clear(A&&...) = delete;
    template <class... A> void append(A&&...) = delete;
    template <class... A> void assign(A&&...) = delete;
    template <class... A> void insert(A&&...) = delete;
    template <class... A> void erase(A&&...) = delete;
    template <class... A> void replace(A&&...) = delete;
    template <class... A> void resize(A&&...) = delete;
    template <class... A> void push_back(A&&...) = delete;
    template <class... A> void swap(A&&...) = delete;
    template <class A> NodeName& operator+=(A&&) = delete;

    // Names given to nodes so far, by all nodes.
    static std::uint64_t renames() { return renames_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> renames_{0};
};

class Node : public Object {
    // What every walk of the tree reads (drawing, stepping, pausing, removal),
    // side by side at the front of the node, with `visible` and
    // `pause_mode` below.
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    SceneTree* tree_ = nullptr;
    bool queued_free_ = false;
    bool ready_ = false;

protected:
    std::uint8_t kind_flags_ = 0;  // NodeKindFlag bits

public:
    // --- visibility ---
    bool visible = true;
    bool is_visible_in_tree() const;

    // --- pause ---
    PauseMode pause_mode = PauseMode::Inherit;
    bool can_process() const;  // false while the tree is paused and this node stops

    Node();
    ~Node() override;
    Node& operator=(const Node&) = delete;

    virtual const char* kind() const { return "Node"; }
    // A copy of this node alone, as scene data left it: its kind, properties,
    // free fields and connections, outside any tree, without children or
    // script. The scene loader instances prepared templates with it. Every
    // kind overrides it (a kind that does not is built from its data again).
    virtual std::unique_ptr<Node> copy_alone() const;
    // The node as a 3D node, or null: cheaper than a cast on hot paths.
    virtual class Node3D* as_3d() { return nullptr; }
    virtual const class Node3D* as_3d() const { return nullptr; }
    bool is(NodeKindFlag k) const { return (kind_flags_ & k) != 0; }

    NodeName name;

    // --- tree ---
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Enters the tree with this node; with `start`, the subtree starts at once
    // (children before parents). Without it, start() does that later.
    Node* add_child(std::unique_ptr<Node> child, bool start = true);
    void start();
    void reserve_children(size_t n) { children_.reserve(n); }
    template <class T>
    T* add(std::unique_ptr<T> child) { return static_cast<T*>(add_child(std::move(child))); }
    std::unique_ptr<Node> detach_child(Node* child);  // leaves the tree; no removal reports
    // "A/B", "../C", "." or "/root/G"; nullptr when nothing is there.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get(std::string_view path) const { return dynamic_cast<T*>(get_node(path)); }
    Node* find_child(std::string_view child_name) const;
    std::string path() const;  // "/root/main/HUD"
    SceneTree* tree() const { return tree_; }
    bool in_tree() const { return tree_ != nullptr; }
    bool is_ancestor_of(const Node* n) const;
    // Changes whenever the list of children changes (one added, detached or
    // moved among its siblings). Taken from one count over every node, so a
    // node made where a freed one was never shows the freed one's stamp.
    std::uint64_t children_stamp() const { return children_stamp_; }

    // --- removal at the end of the frame ---
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // --- behaviour ---
    Script* script() const { return script_.get(); }
    void set_script(std::unique_ptr<Script> s);
    bool physics_processing = false;  // the script's physics hook runs
    bool frame_processing = false;    // the script's frame hook runs
    void set_physics_processing(bool on) { physics_processing = on; }

    // --- connections: reports wired to operations by scene data ---
    struct Connection {
        std::string signal, target, method;  // target: path relative to this node
        Args binds;                          // appended to the report's own values
    };
    std::vector<Connection> connections;
    void connect(std::string signal, std::string target, std::string method, Args binds = {});
    void emit(std::string_view signal, const Args& args = {});

    // Runs a named operation: the script's, else one the node kind offers.
    // Returns false when nothing of that name exists, which is always a fault
    // of the caller's: it is reported (see set_unknown_call_handler).
    bool call(std::string_view method, const Args& args = {}, Value* result = nullptr);
    // Whether call(method) would find an operation, without running it.
    bool responds_to(std::string_view method) const;
    virtual bool call_builtin(std::string_view method, const Args& args, Value* result);
    virtual bool has_builtin(std::string_view method) const;

    // --- properties (node kind first, then script fields, then free fields) ---
    bool get(std::string_view prop, Value& out) const override;
    bool set(std::string_view prop, const Value& v) override;
    virtual bool get_own(std::string_view prop, Value& out) const;
    virtual bool set_own(std::string_view prop, const Value& v);
    // Values given by scene data that no property or script field claimed
    // (`type`, `past` on plain track objects...).
    std::map<std::string, Value, std::less<>> fields;
    Value field(std::string_view key, Value fallback = {}) const;

    // --- hooks for node kinds ---
    virtual void on_enter_tree() {}
    virtual void on_exit_tree() {}
    virtual void advance(double real_dt) {}  // timers, interpolators, clips: real seconds
    bool advances() const { return is(kKindAdvancer); }

    int tree_order = 0;  // deterministic ordering key, set when entering the tree

protected:
    // What copy_alone copies: never the tree, the children, the script or
    // the removal state.
    Node(const Node& other);

private:
    friend class SceneTree;
    void enter_tree(SceneTree* t);
    void ready_recursive();
    void exit_tree();
    bool leaving() const;  // this node or an ancestor is queued for removal

    void children_changed() { children_stamp_ = next_stamp(); }
    static std::uint64_t next_stamp() { return stamps_.fetch_add(1, std::memory_order_relaxed) + 1; }

    std::unique_ptr<Script> script_;
    static inline std::atomic<std::uint64_t> stamps_{0};
    std::uint64_t children_stamp_ = next_stamp();
};

// The object a value references, when it is a node.
inline Node* as_node(const Value& v) { return dynamic_cast<Node*>(as_object(v)); }

// What happens when call() finds no operation of that name. By default a
// debug build stops with a message naming the node and the operation, and a
// release build goes on (the call does nothing); tests install a handler that
// fails the test. Returns the handler it replaces.
using UnknownCallHandler = void (*)(const Node& node, std::string_view method);
UnknownCallHandler set_unknown_call_handler(UnknownCallHandler h);

}  // namespace plat
