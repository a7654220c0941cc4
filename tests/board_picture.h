// SPDX-License-Identifier: MIT
// Boards for tests, drawn as text: ten rows of ten characters, row 1 at the top. '.' is open
// water, 'D' a depth charge, '2'..'5' a segment of a ship of that type, 'x' a cell fired at.
#pragma once

#include <stdexcept>
#include <string_view>

#include "game/marno1.h"

namespace test_support {

inline game::BoardArray BoardFromPicture(std::string_view picture) {
    game::BoardArray board{};
    int row = 1;
    int column = 1;
    for (char c : picture) {
        if (c == '\n' || c == ' ')
            continue;
        if (row > 10)
            throw std::invalid_argument("board picture has more than 100 cells");
        game::Int16 value = 0;
        if (c == 'D')
            value = game::kDepthCharge;
        else if (c == 'x')
            value = game::kFired;
        else if (c >= '2' && c <= '5')
            value = game::SegmentValue(c - '0', 1);
        else if (c != '.')
            throw std::invalid_argument("unknown cell in board picture");
        board[game::CellIndex(column, row)] = value;
        if (++column > 10) {
            column = 1;
            ++row;
        }
    }
    if (row != 11)
        throw std::invalid_argument("board picture needs exactly 100 cells");
    return board;
}

} // namespace test_support
