#pragma once
// The game's one source of chance. The draws are the same on every platform
// for a given seed (mt19937_64 plus our own unbiased mapping), so a run started
// with --seed N replays exactly; test scripts can also queue the next results.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace plat {

class Random {
public:
    Random();  // seeded from the clock (or the forced seed)

    // Seeds from the clock, unless a seed was forced, which is used instead.
    void reseed_from_clock();
    // Seeds with exactly this value (a forced seed does not override it).
    void seed(uint64_t s);
    // --seed N: seeds now, and every later reseed_from_clock uses N again.
    // nullopt goes back to the clock.
    void force_seed(std::optional<uint64_t> s);
    const std::optional<uint64_t>& forced_seed() const { return forced_; }

    // A uniform whole number in [lo, hi] (both included; swapped when lo > hi).
    // A queued value is returned first, clamped into the range.
    int range(int lo, int hi);

    // The next draws return these, in order, before random ones; appended to
    // whatever is still queued. Queued draws leave the random sequence untouched.
    void queue(std::vector<int> values);
    size_t queued() const { return queue_.size(); }

private:
    std::mt19937_64 engine_;
    std::optional<uint64_t> forced_;
    std::deque<int> queue_;
};

}  // namespace plat
