#pragma once
// Remembers where a node path led, for a path looked up every frame (a clip's
// track targets): it is walked again only when something on the way changed,
// that is, a node along it added, lost or reordered children, or any node was
// renamed. Paths going up ("..") or from the top ("/root/...") are walked
// each time.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/node.h"

namespace plat {

class NodePathCache {
public:
    // What base->get_node(path) returns now.
    Node* find(const Node* base, std::string_view path);

private:
    bool still_holds(const Node* base, std::string_view path) const;

    bool valid_ = false;
    const Node* base_ = nullptr;
    std::string path_;
    std::uint64_t renames_ = 0;
    // Each node whose children were searched on the way, with its stamp then.
    std::vector<std::pair<const Node*, std::uint64_t>> searched_;
    Node* found_ = nullptr;
};

}  // namespace plat
