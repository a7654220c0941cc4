// SPDX-License-Identifier: MIT
// Board geometry, cell decoding, the start-up fleet, the win threshold and the scorecard texts.
#include "game/marno1.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using game::CountArray;
using game::HitsNeededFor;
using game::Int16;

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
        EXPECT_EQ(game::CellIndex(c.column, c.row), c.index);
        EXPECT_EQ(game::Column(c.index), c.column);
        EXPECT_EQ(game::Row(c.index), c.row);
    }
}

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
                EXPECT_EQ(game::CellIndex(column, row + 1), index + 1);
            }
            if (column < 10) {
                EXPECT_EQ(game::CellIndex(column + 1, row), index + 10);
            }
            indices.insert(index);
        }
    }
    ASSERT_EQ(indices.size(), 100U);
    EXPECT_EQ(*indices.begin(), game::kFirstCell);
    EXPECT_EQ(*indices.rbegin(), game::kLastCell);
}

TEST(PieceTypeTest, TheTensDigitOfEveryCellValue) {
    struct Case {
        Int16 value;
        Int16 type;
    };
    const Case cases[] = {{0, 0}, {10, 1}, {21, 2}, {32, 3}, {43, 4}, {54, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(game::PieceType(c.value), c.type);
    }
    for (int t = 2; t <= 5; ++t) {
        for (int k = 1; k <= t; ++k) {
            const Int16 value = game::SegmentValue(t, k);
            SCOPED_TRACE("segment " + std::to_string(k) + " of type " + std::to_string(t));
            EXPECT_EQ(value, 10 * t + k - 1);
            EXPECT_EQ(game::PieceType(value), t);
        }
    }
}

TEST(DefaultsTest, StartUpFleetAndThreshold) {
    game::Marno1 state;
    game::SetDefaults(state);
    const CountArray expected{0, 1, 4, 3, 2, 1};
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(state.ShipCount[t], expected[t]);
    }
    EXPECT_EQ(state.HitsNeeded, 30);
    // The stored constant has to agree with the rule the dialog applies later.
    EXPECT_EQ(HitsNeededFor(state.ShipCount), state.HitsNeeded);
    EXPECT_EQ(state.TotalHits, 0);
    for (int i = 0; i < game::kBoardSize; ++i)
        ASSERT_EQ(state.Board[i], 0) << "index " << i;
    for (int t = 0; t <= 5; ++t)
        EXPECT_EQ(state.TypeHits[t], 0) << "type " << t;
}

// Counts are given as {depth charges, minesweepers, frigates, cruisers, carriers}.
CountArray Fleet(Int16 charges, Int16 minesweepers, Int16 frigates, Int16 cruisers,
                 Int16 carriers) {
    return CountArray{0, charges, minesweepers, frigates, cruisers, carriers};
}

TEST(HitsNeededTest, WeightedSumOfTheShipCounts) {
    struct Case {
        std::string_view name;
        CountArray counts;
        std::optional<Int16> expected;
    };
    const Case cases[] = {
        {"defaults", Fleet(1, 4, 3, 2, 1), 30},
        {"largest dialog fleet, no charges", Fleet(0, 5, 5, 4, 2), 51},
        {"largest dialog fleet, five charges", Fleet(5, 5, 5, 4, 2), 51},
        {"largest dialog fleet, huge charge count", Fleet(32767, 5, 5, 4, 2), 51},
        {"largest dialog fleet, negative charges", Fleet(-32768, 5, 5, 4, 2), 51},
        {"no carrier", Fleet(1, 4, 3, 2, 0), 25},
        {"minus one carrier", Fleet(1, 4, 3, 2, -1), 20},
        {"no ships", Fleet(1, 0, 0, 0, 0), 0},
        {"only negative counts", Fleet(0, -1, -1, -1, -1), -14},
        {"largest product that fits", Fleet(0, 0, 0, 0, 6553), 32765},
        {"partial sums up to the top", Fleet(0, 16381, 0, 0, 1), 32767},
        {"lowest sum", Fleet(0, -16384, 0, 0, 0), -32768},
        {"product out of range", Fleet(0, 0, 0, 0, 6554), std::nullopt},
        {"minesweeper product out of range", Fleet(0, 16384, 0, 0, 0), std::nullopt},
        {"negative product out of range", Fleet(0, -16385, 0, 0, 0), std::nullopt},
        {"huge counts everywhere", Fleet(32767, 32767, 32767, 32767, 32767), std::nullopt},
        {"final sum out of range", Fleet(0, 16381, 0, 0, 2), std::nullopt},
        // 32762 + 3 + 4 = 32769 leaves the range before the carriers' -5 brings it back to
        // 32764; every partial sum is a 16-bit integer, so the count is refused.
        {"only an intermediate sum out of range", Fleet(0, 16381, 1, 1, -1), std::nullopt},
        {"only an intermediate sum below the range", Fleet(0, -16384, -1, 0, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitsNeededFor(c.counts), c.expected);
    }
}

TEST(ScorecardTextTest, FiguresCarryTheBlankOfNonNegativeNumbers) {
    EXPECT_EQ(game::ResetFigure(4), "0 /  4");
    EXPECT_EQ(game::ResetFigure(0), "0 /  0");
    EXPECT_EQ(game::ResetFigure(-1), "0 / -1");
    EXPECT_EQ(game::HitFigure(1, 3), " 1 /  3");
    EXPECT_EQ(game::HitFigure(0, 4), " 0 /  4");
    EXPECT_EQ(game::HitFigure(2, -1), " 2 / -1");
}

} // namespace
