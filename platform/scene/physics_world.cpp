#include "platform/scene/physics_world.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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
    clear(s);
    s.area = a;
    s.serial = ++serial_;
    ++live_;
    return id;
}

// An empty slot that keeps its buffers, so that the next area given it
// allocates nothing when it enters or at its first step.
void PhysicsWorld::clear(Slot& s) {
    s.area = nullptr;
    s.serial = 0;
    s.shapes.clear();
    s.keys.clear();
    s.lo = s.hi = glm::vec3(0);
    s.active = s.frozen = s.listed = false;
}

void PhysicsWorld::remove(Area* a) {
    int id = a->physics_id;
    if (id < 0 || id >= static_cast<int>(slots_.size()) || slots_[id].area != a) return;
    // Take the pairs out first, then tell the partners, so a report handler
    // never sees a half-removed area.
    struct Partner {
        int slot;
        std::uint32_t serial;
    };
    std::vector<Partner> partners;
    auto keep = pairs_.begin();
    for (const Pair& p : pairs_) {
        int first = key_first(p.key), second = key_second(p.key);
        if (first == id || second == id) {
            int other = first == id ? second : first;
            // Only a partner that heard the begin hears the end.
            std::uint8_t bit = other == first ? 1 : 2;
            if (p.told & bit) partners.push_back({other, slots_[other].serial});
        } else {
            *keep++ = p;
        }
    }
    pairs_.erase(keep, pairs_.end());
    clear(slots_[id]);
    free_.push_back(id);
    --live_;
    for (const Partner& p : partners) {
        // A handler may have removed this partner meanwhile (and its slot been reused).
        if (slots_[p.slot].area && slots_[p.slot].serial == p.serial) slots_[p.slot].area->emit("area_exited", {ref(a)});
    }
}

void PhysicsWorld::gather(Slot& s, bool tree_paused) {
    Area* a = s.area;
    s.active = false;
    s.frozen = a->is_queued_for_deletion() || (tree_paused && !a->can_process());
    if (!a->monitoring && a->layer == 0) {
        s.keys.clear();
        return;
    }
    // The boxes of the last step stand while no shape has moved, changed or
    // gone: each shape is checked against last step's key in place, and the
    // keys are written anew from the first that differs.
    auto same = [](const ShapeKey& x, const ShapeKey& y) {
        return x.shape == y.shape && x.world_serial == y.world_serial && x.size == y.size && x.radius == y.radius &&
               x.form == y.form;
    };
    size_t n = 0;
    bool unchanged = true;
    for (Shape* sh : a->shapes) {
        if (sh->disabled) continue;
        const ShapeKey k{sh, &sh->world_transform_at(stamp_), sh->world_serial(), sh->size, sh->radius, sh->form};
        if (unchanged) {
            if (n < s.keys.size() && same(k, s.keys[n])) {
                s.keys[n++].world = k.world;
                continue;
            }
            unchanged = false;
            s.keys.resize(n);
        }
        s.keys.push_back(k);
        ++n;
    }
    if (unchanged) {
        if (n == s.keys.size()) {
            s.active = !s.shapes.empty();
            return;
        }
        s.keys.resize(n);  // the last shapes went
    }
    s.shapes.clear();
    for (const ShapeKey& k : s.keys) {
        const Shape* sh = k.shape;
        const glm::mat4& m = *k.world;
        ShapeBox b;
        b.centre = glm::vec3(m[3]);
        if (k.form == Shape::Form::Sphere) {
            // The longest axis: the root of the largest square is the
            // largest root, as the root only grows with its argument.
            float sc = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                           glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                           glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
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
    watcher->emit(begin ? "area_entered" : "area_exited", {ref(other)});
}

PhysicsWorld::Pair* PhysicsWorld::find_pair(std::uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

// Tells the areas of a pair named by `bits`, the older area first. The pair
// is looked up again before each report: a handler may remove either area,
// and then its removal has already sent what was due.
void PhysicsWorld::send(std::uint64_t key, std::uint8_t bits, bool begin) {
    int ia = key_first(key), ib = key_second(key);
    std::uint8_t bit_a = 1, bit_b = 2;
    if (slots_[ib].serial < slots_[ia].serial) {
        std::swap(ia, ib);
        std::swap(bit_a, bit_b);
    }
    for (auto [slot, other, bit] : {std::tuple{ia, ib, bit_a}, std::tuple{ib, ia, bit_b}}) {
        if (!(bits & bit)) continue;
        Pair* p = find_pair(key);
        if (!p) return;
        if (begin) p->told |= bit;
        else p->told &= ~bit;
        report(slots_[slot].area, slots_[other].area, begin);
    }
}

void PhysicsWorld::step(bool tree_paused) {
    ++stamp_;
    for (Slot& s : slots_) {
        s.listed = false;
        if (s.area) gather(s, tree_paused);
    }
    // Last step's order, less the areas gone or idle, plus the new ones,
    // sorted again: areas move little from one step to the next, so it is
    // nearly sorted already. Which pairs are found does not depend on how
    // equal ends are ordered.
    size_t kept = 0;
    for (int i : order_) {
        Slot& s = slots_[i];
        if (s.area && s.active && !s.listed) {
            s.listed = true;
            order_[kept++] = i;
        }
    }
    order_.resize(kept);
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        if (slots_[i].area && slots_[i].active && !slots_[i].listed) order_.push_back(i);
    for (size_t i = 1; i < order_.size(); ++i) {
        const int id = order_[i];
        const float z = slots_[id].lo.z;
        size_t j = i;
        for (; j > 0 && slots_[order_[j - 1]].lo.z > z; --j) order_[j] = order_[j - 1];
        order_[j] = id;
    }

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
    std::sort(next_pairs_.begin(), next_pairs_.end());

    // What each area should have heard now: of every overlap that it watches.
    // A stopped area keeps every pair as it was until it runs again.
    auto wanted = [&](std::uint64_t k) -> std::uint8_t {
        const Slot& a = slots_[key_first(k)];
        const Slot& b = slots_[key_second(k)];
        return (watches(a.area, b.area) ? 1 : 0) | (watches(b.area, a.area) ? 2 : 0);
    };
    std::vector<Change>& changes = changes_;
    std::vector<Pair>& merged = merged_;
    changes.clear();
    merged.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < next_pairs_.size()) {
        std::uint64_t k;
        std::uint8_t told = 0, want = 0;
        if (j == next_pairs_.size() || (i < pairs_.size() && pairs_[i].key < next_pairs_[j])) {
            k = pairs_[i].key;
            told = pairs_[i++].told;
            const Slot& a = slots_[key_first(k)];
            const Slot& b = slots_[key_second(k)];
            if (a.frozen || b.frozen) want = told;
        } else {
            k = next_pairs_[j++];
            if (i < pairs_.size() && pairs_[i].key == k) told = pairs_[i++].told;
            want = wanted(k);
        }
        merged.push_back({k, told});
        std::uint8_t ends = told & ~want, begins = want & ~told;
        if (ends || begins) changes.push_back({k, ends, begins});
    }
    // Ended pairs stay listed until their ends are sent, so that a handler
    // removing an area still sends every end that is due, and only once.
    pairs_.swap(merged);
    for (const Change& c : changes)
        if (c.ends) send(c.key, c.ends, false);
    for (const Change& c : changes)
        if (c.begins) send(c.key, c.begins, true);
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](const Pair& p) { return p.told == 0; }),
                 pairs_.end());
}

std::vector<Area*> PhysicsWorld::overlapping(const Area* a) const {
    std::vector<Area*> out;
    int id = a->physics_id;
    for (const Pair& p : pairs_) {
        if (key_first(p.key) == id) out.push_back(slots_[key_second(p.key)].area);
        else if (key_second(p.key) == id) out.push_back(slots_[key_first(p.key)].area);
    }
    return out;
}

}  // namespace plat
