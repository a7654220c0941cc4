// SPDX-License-Identifier: MIT
// The random numbers behind a new game: uniform single-precision draws in [0, 1).
#pragma once

#include <cstdint>

namespace platform {

// A source of uniform values u, 0 <= u < 1, in single precision.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float Next() = 0;
};

// PCG32 (O'Neill), small and fast; each draw takes the top 24 bits so that u is always < 1.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    float Next() override;
    std::uint32_t NextBits();

private:
    std::uint64_t m_state = 0;
};

// A seed read off the system clock, for a fresh sequence at every new game.
std::uint64_t ClockSeed();

// The largest float below 1: what a draw of 24 one-bits gives.
inline constexpr float kLargestDraw = 1.0f - 1.0f / 16777216.0f;

} // namespace platform
