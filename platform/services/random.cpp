#include "platform/services/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace plat {

namespace {

// Spreads clock bits over the whole seed so two close reseeds differ widely.
uint64_t splitmix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

Random::Random() { reseed_from_clock(); }

void Random::reseed_from_clock() {
    if (forced_) {
        engine_.seed(*forced_);
        return;
    }
    // The counter keeps two reseeds within one clock tick apart.
    static std::atomic<uint64_t> calls{0};
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    uint64_t t = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    engine_.seed(splitmix64(t ^ splitmix64(calls++)));
}

void Random::seed(uint64_t s) { engine_.seed(s); }

void Random::force_seed(std::optional<uint64_t> s) {
    forced_ = s;
    if (forced_) engine_.seed(*forced_);
}

int Random::range(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    if (!queue_.empty()) {
        int v = queue_.front();
        queue_.pop_front();
        return std::clamp(v, lo, hi);
    }
    // span is at most 2^32, so it fits; a plain modulo of a 64-bit draw would
    // favour low results, so draws below 2^64 mod span are thrown away.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    const uint64_t reject_below = (0 - span) % span;
    uint64_t r;
    do {
        r = engine_();
    } while (r < reject_below);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

void Random::queue(std::vector<int> values) { queue_.insert(queue_.end(), values.begin(), values.end()); }

}  // namespace plat
