// SPDX-License-Identifier: MIT
// The runtime's numeric services: Int, number <-> text, 16-bit integers and random numbers.
// Nothing here knows the game or the toolkit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Largest integer not greater than x.
double Int(double x);

// Decimal text with one leading blank for zero and positive numbers, a minus sign otherwise.
std::string NumberToText(long long n);

// The longest leading numeric part of the text (blanks skipped first): sign, digits, an optional
// decimal point and fraction, an optional exponent. 0 when there is none.
double TextToNumber(std::string_view text);

// Rounds halves to the even neighbour; no value when the result lies outside -32768..32767
// (or x is not finite).
std::optional<std::int16_t> ToInt16(double x);

// 16-bit arithmetic that reports overflow instead of wrapping.
std::optional<std::int16_t> AddInt16(std::int16_t a, std::int16_t b);
std::optional<std::int16_t> MulInt16(std::int16_t a, std::int16_t b);

// A source of uniform values u, 0 <= u < 1, in single precision.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a fresh sequence (the clock source reads the clock; a seeded one just goes on).
    virtual void Reseed() = 0;
    virtual float Next() = 0;
};

// PCG32 (O'Neill), small and fast; each draw takes the top 24 bits so that u is always < 1.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    void Reseed() override {}
    float Next() override;
    std::uint32_t NextBits();

private:
    std::uint64_t m_state = 0;
};

// Reseeded from the system clock at every Reseed(), as a new game wants.
class ClockRandom : public RandomSource {
public:
    ClockRandom();
    void Reseed() override;
    float Next() override { return m_generator.Next(); }

private:
    SeededRandom m_generator;
};

// The largest float below 1: what a draw of 24 one-bits gives.
inline constexpr float kLargestDraw = 1.0f - 1.0f / 16777216.0f;

} // namespace platform
