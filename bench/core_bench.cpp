// SPDX-License-Identifier: MIT
// Timings of the game core: a new fleet for the usual and the largest dialog compositions, the
// worst case of a fleet that cannot fit, and the conversion of a typed count.
#include <array>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "game/marno1.h"
#include "game/placement.h"
#include "platform/numbers/numbers.h"
#include "platform/numbers/random.h"

namespace {

constexpr int kRepetitions = 15;

using game::Fleet;

// Every iteration places a fresh fleet from the one seeded sequence, so the loop measures the
// placement alone.
void PlaceFleet(benchmark::State& bench, const Fleet& fleet) {
    game::BoardArray board{};
    platform::SeededRandom random(1);
    long doesNotFit = 0;
    for (auto _ : bench) {
        doesNotFit += game::PlaceFleet(board, fleet, random) == game::Placement::DoesNotFit ? 1 : 0;
        benchmark::DoNotOptimize(board);
    }
    bench.counters["does_not_fit"] =
        benchmark::Counter(static_cast<double>(doesNotFit), benchmark::Counter::kAvgIterations);
}

void BM_PlaceFleetDefault(benchmark::State& bench) {
    PlaceFleet(bench, game::kDefaultFleet);
}
void BM_PlaceFleetLargestDialog(benchmark::State& bench) {
    PlaceFleet(
        bench,
        Fleet{.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = 5});
}
// How long the player waits for a composition that can never be placed: the same count of every
// type, from one that rarely fits up to the largest a count can hold.
void BM_PlaceFleetHopeless(benchmark::State& bench) {
    const auto n = static_cast<game::Int16>(bench.range(0));
    PlaceFleet(
        bench,
        Fleet{.carriers = n, .cruisers = n, .frigates = n, .minesweepers = n, .depthCharges = n});
}
void BM_PlaceFleetNegativeCounts(benchmark::State& bench) {
    PlaceFleet(bench, Fleet{.carriers = -1,
                            .cruisers = -32768,
                            .frigates = -5,
                            .minesweepers = -1,
                            .depthCharges = -32768});
}

BENCHMARK(BM_PlaceFleetDefault)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlaceFleetLargestDialog)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlaceFleetHopeless)
    ->Arg(6)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlaceFleetNegativeCounts)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// What the dialog's Done button does with each box: text to number, then to a 16-bit count.
constexpr std::array<std::string_view, 6> kTexts = {" 4", "2", "2.5", "-2", "abc", "1e3"};

void BM_TextToCount(benchmark::State& bench) {
    const std::string_view text = kTexts[static_cast<std::size_t>(bench.range(0))];
    std::string label = "\"";
    label.append(text).push_back('"');
    bench.SetLabel(label);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(text.data());
        auto count = platform::ToInt16(platform::TextToNumber(text));
        benchmark::DoNotOptimize(count);
    }
}

BENCHMARK(BM_TextToCount)
    ->DenseRange(0, static_cast<int>(kTexts.size()) - 1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
