#pragma once
// The operations a node kind offers by name ("start", "stop", "play" ...):
// one table a kind, so that running an operation and asking whether there is
// one read the same list.
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace plat {

template <class Kind>
class BuiltinOps {
public:
    using Fn = void (*)(Kind& self, const Args& args, Value* result);
    BuiltinOps(std::initializer_list<std::pair<std::string_view, Fn>> ops) : ops_(ops) {}

    // Runs `name` on `self`; false when the table has no such operation.
    bool call(Kind& self, std::string_view name, const Args& args, Value* result) const {
        for (const auto& [n, fn] : ops_) {
            if (n == name) {
                fn(self, args, result);
                return true;
            }
        }
        return false;
    }
    bool has(std::string_view name) const {
        for (const auto& op : ops_) {
            if (op.first == name) return true;
        }
        return false;
    }

private:
    std::vector<std::pair<std::string_view, Fn>> ops_;
};

}  // namespace plat
