/*
 * Reaches a script's operations and fields by name through stored closures, so callers need no
 * knowledge of the concrete class. The typed field overloads each wrap a reference in a getter and
 * a setter and pass the pair to the general overload, which alone fills the map. The variables
 * stay where they are, so they must live as long as the field can be used. The registry makes
 * scripts from a class name through the factory added under it.
 */
#include "platform/scene/script.h"

#include <cmath>

namespace plat {

// Returns false, with `result` untouched, when the name is unknown; true says only that the
// operation ran.
bool Script::call(std::string_view name, const Args& args, Value* result) {
    auto it = ops_.find(name);
    if (it == ops_.end()) return false;
    // Copy the function: an operation may replace ops or free the node.
    Op fn = it->second;
    Value r = fn(args);
    // Uses only locals and the caller's `result`, since the operation may have freed this script
    // along with its node.
    if (result) *result = std::move(r);
    return true;
}

std::vector<std::string> Script::op_names() const {
    std::vector<std::string> names;
    for (const auto& op : ops_) names.push_back(op.first);
    return names;
}

void Script::field(const std::string& name, std::function<Value()> get, std::function<bool(const Value&)> set) {
    // Registering a name again replaces its accessors but keeps its first place in the order,
    // without a duplicate.
    if (!fields_.count(name)) field_order_.push_back(name);
    fields_[name] = {std::move(get), std::move(set)};
}

void Script::field(const std::string& name, bool& ref) {
    field(name, [&ref] { return Value(ref); },
          [&ref](const Value& v) {
              if (!std::holds_alternative<bool>(v)) return false;
              ref = std::get<bool>(v);
              return true;
          });
}

void Script::field(const std::string& name, double& ref) {
    field(name, [&ref] { return Value(ref); },
          [&ref](const Value& v) {
              if (!std::holds_alternative<double>(v)) return false;
              ref = std::get<double>(v);
              return true;
          });
}

void Script::field(const std::string& name, int& ref) {
    // Values carry numbers as double, so an int is widened here and narrowed again in the setter.
    field(name, [&ref] { return Value(static_cast<double>(ref)); },
          [&ref](const Value& v) {
              if (!std::holds_alternative<double>(v)) return false;
              double d = std::get<double>(v);
              // The limit lies inside the range of a 32-bit int (2147483647), so the cast below
              // cannot overflow; NaN and infinities are refused too.
              if (!std::isfinite(d) || std::fabs(d) > 2e9) return false;
              // Rounds to the nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3, where
              // a bare cast would give 2 and -2.
              ref = static_cast<int>(std::lround(d));
              return true;
          });
}

void Script::field(const std::string& name, std::string& ref) {
    field(name, [&ref] { return Value(ref); },
          [&ref](const Value& v) {
              if (!std::holds_alternative<std::string>(v)) return false;
              ref = std::get<std::string>(v);
              return true;
          });
}

void Script::field(const std::string& name, glm::vec3& ref) {
    field(name, [&ref] { return Value(ref); },
          [&ref](const Value& v) {
              if (!std::holds_alternative<glm::vec3>(v)) return false;
              ref = std::get<glm::vec3>(v);
              return true;
          });
}

void Script::field(const std::string& name, std::optional<std::string>& ref) {
    field(name, [&ref] { return ref ? Value(*ref) : Value{}; },
          [&ref](const Value& v) {
              // Null empties the field; a value of another type is refused and leaves the old one.
              if (is_null(v)) ref.reset();
              else if (std::holds_alternative<std::string>(v)) ref = std::get<std::string>(v);
              else return false;
              return true;
          });
}

void Script::field(const std::string& name, std::optional<int>& ref) {
    field(name, [&ref] { return ref ? Value(static_cast<double>(*ref)) : Value{}; },
          [&ref](const Value& v) {
              if (is_null(v)) {
                  ref.reset();
                  return true;
              }
              if (!std::holds_alternative<double>(v)) return false;
              double d = std::get<double>(v);
              if (!std::isfinite(d) || std::fabs(d) > 2e9) return false;  // as the plain int field
              ref = static_cast<int>(std::lround(d));
              return true;
          });
}

bool Script::get_field(std::string_view name, Value& out) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) return false;
    out = it->second.get();
    return true;
}

// False means either an unknown name or a value the setter refused.
bool Script::set_field(std::string_view name, const Value& v) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return false;
    return it->second.set(v);
}

std::vector<std::string> Script::field_names() const { return field_order_; }

// Built on first use, so factories can be added during static initialisation, whatever the order
// of the source files.
ScriptRegistry& ScriptRegistry::instance() {
    static ScriptRegistry r;
    return r;
}

std::unique_ptr<Script> ScriptRegistry::create(std::string_view class_name) const {
    auto it = factories_.find(class_name);
    if (it == factories_.end()) return nullptr;
    auto s = it->second();
    // Set once the factory has returned, so a script's constructor still sees an empty name.
    if (s) s->class_name = std::string(class_name);
    return s;
}

}  // namespace plat
