#pragma once
// Overlap areas, their shapes, and kinematic bodies moved by a velocity at
// each physics step.
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/node3d.h"

namespace plat {

// A box or a sphere that gives its parent area extent.
class Shape : public Node3D {
public:
    const char* kind() const override { return "Shape"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Shape(*this)); }
    enum class Form { Box, Sphere } form = Form::Box;
    glm::vec3 size{1};   // box: full size
    float radius = 0.5f; // sphere
    bool disabled = false;

    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
    void on_enter_tree() override;
    void on_exit_tree() override;
};

// Reports "area_entered" / "area_exited" with the other area's node when
// another area whose layer is in this one's mask begins or ends overlapping.
class Area : public Node3D {
public:
    Area() { kind_flags_ |= kKindArea; }
    const char* kind() const override { return "Area"; }
    std::unique_ptr<Node> copy_alone() const override;
    unsigned layer = 1;  // what this area is
    unsigned mask = 0;   // what this area watches
    bool monitoring = true;
    bool pickable = false;  // pointer presses through the camera report "input_event"

    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
    void on_enter_tree() override;
    void on_exit_tree() override;

    int physics_id = -1;  // slot in the physics world
    std::vector<Shape*> shapes;  // its shape children in the tree, kept by the shapes
};

// Moves by its velocity times the step length at every physics step while it can process.
class Body : public Node3D {
public:
    const char* kind() const override { return "Body"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Body(*this)); }
    glm::vec3 velocity{0};

    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
    void on_enter_tree() override;
    void on_exit_tree() override;
};

}  // namespace plat
