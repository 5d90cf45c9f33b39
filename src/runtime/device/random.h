// Seeded random numbers. Our own uniform mapping (not <random>'s distributions) keeps the
// sequence identical on every standard library, so replays match.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { set_seed(seed); }
    void set_seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // A seed given on the command line (or a headless run's) holds for the whole run: the
    // game's own "seed from the clock" then keeps it, so replays stay identical.
    void fix_seed(std::uint64_t seed) {
        set_seed(seed);
        fixed_ = true;
    }
    bool seed_fixed() const { return fixed_; }
    // Seeds from the wall clock, unless the seed is fixed.
    void randomize();
    std::uint64_t next_u64();
    double unit();                   // [0, 1)
    double real(double lo, double hi);  // [lo, hi)
    long long integer(long long lo, long long hi);  // lo..hi inclusive, either order
    template <class T>
    const T& choose(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(integer(0, static_cast<long long>(items.size()) - 1))];
    }
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            auto j = static_cast<std::size_t>(integer(0, static_cast<long long>(i) - 1));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4]{};
    bool fixed_ = false;
};

}  // namespace rt
