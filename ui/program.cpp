// SPDX-License-Identifier: MIT
#include "ui/program.h"

#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"

namespace ui {

Program::Program(std::unique_ptr<platform::RandomSource> random)
    : marnoMain([this] { return std::make_unique<MarnoMain>(*this); }),
      config([this] { return std::make_unique<Config>(state); }), scores([this] {
          auto window = std::make_unique<Scores>();
          // A close request from the window manager does what unchecking "Show Scores" does,
          // so the window is on screen exactly when the item is checked.
          window->CloseRequested = [this] {
              if (marnoMain().MnuScores->isChecked())
                  marnoMain().MnuScores_Click();
          };
          return window;
      }),
      loser([] { return std::make_unique<Loser>(); }),
      winner([] { return std::make_unique<Winner>(); }),
      about([] { return std::make_unique<About>(); }), m_random(std::move(random)) {}

Program::~Program() = default;

platform::RandomSource& Program::NewGameDraws() {
    if (m_random)
        return *m_random;
    m_clockDraws = platform::SeededRandom(platform::ClockSeed());
    return m_clockDraws;
}

} // namespace ui
