#include "game/sonar_pulses.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/draw_list.h"

namespace game {

using plat::gl::material_param;

namespace {

// A pulse's brightness over its life: a quick rise, then a slow fade.
float life(float age, float interval) {
    const float left = 1.f - std::clamp(age / interval, 0.f, 1.f);
    return std::clamp(age / (interval * 0.08f), 0.f, 1.f) * left * std::sqrt(left);
}

// The ring's brightest over axial distances [lo, hi]: its crest where it
// lies inside, else the nearer tail (the wake trails behind the crest).
float ring_peak(float front, float strength, float width, float lo, float hi) {
    if (strength <= 0.f) return 0.f;
    const float pad = 4.f * width;  // the crest is gone beyond four widths
    if (front >= lo - pad && front <= hi + pad) return strength * 1.4f;
    if (front > hi) return strength * 0.37f * std::exp((hi - front) / (width * 6.f)) * 1.01f;
    const float d = lo - front;
    return strength * std::exp(-d * d / (width * width)) * 1.01f;
}

}  // namespace

SonarPulses sonar_pulses(const plat::Material& m, double time) {
    SonarPulses p;
    const float interval = std::max(material_param(m, "interval", 2.f), 0.05f);
    const float shift = material_param(m, "shift_dist", 2.f), speed = material_param(m, "speed", 18.f);
    p.width = std::max(material_param(m, "width", 0.5f), 0.01f);
    // The same wrapped time the other effects get, so pulses keep their phase.
    const float t = float(std::fmod(time, 3600.0));
    const float age = std::fmod(t, interval);
    p.front[0] = shift + age * speed;
    p.strength[0] = life(age, interval);
    // A weaker echo of the previous pulse, still on its way out.
    const float echo_age = age + interval * 0.5f;
    p.front[1] = shift + echo_age * speed;
    p.strength[1] = 0.35f * life(echo_age, interval * 1.5f);
    return p;
}

float keep_visible_pulses(SonarPulses& p, const plat::Material& m, const plat::DrawItem& item) {
    if (!item.mesh) return 0.f;
    const glm::vec3 c = glm::vec3(m.albedo.r, m.albedo.g, m.albedo.b) +
                        glm::vec3(m.emission.r, m.emission.g, m.emission.b) * m.emission_energy;
    const float colour = std::max({c.x, c.y, c.z, 0.f}) * std::max(m.albedo.a, 0.f);
    // The mesh's reach along the item's +z axis, measured from its origin.
    glm::vec3 axis = glm::vec3(item.world[2]);
    axis = glm::length(axis) > 1e-8f ? glm::normalize(axis) : glm::vec3(0, 0, 1);
    const glm::mat3 turn(item.world);
    const glm::vec3 a = item.mesh->aabb_min, b = item.mesh->aabb_max;
    if (a == b) {  // bounds never worked out: keep every ring, everywhere
        p.reach_lo = -1e30f;
        p.reach_hi = 1e30f;
        return colour;
    }
    float lo = 1e30f, hi = -1e30f;
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner(c & 1 ? b.x : a.x, c & 2 ? b.y : a.y, c & 4 ? b.z : a.z);
        const float z = glm::dot(turn * corner, axis);
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    float peak = 0.f;
    p.reach_lo = 1e30f;
    p.reach_hi = -1e30f;
    for (int i = 0; i < 2; ++i) {
        const float ring = ring_peak(p.front[i], p.strength[i], p.width, lo, hi) * colour;
        if (ring < kSonarInvisible * 0.5f) {
            p.strength[i] = 0.f;
            continue;
        }
        peak += ring;
        // Ahead of the crest it is gone within four widths; behind it the
        // wake fades by e every six widths.
        const float wake = 6.f * p.width * std::log(0.37f * p.strength[i] * colour / (kSonarInvisible * 0.5f));
        p.reach_lo = std::min(p.reach_lo, p.front[i] - std::max(wake, 4.f * p.width));
        p.reach_hi = std::max(p.reach_hi, p.front[i] + 4.f * p.width);
    }
    p.reach_lo = std::max(p.reach_lo, lo);
    p.reach_hi = std::min(p.reach_hi, hi);
    return peak;
}

}  // namespace game
