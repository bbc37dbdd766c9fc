#pragma once
// A small, fast and fully deterministic random source: the same seed gives the same export on every
// machine and compiler (the standard distributions are not specified bit for bit, so none is used).

#include <cstdint>

namespace benchgen {

class Random {
public:
    explicit Random(std::uint64_t seed) {
        // SplitMix64 spreads any seed, 0 included, over the four state words.
        for (auto& word : m_state) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    // xoshiro256**
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [low, high], both included, for spans below 2^32 (a multiply instead of a division; the
    // tiny bias does not matter here).
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(((Next() >> 32) * span) >> 32);
    }

    // True with the given chance in parts per million.
    bool Chance(std::uint32_t perMillion) { return Between(0, 999999) < static_cast<std::int64_t>(perMillion); }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t m_state[4];
};

// An independent stream for one part of the export (one recording, one AOI...), derived from the seed.
inline std::uint64_t SubSeed(std::uint64_t seed, std::uint64_t part, std::uint64_t index = 0) {
    return seed * 0x100000001B3ULL ^ (part << 40) ^ (index * 0x9E3779B97F4A7C15ULL);
}

}  // namespace benchgen
