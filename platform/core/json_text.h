#pragma once
// Checks on JSON text before it is parsed.
#include <string_view>

namespace plat {

// Whether arrays and objects in `text` nest deeper than `limit` (brackets
// inside strings do not count). Parsed values that deep cost recursion when
// copied or printed, so callers refuse such text first.
inline bool json_nests_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if ((c == '[' || c == '{') && ++depth > limit) {
            return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace plat
