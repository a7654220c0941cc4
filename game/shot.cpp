// SPDX-License-Identifier: MIT
#include "game/shot.h"

namespace game {

Shot FireAt(Marno1& state, int cellIndex) {
    Shot shot;
    const Int16 value = state.Board[cellIndex];
    if (IsFired(value))
        return shot;
    shot.fired = true;
    shot.type = PieceType(value);
    if (IsShipSegment(value)) {
        ++state.TotalHits;
        ++state.TypeHits[shot.type];
        // Integer division over the hits of the whole type, whichever ship they fell on: for type
        // 3, two hits give 0, three give 1 and five still give 1.
        shot.sunk = static_cast<Int16>(state.TypeHits[shot.type] / shot.type);
    }
    state.Board[cellIndex] = kFiredCell;
    // Tested after a water shot too; on a win TypeHits keeps its counts.
    if (!shot.Lost() && state.TotalHits >= state.HitsNeeded) {
        state.TotalHits = 0;
        shot.won = true;
    }
    return shot;
}

std::vector<RevealedCell> CellsToReveal(const Marno1& state) {
    std::vector<RevealedCell> cells;
    for (int i = kFirstCell; i <= kLastCell; ++i)
        if (!IsFired(state.Board[i]))
            cells.push_back({i, PieceType(state.Board[i])});
    return cells;
}

} // namespace game
