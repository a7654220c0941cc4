// SPDX-License-Identifier: MIT
// The game state shared by the main window and the configuration dialog, and the rules that
// read it. Plain data: the windows and the core functions use the fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

using Int16 = std::int16_t;

inline constexpr int kFirstCell = 10;  // top-left cell
inline constexpr int kLastCell = 109;  // bottom-right cell
inline constexpr int kBoardSize = 201; // entries 0..200; only 10..109 are cells
inline constexpr Int16 kFired = -1;
inline constexpr Int16 kDepthCharge = 10;
inline constexpr int kDefaultHitsNeeded = 30;

enum Piece : Int16 {
    Water = 0,
    DepthCharge = 1,
    Minesweeper = 2,
    Frigate = 3,
    Cruiser = 4,
    AircraftCarrier = 5,
};

using BoardArray = std::array<Int16, kBoardSize>;
using CountArray = std::array<Int16, 6>; // indexed by piece type; entry 0 unused

struct Marno1 {
    BoardArray Board{};
    CountArray ShipCount{};
    Int16 HitsNeeded = 0;
    Int16 TotalHits = 0;
    CountArray TypeHits{};
};

// CellIndex = 10 * column + (row - 1), column and row 1..10.
constexpr int CellIndex(int column, int row) {
    return 10 * column + (row - 1);
}
constexpr int Column(int cellIndex) {
    return cellIndex / 10;
}
constexpr int Row(int cellIndex) {
    return cellIndex - 10 * (cellIndex / 10) + 1;
}

// The tens digit of a cell value that is not -1.
Int16 PieceType(Int16 value);

// The value of segment k (1..t) of a ship of type t.
constexpr Int16 SegmentValue(int type, int k) {
    return static_cast<Int16>(10 * type + k - 1);
}

// The load step's fleet: four minesweepers, three frigates, two cruisers, one carrier, one
// depth charge; 30 hits to win.
void SetDefaults(Marno1& state);

// 2*ShipCount(2) + 3*ShipCount(3) + 4*ShipCount(4) + 5*ShipCount(5), each partial sum as a
// 16-bit integer; no value when a product or partial sum leaves that range.
std::optional<Int16> HitsNeededFor(const CountArray& shipCount);

// Scorecard texts: "0 / " + text(count) at a new game, text(sunk) + " / " + text(count) after
// a hit.
std::string ResetFigure(Int16 count);
std::string HitFigure(Int16 sunk, Int16 count);

} // namespace game
