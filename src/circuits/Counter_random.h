#ifndef TARNWICK_COUNTER_RANDOM_H
#define TARNWICK_COUNTER_RANDOM_H

#include <cstdint>

// Random numbers keyed by (seed, run, key) rather than drawn from a stream:
// each component's draw in each run is the same whatever order the runs are
// taken in, on any number of threads. SplitMix64's finaliser (Steele, Lea
// and Flood, 2014) applied to the key's three words in turn.
inline std::uint64_t splitmix64(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

inline std::uint64_t keyed_bits(std::uint64_t seed, std::uint64_t run, std::uint64_t key) {
    return splitmix64(splitmix64(splitmix64(seed) ^ run) ^ key);
}

// Uniform on the open interval (0, 1): the top 53 bits, centred in their step.
inline double keyed_unit(std::uint64_t seed, std::uint64_t run, std::uint64_t key) {
    return (static_cast<double>(keyed_bits(seed, run, key) >> 11) + 0.5) * 0x1.0p-53;
}

#endif
