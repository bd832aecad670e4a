#include "scripts/movement_first.h"

#include "platform/scene/area.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

using plat::Args;
using plat::Value;

MovementFirst::MovementFirst() {
    field("Fdist", Fdist);
    field("Bdist", Bdist);
    field("past", past);
    field("speed", speed);
    field("control_to_tap", control_to_tap);
    field("current", current);
    op("_on_detect_area_entered", [this](const Args& a) {
        if (!a.empty()) on_detect(plat::as_node(a[0]));
        return Value{};
    });
    op("_on_lesson_area_entered", [this](const Args& a) {
        if (a.size() >= 2) on_lesson(plat::as_node(a[1]), plat::as_node(a[0]));
        return Value{};
    });
}

void MovementFirst::ready() {
    speed = Global::of(node).speed;
    node->physics_processing = true;
    if (plat::Node* objects = node->find_child("objects"))
        for (auto& child : objects->children())
            if (child->name.rfind("Chevelle", 0) != 0) {
                Value v;
                if (child->get("past", v)) child->set("past", past);
            }
}

void MovementFirst::physics(double step) {
    Global& g = Global::of(node);
    auto* body = static_cast<plat::Body*>(node);
    bool moving = g.in_game && !tree().paused();
    body->velocity = moving ? glm::vec3(0, 0, float(-speed * step)) : glm::vec3(0);
    float z = body->position.z + body->velocity.z * static_cast<float>(step);
    if (z < -5 - Fdist) node->queue_free();
    g.speedScore = speed;
}

void MovementFirst::on_detect(plat::Node* other) {
    if (!other || other->name != "trigger" || past) return;
    auto* body = static_cast<plat::Body*>(node);
    if (plat::Node* main = get_node("/root/main")) main->call("spawn", {double(body->position.z) + Fdist});
}

void MovementFirst::on_lesson(plat::Node* area, plat::Node* other) {
    if (!area || !other || other->name != "cat") return;
    Global& g = Global::of(node);
    if (area->name == "end") {
        // The end of the first run: normal segments and controls from here on.
        speed = g.speed;
        g.first_play = false;
        g.first_control_access = true;
        if (plat::Node* hud = get_node("/root/main/HUD")) {
            hud->call("hud_nofirst");
            hud->call("set_control");
            for (const char* n : {"HP", "score"})
                if (plat::Node* c = hud->find_child(n)) c->visible = true;
        }
    }
}

}  // namespace game
