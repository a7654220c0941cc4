// SPDX-License-Identifier: MIT
// The program: the game state and every window, each made once, on first use. main() makes one;
// a test makes its own and throws it away afterwards.
#pragma once

#include <memory>

#include "game/marno1.h"
#include "platform/forms.h"
#include "platform/numeric.h"

namespace ui {

class MarnoMain;
class Config;
class Scores;
class Loser;
class Winner;
class About;

class Program {
public:
    // The random source defaults to one reseeded from the clock at every new game.
    explicit Program(std::unique_ptr<platform::RandomSource> random = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    game::Marno1 state; // the shared game state, plain data

    platform::RandomSource& Random() { return *m_random; }

    platform::FormSlot<MarnoMain> marnoMain;
    platform::FormSlot<Config> config;
    platform::FormSlot<Scores> scores;
    platform::FormSlot<Loser> loser;
    platform::FormSlot<Winner> winner;
    platform::FormSlot<About> about;

private:
    std::unique_ptr<platform::RandomSource> m_random;
};

} // namespace ui
