// SPDX-License-Identifier: MIT
#include "game/marno1.h"

#include "platform/numbers/numbers.h"

namespace game {

namespace {

// The ship types in the order HitsNeeded adds them up.
constexpr Piece kShipTypes[] = {Minesweeper, Frigate, Cruiser, AircraftCarrier};

// Only the sign of the value counts, so a caller passes either the exact value that left the range
// or just -1 or 1.
FleetRefusal::Bound BoundOf(long value) {
    return value < 0 ? FleetRefusal::Bound::Below : FleetRefusal::Bound::Above;
}

// The first ship type whose product or partial sum leaves 16 bits, with the value that did.
struct Overflow {
    Piece piece;
    long value;
};
// An empty result means success, and only then is sum the full total; on overflow it holds the
// partial sum before the failing type. The wide product gives the exact value to report: 8192
// cruisers make 4 * 8192 = 32768, one above the limit.
std::optional<Overflow> HitsNeededOverflow(const Fleet& fleet, Int16& sum) {
    sum = 0;
    for (const Piece t : kShipTypes) {
        const long product = static_cast<long>(fleet[t]) * t;
        const auto narrowProduct = platform::MulInt16(fleet[t], static_cast<Int16>(t));
        if (!narrowProduct)
            return Overflow{t, product};
        const auto partial = platform::AddInt16(sum, *narrowProduct);
        // sum is still the previous partial here, so this is the exact total that failed: 8000
        // minesweepers and 6000 frigates give 16000 + 18000 = 34000, charged to the frigates.
        if (!partial)
            return Overflow{t, static_cast<long>(sum) + product};
        sum = *partial;
    }
    return std::nullopt;
}

} // namespace

void SetDefaults(Marno1& state) {
    state.ShipCount = kDefaultFleet;
    // It agrees with the default fleet: 2*4 + 3*3 + 4*2 + 5*1 = 30.
    state.HitsNeeded = kDefaultHitsNeeded; // a constant, as the load step always had it
}

std::optional<Int16> HitsNeededFor(const Fleet& fleet) {
    Int16 sum = 0;
    if (HitsNeededOverflow(fleet, sum))
        return std::nullopt;
    return sum;
}

std::variant<FleetSetting, FleetRefusal> ReadFleet(const BasicFleet<double>& typed) {
    // Top to bottom, as the dialog lists them, so the first box at fault is the one named.
    constexpr Piece kDialogOrder[] = {AircraftCarrier, Cruiser, Frigate, Minesweeper, DepthCharge};
    // Fleet's operator[] returns a copy and cannot be assigned through, so the counts are gathered
    // here by piece type first.
    CountArray counts{};
    for (const Piece piece : kDialogOrder) {
        const auto count = platform::ToInt16(typed[piece]);
        // Only the sign is passed on, because converting a double beyond the range of long is
        // undefined.
        if (!count)
            return FleetRefusal{FleetRefusal::Where::Count, piece,
                                BoundOf(typed[piece] < 0 ? -1 : 1)};
        counts[piece] = *count;
    }
    const Fleet fleet{.carriers = counts[AircraftCarrier],
                      .cruisers = counts[Cruiser],
                      .frigates = counts[Frigate],
                      .minesweepers = counts[Minesweeper],
                      .depthCharges = counts[DepthCharge]};
    Int16 hitsNeeded = 0;
    // Reached only when every count fits, so a bad count is reported before any overflow of the
    // sum.
    if (const auto overflow = HitsNeededOverflow(fleet, hitsNeeded))
        return FleetRefusal{FleetRefusal::Where::HitsNeeded, overflow->piece,
                            BoundOf(overflow->value)};
    return FleetSetting{fleet, hitsNeeded};
}

// HitsNeeded is taken as given, not recomputed, so the setting must hold a matching pair, as
// ReadFleet returns.
void StoreFleet(Marno1& state, const FleetSetting& setting) {
    state.ShipCount = setting.ShipCount;
    state.HitsNeeded = setting.HitsNeeded;
}

// An empty result means the fleet was stored.
std::optional<FleetRefusal> StoreFleet(Marno1& state, const BasicFleet<double>& typed) {
    const std::variant<FleetSetting, FleetRefusal> read = ReadFleet(typed);
    if (const auto* refusal = std::get_if<FleetRefusal>(&read))
        return *refusal;
    StoreFleet(state, std::get<FleetSetting>(read));
    return std::nullopt;
}

std::string ResetFigure(Int16 count) {
    return "0 / " + platform::NumberToText(count);
}

std::string HitFigure(Int16 sunk, Int16 count) {
    return platform::NumberToText(sunk) + " / " + platform::NumberToText(count);
}

} // namespace game
