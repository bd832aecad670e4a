#pragma once
// Overlap tests of every area at each physics step. Areas are swept along z
// (the run's axis, where they spread out), so a step costs little more than
// the pairs that really are close.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace plat {

class Area;

class PhysicsWorld {
public:
    int add(Area* a);      // returns the area's slot
    void remove(Area* a);  // reports an end to every area it overlapped
    // Tests all areas and sends begin/end reports, in a deterministic order.
    void step();
    size_t area_count() const { return live_; }
    // Slots overlapping `a` now (for tests and tools).
    std::vector<Area*> overlapping(const Area* a) const;

private:
    struct ShapeBox {
        glm::vec3 lo, hi;
        glm::vec3 centre;
        float radius;  // > 0: a sphere
    };
    struct Slot {
        Area* area = nullptr;
        std::uint32_t serial = 0;  // tie-break by entry order
        std::vector<ShapeBox> shapes;
        glm::vec3 lo{0}, hi{0};
        bool active = false;  // has shapes and can be tested this step
        bool frozen = false;  // cannot process: its pairs keep their state
    };
    static bool shapes_overlap(const Slot& a, const Slot& b);
    void gather(Slot& s);
    void report(Area* watcher, Area* other, bool begin);

    std::vector<Slot> slots_;
    std::vector<int> free_;
    std::vector<int> order_;                 // slots sorted by lo.z
    std::vector<std::uint64_t> pairs_;       // sorted keys of overlapping slot pairs
    std::vector<std::uint64_t> next_pairs_;
    std::uint32_t serial_ = 0;
    size_t live_ = 0;
};

}  // namespace plat
