// SPDX-License-Identifier: MIT
#include "platform/numeric.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace platform {

double Int(double x) {
    return std::floor(x);
}

std::string NumberToText(long long n) {
    // Appending, not " " + to_string(n): GCC 12 warns falsely (-Wrestrict) on that at -O3.
    std::string text = n < 0 ? "" : " ";
    text += std::to_string(n);
    return text;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

double TextToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    std::size_t end = i;
    // An exponent counts only when at least one digit follows it: "2e" reads as 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // strtod accepts exactly this grammar (and rounds correctly); it reports huge values as
    // infinity, which ToInt16 refuses. It runs in the "C" locale: QApplication takes the
    // system's, and in a comma locale plain strtod would read "2.5" as 2.
    const std::string part(text.substr(start, end - start));
#ifdef _WIN32
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    return _strtod_l(part.c_str(), nullptr, cLocale);
#else
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(part.c_str(), nullptr, cLocale);
#endif
}

std::optional<std::int16_t> ToInt16(double x) {
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = std::nearbyint(x); // the default rounding mode takes halves to even
    if (r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

namespace {

std::optional<std::int16_t> Narrow(long v) {
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

} // namespace

std::optional<std::int16_t> AddInt16(std::int16_t a, std::int16_t b) {
    return Narrow(static_cast<long>(a) + b);
}

std::optional<std::int16_t> MulInt16(std::int16_t a, std::int16_t b) {
    return Narrow(static_cast<long>(a) * b);
}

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

namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace

ClockRandom::ClockRandom() : m_generator(ClockSeed()) {}

void ClockRandom::Reseed() {
    m_generator = SeededRandom(ClockSeed());
}

} // namespace platform
