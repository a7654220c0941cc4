// SPDX-License-Identifier: MIT
// One shot at a cell, with the win and loss rules, and what the end of a game uncovers.
#pragma once

#include <vector>

#include "game/marno1.h"

namespace game {

struct Shot {
    bool fired = false; // false: the cell had been fired at already, and nothing happened
    Int16 type = 0;     // what the cell held: 0 water, 1 depth charge, 2..5 a ship
    Int16 sunk = 0;     // for a ship: Int(TypeHits(type) / type) after this hit
    bool won = false;

    bool ShipHit() const { return fired && type >= Minesweeper; }
    // A depth charge loses at once; its shot makes no win test.
    bool Lost() const { return fired && type == DepthCharge; }
};

// Resolves a shot at cellIndex (10..109) and updates the state: a cell already fired at is
// ignored; a ship segment counts in TotalHits and TypeHits; the cell is marked fired. A depth
// charge loses; otherwise TotalHits >= HitsNeeded wins and sets TotalHits back to 0. There is
// no game-over state: later shots follow the same rules.
Shot FireAt(Marno1& state, int cellIndex);

struct RevealedCell {
    int cellIndex;
    Int16 type;
    friend bool operator==(const RevealedCell&, const RevealedCell&) = default;
};

// Every cell not fired at, in ascending order, with the piece it holds.
std::vector<RevealedCell> CellsToReveal(const Marno1& state);

} // namespace game
