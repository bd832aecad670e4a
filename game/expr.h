#pragma once
// Expressions of the script runner: what `print`, `expect` and `set` name
// ("G.coins", "HUD/score/Label.text", "/root/S.music", "tree"), how they read
// and write the live tree as JSON, and how an expected JSON value matches.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace plat {
class Node;
class Object;
}

namespace game {

// Keeps keys in the order written, so "tree" prints name and kind first.
using Json = nlohmann::ordered_json;

struct Expr {
    enum class Kind { Property, Tree } kind = Kind::Property;
    std::string path;  // "G", "S", "main", relative to main, or "/root/..."
    std::string prop;  // after the last dot
    std::string text;  // as written, for messages
};

// "tree", or PATH.prop split at the last dot. False with a message when malformed.
bool parse_expr(std::string_view text, Expr& out, std::string& error);

// The node PATH names: G, S and main by name, anything else relative to
// `main` or absolute from /root. nullptr when nothing is there.
plat::Node* resolve_path(plat::Node* main, std::string_view path);

// What an expression's PATH names: a node (as resolve_path), a shared
// resource ("@environment:NAME", "@material:NAME", "@style:NAME") or the
// engine's own state ("engine": tick_rate, paused). `keep` and `owned` hold
// what the object needs to live while it is used.
struct ObjectRef {
    plat::Object* object = nullptr;
    std::shared_ptr<void> keep;
    std::shared_ptr<plat::Object> owned;
};
bool resolve_object(plat::Node* main, std::string_view path, ObjectRef& out);

// Reads an expression as JSON. `PATH.exists` reads false for a missing node;
// any other missing node or property is an error (false, message).
bool read_expr(plat::Node* main, const Expr& e, Json& out, std::string& error);
// Writes a value through the node's property setters / script fields.
bool write_expr(plat::Node* main, const Expr& e, const Json& value, std::string& error);

// A value as the runner prints it: whole numbers without ".0", vectors as
// arrays of their float values in shortest form, nodes by path, empty as null.
Json value_json(const plat::Value& v);
// The subtree as {"name","kind","visible"[,"script"],"children":[...]}.
Json tree_json(const plat::Node& n);
// The C++ class name of a node's script without its namespace, or "" for none.
std::string script_class(const plat::Node& n);

// Whether `actual` is `expected`: same JSON types (a number never equals a
// flag), numbers within 1e-9 relative, array elements (float vectors) within
// 1e-4 relative, objects key by key.
bool json_matches(const Json& expected, const Json& actual);

}  // namespace game
