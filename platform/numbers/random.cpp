// SPDX-License-Identifier: MIT
#include "platform/numbers/random.h"

#include <chrono>

namespace platform {

SeededRandom::SeededRandom(std::uint64_t seed) {
    // PCG32's seeding: one step, add the seed, one more step.
    NextBits();
    m_state += seed;
    NextBits();
}

std::uint32_t SeededRandom::NextBits() {
    const std::uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

float SeededRandom::Next() {
    // 24 bits fill a float's mantissa exactly, so the product is exact and never reaches 1.
    return static_cast<float>(NextBits() >> 8U) * (1.0f / 16777216.0f);
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace platform
