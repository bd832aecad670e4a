#include "platform/scene/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/area.h"

namespace plat {

static std::uint64_t pair_key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}
static int key_first(std::uint64_t k) { return int(k >> 32); }
static int key_second(std::uint64_t k) { return int(k & 0xffffffffu); }

int PhysicsWorld::add(Area* a) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[id];
    s = Slot{};
    s.area = a;
    s.serial = ++serial_;
    ++live_;
    return id;
}

void PhysicsWorld::remove(Area* a) {
    int id = a->physics_id;
    if (id < 0 || id >= static_cast<int>(slots_.size()) || slots_[id].area != a) return;
    // Take the pairs out first, then tell the partners, so a report handler
    // never sees a half-removed area.
    std::vector<int> partners;
    auto keep = pairs_.begin();
    for (auto k : pairs_) {
        if (key_first(k) == id || key_second(k) == id) {
            partners.push_back(key_first(k) == id ? key_second(k) : key_first(k));
        } else {
            *keep++ = k;
        }
    }
    pairs_.erase(keep, pairs_.end());
    slots_[id] = Slot{};
    free_.push_back(id);
    --live_;
    for (int p : partners) {
        Area* other = slots_[p].area;
        if (other) report(other, a, false);
    }
}

void PhysicsWorld::gather(Slot& s) {
    Area* a = s.area;
    s.shapes.clear();
    s.active = false;
    s.frozen = !a->can_process();
    if (!a->monitoring && a->layer == 0) return;
    glm::mat4 world = a->world_transform();
    for (auto& child : a->children()) {
        auto* sh = dynamic_cast<Shape*>(child.get());
        if (!sh || sh->disabled) continue;
        glm::mat4 m = world * sh->local_transform();
        ShapeBox b;
        b.centre = glm::vec3(m[3]);
        if (sh->form == Shape::Form::Sphere) {
            float sc = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                 glm::length(glm::vec3(m[2]))});
            b.radius = sh->radius * sc;
            b.lo = b.centre - glm::vec3(b.radius);
            b.hi = b.centre + glm::vec3(b.radius);
        } else {
            glm::vec3 h = sh->size * 0.5f;
            glm::vec3 ext;
            for (int r = 0; r < 3; ++r)
                ext[r] = std::fabs(m[0][r]) * h.x + std::fabs(m[1][r]) * h.y + std::fabs(m[2][r]) * h.z;
            b.radius = 0;
            b.lo = b.centre - ext;
            b.hi = b.centre + ext;
        }
        if (s.shapes.empty()) {
            s.lo = b.lo;
            s.hi = b.hi;
        } else {
            s.lo = glm::min(s.lo, b.lo);
            s.hi = glm::max(s.hi, b.hi);
        }
        s.shapes.push_back(b);
    }
    s.active = !s.shapes.empty();
}

static bool box_box(const glm::vec3& alo, const glm::vec3& ahi, const glm::vec3& blo, const glm::vec3& bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

bool PhysicsWorld::shapes_overlap(const Slot& a, const Slot& b) {
    for (auto& x : a.shapes) {
        for (auto& y : b.shapes) {
            if (!box_box(x.lo, x.hi, y.lo, y.hi)) continue;
            if (x.radius > 0 && y.radius > 0) {
                float r = x.radius + y.radius;
                glm::vec3 d = x.centre - y.centre;
                if (glm::dot(d, d) <= r * r) return true;
            } else if (x.radius > 0 || y.radius > 0) {
                const ShapeBox& s = x.radius > 0 ? x : y;
                const ShapeBox& bx = x.radius > 0 ? y : x;
                glm::vec3 c = glm::clamp(s.centre, bx.lo, bx.hi) - s.centre;
                if (glm::dot(c, c) <= s.radius * s.radius) return true;
            } else {
                return true;
            }
        }
    }
    return false;
}

static bool watches(const Area* watcher, const Area* other) {
    return watcher->monitoring && (watcher->mask & other->layer) != 0;
}

void PhysicsWorld::report(Area* watcher, Area* other, bool begin) {
    if (!watches(watcher, other)) return;
    watcher->emit(begin ? "area_entered" : "area_exited", {ref(other)});
}

void PhysicsWorld::step() {
    order_.clear();
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        Slot& s = slots_[i];
        if (!s.area) continue;
        gather(s);
        if (s.active) order_.push_back(i);
    }
    std::sort(order_.begin(), order_.end(), [&](int a, int b) { return slots_[a].lo.z < slots_[b].lo.z; });

    next_pairs_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        const Slot& a = slots_[order_[i]];
        if (a.frozen) continue;
        for (size_t j = i + 1; j < order_.size(); ++j) {
            const Slot& b = slots_[order_[j]];
            if (b.lo.z > a.hi.z) break;
            if (b.frozen) continue;
            if (!watches(a.area, b.area) && !watches(b.area, a.area)) continue;
            if (!box_box(a.lo, a.hi, b.lo, b.hi)) continue;
            if (shapes_overlap(a, b)) next_pairs_.push_back(pair_key(order_[i], order_[j]));
        }
    }
    // A stopped area keeps every pair as it was until it runs again.
    for (auto k : pairs_) {
        const Slot& a = slots_[key_first(k)];
        const Slot& b = slots_[key_second(k)];
        if (a.area && b.area && (a.frozen || b.frozen)) next_pairs_.push_back(k);
    }
    std::sort(next_pairs_.begin(), next_pairs_.end());
    next_pairs_.erase(std::unique(next_pairs_.begin(), next_pairs_.end()), next_pairs_.end());

    std::vector<std::uint64_t> ended, begun;
    std::set_difference(pairs_.begin(), pairs_.end(), next_pairs_.begin(), next_pairs_.end(),
                        std::back_inserter(ended));
    std::set_difference(next_pairs_.begin(), next_pairs_.end(), pairs_.begin(), pairs_.end(),
                        std::back_inserter(begun));
    pairs_.swap(next_pairs_);

    auto send = [&](std::uint64_t k, bool begin) {
        int ia = key_first(k), ib = key_second(k);
        std::uint32_t sa = slots_[ia].serial, sb = slots_[ib].serial;
        Area* a = slots_[ia].area;
        Area* b = slots_[ib].area;
        if (!a || !b) return;
        // Older area first, so the order does not depend on slot reuse.
        if (sb < sa) std::swap(a, b);
        report(a, b, begin);
        // The first report may have removed either area.
        if (slots_[ia].serial != sa || slots_[ib].serial != sb) return;
        report(b, a, begin);
    };
    for (auto k : ended) send(k, false);
    for (auto k : begun) send(k, true);
}

std::vector<Area*> PhysicsWorld::overlapping(const Area* a) const {
    std::vector<Area*> out;
    int id = a->physics_id;
    for (auto k : pairs_) {
        if (key_first(k) == id) out.push_back(slots_[key_second(k)].area);
        else if (key_second(k) == id) out.push_back(slots_[key_first(k)].area);
    }
    return out;
}

}  // namespace plat
