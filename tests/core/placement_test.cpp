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
using game::Fleet;
using game::Int16;
using game::Marno1;
using game::PlaceFleet;
using game::Placement;
using platform::kLargestDraw;

// A fleet of one ship of type t.
Fleet OneShip(int t) {
    Fleet fleet;
    switch (t) {
    case game::Minesweeper:
        fleet.minesweepers = 1;
        break;
    case game::Frigate:
        fleet.frigates = 1;
        break;
    case game::Cruiser:
        fleet.cruisers = 1;
        break;
    default:
        fleet.carriers = 1;
        break;
    }
    return fleet;
}

using game::kDefaultFleet;
const Fleet kLargestDialogFleet =
    Fleet{.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = 5};

bool IsCell(int index) {
    return index >= game::kFirstCell && index <= game::kLastCell;
}

// Plays back a fixed list of draws; running out means the code drew more than worked out by
// hand, which fails the test instead of looping.
class ScriptedRandom : public platform::RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> draws) : m_draws(draws.begin(), draws.end()) {}
    float Next() override {
        if (m_draws.empty())
            throw std::runtime_error("more draws than scripted");
        ++drawn;
        const float u = m_draws.front();
        m_draws.pop_front();
        return u;
    }
    std::size_t Left() const { return m_draws.size(); }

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
std::map<Int16, int> ExpectedValueCounts(const Fleet& fleet) {
    std::map<Int16, int> counts;
    int pieceCells = 0;
    for (int t = 2; t <= 5; ++t) {
        for (int k = 1; k <= t && fleet[t] > 0; ++k)
            counts[game::SegmentValue(t, k)] = fleet[t];
        pieceCells += t * std::max<int>(fleet[t], 0);
    }
    if (fleet[1] > 0)
        counts[game::kDepthChargeCell] = fleet[1];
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

void ExpectCompleteFleet(const BoardArray& board, const Fleet& fleet) {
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
        platform::SeededRandom random(seed);
        ASSERT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::Placed);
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
                        const Fleet& fleet, bool complete) {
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
        if (board[piece.cells.front()] == game::kDepthChargeCell) {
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
        Fleet fleet;
        int deployments;
    };
    const Case cases[] = {
        {"default fleet", kDefaultFleet, 3000},
        {"largest dialog fleet", kLargestDialogFleet, 2000},
        {"only minesweepers", Fleet{.minesweepers = 12}, 2000},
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
        const Fleet fleet = OneShip(t);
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
        Fleet fleet;
    };
    const Case cases[] = {
        {"no depth charge", Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4}},
        {"negative depth charges",
         Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = -3}},
        {"no minesweepers", Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .depthCharges = 1}},
        {"no frigates, negative cruisers",
         Fleet{.carriers = 1, .cruisers = -2, .minesweepers = 4, .depthCharges = 1}},
        {"no carriers", Fleet{.cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 1}},
        {"lowest counts for carriers and minesweepers", Fleet{.carriers = -32768,
                                                              .cruisers = 2,
                                                              .frigates = 3,
                                                              .minesweepers = -32768,
                                                              .depthCharges = 1}},
        {"only depth charges", Fleet{.depthCharges = 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            Marno1 state;
            state.ShipCount = c.fleet;
            platform::SeededRandom random(seed);
            ASSERT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::Placed);
            ASSERT_NO_FATAL_FAILURE(ExpectCompleteFleet(state.Board, c.fleet));
        }
    }
}

TEST(PlaceFleetTest, NoPositiveCountDrawsNothingAndLeavesAnEmptyBoard) {
    for (const Fleet& fleet : {Fleet{},
                               Fleet{.carriers = -5,
                               .cruisers = -4,
                               .frigates = -3,
                               .minesweepers = -2,
                               .depthCharges = -1},
                               Fleet{.carriers = -32768,
                               .cruisers = -32768,
                               .frigates = -32768,
                               .minesweepers = -32768,
                               .depthCharges = -32768}}) {
        Marno1 state;
        state.ShipCount = fleet;
        state.Board.fill(game::kFiredCell); // a played board from the previous game
        ScriptedRandom random({});
        EXPECT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::Placed);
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
const Fleet kScriptedFleet = Fleet{.frigates = 1, .minesweepers = 2, .depthCharges = 2};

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

TEST(ReplayTest, PlaceFleetReplacesTheWholeBoard) {
    BoardArray board;
    board.fill(game::kFiredCell);
    ScriptedRandom random(kScriptedDraws);
    ASSERT_EQ(PlaceFleet(board, kScriptedFleet, random), Placement::Placed);
    EXPECT_EQ(board, ScriptedBoard());
    EXPECT_EQ(random.Left(), 0U);
}

// A new game is the placement and the reset of the hit counters together, or nothing at all;
// the fleet and the win threshold stay as they are.
TEST(NewGameTest, PlacesTheFleetAndResetsTheCountersOrChangesNothing) {
    Marno1 state;
    state.ShipCount = kScriptedFleet;
    state.HitsNeeded = 11;
    state.Board.fill(game::kFiredCell);
    state.TotalHits = 9;
    state.TypeHits = {0, 0, 4, 3, 2, 1};
    ScriptedRandom random(kScriptedDraws);
    ASSERT_EQ(game::NewGame(state, random), Placement::Placed);
    EXPECT_EQ(state.Board, ScriptedBoard());
    EXPECT_EQ(state.TotalHits, 0);
    EXPECT_EQ(state.TypeHits, CountArray{});
    EXPECT_EQ(state.ShipCount, kScriptedFleet);
    EXPECT_EQ(state.HitsNeeded, 11);

    Marno1 played = state;
    played.Board[41] = game::kFiredCell;
    played.TotalHits = 1;
    played.TypeHits[2] = 1;
    played.ShipCount = Fleet{.depthCharges = 101};
    const Marno1 before = played;
    platform::SeededRandom seeded(3);
    EXPECT_EQ(game::NewGame(played, seeded), Placement::DoesNotFit);
    EXPECT_EQ(played.Board, before.Board);
    EXPECT_EQ(played.TotalHits, 1);
    EXPECT_EQ(played.TypeHits, before.TypeHits);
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
                const Fleet fleet = OneShip(t);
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
    ASSERT_TRUE(DeployOnce(board, Fleet{.depthCharges = 2}, random));
    BoardArray expected{};
    expected[game::kFirstCell] = game::kDepthChargeCell;
    expected[game::kLastCell] = game::kDepthChargeCell;
    EXPECT_EQ(board, expected);
}

// A board from an earlier game, part played, to check that a failed placement leaves it alone.
Marno1 PlayedGame() {
    Marno1 state;
    platform::SeededRandom random(77);
    EXPECT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::Placed);
    for (const int cell : {10, 23, 45, 67, 109})
        state.Board[cell] = game::kFiredCell;
    return state;
}

TEST(PlaceFleetTest, HopelessFleetsEndAndLeaveTheBoardAsItWas) {
    struct Case {
        std::string_view name;
        Fleet fleet;
    };
    const Case cases[] = {
        {"32767 of every type", Fleet{.carriers = 32767,
                                      .cruisers = 32767,
                                      .frigates = 32767,
                                      .minesweepers = 32767,
                                      .depthCharges = 32767}},
        {"21 carriers", Fleet{.carriers = 21}},
        {"200 depth charges", Fleet{.depthCharges = 200}},
        {"101 depth charges", Fleet{.depthCharges = 101}},
        {"default ships and one charge more than the water",
         Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 71}},
        {"32767 minesweepers", Fleet{.minesweepers = 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marno1 state = PlayedGame();
        state.ShipCount = c.fleet;
        const BoardArray before = state.Board;
        platform::SeededRandom random(5);
        EXPECT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::DoesNotFit);
        EXPECT_EQ(state.Board, before);
    }
}

TEST(PlaceFleetTest, FleetsThatExactlyFillTheWater) {
    struct Case {
        std::string_view name;
        Fleet fleet;
    };
    const Case cases[] = {
        {"100 depth charges", Fleet{.depthCharges = 100}},
        {"default ships and a charge on every cell of water",
         Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marno1 state;
        state.ShipCount = c.fleet;
        platform::SeededRandom random(9);
        ASSERT_EQ(PlaceFleet(state.Board, state.ShipCount, random), Placement::Placed);
        EXPECT_EQ(ValueCounts(state.Board).count(0), 0U);
        ExpectCompleteFleet(state.Board, c.fleet);
    }
}

// Crowded fleets often run out of room; a deployment that does is started again on a cleared
// board, so a fleet that is finally placed is complete, and one that is not leaves the board.
TEST(PlaceFleetTest, CrowdedFleetsRestartFromAClearedBoard) {
    struct Case {
        std::string_view name;
        Fleet fleet;
        int seeds;
    };
    const Case cases[] = {
        // About one deployment in fifty runs out of room, so a restart nearly always succeeds.
        {"3 carriers, 4 cruisers, 5 frigates, 5 minesweepers, 5 charges",
         Fleet{.carriers = 3, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = 5},
         1500},
        // Nearly every deployment runs out of room.
        {"six of every ship",
         Fleet{.carriers = 6, .cruisers = 6, .frigates = 6, .minesweepers = 6, .depthCharges = 1},
         150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int restarted = 0;
        int placedAfterRestart = 0;
        for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(c.seeds); ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            // PlaceFleet draws straight on from the source it is given, so its first deployment
            // sees the same draws as this one.
            BoardArray probe{};
            platform::SeededRandom probeRandom(seed);
            const bool firstFits = DeployOnce(probe, c.fleet, probeRandom);

            Marno1 state = PlayedGame();
            state.ShipCount = c.fleet;
            const BoardArray before = state.Board;
            platform::SeededRandom random(seed);
            const Placement placement = PlaceFleet(state.Board, state.ShipCount, random);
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
