#include "scripts/movement.h"

#include <typeinfo>
#include <vector>

#include "platform/scene/area.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/track_object.h"

namespace game {

void move_along_tunnel(plat::Node* node, double speed, double step, bool moving) {
    auto* body = static_cast<plat::Body*>(node);
    body->velocity = moving ? glm::vec3(0, 0, float(-speed * step)) : glm::vec3(0);
}

Movement::Movement() {
    field("Fdist", Fdist);
    field("Bdist", Bdist);
    field("past", past);
    op("_on_detect_area_entered", [this](const plat::Args& a) {
        if (!a.empty()) on_detect(plat::as_node(a[0]));
        return plat::Value{};
    });
}

void remove_when_behind(plat::Node* segment, double step, double fdist) {
    auto* body = static_cast<plat::Body*>(segment);
    // Judged on where the body will be once this step has moved it.
    float z = body->position.z + body->velocity.z * static_cast<float>(step);
    if (z < -5 - fdist) segment->queue_free();
}

namespace {
// The script as a track object, or null. Whether a kind of script is one is
// asked once per kind: a cast through the class tree each time costs more
// than the rest of a segment's start.
TrackObject* as_track_object(plat::Script* s) {
    if (!s) return nullptr;
    struct Kind {
        const std::type_info* type;
        bool track_object;
    };
    static std::vector<Kind> kinds;
    const std::type_info* type = &typeid(*s);
    for (const Kind& k : kinds)
        if (k.type == type) return k.track_object ? static_cast<TrackObject*>(s) : nullptr;
    auto* obj = dynamic_cast<TrackObject*>(s);
    kinds.push_back({type, obj != nullptr});
    return obj;
}
}  // namespace

void give_objects_world(plat::Node* segment, bool past) {
    plat::Node* objects = segment->find_child("objects");
    if (!objects) return;
    for (auto& child : objects->children()) {
        if (child->name.rfind("Chevelle", 0) == 0) continue;
        // A track object's "past" field is its flag: set it without the lookup by name.
        if (auto* obj = as_track_object(child->script())) obj->past = past;
        else child->set("past", past);
    }
}

void ask_for_next(plat::Node* segment, const plat::Node* other, double fdist, bool past) {
    if (!other || other->name != "trigger" || past) return;
    auto* body = static_cast<plat::Body*>(segment);
    if (plat::Node* main = segment->get_node("/root/main")) main->call("spawn", {double(body->position.z) + fdist});
}

void Movement::ready() {
    node->physics_processing = true;
    give_objects_world(node, past);
}

void Movement::physics(double step) {
    Global& g = Global::of(node);
    move_along_tunnel(node, g.speed, step, g.in_game && !tree().paused());
    remove_when_behind(node, step, Fdist);
}

void Movement::on_detect(plat::Node* other) { ask_for_next(node, other, Fdist, past); }

}  // namespace game
