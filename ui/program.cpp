// SPDX-License-Identifier: MIT
#include "ui/program.h"

#include <QAction>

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
          // Escape or a close request clears "Show Scores" as a click on it would, so that from
          // the first new game on the scorecard is on screen exactly when the item is checked.
          QAction* item = marnoMain().MnuScores;
          QObject::connect(window.get(), &QDialog::rejected, item,
                           [item] { item->setChecked(false); });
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
