// SPDX-License-Identifier: MIT
// Board geometry, cell decoding, the start-up fleet, the win threshold and the scorecard texts.
#include "game/marno1.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

namespace {

using game::Fleet;
using game::FleetRefusal;
using game::HitsNeededFor;
using game::Int16;

// The expected indices fit 10 * column + row - 1, so the index runs down a column before it moves
// right: (1, 10) is 19 and (10, 1) is 100. Column 10, row 10 gives 100 + 10 - 1 = 109.
TEST(CellIndexTest, CornersOfTheBoard) {
    struct Case {
        int column;
        int row;
        int index;
    };
    const Case cases[] = {
        {1, 1, 10},   // top left
        {1, 10, 19},  // bottom left
        {10, 1, 100}, // top right
        {10, 10, 109} // bottom right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(c.row));
        // The forward mapping and both of its inverses are checked on the same corner, so swapped
        // rows and columns show up at 19 and 100 even though 10 and 109 would hide them.
        EXPECT_EQ(game::CellIndex(c.column, c.row), c.index);
        EXPECT_EQ(game::Column(c.index), c.column);
        EXPECT_EQ(game::Row(c.index), c.row);
    }
}

// A round trip alone would pass for indices with gaps, so the indices are also gathered in a set
// and its size and ends are checked.
TEST(CellIndexTest, EveryCellRoundTripsAndTheCellsAreExactly10To109) {
    std::set<int> indices;
    for (int column = 1; column <= 10; ++column) {
        for (int row = 1; row <= 10; ++row) {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            const int index = game::CellIndex(column, row);
            EXPECT_EQ(game::Column(index), column);
            EXPECT_EQ(game::Row(index), row);
            // One down is +1 within a column, one right is +10 along a row.
            if (row < 10) {
                // Row 10 is left out because the next index belongs to another column: column 1,
                // row 10 is 19, and 20 is column 2, row 1.
                EXPECT_EQ(game::CellIndex(column, row + 1), index + 1);
            }
            if (column < 10) {
                EXPECT_EQ(game::CellIndex(column + 1, row), index + 10);
            }
            indices.insert(index);
        }
    }
    // A hundred distinct integers whose smallest is 10 and largest 109 leave no gap and no cell
    // sharing an index with another. The size is asserted first because the two lines below
    // dereference the ends of the set, which must not be empty.
    ASSERT_EQ(indices.size(), 100U);
    EXPECT_EQ(*indices.begin(), game::kFirstCell);
    EXPECT_EQ(*indices.rbegin(), game::kLastCell);
}

TEST(PieceTypeTest, TheTensDigitOfEveryCellValue) {
    struct Case {
        Int16 value;
        Int16 type;
    };
    // From 21 on, these are the last segments of the ships of types 2 to 5, the highest value each
    // type has: a type 4 ship ends at 10 * 4 + 4 - 1 = 43.
    const Case cases[] = {{0, 0}, {10, 1}, {21, 2}, {32, 3}, {43, 4}, {54, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(game::PieceType(c.value), c.type);
    }
    for (int t = 2; t <= 5; ++t) {
        for (int k = 1; k <= t; ++k) {
            const Int16 value = game::SegmentValue(t, k);
            SCOPED_TRACE("segment " + std::to_string(k) + " of type " + std::to_string(t));
            // Segments count from 1 but the units digit starts at 0: segment 2 of type 3 is 30 + 2
            // - 1 = 31. As k never exceeds 5, the units digit stays at 4 or below and cannot carry
            // into the type.
            EXPECT_EQ(value, 10 * t + k - 1);
            EXPECT_EQ(game::PieceType(value), t);
        }
    }
}

// A state is valid from its construction: the load step's fleet, no game on the board.
TEST(DefaultsTest, StartUpFleetAndThreshold) {
    // Nothing but the constructor has run here; SetDefaults is not called.
    const game::Marno1 state;
    EXPECT_EQ(
        state.ShipCount,
        (Fleet{.carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 1}));
    // The index runs against the order of the named fields: 1 is the depth charges, 2 the
    // minesweepers, 3 the frigates, 4 the cruisers and 5 the carriers. Type 0 stands for no piece
    // and has to read as 0.
    const Int16 byType[] = {0, 1, 4, 3, 2, 1}; // ShipCount(t) as the rules read it
    for (int t = 0; t <= 5; ++t)
        EXPECT_EQ(state.ShipCount[t], byType[t]) << "type " << t;
    // Each ship counts once per segment: 1 * 5 + 2 * 4 + 3 * 3 + 4 * 2 = 30. The depth charge adds
    // nothing.
    EXPECT_EQ(state.HitsNeeded, 30);
    // The stored constant has to agree with the rule the dialog applies later.
    EXPECT_EQ(HitsNeededFor(state.ShipCount), state.HitsNeeded);
    EXPECT_EQ(state.TotalHits, 0);
    for (int i = 0; i < game::kBoardSize; ++i)
        ASSERT_EQ(state.Board[i], 0) << "index " << i;
    for (int t = 0; t <= 5; ++t)
        EXPECT_EQ(state.TypeHits[t], 0) << "type " << t;
}

// The load step's SetDefaults brings back the fleet and threshold whatever was stored before,
// and leaves the board and the counters alone.
TEST(DefaultsTest, SetDefaultsRestoresOnlyTheFleetAndThreshold) {
    game::Marno1 state;
    // The state is filled with values that differ from a fresh one, so a SetDefaults that did
    // nothing would fail, and so would one that replaced the whole state and lost the hit count
    // and the fired cell.
    state.ShipCount = {.carriers = 9, .depthCharges = -3};
    state.HitsNeeded = -7;
    state.TotalHits = 5;
    state.Board[42] = game::kFiredCell;
    game::SetDefaults(state);
    EXPECT_EQ(state.ShipCount, game::kDefaultFleet);
    EXPECT_EQ(state.HitsNeeded, 30);
    EXPECT_EQ(state.TotalHits, 5);
    EXPECT_EQ(state.Board[42], game::kFiredCell);
}

using Where = FleetRefusal::Where;
using Bound = FleetRefusal::Bound;

// HitsNeeded by the rule, and what StoreFleet makes of the same counts: the sum stored with
// them, or the ship type whose term left 16 bits, and on which side.
TEST(HitsNeededTest, WeightedSumOfTheShipCounts) {
    // In each case exactly one of `expected` and `refusal` holds a value; the checks below rely on
    // that when they choose between the stored and the unchanged state.
    struct Case {
        std::string_view name;
        Fleet fleet;
        std::optional<Int16> expected;
        std::optional<FleetRefusal> refusal;
    };
    const auto sum = [](game::Piece piece, Bound bound) {
        return FleetRefusal{Where::HitsNeeded, piece, bound};
    };
    // The terms are added as minesweepers * 2, frigates * 3, cruisers * 4, carriers * 5, and the
    // refusal names the first term at which a product or partial sum leaves 16 bits. With 16381
    // minesweepers the sum is 32762: one carrier brings it to 32767, which fits, while two bring
    // it to 32772 and are refused at the carrier. Depth charges never enter the sum, so even
    // extreme charge counts leave 51.
    const Case cases[] = {
        {"defaults", game::kDefaultFleet, 30, {}},
        {"largest dialog fleet, no charges",
         {.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5},
         51,
         {}},
        {"largest dialog fleet, five charges",
         {.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = 5},
         51,
         {}},
        {"largest dialog fleet, huge charge count",
         {.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = 32767},
         51,
         {}},
        {"largest dialog fleet, negative charges",
         {.carriers = 2, .cruisers = 4, .frigates = 5, .minesweepers = 5, .depthCharges = -32768},
         51,
         {}},
        {"no carrier",
         {.carriers = 0, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 1},
         25,
         {}},
        {"minus one carrier",
         {.carriers = -1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 1},
         20,
         {}},
        {"no ships", {.depthCharges = 1}, 0, {}},
        {"only negative counts",
         {.carriers = -1, .cruisers = -1, .frigates = -1, .minesweepers = -1},
         -14,
         {}},
        {"largest product that fits", {.carriers = 6553}, 32765, {}},
        {"partial sums up to the top", {.carriers = 1, .minesweepers = 16381}, 32767, {}},
        {"lowest sum", {.minesweepers = -16384}, -32768, {}},
        {"product out of range", {.carriers = 6554}, {}, sum(game::AircraftCarrier, Bound::Above)},
        {"minesweeper product out of range",
         {.minesweepers = 16384},
         {},
         sum(game::Minesweeper, Bound::Above)},
        {"negative product out of range",
         {.minesweepers = -16385},
         {},
         sum(game::Minesweeper, Bound::Below)},
        {"huge counts everywhere",
         {.carriers = 32767,
          .cruisers = 32767,
          .frigates = 32767,
          .minesweepers = 32767,
          .depthCharges = 32767},
         {},
         sum(game::Minesweeper, Bound::Above)},
        {"final sum out of range",
         {.carriers = 2, .minesweepers = 16381},
         {},
         sum(game::AircraftCarrier, Bound::Above)},
        // 32762 + 3 + 4 = 32769 leaves the range before the carriers' -5 brings it back to
        // 32764; every partial sum is a 16-bit integer, so the count is refused.
        {"only an intermediate sum out of range",
         {.carriers = -1, .cruisers = 1, .frigates = 1, .minesweepers = 16381},
         {},
         sum(game::Cruiser, Bound::Above)},
        {"only an intermediate sum below the range",
         {.carriers = 1, .frigates = -1, .minesweepers = -16384},
         {},
         sum(game::Frigate, Bound::Below)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitsNeededFor(c.fleet), c.expected);

        game::Marno1 state;
        // Marks that a fresh state does not have, so that a store which reset the counters would
        // be noticed.
        state.TotalHits = 7;
        state.Board[55] = 42;
        const game::Marno1 before = state;
        // Every 16-bit integer is exact as a double, so rounding changes none of these counts and
        // a refusal can come only from the weighted sum.
        const game::BasicFleet<double> typed{.carriers = double(c.fleet.carriers),
                                             .cruisers = double(c.fleet.cruisers),
                                             .frigates = double(c.fleet.frigates),
                                             .minesweepers = double(c.fleet.minesweepers),
                                             .depthCharges = double(c.fleet.depthCharges)};
        // An empty result means that the fleet was stored.
        EXPECT_EQ(game::StoreFleet(state, typed), c.refusal);
        const game::Marno1& expected = c.refusal ? before : state;
        // A refusal must leave the old fleet and the old threshold together, as a new fleet beside
        // an old threshold would break the win rule. `*c.expected` is read only when there is no
        // refusal, which is when it holds a value.
        EXPECT_EQ(state.ShipCount, c.refusal ? before.ShipCount : c.fleet);
        EXPECT_EQ(state.HitsNeeded, c.refusal ? before.HitsNeeded : *c.expected);
        // The board and the counters never change with the fleet.
        EXPECT_EQ(state.Board, expected.Board);
        EXPECT_EQ(state.TotalHits, 7);
    }
}

// Typed counts are taken to 16 bits with halves to the even neighbour; the first box, top to
// bottom, whose number does not fit is named, and nothing is stored.
TEST(StoreFleetTest, CountsAsTypedNumbers) {
    // As above, one of `stored` and `refusal` is set and the other empty.
    struct Case {
        std::string_view name;
        game::BasicFleet<double> typed;
        std::optional<Fleet> stored;
        std::optional<FleetRefusal> refusal;
    };
    const auto count = [](game::Piece piece, Bound bound) {
        return FleetRefusal{Where::Count, piece, bound};
    };
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and does not. All counts are converted before any sum is formed, so in the
    // last case the minesweepers' -40000 is reported, although 6554 carriers alone would give
    // 32770 and overflow the sum.
    const Case cases[] = {
        {"halves to even",
         {.carriers = 2.5,
          .cruisers = 3.5,
          .frigates = -2.5,
          .minesweepers = 0.5,
          .depthCharges = 1.5},
         Fleet{.carriers = 2, .cruisers = 4, .frigates = -2, .minesweepers = 0, .depthCharges = 2},
         {}},
        {"charges at the top of the range",
         {.carriers = 1, .depthCharges = 32767.4},
         Fleet{.carriers = 1, .depthCharges = 32767},
         {}},
        {"charges over the top",
         {.carriers = 1, .depthCharges = 32767.5},
         {},
         count(game::DepthCharge, Bound::Above)},
        {"cruisers below the bottom",
         {.cruisers = -32768.6},
         {},
         count(game::Cruiser, Bound::Below)},
        {"the first box at fault is named",
         {.carriers = 1e9, .cruisers = -1e9, .frigates = 0, .minesweepers = 0},
         {},
         count(game::AircraftCarrier, Bound::Above)},
        {"a count refused before a sum",
         {.carriers = 6554, .minesweepers = -40000},
         {},
         count(game::Minesweeper, Bound::Below)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the configuration hands back, read without a state.
        const std::variant<game::FleetSetting, FleetRefusal> read = game::ReadFleet(c.typed);
        // `std::get` throws when the variant holds the other alternative, so a wrong outcome fails
        // the test. The threshold can be dereferenced because every fleet listed as stored has a
        // sum that fits, such as 2 * 5 + 4 * 4 - 2 * 3 = 20 for the first.
        if (c.stored)
            EXPECT_EQ(std::get<game::FleetSetting>(read),
                      (game::FleetSetting{*c.stored, *HitsNeededFor(*c.stored)}));
        else
            EXPECT_EQ(std::get<FleetRefusal>(read), *c.refusal);

        game::Marno1 state;
        // StoreFleet has to reach the same verdict as ReadFleet on the same input, and here its
        // effect on a state is checked as well.
        EXPECT_EQ(game::StoreFleet(state, c.typed), c.refusal);
        // The state is fresh, so after a refusal it must still hold the default fleet, and the
        // threshold of 30 that goes with it.
        EXPECT_EQ(state.ShipCount, c.stored.value_or(game::kDefaultFleet));
        if (c.stored)
            EXPECT_EQ(state.HitsNeeded, HitsNeededFor(*c.stored));
        else
            EXPECT_EQ(state.HitsNeeded, 30);
    }
}

// A non-negative number is written with a blank where a minus would stand, which doubles the blank
// after the slash: 4 gives "/  4" but -1 gives "/ -1". The leading 0 of ResetFigure has no such
// blank, while the hit count in HitFigure does, so the two texts for no hits differ: "0 /  4" and
// " 0 /  4".
TEST(ScorecardTextTest, FiguresCarryTheBlankOfNonNegativeNumbers) {
    EXPECT_EQ(game::ResetFigure(4), "0 /  4");
    EXPECT_EQ(game::ResetFigure(0), "0 /  0");
    EXPECT_EQ(game::ResetFigure(-1), "0 / -1");
    EXPECT_EQ(game::HitFigure(1, 3), " 1 /  3");
    EXPECT_EQ(game::HitFigure(0, 4), " 0 /  4");
    EXPECT_EQ(game::HitFigure(2, -1), " 2 / -1");
}

} // namespace
