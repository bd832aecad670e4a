/*
 * Connects areas, shapes and bodies to the scene while they are in the tree, and exposes their
 * settings as properties. A shape adds itself to its parent area's list on entry and takes itself
 * out on exit, while the area holds a physics slot over the same span. Bodies are announced to the
 * tree instead. Property names not handled here fall through to Node3D.
 */
#include "platform/scene/area.h"

#include "platform/scene/physics_world.h"
#include "platform/scene/scene_tree.h"

namespace plat {

bool Shape::get_own(std::string_view prop, Value& out) const {
    if (prop == "size") { out = size; return true; }
    if (prop == "radius") { out = double(radius); return true; }
    if (prop == "disabled") { out = disabled; return true; }
    if (prop == "form") { out = std::string(form == Form::Box ? "box" : "sphere"); return true; }
    return Node3D::get_own(prop, out);
}

bool Shape::set_own(std::string_view prop, const Value& v) {
    if (prop == "size") {
        if (!std::holds_alternative<glm::vec3>(v)) return false;
        size = std::get<glm::vec3>(v);
        // The last dimension written picks the form: size and then radius leaves a sphere, with
        // the size still stored but the form no longer a box.
        form = Form::Box;
        return true;
    }
    if (prop == "radius") {
        if (!std::holds_alternative<double>(v)) return false;
        radius = static_cast<float>(std::get<double>(v));
        form = Form::Sphere;
        return true;
    }
    if (prop == "disabled") { disabled = as_bool(v); return true; }
    return Node3D::set_own(prop, v);
}

// The cast relies on the kind flag that Area's constructor sets; a null or other parent gives
// null, and the shape then registers nowhere.
static Area* as_area(Node* n) { return n && n->is(kKindArea) ? static_cast<Area*>(n) : nullptr; }

void Shape::on_enter_tree() {
    if (Area* a = as_area(parent())) a->shapes.push_back(this);
}

void Shape::on_exit_tree() {
    // Needs the parent link still in place, or the area would keep a pointer to a shape that has
    // left.
    if (Area* a = as_area(parent())) std::erase(a->shapes, this);
}

std::unique_ptr<Node> Area::copy_alone() const {
    // Shapes and the physics slot belong to the copy's own time in a tree.
    auto* a = new Area(*this);
    // The member-wise copy brought over pointers to the original's shapes, which would otherwise
    // be listed in both areas.
    a->shapes.clear();
    a->physics_id = -1;
    // Room for the shapes the copy's children will be, so that entering the
    // tree allocates nothing.
    size_t shapes = 0;
    // Direct children only, matching the parent check a shape makes on entry.
    for (auto& c : children())
        if (dynamic_cast<const Shape*>(c.get())) ++shapes;
    a->shapes.reserve(shapes);
    return std::unique_ptr<Node>(a);
}

bool Area::get_own(std::string_view prop, Value& out) const {
    if (prop == "layer") { out = double(layer); return true; }
    if (prop == "mask") { out = double(mask); return true; }
    if (prop == "monitoring") { out = monitoring; return true; }
    if (prop == "pickable") { out = pickable; return true; }
    return Node3D::get_own(prop, out);
}

bool Area::set_own(std::string_view prop, const Value& v) {
    if (prop == "layer" || prop == "mask") {
        if (!std::holds_alternative<double>(v)) return false;
        (prop == "layer" ? layer : mask) = static_cast<unsigned>(std::get<double>(v));
        return true;
    }
    if (prop == "monitoring") { monitoring = as_bool(v); return true; }
    if (prop == "pickable") { pickable = as_bool(v); return true; }
    return Node3D::set_own(prop, v);
}

void Area::on_enter_tree() { physics_id = tree()->physics().add(this); }

void Area::on_exit_tree() {
    // A negative id means no slot is held, so there is nothing to give back.
    if (physics_id >= 0) tree()->physics().remove(this);
    physics_id = -1;
}

bool Body::get_own(std::string_view prop, Value& out) const {
    if (prop == "velocity") { out = velocity; return true; }
    return Node3D::get_own(prop, out);
}

bool Body::set_own(std::string_view prop, const Value& v) {
    if (prop == "velocity") {
        if (!std::holds_alternative<glm::vec3>(v)) return false;
        velocity = std::get<glm::vec3>(v);
        return true;
    }
    return Node3D::set_own(prop, v);
}

void Body::on_enter_tree() { tree()->body_entered(this); }
void Body::on_exit_tree() { tree()->body_exited(this); }

}  // namespace plat
