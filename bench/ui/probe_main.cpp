// SPDX-License-Identifier: MIT
// battleships-probe: the game's own start-up (ui::Run, as main() calls it), with a report of the
// first frame and of the memory after one new game, for startup_bench.py. The game itself
// carries no measuring code.
#include <chrono>

#include <QAction>

#include "bench/ui/frame_report.h"
#include "ui/main/marno_main.h"
#include "ui/main/run.h"

int main(int argc, char* argv[]) {
    const auto mainStart = std::chrono::steady_clock::now();
    return ui::Run(argc, argv, [mainStart](ui::MarnoMain& window) {
        new bench::FrameReport(window, mainStart, [&window] { window.MnuNewGame->trigger(); });
    });
}
