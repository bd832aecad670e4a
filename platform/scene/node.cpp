#include "platform/scene/node.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/builtin_ops.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"

namespace plat {

Node::Node() = default;

Node::Node(const Node& other)
    : Object(other),
      kind_flags_(other.kind_flags_),
      visible(other.visible),
      pause_mode(other.pause_mode),
      name(other.name),
      physics_processing(other.physics_processing),
      frame_processing(other.frame_processing),
      connections(other.connections),
      fields(other.fields),
      children_stamp_(next_stamp()) {}

std::unique_ptr<Node> Node::copy_alone() const { return std::unique_ptr<Node>(new Node(*this)); }

Node::~Node() {
    // Children go first so that nothing outlives its parent.
    children_.clear();
    children_changed();
    if (tree_) tree_->node_destroyed(this);
}

Node* Node::add_child(std::unique_ptr<Node> child, bool start_now) {
    Node* c = child.get();
    c->parent_ = this;
    children_.push_back(std::move(child));
    children_changed();
    if (tree_) {
        SceneTree* t = tree_;
        t->subtree_entered_ = true;
        // Nothing but this subtree changes the lists: it joins them in place,
        // its hooked nodes noted as they enter.
        const bool listed = t->begin_listing();
        c->enter_tree(t);
        if (listed) t->list_entered(c);
        if (start_now) c->ready_recursive();
    }
    return c;
}

void Node::start() {
    if (tree_) ready_recursive();
}

std::unique_ptr<Node> Node::detach_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    children_changed();
    if (out->tree_) out->exit_tree();
    out->parent_ = nullptr;
    return out;
}

void Node::enter_tree(SceneTree* t) {
    // Depth-first, each node before its children, in one loop over a stack
    // the tree keeps (a subtree added while this one enters stacks above it).
    std::vector<Node*>& stack = t->enter_stack_;
    const size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        Node* n = stack.back();
        stack.pop_back();
        n->tree_ = t;
        if (n->queued_free_) ++t->queued_in_tree_;
        t->node_entered(n);
        n->on_enter_tree();
        if (t->listing_) t->note_entered(n);
        // A subtree that enters whole (a segment) was mostly made frames ago
        // and has left the caches: ask for every child's memory, and its
        // script's, which starts right after, before visiting them one by one.
        for (auto& c : n->children_) {
            const char* at = reinterpret_cast<const char*>(c.get());
            for (size_t line = 0; line < sizeof(Node); line += 64) __builtin_prefetch(at + line);
            if (c->script_) __builtin_prefetch(c->script_.get());
        }
        for (auto c = n->children_.rbegin(); c != n->children_.rend(); ++c) stack.push_back(c->get());
    }
}

void Node::ready_recursive() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (!c->ready_) c->ready_recursive();
    }
    if (ready_) return;
    ready_ = true;
    if (script_ && tree_) script_->ready();
}

void Node::exit_tree() {
    for (auto& c : children_) c->exit_tree();
    if (script_) script_->exit();
    on_exit_tree();
    if (tree_) {
        if (queued_free_) --tree_->queued_in_tree_;
        tree_->node_exited(this);
    }
    tree_ = nullptr;
}

Node* Node::find_child(std::string_view child_name) const {
    for (auto& c : children_)
        if (c->name == child_name) return c.get();
    return nullptr;
}

Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
        while (cur->parent_) cur = cur->parent_;
        path.remove_prefix(1);
        // The top node is "root": "/root/main" names its child "main".
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != cur->name) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Node*>(cur);
        path.remove_prefix(slash + 1);
    }
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..") {
            cur = cur->parent_;
        } else if (!part.empty() && part != ".") {
            cur = cur->find_child(part);
        }
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

std::string Node::path() const {
    if (!parent_) return "/" + name;
    return parent_->path() + "/" + name;
}

bool Node::is_ancestor_of(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible) return false;
    return true;
}

bool Node::leaving() const {
    if (tree_ && tree_->queued_in_tree_ == 0) return false;  // nothing in the tree is queued
    for (const Node* n = this; n; n = n->parent_)
        if (n->queued_free_) return true;
    return false;
}

bool Node::can_process() const {
    // A queued subtree stops at once, not only the node that was queued.
    if (!tree_ || leaving()) return false;
    if (!tree_->paused()) return true;
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pause_mode == PauseMode::Stop) return false;
        if (n->pause_mode == PauseMode::Process) return true;
    }
    return false;  // the root stops
}

void Node::queue_free() {
    // The tree's root stays: queued, it would silence everything below it.
    if (queued_free_ || (tree_ && !parent_)) return;
    queued_free_ = true;
    if (tree_) {
        ++tree_->queued_in_tree_;
        tree_->to_free_.push_back(this);
    }
}

void Node::set_script(std::unique_ptr<Script> s) {
    script_ = std::move(s);
    if (script_) script_->node = this;
    // A node already in the tree joins the hook passes from now on.
    if (tree_) {
        tree_->lists_dirty_ = true;
        tree_->listing_intact_ = false;
    }
}

void Node::connect(std::string signal, std::string target, std::string method, Args binds) {
    connections.push_back({std::move(signal), std::move(target), std::move(method), std::move(binds)});
}

void Node::emit(std::string_view signal, const Args& args) {
    if (leaving()) return;
    // Copy: a handler may change this node's connections or free it.
    for (size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].signal != signal) continue;
        Connection c = connections[i];
        Node* target = get_node(c.target);
        if (!target || target->leaving()) continue;
        Args full = args;
        full.insert(full.end(), c.binds.begin(), c.binds.end());
        target->call(c.method, full);
        if (queued_free_ && !tree_) return;
    }
}

namespace {

void stop_at_unknown_call(const Node& node, std::string_view method) {
#ifndef NDEBUG
    std::fprintf(stderr, "no operation '%.*s' on %s\n", int(method.size()), method.data(), node.path().c_str());
    std::abort();
#endif
}

UnknownCallHandler unknown_call_handler = stop_at_unknown_call;

const BuiltinOps<Node> kNodeOps{
    {"queue_free", [](Node& n, const Args&, Value*) { n.queue_free(); }},
    {"show", [](Node& n, const Args&, Value*) { n.visible = true; }},
    {"hide", [](Node& n, const Args&, Value*) { n.visible = false; }},
};

}  // namespace

UnknownCallHandler set_unknown_call_handler(UnknownCallHandler h) {
    UnknownCallHandler old = unknown_call_handler;
    unknown_call_handler = h ? h : stop_at_unknown_call;
    return old;
}

bool Node::call(std::string_view method, const Args& args, Value* result) {
    if (script_ && script_->call(method, args, result)) return true;
    if (call_builtin(method, args, result)) return true;
    unknown_call_handler(*this, method);
    return false;
}

bool Node::responds_to(std::string_view method) const {
    return (script_ && script_->has_op(method)) || has_builtin(method);
}

bool Node::call_builtin(std::string_view method, const Args& args, Value* result) {
    return kNodeOps.call(*this, method, args, result);
}

bool Node::has_builtin(std::string_view method) const { return kNodeOps.has(method); }

bool Node::get_own(std::string_view prop, Value& out) const {
    if (prop == "name") { out = name; return true; }
    if (prop == "visible") { out = visible; return true; }
    if (prop == "shown") { out = is_visible_in_tree(); return true; }
    if (prop == "exists") { out = true; return true; }
    return false;
}

bool Node::set_own(std::string_view prop, const Value& v) {
    if (prop == "visible") {
        if (!std::holds_alternative<bool>(v)) return false;
        visible = std::get<bool>(v);
        return true;
    }
    if (prop == "pause_mode") {
        auto s = as_string(v);
        pause_mode = s == "process" ? PauseMode::Process : s == "stop" ? PauseMode::Stop : PauseMode::Inherit;
        return true;
    }
    return false;
}

bool Node::get(std::string_view prop, Value& out) const {
    if (get_own(prop, out)) return true;
    if (script_ && script_->get_field(prop, out)) return true;
    auto it = fields.find(prop);
    if (it != fields.end()) {
        out = it->second;
        return true;
    }
    return false;
}

bool Node::set(std::string_view prop, const Value& v) {
    if (set_own(prop, v)) return true;
    // A script field refuses a wrong type for good: no free field of the
    // same name (kept by scene data that the field refused) takes it instead.
    Value current;
    if (script_ && script_->get_field(prop, current)) return script_->set_field(prop, v);
    auto it = fields.find(prop);
    if (it != fields.end()) {
        it->second = v;
        return true;
    }
    return false;
}

Value Node::field(std::string_view key, Value fallback) const {
    Value out;
    if (script_ && script_->get_field(key, out)) return out;
    auto it = fields.find(key);
    return it != fields.end() ? it->second : fallback;
}

}  // namespace plat
