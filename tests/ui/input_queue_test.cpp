// SPDX-License-Identifier: MIT
// The input queue on its own: what it runs at once, what it holds behind a modal window's handler,
// and the order in which the held input runs.
#include <QStringList>
#include <QTest>

#include "ui/main/input_queue.h"

class InputQueueTest : public QObject {
    Q_OBJECT

private slots:
    void inputRunsAtOnceWithoutAModalHandler() {
        ui::InputQueue queue;
        QStringList log;
        queue.Input([&] { log << "a"; });
        QCOMPARE(log, QStringList{"a"});
        queue.RunModal([&] { log << "modal"; });
        queue.Input([&] { log << "b"; }); // nothing is held once the handler has finished
        QCOMPARE(log, (QStringList{"a", "modal", "b"}));
    }

    // Input that comes while the handler is inside its window runs after the handler, in the
    // order it came, before RunModal returns; a handler inside a handler holds it until the
    // outer one has finished too.
    void heldInputRunsAfterTheOutermostHandler() {
        ui::InputQueue queue;
        QStringList log;
        queue.RunModal([&] {
            log << "outer in";
            queue.Input([&] { log << "a"; });
            queue.RunModal([&] {
                log << "inner in";
                queue.Input([&] { log << "b"; });
                log << "inner out";
            });
            queue.Input([&] { log << "c"; });
            log << "outer out";
        });
        QCOMPARE(log,
                 (QStringList{"outer in", "inner in", "inner out", "outer out", "a", "b", "c"}));
    }

    // A held action that shows a window itself holds what comes meanwhile behind what was held
    // before it.
    void heldActionThatShowsAWindowHoldsWhatFollows() {
        ui::InputQueue queue;
        QStringList log;
        queue.RunModal([&] {
            queue.Input([&] { log << "a"; });
            queue.Input([&] {
                queue.RunModal([&] {
                    log << "b in";
                    queue.Input([&] { log << "d"; });
                    log << "b out";
                });
            });
            queue.Input([&] { log << "c"; });
        });
        QCOMPARE(log, (QStringList{"a", "b in", "b out", "c", "d"}));
        queue.Input([&] { log << "e"; });
        QCOMPARE(log.last(), QStringLiteral("e"));
    }
};

QTEST_APPLESS_MAIN(InputQueueTest)
#include "input_queue_test.moc"
