// SPDX-License-Identifier: MIT
#include "game/shot.h"

#include "platform/numeric.h"

namespace game {

Shot FireAt(Marno1& state, int cellIndex) {
    Shot shot;
    const Int16 value = state.Board[cellIndex];
    if (value == kFired)
        return shot;
    shot.type = PieceType(value);
    const bool depthCharge = value == kDepthCharge;
    if (shot.type > DepthCharge) {
        shot.outcome = Outcome::Ship;
        ++state.TotalHits;
        ++state.TypeHits[shot.type];
        shot.sunk =
            static_cast<Int16>(platform::Int(state.TypeHits[shot.type] / double(shot.type)));
    } else {
        shot.outcome = depthCharge ? Outcome::DepthCharge : Outcome::Water;
    }
    state.Board[cellIndex] = kFired;
    if (depthCharge) {
        shot.lost = true;
    } else if (state.TotalHits >= state.HitsNeeded) {
        state.TotalHits = 0;
        shot.won = true;
    }
    return shot;
}

std::vector<RevealedCell> CellsToReveal(const Marno1& state) {
    std::vector<RevealedCell> cells;
    for (int i = kFirstCell; i <= kLastCell; ++i)
        if (state.Board[i] != kFired)
            cells.push_back({i, PieceType(state.Board[i])});
    return cells;
}

} // namespace game
