// SPDX-License-Identifier: MIT
// Boards for tests, drawn as text: ten rows of ten characters, row 1 at the top. '.' is open
// water, 'D' a depth charge, 'x' a cell fired at, '2'..'5' a segment of a ship of that type.
// Segments are numbered as a placement numbers them, from the left end of a ship along a row or
// the top end of one along a column; a run of one digit longer than its type holds several
// ships end to end. A ship that is cut short is an error, as no placement makes one.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/marno1.h"

namespace test_support {

inline game::BoardArray BoardFromPicture(std::string_view picture) {
    std::array<std::array<char, 10>, 10> cells{}; // [row - 1][column - 1]
    int n = 0;
    for (char c : picture) {
        if (c == '\n' || c == ' ')
            continue;
        if (n >= 100)
            throw std::invalid_argument("board picture has more than 100 cells");
        cells[n / 10][n % 10] = c;
        ++n;
    }
    if (n != 100)
        throw std::invalid_argument("board picture needs exactly 100 cells");

    game::BoardArray board{};
    const auto at = [&](int column, int row) -> game::Int16& {
        return board[game::CellIndex(column, row)];
    };
    const auto same = [&](int column, int row, char c) {
        return column >= 1 && row >= 1 && column <= 10 && row <= 10 &&
               cells[row - 1][column - 1] == c;
    };
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 10; ++column) {
            const char c = cells[row - 1][column - 1];
            game::Int16& cell = at(column, row);
            if (c == '.') {
                cell = game::kWaterCell;
            } else if (c == 'D') {
                cell = game::kDepthChargeCell;
            } else if (c == 'x') {
                cell = game::kFiredCell;
            } else if (c >= '2' && c <= '5') {
                const int t = c - '0';
                // Go on from the segment to the left, else from the one above, unless that one
                // ended its ship.
                int previous = -1;
                if (same(column - 1, row, c))
                    previous = at(column - 1, row);
                else if (same(column, row - 1, c))
                    previous = at(column, row - 1);
                const bool newShip = previous < 0 || previous == game::SegmentValue(t, t);
                cell = newShip ? game::SegmentValue(t, 1) : static_cast<game::Int16>(previous + 1);
            } else {
                throw std::invalid_argument(std::string("unknown cell '") + c +
                                            "' in board picture");
            }
        }
    }
    // Every segment but a ship's last is followed by the next one, to the right or below.
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 10; ++column) {
            const char c = cells[row - 1][column - 1];
            if (c < '2' || c > '5')
                continue;
            const game::Int16 value = at(column, row);
            if (value == game::SegmentValue(c - '0', c - '0'))
                continue;
            const bool continued = (same(column + 1, row, c) && at(column + 1, row) == value + 1) ||
                                   (same(column, row + 1, c) && at(column, row + 1) == value + 1);
            if (!continued)
                throw std::invalid_argument("board picture has a ship cut short at column " +
                                            std::to_string(column) + ", row " +
                                            std::to_string(row));
        }
    }
    return board;
}

// The same from ten strings, one per row.
inline game::BoardArray BoardFromPicture(const std::array<std::string_view, 10>& rows) {
    std::string joined;
    for (std::string_view row : rows) {
        if (row.size() != 10)
            throw std::invalid_argument("board picture row needs 10 cells");
        joined += row;
    }
    return BoardFromPicture(std::string_view(joined));
}

// A minesweeper at the top left (cells 10 and 11) and a depth charge at the bottom right (109):
// the smallest fleet that can be both won and lost.
inline constexpr const char* kMinesweeperAndCharge = "2........."
                                                     "2........."
                                                     ".........."
                                                     ".........."
                                                     ".........."
                                                     ".........."
                                                     ".........."
                                                     ".........."
                                                     ".........."
                                                     ".........D";
inline constexpr game::Fleet kMinesweeperAndChargeFleet{.minesweepers = 1, .depthCharges = 1};

// Open water on every cell.
inline constexpr const char* kOpenSea = ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        ".........."
                                        "..........";

} // namespace test_support
