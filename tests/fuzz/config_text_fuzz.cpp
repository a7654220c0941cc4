// SPDX-License-Identifier: MIT
// libFuzzer target: what the configuration dialog makes of the texts in its five boxes. Each
// input is split on '\n' into up to five box texts; each goes through TextToNumber and ToInt16,
// and the five counts through HitsNeededFor. A reference written here, on its own terms, must
// agree, or the run traps.
//
// The reference scans the numeric part character by character and rounds it in two ways:
//  - exactly, on the decimal digits themselves (no floating point at all);
//  - through a double, with strtod in the "C" locale as the decimal-to-double step and its own
//    half-to-even rounding and range check.
// The program must match the double path always. It must match the exact path whenever the
// number has at most 15 significant digits: a double then lies far closer to the decimal than
// the decimal lies to any half-integer, so the two paths cannot round differently. Past that,
// the double path is what a runtime that reads text into a double does ("32767.4999999999999999"
// reads as 32767.5), and the exact path is only checked for agreement where it must agree.
//
// The process takes its locale from the environment, as the program's Qt application does, so
// LC_ALL=de_DE.UTF-8 (with such a locale installed) shows whether a comma locale changes what
// the boxes read.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>

#include "game/marno1.h"
#include "platform/numbers/numbers.h"

namespace {

// The rounded count, or nullopt for "does not fit 16 bits".
using Count = std::optional<std::int16_t>;

struct Scan {
    bool number = false; // at least one mantissa digit
    bool negative = false;
    std::string digits; // mantissa digits, integer part then fraction
    long long fractionDigits = 0;
    long long exponent = 0; // saturated at +-kExponentCap
    std::string text;       // the numeric part as written, sign included
};

constexpr long long kExponentCap = 1000000000LL;

Scan ScanNumber(std::string_view text) {
    // Blanks, tabs and line ends count nowhere in the text, not only in front.
    std::string s;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    Scan scan;
    std::size_t i = 0;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        scan.negative = s[i] == '-';
        ++i;
    }
    auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    while (digit(i))
        scan.digits += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (digit(i)) {
            scan.digits += s[i++];
            ++scan.fractionDigits;
        }
    }
    if (scan.digits.empty())
        return scan; // no number: the box reads 0
    scan.number = true;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        bool negativeExponent = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
            negativeExponent = s[k] == '-';
            ++k;
        }
        if (digit(k)) {
            long long e = 0;
            while (digit(k)) {
                e = std::min(kExponentCap, e * 10 + (s[k] - '0'));
                ++k;
            }
            scan.exponent = negativeExponent ? -e : e;
            end = k;
        }
    }
    scan.text = s.substr(start, end - start);
    return scan;
}

std::size_t SignificantDigits(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    return digits.find_last_not_of('0') - first + 1;
}

Count InRange(long long v) {
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

// Rounds value = digits * 10^(exponent - fractionDigits) to an integer, halves to even, on the
// decimal digits.
Count ExactCount(const Scan& scan) {
    if (!scan.number)
        return 0;
    const std::size_t first = scan.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    const std::string m = scan.digits.substr(first);
    // Digits before the decimal point of the value.
    const long long integerDigits =
        static_cast<long long>(m.size()) + scan.exponent - scan.fractionDigits;
    if (integerDigits > 5)
        return std::nullopt; // at least 100000
    if (integerDigits < 0)
        return 0; // below 0.1
    long long integer = 0;
    std::string fraction;
    if (integerDigits == 0) {
        fraction = m;
    } else {
        for (long long k = 0; k < integerDigits; ++k)
            integer = integer * 10 + (k < static_cast<long long>(m.size()) ? m[k] - '0' : 0);
        if (integerDigits < static_cast<long long>(m.size()))
            fraction = m.substr(static_cast<std::size_t>(integerDigits));
    }
    int half = -1; // -1 below one half, 0 exactly one half, 1 above
    if (!fraction.empty()) {
        if (fraction[0] > '5')
            half = 1;
        else if (fraction[0] == '5')
            half = fraction.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
    }
    if (half > 0 || (half == 0 && integer % 2 == 1))
        ++integer;
    return InRange(scan.negative ? -integer : integer);
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

double ReferenceNumber(const Scan& scan) {
    if (!scan.number)
        return 0.0;
    return strtod_l(scan.text.c_str(), nullptr, CLocale());
}

// Half-to-even rounding and the range check on a double, by floor and the remainder.
Count DoubleCount(double x) {
    if (!std::isfinite(x))
        return std::nullopt;
    const double magnitude = std::fabs(x);
    if (magnitude >= 65536.0)
        return std::nullopt;
    const double whole = std::floor(magnitude);
    const double rest = magnitude - whole; // exact: both are doubles of the same scale
    long long r = static_cast<long long>(whole);
    if (rest > 0.5 || (rest == 0.5 && r % 2 == 1))
        ++r;
    return InRange(std::signbit(x) ? -r : r);
}

std::string Show(const Count& c) {
    return c ? std::to_string(*c) : std::string("overflow");
}

std::string Show(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The text with control characters and bytes past ASCII escaped, so that the report shows it.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

[[noreturn]] void Mismatch(const char* what, std::string_view text, const std::string& got,
                           const std::string& want) {
    std::fprintf(stderr, "config_text_fuzz: %s for box text \"%s\": program %s, reference %s\n",
                 what, Printable(text).c_str(), got.c_str(), want.c_str());
    __builtin_trap();
}

// 2*c2 + 3*c3 + 4*c4 + 5*c5, each product and each partial sum within 16 bits.
std::optional<std::int16_t> ReferenceHitsNeeded(const game::Fleet& counts) {
    long long sum = 0;
    for (int t = 2; t <= 5; ++t) {
        const long long product = static_cast<long long>(counts[t]) * t;
        if (product < -32768 || product > 32767)
            return std::nullopt;
        sum += product;
        if (sum < -32768 || sum > 32767)
            return std::nullopt;
    }
    return static_cast<std::int16_t>(sum);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, ""); // as QApplication does at start-up
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> boxes;
    std::size_t from = 0;
    while (boxes.size() < 5) {
        const std::size_t newline = input.find('\n', from);
        boxes.push_back(
            input.substr(from, newline == std::string_view::npos ? input.npos : newline - from));
        if (newline == std::string_view::npos)
            break;
        from = newline + 1;
    }

    // The dialog's boxes from top to bottom hold carriers, cruisers, frigates, minesweepers and
    // depth charges.
    game::Fleet counts;
    game::Int16* const kBoxes[] = {&counts.carriers, &counts.cruisers, &counts.frigates,
                                   &counts.minesweepers, &counts.depthCharges};
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const std::string_view text = boxes[b];
        const Scan scan = ScanNumber(text);
        const double number = platform::TextToNumber(text);
        const double reference = ReferenceNumber(scan);
        // Same bits, or both NaN (which the grammar never produces).
        if (!(number == reference && std::signbit(number) == std::signbit(reference)))
            Mismatch("number", text, Show(number), Show(reference));
        const Count got = platform::ToInt16(number);
        const Count viaDouble = DoubleCount(reference);
        if (got != viaDouble)
            Mismatch("count", text, Show(got), Show(viaDouble));
        const Count exact = ExactCount(scan);
        if (SignificantDigits(scan.digits) <= 15 && got != exact)
            Mismatch("exact count", text, Show(got), Show(exact));
        if (got)
            *kBoxes[b] = *got;
    }

    const auto hits = game::HitsNeededFor(counts);
    const auto want = ReferenceHitsNeeded(counts);
    if (hits != want)
        Mismatch("hits needed", input, Show(hits), Show(want));
    return 0;
}
