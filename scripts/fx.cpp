/*
 * Turns named events into sparks, a screen flash and a crash pose. A caller's fx_burst finds the
 * scene's fx node and calls its "burst" op; burst then fills sparks_ through spray and sets the
 * flash and the pose. After that process does the rest each frame: it ages and moves the sparks,
 * fades the flash, eases the pose in, and has draw rebuild the single batch from the sparks still
 * alive. Sparks and flash run on real time, so they play on through a pause, while the pose lasts
 * only as long as the pause.
 */
#include "scripts/fx.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

namespace {
// Atlas columns.
constexpr int kGoldDot = 0, kGoldStar = 1, kWhiteDot = 2, kWhiteStar = 3, kGreen = 4, kAmber = 5, kIce = 6;
constexpr float kPi = 3.14159265f;

// Any type not named here, an empty one included, falls through to the white star.
int column_of_box(const std::string& type) {
    if (type == "gold") return kGoldStar;
    if (type == "plastic") return kGreen;
    if (type == "rubber") return kAmber;
    return kWhiteStar;  // metal
}
}  // namespace

glm::vec3 world_position(const plat::Node* n) {
    const plat::Node3D* n3 = n ? n->as_3d() : nullptr;
    return n3 ? n3->world_position() : glm::vec3(0);
}

// The height is held at 0.4 or more, so the point stays above the track even when the cat is below
// it. With the cat at z 0 and the hazard at z 2 the burst is at z 1. Without a cat the hazard's
// own position stands in for it.
glm::vec3 impact_point(const plat::Node* obstacle) {
    const glm::vec3 hazard = world_position(obstacle);
    const plat::Node* cat = obstacle ? obstacle->get_node("/root/main/cat") : nullptr;
    const glm::vec3 c = cat ? world_position(cat) : hazard;
    return {c.x, std::max(c.y, 0.f) + 0.4f, (c.z + hazard.z) * 0.5f};
}

// Effects are optional: with no fx node, or no place to burst at, the call does nothing, so
// callers need no checks of their own.
void fx_burst(plat::Node* from, const std::string& kind, std::optional<glm::vec3> at, const std::string& type) {
    if (!from) return;
    plat::Node* fx = from->get_node("/root/main/fx");
    if (!fx) return;
    if (!at) {
        auto* n3 = from->as_3d();
        if (!n3) return;
        at = n3->world_position();
    }
    fx->call("burst", {plat::Value(kind), plat::Value(*at), plat::Value(type)});
}

Fx::Fx() {
    // A call needs at least the kind and the position; with fewer arguments it is ignored. The
    // type may be left out.
    op("burst", [this](const plat::Args& a) {
        if (a.size() >= 2)
            burst(plat::as_string(a[0]), plat::as_vec3(a[1]), a.size() > 2 ? plat::as_string(a[2]) : std::string());
        return plat::Value{};
    });
    // Both fields are read-only: their setters refuse every value.
    field("live_sparks", [this] { return plat::Value(double(live_sparks())); }, [](const plat::Value&) { return false; });
    field("flash_alpha", [this] { return plat::Value(flash_alpha()); }, [](const plat::Value&) { return false; });
}

void Fx::ready() {
    node->frame_processing = true;
    if (auto* mesh = get<plat::MeshInstance>("Sparks")) {
        mesh->mesh = batch_.mesh();
        mesh->visible = false;
    }
}

// Each row fills a Shape in its declared order, and the number after it is the drift. Pickups use
// 0.4 and trail behind the track, a hit uses 1 and moves fully with it, a crash uses 0 and stays
// put. An unknown kind does nothing.
void Fx::burst(const std::string& kind, glm::vec3 at, const std::string& type) {
    //                        count col        speed      up    size   end    life  grav  drag stretch
    if (kind == "coin") {
        spray(at, {16, kGoldStar, 1.2f, 2.6f, 1.2f, 0.2f, 0.05f, 0.5f, -2.5f, 2.5f, 0}, 0.4f);
        spray(at, {1, kGoldDot, 0, 0, 0, 0.5f, 0.9f, 0.25f, 0, 0, 0}, 0.4f);
    } else if (kind == "box") {
        const int col = column_of_box(type);
        spray(at, {20, col, 1.4f, 3.f, 1.8f, 0.18f, 0.04f, 0.65f, -6, 1.5f, 0}, 0.4f);
        // A single spark with no speed is the glow at the centre: it stays in place and grows from
        // 0.7 to 1.2, in the dot that matches the stars' colour.
        spray(at, {1, col == kWhiteStar ? kWhiteDot : col == kGoldStar ? kGoldDot : col, 0, 0, 0, 0.7f, 1.2f, 0.3f,
                   0, 0, 0}, 0.4f);
    } else if (kind == "pill") {
        spray(at, {28, kGreen, 2.6f, 2.8f, 0, 0.16f, 0.06f, 0.5f, 0, 1.2f, 0, true}, 0.4f);
        spray(at, {12, kGreen, 0.5f, 1.2f, 1.6f, 0.14f, 0.04f, 0.8f, 0.5f, 0.5f, 0}, 0.4f);
        spray(at, {1, kGreen, 0, 0, 0, 0.8f, 1.3f, 0.35f, 0, 0, 0}, 0.4f);
        flash(0.3f, 1.f, 0.45f, 0.28f, 0.35);
    } else if (kind == "hit") {
        spray(at, {18, kWhiteStar, 2.f, 4.f, 1.f, 0.12f, 0.02f, 0.35f, -6, 2, 0.05f}, 1);
        spray(at, {10, kAmber, 1.5f, 3.f, 1.2f, 0.14f, 0.04f, 0.5f, -9, 1, 0}, 1);
        flash(1, 1, 1, 0.35f, 0.2);
    } else if (kind == "crash" || kind == "car") {
        const bool car = kind == "car";
        spray(at, {24, kWhiteStar, 2.5f, 5.f, 1.2f, 0.12f, 0.02f, 0.45f, -7, 1.5f, 0.05f}, 0);
        spray(at, {car ? 28 : 16, car ? kIce : kAmber, 1.5f, 3.5f, 1.5f, 0.15f, 0.05f, 0.9f, -9.8f, 0.6f,
                   car ? 0.03f : 0.f}, 0);
        spray(at, {1, kWhiteDot, 0, 0, 0, 0.9f, 1.6f, 0.3f, 0, 0, 0}, 0);
        flash(1, car ? 0.85f : 0.95f, car ? 0.8f : 0.9f, car ? 0.75f : 0.6f, 0.3);
        // Knocked over the barrel, or thrown aside by the car.
        pose(car ? glm::vec3(-12, 28, 48) : glm::vec3(34, 0, -14));
    } else if (kind == "pit") {
        // No sparks: the cat drops into the dark, and the screen darkens with it.
        flash(0, 0, 0, 0.4f, 0.6);
    }
}

void Fx::spray(glm::vec3 at, const Shape& s, float drift) {
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < s.count; ++i) {
        // At capacity the oldest spark makes room for the new one, so draw never adds more quads
        // than the batch holds.
        if (sparks_.size() >= std::size_t(batch_.capacity())) sparks_.erase(sparks_.begin());
        Spark p;
        p.pos = at;
        const float speed = s.speed_lo + (s.speed_hi - s.speed_lo) * unit(rng_);
        // A ring gives each spark its own sector, with a random shift of up to half of it: 28
        // sparks stand about 12.9 degrees apart, so no large gap shows.
        const float yaw = 2 * kPi * (s.ring ? (float(i) + 0.5f * unit(rng_)) / float(s.count) : unit(rng_));
        // The arcsine spreads directions evenly over the sphere; a uniform angle would crowd
        // sparks towards straight up and straight down.
        const float rise = s.ring ? 0.f : std::asin(2 * unit(rng_) - 1);
        p.vel = speed * glm::vec3(std::cos(rise) * std::cos(yaw), std::sin(rise), std::cos(rise) * std::sin(yaw)) +
                glm::vec3(0, s.up, 0);
        // Lives vary from 75% to 125%, so a group doesn't vanish in one frame: 0.5 s becomes 0.375
        // to 0.625 s. The life must stay above zero, since draw divides by it.
        p.life = s.life * (0.75f + 0.5f * unit(rng_));
        p.size = s.size * (0.8f + 0.4f * unit(rng_));
        p.end_size = s.end_size;
        p.gravity = s.gravity;
        p.drag = s.drag;
        p.stretch = s.stretch;
        p.drift = drift;
        p.column = s.column;
        sparks_.push_back(p);
    }
}

// Strength is compared with what is left of the current flash. A pill's 0.28 is refused just after
// a hit's 0.35, but replaces it 0.1 s later, when that has faded to 0.175.
void Fx::flash(float r, float g, float b, float alpha, double seconds) {
    if (flash_left_ > 0 && flash_alpha() > alpha) return;  // a stronger flash is showing
    // Black darkens (a fall), any other colour adds light.
    if (auto* rect = get<plat::ColorRect>("/root/main/Flash"))
        rect->blend = r + g + b > 0 ? plat::BlendMode::Add : plat::BlendMode::Mix;
    flash_ = {r, g, b, alpha};
    flash_left_ = flash_length_ = seconds;
}

void Fx::pose(glm::vec3 degrees) { pose_ = degrees; }

// The columns of the camera's world matrix are its right, up and (last) position; normalizing
// removes any scale, which would otherwise resize every spark. Without a camera the defaults of
// Facing are used.
Facing Fx::facing() const {
    Facing f;
    if (auto* cam = get<plat::Node3D>("/root/main/Camera")) {
        const glm::mat4 w = cam->world_transform();
        f.eye = glm::vec3(w[3]);
        f.right = glm::normalize(glm::vec3(w[0]));
        f.up = glm::normalize(glm::vec3(w[1]));
    }
    return f;
}

void Fx::process(double real_dt) {
    // A long frame counts as 0.1 s at most for the sparks and the pose, so a stall doesn't fling
    // them; the flash below uses the full time.
    const float dt = float(std::min(real_dt, 0.1));
    const Global& g = Global::of(node);
    const bool paused = tree().paused();
    // The tunnel's motion this frame (none while the game stands still).
    const float tunnel = paused ? 0.f : float(g.speed / std::max(tree().tick_rate(), 1)) * dt;
    for (Spark& p : sparks_) {
        p.age += dt;
        p.vel.y += p.gravity * dt;
        // Exponential drag slows a spark by the same share over a given time at any frame rate.
        p.vel *= std::exp(-p.drag * dt);
        p.pos += p.vel * dt;
        p.pos.z -= p.drift * tunnel;
        if (p.pos.y < 0.02f && p.gravity < 0) {  // debris bounces off the floor, losing most of its speed
            p.pos.y = 0.02f;
            p.vel.y = -p.vel.y * 0.3f;
            p.vel.x *= 0.5f, p.vel.z *= 0.5f;
        }
    }
    // Removing the expired sparks here keeps age below life for draw.
    std::erase_if(sparks_, [](const Spark& p) { return p.age >= p.life; });

    if (flash_left_ > 0) flash_left_ = std::max(0.0, flash_left_ - real_dt);
    if (auto* rect = get<plat::ColorRect>("/root/main/Flash")) {
        // Squaring the linear fade makes the flash drop quickly and then linger: a 0.4 flash at
        // half its time shows 0.4 * 0.25 = 0.1. The tiny floor avoids dividing by zero before the
        // first flash, when the stored alpha is 0.
        const double a = flash_alpha();
        rect->color = {flash_.r, flash_.g, flash_.b, float(a * a / std::max(double(flash_.a), 1e-6))};
        rect->visible = a > 0.004;
    }

    // The crash pose holds while the game stands still; a continue lets the cat up again.
    if (pose_ && !paused) pose_.reset();
    // The rig covers a share of the remaining turn each frame, 36% at 0.02 s, and never
    // overshoots. The game must be paused by the next frame after the burst, or the pose is
    // dropped before it moves the rig.
    if (pose_)
        if (auto* rig = get<plat::Node3D>("/root/main/cat/anatomy/rig"))
            rig->rotation += (*pose_ - rig->rotation) * std::min(1.f, dt * 18);
    draw();
}

void Fx::draw() {
    auto* mesh = get<plat::MeshInstance>("Sparks");
    if (!mesh) return;
    if (sparks_.empty()) {
        mesh->visible = false;
        return;
    }
    const Facing f = facing();
    batch_.begin();
    for (const Spark& p : sparks_) {
        const float t = p.age / p.life;
        const float size = p.size + (p.end_size - p.size) * t;
        // The row advances with age, and the cap keeps it inside the atlas.
        const int row = std::min(int(t * QuadBatch::kAtlasCells), QuadBatch::kAtlasCells - 1);
        glm::vec3 half_x = f.right * size, half_y = f.up * size;
        if (p.stretch > 0) {  // along its motion as the camera sees it
            // Taking away the part of the velocity that points at the camera leaves the motion as
            // it appears on screen.
            glm::vec3 along = p.vel - glm::dot(p.vel, glm::normalize(f.eye - p.pos)) * glm::normalize(f.eye - p.pos);
            const float len = glm::length(along);
            // A spark flying straight at or away from the camera has no direction on screen; it
            // keeps the plain square, and the division below is avoided.
            if (len > 1e-3f) {
                // The half length grows with speed: size 0.1, stretch 0.05 and speed 4 give 0.3,
                // while the half width shrinks to 0.05.
                half_x = along / len * (size + p.stretch * len);
                half_y = glm::normalize(glm::cross(along, f.eye - p.pos)) * size * 0.5f;
            }
        }
        batch_.add(p.pos, half_x, half_y, p.column, row);
    }
    batch_.finish();
    mesh->visible = true;
}

}  // namespace game
