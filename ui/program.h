// SPDX-License-Identifier: MIT
// The program: the game state and every window, each made once, on first use, and the one place
// that connects them. The windows know no other window: the main window tells through its signals
// what the others are to show, the configuration hands back a fleet, and the program passes
// both on. main() makes one; a test makes its own and throws it away afterwards.
#pragma once

#include <memory>

#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "platform/numbers/random.h"

namespace ui {

class MarnoMain;
class Config;
class Scores;
class Loser;
class Winner;
class About;

class Program {
public:
    // Without a random source of its own, every new game draws from a sequence seeded afresh
    // from the clock; a test's source goes on from game to game, so that it replays.
    explicit Program(std::unique_ptr<platform::RandomSource> random = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    game::Marno1 state; // the game state, plain data

    platform::FormSlot<MarnoMain, platform::LoadStep::FormLoad> marnoMain;
    platform::FormSlot<Config, platform::LoadStep::FormLoad> config;
    platform::FormSlot<Scores> scores;
    platform::FormSlot<Loser> loser;
    platform::FormSlot<Winner> winner;
    platform::FormSlot<About> about;

private:
    std::unique_ptr<MarnoMain> MakeMarnoMain();
    std::unique_ptr<Config> MakeConfig();
    std::unique_ptr<Scores> MakeScores();
    // The draws for the new game about to be placed.
    platform::RandomSource& NewGameDraws();

    std::unique_ptr<platform::RandomSource> m_random;
    platform::SeededRandom m_clockDraws{0};
};

} // namespace ui
