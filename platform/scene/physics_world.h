#pragma once
// Overlap tests of every area at each physics step. Areas are swept along z
// (the run's axis, where they spread out), so a step costs little more than
// the pairs that really are close.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/area.h"

namespace plat {


class PhysicsWorld {
public:
    int add(Area* a);      // returns the area's slot
    void remove(Area* a);  // reports an end to every area it overlapped
    // Tests all areas and sends begin/end reports, in a deterministic order.
    // `tree_paused`: when false nothing is stopped (the tree runs and nothing
    // is queued for removal), so no area needs asking.
    void step(bool tree_paused = true);
    size_t area_count() const { return live_; }
    // Slots overlapping `a` now (for tests and tools).
    std::vector<Area*> overlapping(const Area* a) const;

private:
    struct ShapeBox {
        glm::vec3 lo, hi;
        glm::vec3 centre;
        float radius;  // > 0: a sphere
    };
    // What a shape's box was made from.
    struct ShapeKey {
        const Shape* shape;
        const glm::mat4* world;  // valid during the step only
        unsigned long world_serial;
        glm::vec3 size;
        float radius;
        Shape::Form form;
    };
    struct Slot {
        Area* area = nullptr;
        std::uint32_t serial = 0;  // tie-break by entry order
        std::vector<ShapeBox> shapes;
        std::vector<ShapeKey> keys;  // what `shapes` were made from
        glm::vec3 lo{0}, hi{0};
        bool active = false;  // has shapes and can be tested this step
        bool frozen = false;  // cannot process: its pairs keep their state
        bool listed = false;  // in order_ this step
    };
    // An overlapping pair and which of its two areas have been told of it
    // (bit 0: the lower slot, bit 1: the higher), so that each end goes to
    // exactly those that heard the begin.
    struct Pair {
        std::uint64_t key;
        std::uint8_t told;
    };
    static bool shapes_overlap(const Slot& a, const Slot& b);
    static void clear(Slot& s);
    void gather(Slot& s, bool tree_paused);
    void report(Area* watcher, Area* other, bool begin);
    Pair* find_pair(std::uint64_t key);
    void send(std::uint64_t key, std::uint8_t bits, bool begin);

    std::vector<Slot> slots_;
    std::vector<int> free_;
    std::vector<int> order_;                 // slots sorted by lo.z
    std::vector<Pair> pairs_;                // sorted by key: what the areas have been told
    std::vector<std::uint64_t> next_pairs_;
    // Buffers of one step, kept so that a step allocates nothing.
    struct Change {
        std::uint64_t key;
        std::uint8_t ends, begins;
    };
    std::vector<Change> changes_;
    std::vector<Pair> merged_;
    std::uint32_t serial_ = 0;
    unsigned long stamp_ = 0;  // one per step, for the transforms' cache
    size_t live_ = 0;
};

}  // namespace plat
