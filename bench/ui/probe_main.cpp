// SPDX-License-Identifier: MIT
// battleships-probe: the game's start-up exactly as main() does it, with a report of the first
// frame and of the memory after one new game, for startup_bench.py. The game itself carries no
// measuring code.
#include <chrono>

#include <QAction>
#include <QApplication>

#include "bench/ui/frame_report.h"
#include "platform/forms/forms.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
    const auto mainStart = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Battleships"));
    platform::SetUpForms();

    ui::Program program;
    ui::MarnoMain& window = program.marnoMain();
    QObject::connect(&window, &ui::MarnoMain::EndRequested, &app, &QCoreApplication::quit);
    bench::FrameReport report(window, mainStart, [&window] { window.MnuNewGame->trigger(); });
    window.show();
    return QApplication::exec();
}
