// SPDX-License-Identifier: MIT
// The game state: plain data that the windows read directly, valid from its construction (the
// default fleet, no game on the board). Every change goes through a function of the core
// (marno1.h, placement.h, shot.h), so that the rules live in one place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace game {

using Int16 = std::int16_t;

inline constexpr int kFirstCell = 10; // top-left cell
inline constexpr int kLastCell = 109; // bottom-right cell
// Entries 0..200, of which only 10..109 are cells: the placement's five-cell test reads on past
// the last cell, up to 139, where every entry stays 0.
inline constexpr int kBoardSize = 201;

// Cell values, besides a ship segment's 10 * type + segment - 1.
inline constexpr Int16 kWaterCell = 0;
inline constexpr Int16 kDepthChargeCell = 10;
inline constexpr Int16 kFiredCell = -1;

// Piece types: the tens digit of a cell value.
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

// A fleet composition, in the configuration dialog's order. Count is the number type: Int16 as
// stored, double as typed before its conversion to 16 bits.
template <class Count> struct BasicFleet {
    Count carriers{};
    Count cruisers{};
    Count frigates{};
    Count minesweepers{};
    Count depthCharges{};

    // ShipCount(t): the count of piece type 1..5; 0 for water.
    constexpr Count operator[](int type) const {
        switch (type) {
        case DepthCharge:
            return depthCharges;
        case Minesweeper:
            return minesweepers;
        case Frigate:
            return frigates;
        case Cruiser:
            return cruisers;
        case AircraftCarrier:
            return carriers;
        default:
            return Count{};
        }
    }
    friend constexpr bool operator==(const BasicFleet&, const BasicFleet&) = default;
};
using Fleet = BasicFleet<Int16>;

inline constexpr Fleet kDefaultFleet{
    .carriers = 1, .cruisers = 2, .frigates = 3, .minesweepers = 4, .depthCharges = 1};
inline constexpr Int16 kDefaultHitsNeeded = 30;

struct Marno1 {
    BoardArray Board{};
    Fleet ShipCount = kDefaultFleet;
    Int16 HitsNeeded = kDefaultHitsNeeded;
    Int16 TotalHits = 0;
    CountArray TypeHits{}; // indexed by piece type; only 2..5 ever count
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

constexpr bool IsFired(Int16 value) {
    return value == kFiredCell;
}
// The piece a cell value not fired at stands for: its tens digit. Never negative here, so the
// integer quotient is Int(value / 10).
constexpr Int16 PieceType(Int16 value) {
    return static_cast<Int16>(value / 10);
}
constexpr bool IsShipSegment(Int16 value) {
    return !IsFired(value) && PieceType(value) >= Minesweeper;
}
// The value of segment k (1..t) of a ship of type t.
constexpr Int16 SegmentValue(int type, int k) {
    return static_cast<Int16>(10 * type + k - 1);
}

// The load step's fleet and threshold, those a state starts with: four minesweepers, three
// frigates, two cruisers, one carrier, one depth charge; 30 hits to win.
void SetDefaults(Marno1& state);

// 2*ShipCount(2) + 3*ShipCount(3) + 4*ShipCount(4) + 5*ShipCount(5), each product and partial
// sum as a 16-bit integer; no value when one leaves that range.
std::optional<Int16> HitsNeededFor(const Fleet& fleet);

// Why a fleet was not stored: the piece whose count, or whose term of HitsNeeded, left
// -32768..32767, and on which side.
struct FleetRefusal {
    enum class Where { Count, HitsNeeded };
    enum class Bound { Below, Above };
    Where where;
    Piece piece;
    Bound bound;
    friend bool operator==(const FleetRefusal&, const FleetRefusal&) = default;
};

// A fleet whose counts and HitsNeeded all fit 16 bits: what the configuration hands back.
struct FleetSetting {
    Fleet ShipCount;
    Int16 HitsNeeded;
    friend bool operator==(const FleetSetting&, const FleetSetting&) = default;
};

// A fleet typed as numbers, each count taken to 16 bits with halves to the even neighbour,
// together with its HitsNeeded; or why it cannot be stored.
std::variant<FleetSetting, FleetRefusal> ReadFleet(const BasicFleet<double>& typed);

// Stores a fleet and its HitsNeeded. The board and the hit counters are never changed here.
void StoreFleet(Marno1& state, const FleetSetting& setting);
// ReadFleet, then StoreFleet. All or nothing: a refusal leaves the state untouched.
std::optional<FleetRefusal> StoreFleet(Marno1& state, const BasicFleet<double>& typed);

// Scorecard texts: "0 / " + text(count) at a new game, text(sunk) + " / " + text(count) after
// a hit.
std::string ResetFigure(Int16 count);
std::string HitFigure(Int16 sunk, Int16 count);

} // namespace game
