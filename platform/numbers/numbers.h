// SPDX-License-Identifier: MIT
// The old runtime's number behaviour: Int, number <-> text and 16-bit integers that report
// overflow. Nothing here knows the game, the toolkit or the user's locale.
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

// The longest leading numeric part of the text once every blank, tab and line feed is taken out:
// sign, digits, an optional decimal point and fraction, an optional exponent. 0 when there is
// none; a magnitude beyond a double's range reads as infinity. The decimal point is always '.'.
double TextToNumber(std::string_view text);

// Rounds halves to the even neighbour; no value when the result lies outside -32768..32767
// (or x is not finite).
std::optional<std::int16_t> ToInt16(double x);

// 16-bit arithmetic that reports overflow instead of wrapping.
std::optional<std::int16_t> AddInt16(std::int16_t a, std::int16_t b);
std::optional<std::int16_t> MulInt16(std::int16_t a, std::int16_t b);

} // namespace platform
