// SPDX-License-Identifier: MIT
// The numeric services the game core relies on: Int, the text conversions of the configuration
// dialog, 16-bit arithmetic with overflow and the random draws behind the placement.
#include "platform/numbers/numbers.h"
#include "platform/numbers/random.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::AddInt16;
using platform::MulInt16;
using platform::ToInt16;

TEST(IntTest, RoundsTowardsMinusInfinity) {
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {
        {2.7, 2.0},   {2.0, 2.0},   {0.0, 0.0},     {-0.5, -1.0},
        {-2.0, -2.0}, {-2.7, -3.0}, {0.99999, 0.0}, {1e15 + 0.5, 1e15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(platform::Int(c.x), c.expected);
    }
}

TEST(NumberToTextTest, BlankBeforeZeroAndPositiveMinusBeforeNegative) {
    struct Case {
        long long n;
        std::string_view expected;
    };
    const Case cases[] = {
        {4, " 4"}, {0, " 0"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(platform::NumberToText(c.n), c.expected);
    }
}

TEST(TextToNumberTest, ReadsTheLongestLeadingNumber) {
    struct Case {
        std::string_view text;
        double expected;
    };
    const Case cases[] = {
        {"1", 1.0},
        {" 1", 1.0},
        {"\t 7", 7.0},
        {"2.5", 2.5},
        {"-2", -2.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E3", 1000.0},
        {"1e+2", 100.0},
        {"25e-1", 2.5},
        {"12abc", 12.0},
        {"1.5.3", 1.5},
        {"1e3x", 1000.0},
        // Blanks, tabs and line ends are taken out of the whole text before it is read.
        {" 1 2", 12.0},
        {"3 4", 34.0},
        {"+ 3", 3.0},
        {"- 2", -2.0},
        {"- 1", -1.0},
        {"2 . 5", 2.5},
        {"4 x 5", 4.0},
        {"1 e 3", 1000.0},
        {"\t1\t2\n", 12.0},
        {"1\r\n0", 10.0},
        // An exponent marker without digits is not part of the number.
        {"2e", 2.0},
        {"2e+", 2.0},
        {"2ex", 2.0},
        // No digit at all: nothing numeric leads the text.
        {"", 0.0},
        {"  ", 0.0},
        {"abc", 0.0},
        {"+", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"e5", 0.0},
        {"--1", 0.0},
        {"- -1", 0.0},
        // strtod alone would read these; the game's grammar does not.
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(c.text) + "\"");
        EXPECT_EQ(platform::TextToNumber(c.text), c.expected);
    }
}

// The window toolkit adopts the desktop's locale; a decimal comma there must not change what a
// typed count reads as. ctest runs this once more in a German locale made for it; where no such
// locale exists the test is skipped.
TEST(TextToNumberTest, ReadsAPointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The second name is the Windows runtime's for the same locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "no German locale here";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(platform::TextToNumber("2.5"), 2.5);
    EXPECT_EQ(ToInt16(platform::TextToNumber("3.5")), 4);
    EXPECT_EQ(ToInt16(platform::TextToNumber("32767.5")), std::nullopt);
    EXPECT_EQ(platform::TextToNumber("2,5"), 2.0);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(TextToNumberTest, HugeExponentsGiveInfinityThatNoCountAcceptsAndTinyOnesZero) {
    const double big = platform::TextToNumber("1e999");
    EXPECT_TRUE(std::isinf(big) && big > 0);
    EXPECT_FALSE(ToInt16(big).has_value());

    const double negative = platform::TextToNumber("-1e999");
    EXPECT_TRUE(std::isinf(negative) && negative < 0);
    EXPECT_FALSE(ToInt16(negative).has_value());

    // Past a double's range on the small side the number is as good as zero.
    for (const std::string_view tiny : {"1e-999", "0.001e-400", "-1e-99999999999"}) {
        SCOPED_TRACE(tiny);
        EXPECT_EQ(platform::TextToNumber(tiny), 0.0);
        EXPECT_EQ(ToInt16(platform::TextToNumber(tiny)), 0);
    }
    EXPECT_TRUE(std::isinf(platform::TextToNumber("0.0001e99999999999999")));
    EXPECT_EQ(platform::TextToNumber("0e99999"), 0.0);
}

TEST(ToInt16Test, RoundsHalvesToEvenWithinSixteenBits) {
    struct Case {
        double x;
        std::optional<std::int16_t> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {-2.5, -2},
        {-3.5, -4},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {32767.0, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt}, // the even neighbour is 32768
        {32768.0, std::nullopt},
        {-32768.0, -32768},
        {-32768.5, -32768}, // the even neighbour is still in range
        {-32768.6, std::nullopt},
        {-32769.0, std::nullopt},
        {1e10, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ToInt16(c.x), c.expected);
    }
}

// What the configuration dialog stores for a typed text.
TEST(ToInt16Test, CountsFromTypedText) {
    struct Case {
        std::string_view text;
        std::optional<std::int16_t> expected;
    };
    const Case cases[] = {
        {"1", 1},
        {" 1", 1},
        {"2.5", 2},
        {"3.5", 4},
        {"-2", -2},
        {"abc", 0},
        {"", 0},
        {" 5 ships", 5},
        {" 2 . 5", 2},
        {"3 2 7 6 8", std::nullopt},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(c.text) + "\"");
        EXPECT_EQ(ToInt16(platform::TextToNumber(c.text)), c.expected);
    }
}

TEST(Int16ArithmeticTest, ReportsOverflowInsteadOfWrapping) {
    struct Case {
        std::int16_t a;
        std::int16_t b;
        std::optional<std::int16_t> sum;
        std::optional<std::int16_t> product;
    };
    const Case cases[] = {
        {2, 3, 5, 6},
        {-4, 3, -1, -12},
        {32767, 0, 32767, 0},
        {32767, 1, std::nullopt, 32767},
        {32766, 1, 32767, 32766},
        {-32768, 0, -32768, 0},
        {-32768, -1, std::nullopt, std::nullopt}, // -32768 * -1 = 32768
        {-32767, -1, -32768, 32767},
        {16384, 2, 16386, std::nullopt},
        {-16384, 2, -16382, -32768},
        {181, 181, 362, 32761},
        {182, 181, 363, std::nullopt},
        {-1, -1, -2, 1},
        {32767, 32767, std::nullopt, std::nullopt},
        {-32768, -32768, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        EXPECT_EQ(AddInt16(c.a, c.b), c.sum);
        EXPECT_EQ(AddInt16(c.b, c.a), c.sum);
        EXPECT_EQ(MulInt16(c.a, c.b), c.product);
        EXPECT_EQ(MulInt16(c.b, c.a), c.product);
    }
}

std::vector<float> Draws(platform::RandomSource& random, int n) {
    std::vector<float> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back(random.Next());
    return draws;
}

TEST(SeededRandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
    platform::SeededRandom a(42);
    platform::SeededRandom b(42);
    platform::SeededRandom c(43);
    const std::vector<float> first = Draws(a, 1000);
    EXPECT_EQ(first, Draws(b, 1000));
    EXPECT_NE(first, Draws(c, 1000));

    // Drawing on never restarts the sequence: a game would replay the previous fleet.
    EXPECT_NE(Draws(a, 1000), first);
}

TEST(SeededRandomTest, DrawsAreMultiplesOfTwoToTheMinus24BelowOne) {
    // Every draw is k / 2^24 with k < 2^24: a draw built from more bits than a float holds would
    // round up to 1.0f for the largest values, and small draws would carry finer fractions.
    constexpr double kScale = 16777216.0;
    for (const std::uint64_t seed : {1ULL, 2ULL, 12345ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        SCOPED_TRACE(seed);
        platform::SeededRandom random(seed);
        float smallest = 1.0f;
        float largest = 0.0f;
        for (int i = 0; i < 200000; ++i) {
            const float u = random.Next();
            ASSERT_GE(u, 0.0f);
            ASSERT_LT(u, 1.0f);
            const double k = static_cast<double>(u) * kScale;
            ASSERT_EQ(k, std::floor(k)) << "draw " << u;
            smallest = std::min(smallest, u);
            largest = std::max(largest, u);
        }
        // The draws reach both ends of the interval, not a narrower band.
        EXPECT_LT(smallest, 1e-4f);
        EXPECT_GT(largest, 1.0f - 1e-4f);
        EXPECT_LE(largest, platform::kLargestDraw);
    }
}

TEST(SeededRandomTest, LargestDrawIsTheFloatJustBelowOne) {
    EXPECT_EQ(platform::kLargestDraw, std::nextafter(1.0f, 0.0f));
}

// A chi-square test over equal buckets. With fixed seeds the outcome is fixed, so the bound can
// be loose (far beyond the 0.1 % quantile) without ever flaking.
TEST(SeededRandomTest, DrawsFillEqualBucketsEvenly) {
    struct Case {
        std::uint64_t seed;
        int buckets;
        double bound; // well above the 0.1 % quantile for buckets - 1 degrees of freedom
    };
    const Case cases[] = {
        {1, 2, 15.0},     // the direction draw: u > 0.5
        {7, 10, 40.0},    // columns
        {99, 100, 180.0}, // depth-charge cells
    };
    constexpr int kDraws = 200000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buckets) + " buckets, seed " + std::to_string(c.seed));
        platform::SeededRandom random(c.seed);
        std::vector<int> counts(c.buckets, 0);
        double sum = 0.0;
        for (int i = 0; i < kDraws; ++i) {
            const float u = random.Next();
            sum += u;
            ++counts[static_cast<int>(u * c.buckets)];
        }
        const double expected = static_cast<double>(kDraws) / c.buckets;
        double chiSquare = 0.0;
        for (const int n : counts)
            chiSquare += (n - expected) * (n - expected) / expected;
        EXPECT_LT(chiSquare, c.bound);
        EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    }
}

// Every new game seeds its draws afresh from the clock: two seeds read one after the other
// must start different sequences.
TEST(ClockSeedTest, TwoReadingsStartDifferentSequences) {
    const std::uint64_t first = platform::ClockSeed();
    std::uint64_t second = platform::ClockSeed();
    for (int i = 0; i < 1000000 && second == first; ++i)
        second = platform::ClockSeed();
    ASSERT_NE(second, first) << "the clock did not move";
    platform::SeededRandom a(first);
    platform::SeededRandom b(second);
    const std::vector<float> fromA = Draws(a, 16);
    EXPECT_NE(fromA, Draws(b, 16));
    for (const float u : fromA) {
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
}

} // namespace
