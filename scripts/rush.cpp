/*
 * Turns the run's speed into moving streaks and a wind voice. ready scatters the streaks and hands
 * the batch's mesh to the node; each process call then eases the speed and the presence, moves the
 * streaks and passes both values to draw and wind. Presence scales the streak count, their
 * brightness and the wind's level, so picture and sound fade together.
 */
#include "scripts/rush.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

namespace {
constexpr float kFar = 20, kNear = -4;  // where streaks appear and where they leave, behind the camera
constexpr int kStreakColumn = 7;
constexpr float kPi = 3.14159265f;
}  // namespace

// The span is at least 1, so equal speed limits cannot divide by zero. With limits 250 and 800, a
// speed of 525 gives 0.5. The boost is added after the clamp, so the result can reach 1.35.
float rush_of(const Global& g) {
    const double span = std::max(g.speedMax - g.speedMin, 1.0);
    const float r = float(std::clamp((g.speed - g.speedMin) / span, 0.0, 1.0));
    return r + (g.boost ? 0.35f : 0.f);
}

Rush::Rush() {
    // Both fields are read-only from outside: their setters refuse any value.
    field("streaks_shown", [this] { return plat::Value(double(shown_)); }, [](const plat::Value&) { return false; });
    field("wind_db", [this] { return plat::Value(double(wind_db_)); }, [](const plat::Value&) { return false; });
}

void Rush::ready() {
    node->frame_processing = true;
    if (auto* mesh = get<plat::MeshInstance>("Streaks")) {
        mesh->mesh = batch_.mesh();
        mesh->visible = false;
    }
    // Along the walls low down, round the vault and on the floor's dark
    // edges, clear of the track.
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < kStreaks; ++i) {
        Streak s;
        const float side = i % 2 ? 1.f : -1.f;
        // The floor test comes first and wins over the wall test: streak 10 lies on the floor
        // although 10 % 5 is 0.
        if (i % 7 == 3) {
            s.at = {side * (1.65f + 0.45f * unit(rng_)), 0.03f};
        } else if (i % 5 < 2) {
            s.at = {side * 2.05f, 0.25f + 0.8f * unit(rng_)};
        } else {
            // The angle runs from 12 to 82 degrees, so x shrinks from about 1.96 to 0.28 while y
            // rises from about 1.52 to 3.08.
            const float a = (12 + 70 * unit(rng_)) * kPi / 180;
            s.at = {side * 2.0f * std::cos(a), 1.1f + 2.0f * std::sin(a)};
        }
        s.z = kNear + (kFar - kNear) * unit(rng_);
        s.pace = 1.3f + 0.6f * unit(rng_);
        streaks_.push_back(s);
    }
}

void Rush::exit() {
    if (wind_voice_ < 0) return;
    if (plat::Mixer* m = tree().services().mixer) m->stop(wind_voice_);
    wind_voice_ = -1;
}

void Rush::process(double real_dt) {
    // A long stall counts as 0.1 s, which keeps the streaks and fades from leaping.
    const float dt = float(std::min(real_dt, 0.1));
    const Global& g = Global::of(node);
    const bool running = g.in_game && !tree().paused() && g.speed > 0;
    // Full presence takes 0.6 s to build and 0.25 s to fade.
    presence_ = std::clamp(presence_ + (running ? dt / 0.6f : -dt / 0.25f), 0.f, 1.f);
    smoothed_ += (rush_of(g) - smoothed_) * std::min(1.f, dt * 3);
    if (running) {
        // Faster than the walls: the air the cat runs through.
        const float tunnel = float(g.speed / std::max(tree().tick_rate(), 1)) * dt;
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (Streak& s : streaks_) {
            s.z -= tunnel * s.pace;
            // The passage is 24 long, so a streak leaving at -4.1 returns between 15.1 and 19.9;
            // the random part keeps them from lining up.
            if (s.z < kNear) s.z += (kFar - kNear) * (0.8f + 0.2f * unit(rng_));
        }
    }
    draw(smoothed_, presence_);
    wind(smoothed_, presence_);
}

void Rush::draw(float rush, float presence) {
    auto* mesh = get<plat::MeshInstance>("Streaks");
    if (!mesh) return;
    // A few faint short ones at the start, many long bright ones at the top.
    const int count =
        presence > 0 ? int(std::round((6 + (kStreaks - 6) * std::min(rush, 1.f)) * presence)) : 0;
    // At full presence the count is 6 at rush 0, 31 at 0.5 and 56 from 1 upwards.
    if (count <= 0) {
        mesh->visible = false;
        shown_ = 0;
        return;
    }
    glm::vec3 eye(0, 2, -3);
    if (auto* cam = get<plat::Node3D>("/root/main/Camera")) eye = cam->world_position();
    const float length = 0.5f + 3.5f * rush;
    const float width = 0.018f + 0.02f * rush;
    // Row 0 is the brightest, reached at full rush and presence; either one at zero gives row 5.
    const int row = std::clamp(int(std::round((1.f - std::min(rush, 1.f) * presence) * 5)), 0, QuadBatch::kAtlasCells - 1);
    batch_.begin();
    for (int i = 0; i < count && i < int(streaks_.size()); ++i) {
        const Streak& s = streaks_[std::size_t(i)];
        const glm::vec3 centre(s.at.x, s.at.y, s.z);
        // The cross product is at right angles to both the streak's length and the line to the
        // eye, so the quad turns about its own length to face the camera. It vanishes when the eye
        // lies on the streak's line, and such a streak is skipped.
        const glm::vec3 across = glm::cross(glm::vec3(0, 0, 1), eye - centre);
        const float l = glm::length(across);
        if (l < 1e-4f) continue;
        batch_.add(centre, {0, 0, length * 0.5f}, across / l * width, kStreakColumn, row);
    }
    shown_ = batch_.finish();
    mesh->visible = shown_ > 0;
}

void Rush::wind(float rush, float presence) {
    plat::Mixer* m = tree().services().mixer;
    if (!m) return;
    const bool on = Global::of(node).Ssound && presence > 0;
    // Presence enters as decibels: at rush 1 the level is -12 dB, and half presence takes off
    // about 6 more. The floor of 1e-4 keeps the logarithm finite.
    wind_db_ = on ? -34.f + 22.f * std::min(rush, 1.1f) + 20.f * std::log10(std::max(presence, 1e-4f)) : -80.f;
    if (!on) {
        if (wind_voice_ >= 0) m->stop(wind_voice_);
        wind_voice_ = -1;
        return;
    }
    // A new voice starts only when none is playing; otherwise the same one is retuned each frame.
    if (wind_voice_ < 0 || !m->playing(wind_voice_)) wind_voice_ = m->play("wind", wind_db_, 1.f, true);
    m->set_volume_db(wind_voice_, wind_db_);
    m->set_pitch(wind_voice_, 0.8f + 0.5f * std::min(rush, 1.1f));
}

}  // namespace game
