// SPDX-License-Identifier: MIT
#include "game/placement.h"

namespace game {

namespace {

// Every ship checks five cells from its first one, whatever its length.
constexpr int kTestCells = 5;

// Failed attempts in a row after which we look whether any position is left at all. Most
// placements succeed long before this, so the scan costs the common case nothing.
constexpr long kFailuresBeforeScan = 64;

bool TestCellsFree(const BoardArray& board, int base, int step) {
    for (int j = 1; j <= kTestCells; ++j)
        if (board[base + j * step] > 0)
            return false;
    return true;
}

bool AnyPositionLeft(const BoardArray& board, int type) {
    for (int column = 1; column <= 10; ++column)
        for (int offset = 0; offset <= 10 - type; ++offset)
            if (TestCellsFree(board, 10 * column + offset - 1, 1))
                return true;
    for (int column = 1; column <= 11 - type; ++column)
        for (int row = 1; row <= 10; ++row)
            if (TestCellsFree(board, CellIndex(column, row) - 10, 10))
                return true;
    return false;
}

// The draws are used as the runtime's single-precision values, but the formulas are evaluated
// in double: in float, u * 60 + 10 rounds up to 70 for the largest draw below 1. Every argument
// here is at least 0, where truncation is Int, and much cheaper than a call to floor().
int Floor(double x) {
    return static_cast<int>(x);
}

bool PlaceShip(BoardArray& board, int type, platform::RandomSource& random,
               DeploymentCounters* counters) {
    for (long failed = 0;; ++failed) {
        if (failed > 0 && failed % kFailuresBeforeScan == 0 && !AnyPositionLeft(board, type))
            return false;
        if (counters)
            ++counters->shipAttempts;
        int step = 0;
        int base = 0;
        if (random.Next() > 0.5f) {
            step = 10;
            const int s = Floor(static_cast<double>(random.Next()) * (110 - 10 * type) + 10);
            base = s - 10;
        } else {
            step = 1;
            const double u1 = random.Next(); // column first, then row
            const double u2 = random.Next();
            base = 10 * Floor(u1 * 10 + 1) + Floor(u2 * (11 - type)) - 1;
        }
        if (!TestCellsFree(board, base, step))
            continue;
        for (int k = 1; k <= type; ++k)
            board[base + k * step] = SegmentValue(type, k);
        if (counters) {
            ++counters->ships;
            counters->shipsAlongRows += step == 10 ? 1 : 0;
        }
        return true;
    }
}

} // namespace

bool DeployOnce(BoardArray& board, const Fleet& fleet, platform::RandomSource& random,
                DeploymentCounters* counters) {
    for (int type = Minesweeper; type <= AircraftCarrier; ++type)
        for (int n = 0; n < fleet[type]; ++n)
            if (!PlaceShip(board, type, random, counters))
                return false;

    int water = 0;
    for (int i = kFirstCell; i <= kLastCell; ++i)
        water += board[i] == kWaterCell ? 1 : 0;
    if (water < fleet.depthCharges)
        return false;
    for (int n = 0; n < fleet.depthCharges; ++n) {
        for (;;) {
            if (counters)
                ++counters->chargeAttempts;
            const int c = Floor(static_cast<double>(random.Next()) * 100 + 10);
            if (board[c] == kWaterCell) {
                board[c] = kDepthChargeCell;
                break;
            }
        }
    }
    return true;
}

Placement PlaceFleet(BoardArray& board, const Fleet& fleet, platform::RandomSource& random) {
    for (int attempt = 0; attempt < kDeploymentTries; ++attempt) {
        BoardArray placed{};
        if (DeployOnce(placed, fleet, random)) {
            board = placed;
            return Placement::Placed;
        }
    }
    return Placement::DoesNotFit;
}

Placement NewGame(Marno1& state, platform::RandomSource& random) {
    // The whole board is written, the entries around the cells included, so nothing of the old
    // game is left.
    if (PlaceFleet(state.Board, state.ShipCount, random) == Placement::DoesNotFit)
        return Placement::DoesNotFit;
    state.TotalHits = 0;
    state.TypeHits.fill(0);
    return Placement::Placed;
}

} // namespace game
