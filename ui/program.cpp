// SPDX-License-Identifier: MIT
#include "ui/program.h"

#include "platform/desktop/quiet_window.h"

#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"

namespace ui {

Program::Program(std::unique_ptr<platform::RandomSource> random)
    : marnoMain([this] { return MakeMarnoMain(); }), config([this] { return MakeConfig(); }),
      scores([this] { return MakeScores(); }), loser([] { return std::make_unique<Loser>(); }),
      winner([] { return std::make_unique<Winner>(); }),
      about([] { return std::make_unique<About>(); }), m_random(std::move(random)) {}

Program::~Program() = default;

std::unique_ptr<MarnoMain> Program::MakeMarnoMain() {
    auto window = std::make_unique<MarnoMain>(
        state, [this]() -> platform::RandomSource& { return NewGameDraws(); });
    MarnoMain* main = window.get();
    // A window written to or shown is made then, hidden until shown. The scorecard leaves the
    // keyboard with the board.
    QObject::connect(main, &MarnoMain::ScoresWanted, main, [this](bool shown) {
        if (shown)
            platform::ShowWithoutTakingKeyboard(scores(), marnoMain());
        else
            scores().hide();
    });
    QObject::connect(main, &MarnoMain::FigureWritten, main,
                     [this](int type, const QString& figure) { scores().SetFigure(type, figure); });
    main->ScorecardRow = [this](int type) {
        return scores.Loaded() ? scores().hits(type)->accessibleName() : QString();
    };
    // A modal window runs inside the handler that asks for it: a queued connection would let the
    // handler go on (the reveal, the focus) before the window has even been shown.
    QObject::connect(
        main, &MarnoMain::ConfigureRequested, main, [this] { config().exec(); },
        Qt::DirectConnection);
    QObject::connect(
        main, &MarnoMain::AboutRequested, main, [this] { about().exec(); }, Qt::DirectConnection);
    QObject::connect(
        main, &MarnoMain::GameLost, main, [this] { loser().exec(); }, Qt::DirectConnection);
    QObject::connect(
        main, &MarnoMain::GameWon, main, [this] { winner().exec(); }, Qt::DirectConnection);
    return window;
}

std::unique_ptr<Config> Program::MakeConfig() {
    // The dialog's load step reads the fleet in force when it is first shown.
    auto window = std::make_unique<Config>(state.ShipCount);
    QObject::connect(
        window.get(), &Config::FleetChosen, window.get(),
        [this](const game::FleetSetting& setting) { game::StoreFleet(state, setting); },
        Qt::DirectConnection);
    return window;
}

std::unique_ptr<Scores> Program::MakeScores() {
    auto window = std::make_unique<Scores>();
    // Escape or a close request hides it (QDialog's reject()), and the main window's check mark
    // follows.
    QObject::connect(window.get(), &QDialog::rejected, &marnoMain(), &MarnoMain::ScoresClosed);
    return window;
}

platform::RandomSource& Program::NewGameDraws() {
    if (m_random)
        return *m_random;
    m_clockDraws = platform::SeededRandom(platform::ClockSeed());
    return m_clockDraws;
}

} // namespace ui
