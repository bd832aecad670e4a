#include "platform/scene/node_path_cache.h"

namespace plat {

bool NodePathCache::still_holds(const Node* base, std::string_view path) const {
    if (!valid_ || base != base_ || renames_ != NodeName::renames() || path != path_) return false;
    // In order from the base: while a node's children are as they were, the
    // next node searched is still its child, so still there to be read.
    for (const auto& [node, stamp] : searched_)
        if (node->children_stamp() != stamp) return false;
    return true;
}

Node* NodePathCache::find(const Node* base, std::string_view path) {
    if (still_holds(base, path)) return found_;
    valid_ = false;
    if (path.empty() || path[0] == '/' || path.find("..") != std::string_view::npos) return base->get_node(path);
    path_.assign(path);
    searched_.clear();
    const Node* cur = base;
    while (cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            searched_.emplace_back(cur, cur->children_stamp());
            cur = cur->find_child(part);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    valid_ = true;
    base_ = base;
    renames_ = NodeName::renames();
    found_ = const_cast<Node*>(cur);
    return found_;
}

}  // namespace plat
