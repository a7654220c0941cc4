// SPDX-License-Identifier: MIT
// One Program per test with its main window on screen, so that every window a test touches is
// made fresh and thrown away after it.
#pragma once

#include <memory>

#include <QAction>
#include <QTest>

#include "board_picture.h"
#include "platform/numbers/random.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

namespace test_support {

struct ProgramFixture {
    explicit ProgramFixture(std::unique_ptr<platform::RandomSource> random =
                                std::make_unique<platform::SeededRandom>(7))
        : program(std::move(random)) {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }

    // A new game from the menu, then a known fleet in place of the random one.
    void NewGameWith(const char* picture, const game::Fleet& fleet) {
        state.ShipCount = fleet;
        state.HitsNeeded = *game::HitsNeededFor(fleet);
        main.MnuNewGame->trigger();
        state.Board = BoardFromPicture(picture);
    }

    void Click(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(main.Picture2[index], button, {}, QPoint(10, 10));
    }
    qint64 Shown(int index) const { return main.Picture2[index]->Picture().cacheKey(); }
    qint64 Blank() const { return main.Picture2[0]->Picture().cacheKey(); }

    ui::Program program;
    ui::MarnoMain& main = program.marnoMain();
    game::Marno1& state = program.state;
};

} // namespace test_support
