// SPDX-License-Identifier: MIT
#include "game/marno1.h"

#include "platform/numeric.h"

namespace game {

Int16 PieceType(Int16 value) {
    return static_cast<Int16>(platform::Int(value / 10.0));
}

void SetDefaults(Marno1& state) {
    for (int t = 2; t <= 5; ++t)
        state.ShipCount[t] = static_cast<Int16>(6 - t);
    state.ShipCount[1] = 1;
    state.HitsNeeded = kDefaultHitsNeeded;
}

std::optional<Int16> HitsNeededFor(const CountArray& shipCount) {
    Int16 sum = 0;
    for (Int16 t = 2; t <= 5; ++t) {
        const auto product = platform::MulInt16(shipCount[t], t);
        if (!product)
            return std::nullopt;
        const auto partial = platform::AddInt16(sum, *product);
        if (!partial)
            return std::nullopt;
        sum = *partial;
    }
    return sum;
}

std::string ResetFigure(Int16 count) {
    return "0 / " + platform::NumberToText(count);
}

std::string HitFigure(Int16 sunk, Int16 count) {
    return platform::NumberToText(sunk) + " / " + platform::NumberToText(count);
}

} // namespace game
