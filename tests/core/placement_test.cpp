// SPDX-License-Identifier: MIT
// Random deployment: the shape of every fleet, the five-cell test, exact replays of hand-worked
// draws, the extreme draws, and fleets that cannot fit.
#include "game/placement.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::BoardArray;
using game::CountArray;
using game::DeploymentCounters;
using game::DeployOnce;
using game::Int16;
using game::Marno1;
using game::PlaceFleet;
using game::Placement;
using platform::kLargestDraw;

// Counts are given as {depth charges, minesweepers, frigates, cruisers, carriers}.
CountArray Fleet(Int16 charges, Int16 minesweepers, Int16 frigates, Int16 cruisers,
                 Int16 carriers) {
    return CountArray{0, charges, minesweepers, frigates, cruisers, carriers};
}

const CountArray kDefaultFleet = Fleet(1, 4, 3, 2, 1);
const CountArray kLargestDialogFleet = Fleet(5, 5, 5, 4, 2);

bool IsCell(int index) {
    return index >= game::kFirstCell && index <= game::kLastCell;
}

// Plays back a fixed list of draws; running out means the code drew more than worked out by
// hand, which fails the test instead of looping.
class ScriptedRandom : public platform::RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> draws) : m_draws(draws.begin(), draws.end()) {}
    void Reseed() override {
        ++reseeds;
        reseededBeforeFirstDraw = reseededBeforeFirstDraw || drawn == 0;
    }
    float Next() override {
        if (m_draws.empty())
            throw std::runtime_error("more draws than scripted");
        ++drawn;
        const float u = m_draws.front();
        m_draws.pop_front();
        return u;
    }
    std::size_t Left() const { return m_draws.size(); }

    int reseeds = 0;
    bool reseededBeforeFirstDraw = false;
    int drawn = 0;

private:
    std::deque<float> m_draws;
};

// Each attempt starts with a draw, so whatever appeared on the board since the previous draw is
// the piece the previous attempt placed. Watching the board at every draw therefore yields the
// pieces in placement order, each with the board as it was just before it.
class WatchingRandom : public platform::RandomSource {
public:
    struct Piece {
        BoardArray before;
        std::vector<int> cells; // ascending
    };

    WatchingRandom(std::uint64_t seed, const BoardArray& board)
        : m_random(seed), m_board(board), m_seen(board) {}
    void Reseed() override {}
    float Next() override {
        Collect();
        return m_random.Next();
    }
    // Picks up the last piece once the deployment is over.
    void Collect() {
        std::vector<int> written;
        for (int i = 0; i < game::kBoardSize; ++i)
            if (m_board[i] != m_seen[i])
                written.push_back(i);
        if (!written.empty())
            pieces.push_back({m_seen, written});
        m_seen = m_board;
    }

    std::vector<Piece> pieces;

private:
    platform::SeededRandom m_random;
    const BoardArray& m_board;
    BoardArray m_seen;
};

std::map<Int16, int> ValueCounts(const BoardArray& board) {
    std::map<Int16, int> counts;
    for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
        ++counts[board[i]];
    return counts;
}

// The exact cell values a fleet of non-negative counts places: t segments per ship, one 10 per
// depth charge, water elsewhere.
std::map<Int16, int> ExpectedValueCounts(const CountArray& fleet) {
    std::map<Int16, int> counts;
    int pieceCells = 0;
    for (int t = 2; t <= 5; ++t) {
        for (int k = 1; k <= t && fleet[t] > 0; ++k)
            counts[game::SegmentValue(t, k)] = fleet[t];
        pieceCells += t * std::max<int>(fleet[t], 0);
    }
    if (fleet[1] > 0)
        counts[game::kDepthCharge] = fleet[1];
    pieceCells += std::max<int>(fleet[1], 0);
    if (pieceCells < 100)
        counts[0] = 100 - pieceCells;
    return counts;
}

void ExpectNothingOutsideTheCells(const BoardArray& board) {
    for (int i = 0; i < game::kBoardSize; ++i)
        if (!IsCell(i)) {
            ASSERT_EQ(board[i], 0) << "index " << i;
        }
}

// Whether the ship cells of a board split into straight ships of values 10t, 10t+1, ... from
// the left or top end. The smallest uncovered ship cell is always some ship's first segment, so
// only its direction has to be searched.
bool SplitIntoShips(const BoardArray& board, std::vector<bool>& covered, int& ships) {
    int first = -1;
    for (int i = game::kFirstCell; i <= game::kLastCell && first < 0; ++i)
        if (board[i] >= 20 && !covered[i])
            first = i;
    if (first < 0)
        return true;
    const int t = board[first] / 10;
    if (board[first] != 10 * t)
        return false;
    for (const int step : {1, 10}) {
        bool fits = true;
        for (int k = 0; k < t && fits; ++k) {
            const int cell = first + k * step;
            fits = IsCell(cell) && !covered[cell] && board[cell] == 10 * t + k &&
                   (step == 10 || game::Column(cell) == game::Column(first));
        }
        if (!fits)
            continue;
        for (int k = 0; k < t; ++k)
            covered[first + k * step] = true;
        ++ships;
        if (SplitIntoShips(board, covered, ships))
            return true;
        --ships;
        for (int k = 0; k < t; ++k)
            covered[first + k * step] = false;
    }
    return false;
}

void ExpectCompleteFleet(const BoardArray& board, const CountArray& fleet) {
    ExpectNothingOutsideTheCells(board);
    EXPECT_EQ(ValueCounts(board), ExpectedValueCounts(fleet));
    std::vector<bool> covered(game::kBoardSize, false);
    int ships = 0;
    EXPECT_TRUE(SplitIntoShips(board, covered, ships)) << "ship cells that form no straight ships";
}

TEST(PlaceFleetTest, DefaultFleetHasExactlyItsPiecesInStraightShips) {
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Marno1 state;
        game::SetDefaults(state);
        platform::SeededRandom random(seed);
        ASSERT_EQ(PlaceFleet(state, random), Placement::Placed);
        ASSERT_NO_FATAL_FAILURE(ExpectCompleteFleet(state.Board, kDefaultFleet));
        const std::map<Int16, int> counts = ValueCounts(state.Board);
        // Spelled out once for the default fleet: 30 ship cells, one charge, 69 water.
        ASSERT_EQ(counts.at(20), 4);
        ASSERT_EQ(counts.at(30), 3);
        ASSERT_EQ(counts.at(40), 2);
        ASSERT_EQ(counts.at(54), 1);
        ASSERT_EQ(counts.at(10), 1);
        ASSERT_EQ(counts.at(0), 69);
    }
}

// Pieces of one deployment, in placement order, with the checks that need that order.
void CheckPiecesInOrder(const std::vector<WatchingRandom::Piece>& pieces, const BoardArray& board,
                        const CountArray& fleet, bool complete) {
    int lastType = 2;
    bool chargesStarted = false;
    CountArray placed{};
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const WatchingRandom::Piece& piece = pieces[p];
        SCOPED_TRACE("piece " + std::to_string(p));
        for (const int cell : piece.cells) {
            ASSERT_TRUE(IsCell(cell)) << "wrote index " << cell;
            ASSERT_EQ(piece.before[cell], 0) << "overwrote cell " << cell;
        }
        if (board[piece.cells.front()] == game::kDepthCharge) {
            ASSERT_EQ(piece.cells.size(), 1U);
            chargesStarted = true;
            ++placed[1];
            continue;
        }
        ASSERT_FALSE(chargesStarted) << "a ship after a depth charge";
        const int t = board[piece.cells.front()] / 10;
        ASSERT_GE(t, lastType) << "ship types out of order";
        lastType = t;
        ++placed[t];
        ASSERT_EQ(static_cast<int>(piece.cells.size()), t);
        const int step = piece.cells[1] - piece.cells[0];
        ASSERT_TRUE(step == 1 || step == 10) << "step " << step;
        for (int k = 0; k < t; ++k) {
            const int cell = piece.cells[k];
            ASSERT_EQ(cell, piece.cells.front() + k * step);
            ASSERT_EQ(board[cell], 10 * t + k) << "cell " << cell;
            if (step == 1) {
                ASSERT_EQ(game::Column(cell), game::Column(piece.cells.front()))
                    << "a column ship crossing into the next column";
            }
        }
        // Nothing of an earlier ship 1..5-t cells beyond the far end, counting on past row 10
        // into the top of the next column.
        for (int j = t; j < 5; ++j) {
            const int beyond = piece.cells.front() + j * step;
            ASSERT_LE(piece.before[beyond], 0)
                << "type " << t << " at " << piece.cells.front() << " step " << step
                << " has an earlier ship at " << beyond;
        }
    }
    for (int t = 1; t <= 5; ++t) {
        const Int16 wanted = std::max<Int16>(fleet[t], 0);
        if (complete) {
            EXPECT_EQ(placed[t], wanted) << "pieces of type " << t;
        } else {
            EXPECT_LE(placed[t], wanted) << "pieces of type " << t;
        }
    }
}

TEST(DeployOnceTest, EveryShipIsStraightAndKeepsItsTestCellsClear) {
    struct Case {
        std::string_view name;
        CountArray fleet;
        int deployments;
    };
    const Case cases[] = {
        {"default fleet", kDefaultFleet, 3000},
        {"largest dialog fleet", kLargestDialogFleet, 2000},
        {"only minesweepers", Fleet(0, 12, 0, 0, 0), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int carriersTouchingAhead = 0;
        int shipsRightAfterAnother = 0;
        for (int d = 0; d < c.deployments; ++d) {
            SCOPED_TRACE("deployment " + std::to_string(d));
            BoardArray board{};
            WatchingRandom random(1000 + d, board);
            // A crowded fleet now and then runs out of room; what it placed until then still
            // has to follow the rules.
            const bool complete = DeployOnce(board, c.fleet, random);
            random.Collect();
            ASSERT_NO_FATAL_FAILURE(CheckPiecesInOrder(random.pieces, board, c.fleet, complete));
            for (const WatchingRandom::Piece& piece : random.pieces) {
                if (piece.cells.size() < 2)
                    continue;
                const int step = piece.cells[1] - piece.cells[0];
                const int ahead = piece.cells.back() + step;
                const int behind = piece.cells.front() - step;
                const auto inLine = [&](int cell) {
                    return IsCell(cell) &&
                           (step == 10 || game::Column(cell) == game::Column(piece.cells[0]));
                };
                if (piece.cells.size() == 5 && inLine(ahead) && piece.before[ahead] > 0)
                    ++carriersTouchingAhead;
                if (inLine(behind) && piece.before[behind] > 0)
                    ++shipsRightAfterAnother;
            }
        }
        // The test looks only ahead: ships may start right after an earlier one, and carriers,
        // which test no cell beyond themselves, may end right against one.
        EXPECT_GT(shipsRightAfterAnother, 0);
        if (c.fleet[5] > 0) {
            EXPECT_GT(carriersTouchingAhead, 0);
        }
    }
}

TEST(DeployOnceTest, CountersAddUpToTheShipsPlaced) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        BoardArray board{};
        WatchingRandom random(seed, board);
        DeploymentCounters counters;
        ASSERT_TRUE(DeployOnce(board, kLargestDialogFleet, random, &counters));
        random.Collect();
        long alongRows = 0;
        for (const WatchingRandom::Piece& piece : random.pieces)
            alongRows += piece.cells.size() > 1 && piece.cells[1] - piece.cells[0] == 10 ? 1 : 0;
        EXPECT_EQ(counters.ships, 16);
        EXPECT_EQ(counters.shipsAlongRows, alongRows);
        EXPECT_GE(counters.shipAttempts, counters.ships);
        EXPECT_GE(counters.chargeAttempts, 5);
    }
}

// One ship of type t on an empty board: over many seeds every start that keeps the ship on the
// board turns up, in both directions, and nothing else does.
TEST(DeployOnceTest, ShipsReachEveryStartPositionAndOnlyThose) {
    for (int t = 2; t <= 5; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        std::set<std::pair<int, int>> expected; // (step, first cell)
        for (int column = 1; column <= 10; ++column) {
            for (int row = 1; row <= 10; ++row) {
                if (column <= 11 - t)
                    expected.insert({10, game::CellIndex(column, row)});
                if (row <= 11 - t)
                    expected.insert({1, game::CellIndex(column, row)});
            }
        }
        CountArray fleet{};
        fleet[t] = 1;
        std::set<std::pair<int, int>> seen;
        int alongRows = 0;
        constexpr int kDeployments = 6000;
        platform::SeededRandom random(static_cast<std::uint64_t>(t));
        for (int d = 0; d < kDeployments; ++d) {
            BoardArray board{};
            ASSERT_TRUE(DeployOnce(board, fleet, random));
            int first = -1;
            for (int i = 0; i < game::kBoardSize && first < 0; ++i)
                if (board[i] == 10 * t)
                    first = i;
            ASSERT_GE(first, 0);
            const int step =
                board[first + 1] == 10 * t + 1 && game::Column(first + 1) == game::Column(first)
                    ? 1
                    : 10;
            seen.insert({step, first});
            alongRows += step == 10 ? 1 : 0;
        }
        EXPECT_EQ(seen, expected);
        EXPECT_NEAR(static_cast<double>(alongRows) / kDeployments, 0.5, 0.03);
    }
}

TEST(PlaceFleetTest, AbsentPieceTypes) {
    struct Case {
        std::string_view name;
        CountArray fleet;
    };
    const Case cases[] = {
        {"no depth charge", Fleet(0, 4, 3, 2, 1)},
        {"negative depth charges", Fleet(-3, 4, 3, 2, 1)},
        {"no minesweepers", Fleet(1, 0, 3, 2, 1)},
        {"no frigates, negative cruisers", Fleet(1, 4, 0, -2, 1)},
        {"no carriers", Fleet(1, 4, 3, 2, 0)},
        {"lowest counts for carriers and minesweepers", Fleet(1, -32768, 3, 2, -32768)},
        {"only depth charges", Fleet(5, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            Marno1 state;
            state.ShipCount = c.fleet;
            platform::SeededRandom random(seed);
            ASSERT_EQ(PlaceFleet(state, random), Placement::Placed);
            ASSERT_NO_FATAL_FAILURE(ExpectCompleteFleet(state.Board, c.fleet));
        }
    }
}

TEST(PlaceFleetTest, NoPositiveCountDrawsNothingAndLeavesAnEmptyBoard) {
    for (const CountArray& fleet : {Fleet(0, 0, 0, 0, 0), Fleet(-1, -2, -3, -4, -5),
                                    Fleet(-32768, -32768, -32768, -32768, -32768)}) {
        Marno1 state;
        state.ShipCount = fleet;
        state.Board.fill(game::kFired); // a played board from the previous game
        ScriptedRandom random({});
        EXPECT_EQ(PlaceFleet(state, random), Placement::Placed);
        EXPECT_EQ(state.Board, BoardArray{});
        EXPECT_EQ(random.drawn, 0);
    }
}

// A hand-worked deployment of two minesweepers, one frigate and two depth charges.
//   Minesweeper 1: u0 = 0.5 (exactly one half lies along a column); column Int(0.375*10+1) = 4,
//     row offset Int(0.125*9) = 1: base 40, cells 41, 42.
//   Minesweeper 2, attempt 1: column 3, offset Int(0.9375*9) = 8: cells 38, 39; its test cells
//     38..42 run past row 10 into column 4, where 41 is taken: rejected.
//   Minesweeper 2, attempt 2: u0 = 0, column 3, offset Int(0.6875*9) = 6: cells 36, 37, test
//     cells 36..40 all free (40 is the top of column 4, still water).
//   Frigate, attempt 1: u0 just above one half lies along a row; s = Int(0.15625*80+10) = 22:
//     cells 22, 32, 42, and 42 is taken: rejected.
//   Frigate, attempt 2: s = Int(kLargestDraw*80+10) = 89: cells 89, 99, 109, test cells 119 and
//     129 beyond the board.
//   Charge 1: Int(0.265625*100+10) = 36 holds a minesweeper; then Int(0*100+10) = 10.
//   Charge 2: 10 again (a charge now), Int(kLargestDraw*100+10) = 109 (frigate), then 60.
const std::vector<float> kScriptedDraws = {
    0.5f,
    0.375f,
    0.125f, // minesweeper 1
    0.25f,
    0.25f,
    0.9375f, // minesweeper 2, rejected
    0.0f,
    0.25f,
    0.6875f, // minesweeper 2
    std::nextafter(0.5f, 1.0f),
    0.15625f, // frigate, rejected
    kLargestDraw,
    kLargestDraw, // frigate
    0.265625f,
    0.0f, // charge 1
    0.0f,
    kLargestDraw,
    0.5f, // charge 2
};
const CountArray kScriptedFleet = Fleet(2, 2, 1, 0, 0);

BoardArray ScriptedBoard() {
    BoardArray board{};
    const std::pair<int, Int16> pieces[] = {
        {41, 20}, {42, 21}, {36, 20}, {37, 21}, {89, 30}, {99, 31}, {109, 32}, {10, 10}, {60, 10},
    };
    for (const auto& [cell, value] : pieces)
        board[cell] = value;
    return board;
}

TEST(ReplayTest, DeployOnceFollowsTheFormulasDrawForDraw) {
    BoardArray board{};
    ScriptedRandom random(kScriptedDraws);
    DeploymentCounters counters;
    ASSERT_TRUE(DeployOnce(board, kScriptedFleet, random, &counters));
    EXPECT_EQ(board, ScriptedBoard());
    EXPECT_EQ(random.Left(), 0U);
    EXPECT_EQ(counters.shipAttempts, 5);
    EXPECT_EQ(counters.chargeAttempts, 5);
    EXPECT_EQ(counters.ships, 3);
    EXPECT_EQ(counters.shipsAlongRows, 1);
}

TEST(ReplayTest, PlaceFleetReseedsThenReplacesTheWholeBoard) {
    Marno1 state;
    state.ShipCount = kScriptedFleet;
    state.Board.fill(game::kFired);
    ScriptedRandom random(kScriptedDraws);
    ASSERT_EQ(PlaceFleet(state, random), Placement::Placed);
    EXPECT_EQ(state.Board, ScriptedBoard());
    EXPECT_EQ(random.Left(), 0U);
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_TRUE(random.reseededBeforeFirstDraw);
}

// The lowest and highest draw in every formula, for every ship type: the ship lands in a corner
// and never on an index outside the cells (in single precision u*60+10 would round to 70 for a
// carrier along a row and put its last cell on 110).
TEST(ReplayTest, ExtremeDrawsStayOnTheBoard) {
    struct Case {
        std::vector<float> draws; // after the direction draw
        bool alongRow;
        int column; // of the first cell
        int row;
    };
    const float lo = 0.0f;
    const float hi = kLargestDraw;
    for (int t = 2; t <= 5; ++t) {
        const Case cases[] = {
            {{lo}, true, 1, 1},           {{hi}, true, 11 - t, 10}, {{lo, lo}, false, 1, 1},
            {{lo, hi}, false, 1, 11 - t}, {{hi, lo}, false, 10, 1}, {{hi, hi}, false, 10, 11 - t},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("type " + std::to_string(t) + (c.alongRow ? " along a row" : " down") +
                         " from column " + std::to_string(c.column) + " row " +
                         std::to_string(c.row));
            for (const float direction :
                 c.alongRow ? std::vector<float>{hi} : std::vector<float>{lo, 0.5f}) {
                std::vector<float> draws{direction};
                draws.insert(draws.end(), c.draws.begin(), c.draws.end());
                ScriptedRandom random(draws);
                BoardArray board{};
                CountArray fleet{};
                fleet[t] = 1;
                ASSERT_TRUE(DeployOnce(board, fleet, random));
                BoardArray expected{};
                const int first = game::CellIndex(c.column, c.row);
                for (int k = 0; k < t; ++k)
                    expected[first + k * (c.alongRow ? 10 : 1)] = static_cast<Int16>(10 * t + k);
                EXPECT_EQ(board, expected);
                EXPECT_EQ(random.Left(), 0U);
            }
        }
    }
}

TEST(ReplayTest, ExtremeDrawsDropChargesOnTheFirstAndLastCell) {
    ScriptedRandom random({0.0f, kLargestDraw});
    BoardArray board{};
    ASSERT_TRUE(DeployOnce(board, Fleet(2, 0, 0, 0, 0), random));
    BoardArray expected{};
    expected[game::kFirstCell] = game::kDepthCharge;
    expected[game::kLastCell] = game::kDepthCharge;
    EXPECT_EQ(board, expected);
}

// A board from an earlier game, part played, to check that a failed placement leaves it alone.
Marno1 PlayedGame() {
    Marno1 state;
    game::SetDefaults(state);
    platform::SeededRandom random(77);
    EXPECT_EQ(PlaceFleet(state, random), Placement::Placed);
    for (const int cell : {10, 23, 45, 67, 109})
        state.Board[cell] = game::kFired;
    return state;
}

TEST(PlaceFleetTest, HopelessFleetsEndAndLeaveTheBoardAsItWas) {
    struct Case {
        std::string_view name;
        CountArray fleet;
    };
    const Case cases[] = {
        {"32767 of every type", Fleet(32767, 32767, 32767, 32767, 32767)},
        {"21 carriers", Fleet(0, 0, 0, 0, 21)},
        {"200 depth charges", Fleet(200, 0, 0, 0, 0)},
        {"101 depth charges", Fleet(101, 0, 0, 0, 0)},
        {"default ships and one charge more than the water", Fleet(71, 4, 3, 2, 1)},
        {"32767 minesweepers", Fleet(0, 32767, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marno1 state = PlayedGame();
        state.ShipCount = c.fleet;
        const BoardArray before = state.Board;
        platform::SeededRandom random(5);
        EXPECT_EQ(PlaceFleet(state, random), Placement::DoesNotFit);
        EXPECT_EQ(state.Board, before);
    }
}

TEST(PlaceFleetTest, FleetsThatExactlyFillTheWater) {
    struct Case {
        std::string_view name;
        CountArray fleet;
    };
    const Case cases[] = {
        {"100 depth charges", Fleet(100, 0, 0, 0, 0)},
        {"default ships and a charge on every cell of water", Fleet(70, 4, 3, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marno1 state;
        state.ShipCount = c.fleet;
        platform::SeededRandom random(9);
        ASSERT_EQ(PlaceFleet(state, random), Placement::Placed);
        EXPECT_EQ(ValueCounts(state.Board).count(0), 0U);
        ExpectCompleteFleet(state.Board, c.fleet);
    }
}

// Crowded fleets often run out of room; a deployment that does is started again on a cleared
// board, so a fleet that is finally placed is complete, and one that is not leaves the board.
TEST(PlaceFleetTest, CrowdedFleetsRestartFromAClearedBoard) {
    struct Case {
        std::string_view name;
        CountArray fleet;
        int seeds;
    };
    const Case cases[] = {
        // About one deployment in fifty runs out of room, so a restart nearly always succeeds.
        {"3 carriers, 4 cruisers, 5 frigates, 5 minesweepers, 5 charges", Fleet(5, 5, 5, 4, 3),
         1500},
        // Nearly every deployment runs out of room.
        {"six of every ship", Fleet(1, 6, 6, 6, 6), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int restarted = 0;
        int placedAfterRestart = 0;
        for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(c.seeds); ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            // The seeded source ignores Reseed, so the first deployment of PlaceFleet sees the
            // same draws as this one.
            BoardArray probe{};
            platform::SeededRandom probeRandom(seed);
            const bool firstFits = DeployOnce(probe, c.fleet, probeRandom);

            Marno1 state = PlayedGame();
            state.ShipCount = c.fleet;
            const BoardArray before = state.Board;
            platform::SeededRandom random(seed);
            const Placement placement = PlaceFleet(state, random);
            if (placement == Placement::Placed) {
                ASSERT_NO_FATAL_FAILURE(ExpectCompleteFleet(state.Board, c.fleet));
            } else {
                ASSERT_EQ(state.Board, before);
            }
            restarted += firstFits ? 0 : 1;
            placedAfterRestart += !firstFits && placement == Placement::Placed ? 1 : 0;
        }
        EXPECT_GT(restarted, 0) << "no deployment ran out of room";
        EXPECT_GT(placedAfterRestart, 0) << "no fleet was placed by a later deployment";
    }
}

} // namespace
