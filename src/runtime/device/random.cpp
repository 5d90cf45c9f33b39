/*
 * Generates repeatable pseudo-random numbers from a 64-bit seed. Seeding expands the seed into
 * four state words, next_u64 advances them, and the real and integer helpers draw from it, so an
 * extra draw anywhere shifts all later results.
 */
#include "runtime/device/random.h"

#include <chrono>

namespace rt {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::set_seed(std::uint64_t seed) {
    seed_ = seed;
    // Works on a copy, because splitmix advances its argument and seed_ must keep the given seed.
    std::uint64_t x = seed;
    for (auto& s : s_) s = splitmix(x);
}

void Random::randomize() {
    if (fixed_) return;
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
    set_seed(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 21));
}

// xoshiro256**
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// Keeps the top 53 bits, which a double holds exactly; the largest result is 1 - 2^-53, so 1 is
// not reached.
double Random::unit() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

double Random::real(double lo, double hi) { return lo + (hi - lo) * unit(); }

long long Random::integer(long long lo, long long hi) {
    if (hi < lo) std::swap(lo, hi);
    // Counts both ends: 1..6 gives 6.
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<long long>(next_u64());  // the whole 64-bit range
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // The limit is a multiple of span. For span 6 the top four 64-bit values are drawn again;
    // otherwise some remainders would come up more often.
    std::uint64_t r;
    do r = next_u64();
    while (r >= limit);
    return lo + static_cast<long long>(r % span);
}

}  // namespace rt
