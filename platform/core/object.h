#pragma once
// Anything whose properties can be read and written by name: nodes, shared
// materials, the environment, script fields. Interpolators, clips, the scene
// loader and the script runner all go through this one door.
#include "platform/core/value.h"

namespace plat {

class Object {
public:
    virtual ~Object() = default;
    // Returns false when the object has no property of that name.
    virtual bool get(std::string_view prop, Value& out) const = 0;
    virtual bool set(std::string_view prop, const Value& v) = 0;
};

}  // namespace plat
