// SPDX-License-Identifier: MIT
// Shots against boards drawn as text: what a shot counts, when it wins or loses, and what the
// end of a game uncovers.
#include "game/shot.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "board_picture.h"
#include "game/placement.h"

namespace {

using game::CellIndex;
using game::FireAt;
using game::Int16;
using game::Marno1;
using game::Shot;

using Picture = std::array<std::string_view, 10>;

// A game under way on a board drawn as text (see board_picture.h), with the default fleet.
Marno1 GameOn(const Picture& picture, Int16 hitsNeeded) {
    Marno1 state;
    state.HitsNeeded = hitsNeeded;
    state.Board = test_support::BoardFromPicture(picture);
    return state;
}

// What a shot did, in one word, for the tables below.
enum class Outcome { Ignored, Water, DepthCharge, Ship };
Outcome OutcomeOf(const Shot& shot) {
    if (!shot.fired)
        return Outcome::Ignored;
    if (shot.Lost())
        return Outcome::DepthCharge;
    return shot.ShipHit() ? Outcome::Ship : Outcome::Water;
}

int Type(char c) {
    if (c == '.')
        return 0;
    if (c == 'D')
        return 1;
    return c - '0';
}

// Two minesweepers, three frigates, a cruiser, a carrier, two depth charges and two fired cells.
const Picture kBoard = {
    "22......D.", //
    "..333.....", //
    "......5...", //
    "3.....5.x.", //
    "3.....5...", //
    "3.....5...", //
    "......5.4.", //
    ".333....4.", //
    "2.......4.", //
    "2.D.x...4.", //
};

void ExpectSameState(const Marno1& actual, const Marno1& expected) {
    EXPECT_EQ(actual.Board, expected.Board);
    EXPECT_EQ(actual.ShipCount, expected.ShipCount);
    EXPECT_EQ(actual.HitsNeeded, expected.HitsNeeded);
    EXPECT_EQ(actual.TotalHits, expected.TotalHits);
    EXPECT_EQ(actual.TypeHits, expected.TypeHits);
}

TEST(FireAtTest, CellAlreadyFiredAtChangesNothing) {
    struct Case {
        Int16 totalHits;
        Int16 hitsNeeded;
    };
    // Even with the threshold already reached, a fired cell makes no win test.
    const Case cases[] = {{3, 30}, {30, 30}, {31, 0}, {0, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("TotalHits " + std::to_string(c.totalHits) + " HitsNeeded " +
                     std::to_string(c.hitsNeeded));
        Marno1 state = GameOn(kBoard, c.hitsNeeded);
        state.TotalHits = c.totalHits;
        state.TypeHits[3] = 2;
        const Marno1 before = state;
        for (const int cell : {CellIndex(9, 4), CellIndex(5, 10)}) {
            const Shot shot = FireAt(state, cell);
            EXPECT_EQ(OutcomeOf(shot), Outcome::Ignored);
            EXPECT_FALSE(shot.won);
            EXPECT_FALSE(shot.Lost());
        }
        ExpectSameState(state, before);
    }
}

TEST(FireAtTest, WaterMarksTheCellAndStillMakesTheWinTest) {
    struct Case {
        Int16 totalHits;
        Int16 hitsNeeded;
        bool won;
    };
    const Case cases[] = {
        {0, 30, false}, {29, 30, false}, {30, 30, true}, {31, 30, true}, // after a lowered count
        {0, 0, true},   {0, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("TotalHits " + std::to_string(c.totalHits) + " HitsNeeded " +
                     std::to_string(c.hitsNeeded));
        Marno1 state = GameOn(kBoard, c.hitsNeeded);
        state.TotalHits = c.totalHits;
        Marno1 expected = state;
        const int cell = CellIndex(2, 2);
        expected.Board[cell] = game::kFiredCell;
        expected.TotalHits = c.won ? 0 : c.totalHits;

        const Shot shot = FireAt(state, cell);
        EXPECT_EQ(OutcomeOf(shot), Outcome::Water);
        EXPECT_EQ(shot.type, 0);
        EXPECT_EQ(shot.won, c.won);
        EXPECT_FALSE(shot.Lost());
        ExpectSameState(state, expected);
    }
}

TEST(FireAtTest, DepthChargeLosesAndSkipsTheWinTest) {
    struct Case {
        Int16 totalHits;
        Int16 hitsNeeded;
    };
    const Case cases[] = {{0, 30}, {29, 30}, {30, 30}, {45, 30}, {0, 0}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("TotalHits " + std::to_string(c.totalHits) + " HitsNeeded " +
                     std::to_string(c.hitsNeeded));
        Marno1 state = GameOn(kBoard, c.hitsNeeded);
        state.TotalHits = c.totalHits;
        Marno1 expected = state;
        const int cell = CellIndex(9, 1);
        expected.Board[cell] = game::kFiredCell; // TotalHits keeps its count

        const Shot shot = FireAt(state, cell);
        EXPECT_EQ(OutcomeOf(shot), Outcome::DepthCharge);
        EXPECT_EQ(shot.type, 1);
        EXPECT_TRUE(shot.Lost());
        EXPECT_FALSE(shot.won);
        ExpectSameState(state, expected);
    }
}

// The sunk figure counts hits, not whole ships: hits spread over ships of one type add up.
TEST(FireAtTest, ShipHitsCountPerTypeAndSunkIsHitsOverLengthRoundedDown) {
    struct Step {
        int column;
        int row;
        Int16 type;
        Int16 sunk;
    };
    const Step steps[] = {
        {3, 2, 3, 0}, // frigate in row 2
        {4, 2, 3, 0}, //
        {1, 4, 3, 1}, // frigate in column 1
        {1, 5, 3, 1}, // two hits on each of two frigates: one sunk, though neither is whole
        {1, 1, 2, 0}, // minesweeper
        {7, 3, 5, 0}, // carrier
        {2, 1, 2, 1}, //
        {5, 2, 3, 1}, //
        {1, 6, 3, 2}, //
        {1, 10, 2, 1}, {2, 8, 3, 2}, //
        {3, 8, 3, 2},                //
        {4, 8, 3, 3},                // every frigate segment hit
        {9, 9, 4, 0},                //
    };
    Marno1 state = GameOn(kBoard, 30);
    Int16 totalHits = 0;
    game::CountArray typeHits{};
    for (const Step& s : steps) {
        SCOPED_TRACE("column " + std::to_string(s.column) + " row " + std::to_string(s.row));
        const int cell = CellIndex(s.column, s.row);
        const Shot shot = FireAt(state, cell);
        ++totalHits;
        ++typeHits[s.type];
        EXPECT_EQ(OutcomeOf(shot), Outcome::Ship);
        EXPECT_EQ(shot.type, s.type);
        EXPECT_EQ(shot.sunk, s.sunk);
        EXPECT_FALSE(shot.won);
        EXPECT_FALSE(shot.Lost());
        EXPECT_EQ(state.Board[cell], game::kFiredCell);
        EXPECT_EQ(state.TotalHits, totalHits);
        EXPECT_EQ(state.TypeHits, typeHits);
    }
}

// One game played shot by shot; the board stays live after each result.
struct Step {
    int column;
    int row;
    Outcome outcome;
    bool lost;
    bool won;
    Int16 totalHitsAfter;
};

void Play(Marno1& state, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("shot " + std::to_string(i + 1) + " at column " + std::to_string(s.column) +
                     " row " + std::to_string(s.row));
        const Shot shot = FireAt(state, CellIndex(s.column, s.row));
        EXPECT_EQ(OutcomeOf(shot), s.outcome);
        EXPECT_EQ(shot.Lost(), s.lost);
        EXPECT_EQ(shot.won, s.won);
        EXPECT_EQ(state.TotalHits, s.totalHitsAfter);
    }
}

const Picture kSmallFleet = {
    "22........", //
    "..........", //
    "....D.....", //
    "..........", //
    ".......3..", //
    ".......3..", //
    ".......3..", //
    "..........", //
    "..........", //
    ".........D", //
};

TEST(GameTest, LossThenWinThenLossAgain) {
    Marno1 state = GameOn(kSmallFleet, 5);
    Play(state, {
                    {1, 1, Outcome::Ship, false, false, 1},
                    {5, 3, Outcome::DepthCharge, true, false, 1}, // hits made so far still count
                    {2, 1, Outcome::Ship, false, false, 2},
                    {8, 5, Outcome::Ship, false, false, 3},
                    {5, 3, Outcome::Ignored, false, false, 3},
                    {8, 6, Outcome::Ship, false, false, 4},
                    {1, 2, Outcome::Water, false, false, 4},
                    {8, 7, Outcome::Ship, false, true, 0},
                    {10, 10, Outcome::DepthCharge, true, false, 0},
                    {1, 3, Outcome::Water, false, false, 0},
                });
    EXPECT_EQ(state.TypeHits[2], 2);
    EXPECT_EQ(state.TypeHits[3], 3);
}

// With the threshold lowered below the ships on the board, the remaining segments count from 0
// again after a win and win once more.
TEST(GameTest, SecondWinWhenTheThresholdIsBelowTheShipsOnTheBoard) {
    Marno1 state = GameOn(kSmallFleet, 2);
    Play(state, {
                    {1, 1, Outcome::Ship, false, false, 1},
                    {2, 1, Outcome::Ship, false, true, 0},
                    {8, 5, Outcome::Ship, false, false, 1},
                    {3, 3, Outcome::Water, false, false, 1},
                    {8, 6, Outcome::Ship, false, true, 0},
                    {8, 7, Outcome::Ship, false, false, 1},
                    {5, 3, Outcome::DepthCharge, true, false, 1},
                });
}

TEST(GameTest, ThresholdOfZeroOrBelowWinsOnEveryShotButADepthCharge) {
    for (const Int16 hitsNeeded : {Int16{0}, Int16{-1}, Int16{-32768}}) {
        SCOPED_TRACE(hitsNeeded);
        Marno1 state = GameOn(kSmallFleet, hitsNeeded);
        Play(state, {
                        {4, 4, Outcome::Water, false, true, 0},
                        {1, 1, Outcome::Ship, false, true, 0},
                        {5, 3, Outcome::DepthCharge, true, false, 0},
                        {4, 5, Outcome::Water, false, true, 0},
                    });
    }
}

// A whole game on a placed default fleet: exactly the 30th ship hit wins and every type ends
// with all its ships sunk.
TEST(GameTest, DefaultFleetIsWonByTheThirtiethHit) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Marno1 state;
        platform::SeededRandom random(seed);
        ASSERT_EQ(game::NewGame(state, random), game::Placement::Placed);
        const game::BoardArray fleet = state.Board;
        int hits = 0;
        game::CountArray lastSunk{};
        for (int cell = game::kFirstCell; cell <= game::kLastCell; ++cell) {
            if (fleet[cell] < 20)
                continue;
            const Shot shot = FireAt(state, cell);
            ++hits;
            ASSERT_EQ(OutcomeOf(shot), Outcome::Ship);
            ASSERT_EQ(shot.won, hits == 30) << "hit " << hits;
            lastSunk[shot.type] = shot.sunk;
        }
        EXPECT_EQ(hits, 30);
        EXPECT_EQ(state.TotalHits, 0);
        for (int t = 2; t <= 5; ++t)
            EXPECT_EQ(lastSunk[t], state.ShipCount[t]) << "type " << t;
        // Nothing is left to win: water gives no second win, the charge still loses.
        for (int cell = game::kFirstCell; cell <= game::kLastCell; ++cell) {
            const Shot shot = FireAt(state, cell);
            if (fleet[cell] >= 20) {
                EXPECT_EQ(OutcomeOf(shot), Outcome::Ignored);
            } else {
                EXPECT_FALSE(shot.won);
                EXPECT_EQ(shot.Lost(), fleet[cell] == game::kDepthChargeCell);
            }
        }
    }
}

TEST(CellsToRevealTest, ExactlyTheUnfiredCellsInAscendingOrder) {
    const Marno1 state = GameOn(kBoard, 30);
    const std::vector<game::RevealedCell> cells = game::CellsToReveal(state);
    std::vector<std::pair<int, int>> actual;
    for (const game::RevealedCell& c : cells)
        actual.emplace_back(c.cellIndex, c.type);
    std::vector<std::pair<int, int>> expected;
    for (int column = 1; column <= 10; ++column)
        for (int row = 1; row <= 10; ++row)
            if (const char c = kBoard[row - 1][column - 1]; c != 'x')
                expected.emplace_back(CellIndex(column, row), Type(c));
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual.size(), 98U);
}

TEST(CellsToRevealTest, NothingIsLeftOnceEveryCellIsFiredAt) {
    Marno1 state = GameOn(kBoard, 30);
    for (int cell = game::kFirstCell; cell <= game::kLastCell; ++cell)
        FireAt(state, cell);
    EXPECT_TRUE(game::CellsToReveal(state).empty());
}

} // namespace
