// SPDX-License-Identifier: MIT
// placement-stats: runs many single deployments of one fleet and prints, as one JSON object,
// how often they run out of room, how many attempts they take and where the ships end up.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/marno1.h"
#include "game/placement.h"
#include "platform/numbers/random.h"

namespace {

// Reads the options, then deploys the fleet the requested number of times, each time on an empty
// board, and adds up counters and occupied cells over the deployments that succeed. Failed ones
// are only counted, so the printed means and occupancy describe successful boards alone. One
// random source, seeded once, serves the whole run, so each deployment continues the sequence
// where the one before it stopped. Parsers hand back an empty optional on bad input, which main
// turns into the usage text and exit code 2.
constexpr const char* kUsage =
    "usage: placement-stats [--fleet CARRIERS,CRUISERS,FRIGATES,MINESWEEPERS,DEPTHCHARGES]\n"
    "                       [--deployments N] [--seed S]\n"
    "defaults: --fleet 1,2,3,4,1 --deployments 100000 --seed 1\n";

// The whole text must be the number: "12x" stops at the x, short of the end, and is refused, as
// are a leading space or plus sign and a value too large for T. A minus sign passes for signed
// types, so callers check the range themselves.
template <typename T> std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Five counts in the order of the configuration dialog.
std::optional<game::Fleet> ParseFleet(std::string_view text) {
    game::Fleet fleet;
    game::Int16* const counts[] = {&fleet.carriers, &fleet.cruisers, &fleet.frigates,
                                   &fleet.minesweepers, &fleet.depthCharges};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t comma = text.find(',');
        // A comma must follow each of the first four counts and none may follow the fifth:
        // "1,2,3,4" fails at i = 3, "1,2,3,4,1,5" at i = 4.
        if ((comma == std::string_view::npos) != (i == 4))
            return std::nullopt;
        const auto count = ParseWhole<game::Int16>(text.substr(0, comma));
        if (!count)
            return std::nullopt;
        *counts[i] = *count;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return fleet;
}

struct Options {
    game::Fleet fleet = game::kDefaultFleet;
    long deployments = 100000;
    std::uint64_t seed = 1;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    // Arguments are taken as name and value pairs, so a name without a value is refused; when an
    // option is repeated, the last one wins.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string_view value = argv[i + 1];
        if (name == "--fleet") {
            const auto fleet = ParseFleet(value);
            if (!fleet)
                return std::nullopt;
            options.fleet = *fleet;
        } else if (name == "--deployments") {
            const auto n = ParseWhole<long>(value);
            if (!n || *n < 1)
                return std::nullopt;
            options.deployments = *n;
        } else if (name == "--seed") {
            const auto seed = ParseWhole<std::uint64_t>(value);
            if (!seed)
                return std::nullopt;
            options.seed = *seed;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// A mean or a fraction; null when there is nothing to divide by (every deployment failed).
std::string Ratio(double numerator, double denominator) {
    // JSON has no notation for NaN or infinity, so a division by zero must not reach the output.
    if (denominator <= 0)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", numerator / denominator);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    platform::SeededRandom random(options->seed);
    long failed = 0;
    double shipAttempts = 0;
    double chargeAttempts = 0;
    double ships = 0;
    double shipsAlongRows = 0;
    // Indexed by cell number directly, hence the extra element for the last cell.
    std::vector<long> occupied(game::kLastCell + 1, 0);
    for (long d = 0; d < options->deployments; ++d) {
        game::BoardArray board{};
        game::DeploymentCounters counters;
        if (!game::DeployOnce(board, options->fleet, random, &counters)) {
            // Skips the sums below, which keeps them in step with the divisor used after the loop.
            ++failed;
            continue;
        }
        shipAttempts += static_cast<double>(counters.shipAttempts);
        chargeAttempts += static_cast<double>(counters.chargeAttempts);
        ships += static_cast<double>(counters.ships);
        shipsAlongRows += static_cast<double>(counters.shipsAlongRows);
        for (int cell = game::kFirstCell; cell <= game::kLastCell; ++cell)
            occupied[cell] += game::PieceType(board[cell]) >= game::Minesweeper ? 1 : 0;
    }

    // The divisor for all but the row fraction, which is per ship: with 1000 deployments and 50
    // failed, a cell occupied 95 times prints 0.100000.
    const auto placed = static_cast<double>(options->deployments - failed);
    std::printf("{\"deployments\": %ld, \"failed\": %ld, \"mean_attempts\": %s, "
                "\"mean_charge_attempts\": %s, \"row_fraction\": %s, \"occupancy\": [",
                options->deployments, failed, Ratio(shipAttempts, placed).c_str(),
                Ratio(chargeAttempts, placed).c_str(), Ratio(shipsAlongRows, ships).c_str());
    for (int cell = game::kFirstCell; cell <= game::kLastCell; ++cell)
        std::printf("%s%s", cell == game::kFirstCell ? "" : ", ",
                    Ratio(static_cast<double>(occupied[cell]), placed).c_str());
    std::printf("]}\n");
    return 0;
}
