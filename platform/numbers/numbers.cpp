// SPDX-License-Identifier: MIT
#include "platform/numbers/numbers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The power of ten of the number's leading significant digit, for "1e999" and "1e-999", which
// from_chars reports as out of range without a value: above 0 the number is huge, else tiny.
long LeadingPower(std::string_view digits, std::string_view exponent) {
    long power = 0;
    std::size_t i = 0;
    while (i < digits.size() && (digits[i] == '0' || digits[i] == '.'))
        ++i;
    const std::size_t point = std::min(digits.find('.'), digits.size());
    power = i < point ? static_cast<long>(point - i) : -static_cast<long>(i - point - 1);
    long e = 0;
    const bool negative = !exponent.empty() && exponent[0] == '-';
    for (char c : exponent)
        if (IsDigit(c) && e < 100000)
            e = 10 * e + (c - '0');
    return power + (negative ? -e : e);
}

} // namespace

double TextToNumber(std::string_view text) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c))
            packed += c;

    std::size_t i = 0;
    bool negative = false;
    if (i < packed.size() && (packed[i] == '+' || packed[i] == '-'))
        negative = packed[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < packed.size() && IsDigit(packed[i])) {
        ++i;
        ++digits;
    }
    if (i < packed.size() && packed[i] == '.') {
        ++i;
        while (i < packed.size() && IsDigit(packed[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    const std::size_t mantissaEnd = i;
    std::size_t end = i;
    // An exponent counts only when at least one digit follows it: "2e" reads as 2.
    if (i < packed.size() && (packed[i] == 'e' || packed[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < packed.size() && (packed[j] == '+' || packed[j] == '-'))
            ++j;
        if (j < packed.size() && IsDigit(packed[j])) {
            while (j < packed.size() && IsDigit(packed[j]))
                ++j;
            end = j;
        }
    }
    // from_chars reads exactly this grammar, rounds correctly and never looks at the locale;
    // the sign is ours, since it takes no '+'.
    const char* first = packed.data() + start;
    double value = 0.0;
#ifdef BATTLESHIPS_HAVE_DOUBLE_FROM_CHARS
    const auto [ptr, error] = std::from_chars(first, packed.data() + end, value);
    (void)ptr;
    const bool outOfRange = error == std::errc::result_out_of_range;
#else
    // A C++ library without from_chars for double (emscripten's libc++ 14, the browser build's).
    // The C library's strtod rounds correctly too; it reads the locale's decimal point (musl's is
    // always '.'), which takes the place of the grammar's. The text is the grammar's, checked
    // above, so strtod reads all of it.
    std::string number(first, end - start);
    if (const std::size_t point = number.find('.'); point != std::string::npos)
        number.replace(point, 1, std::localeconv()->decimal_point);
    errno = 0;
    const double read = std::strtod(number.c_str(), nullptr);
    const bool outOfRange = errno == ERANGE;
    if (!outOfRange)
        value = read;
#endif
    if (outOfRange) {
        const std::string_view all(packed);
        const std::string_view exponent =
            end > mantissaEnd ? all.substr(mantissaEnd + 1, end - mantissaEnd - 1) : "";
        value = LeadingPower(all.substr(start, mantissaEnd - start), exponent) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    }
    return negative ? -value : value;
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

} // namespace platform
