// SPDX-License-Identifier: MIT
// Every window at its fixed place where it fits on the screen, and moved the least distance onto
// the screen where it would not. ctest runs this on the offscreen platform with a screen of
// 1024 x 768, 800 x 600 or 640 x 480 pixels (tests/ui/screens/) at scale factor 1, 1.5 or 2
// (1.5 also from a logical density of 144 dpi); the expected places follow from the screen's
// size in device-independent pixels. At 1.5 Qt rounds a window's scaled position and scaled size
// each on its own, so that a window must end within the screen to the device pixel, not only to
// the device-independent one.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include "platform/forms/forms.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

namespace {

// The frame that the offscreen platform puts around every window: 2 device pixels on each side,
// 1 pixel at twice the density.
constexpr int kFrameDevicePixels = 2;
constexpr int kFrame = kFrameDevicePixels / 2; // where the rows below need it

// What a row's expected point is: the client area's top-left corner (below the main window's
// menu bar), or the whole window's where only the menu bar's height tells the client's.
enum class Corner { Client, Window };

} // namespace

Q_DECLARE_METATYPE(Corner)

namespace {

QWidget& WindowNamed(ui::Program& program, const QString& name) {
    if (name == QLatin1String("MarnoMain"))
        return program.marnoMain();
    if (name == QLatin1String("Config"))
        return program.config();
    if (name == QLatin1String("Scores"))
        return program.scores();
    if (name == QLatin1String("Loser"))
        return program.loser();
    if (name == QLatin1String("Winner"))
        return program.winner();
    if (name == QLatin1String("About"))
        return program.about();
    qFatal("no window %s", qPrintable(name));
}

} // namespace

class ScreenEdgesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::SetUpForms(); }

    void keptInside_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QPoint>("expected");
        // A screen whose available area starts below a 27 px panel.
        QTest::newRow("inside") << QRect(10, 40, 100, 100) << QPoint(10, 40);
        QTest::newRow("on the right and bottom edges")
            << QRect(300, 227, 100, 100) << QPoint(300, 227);
        QTest::newRow("1 px past the right edge") << QRect(301, 40, 100, 100) << QPoint(300, 40);
        QTest::newRow("past the bottom") << QRect(10, 290, 100, 100) << QPoint(10, 227);
        QTest::newRow("past the left edge") << QRect(-20, 40, 100, 100) << QPoint(0, 40);
        QTest::newRow("under the panel") << QRect(10, 5, 100, 100) << QPoint(10, 27);
        QTest::newRow("past the bottom-right corner")
            << QRect(350, 300, 100, 100) << QPoint(300, 227);
        QTest::newRow("wider than the screen") << QRect(50, 40, 500, 100) << QPoint(0, 40);
        QTest::newRow("taller than the screen") << QRect(350, 40, 100, 400) << QPoint(300, 27);
        QTest::newRow("larger than the screen") << QRect(-10, 200, 500, 400) << QPoint(0, 27);
    }

    void keptInside() {
        QFETCH(QRect, rect);
        QFETCH(QPoint, expected);
        const QRect area(0, 27, 400, 300);
        QCOMPARE(platform::KeptInside(rect, area), QRect(expected, rect.size()));
    }

    void windowsStandOnTheScreen_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Corner>("corner");
        QTest::addColumn<QPoint>("expected");
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        auto row = [](const char* window, Corner corner, QPoint expected) {
            QTest::newRow(window) << QString::fromLatin1(window) << corner << expected;
        };
        if (screen == QSize(1024, 768)) { // everything fits: the fixed places, exactly
            row("MarnoMain", Corner::Client, {161, 100});
            row("Config", Corner::Client, {219, 130});
            row("Scores", Corner::Client, {3, 181});
            row("Loser", Corner::Client, {216, 187});
            row("Winner", Corner::Client, {216, 187});
            row("About", Corner::Client, {211, 177});
        } else if (screen == QSize(512, 384)) { // 1024 x 768 at twice the density
            // Up until the frame's bottom edge is the screen's.
            row("MarnoMain", Corner::Client, {161, 384 - kFrame - 330});
            row("Config", Corner::Client, {219, 384 - kFrame - 289});
            row("Scores", Corner::Client, {3, 181});
            row("Loser", Corner::Client, {216, 187});
            row("Winner", Corner::Client, {216, 187});
            row("About", Corner::Client, {211, 384 - kFrame - 209});
        } else if (screen == QSize(400, 300)) { // 800 x 600 at twice the density
            // Taller than the screen: the frame's top edge is the screen's.
            row("MarnoMain", Corner::Window, {400 - kFrame - 326 - kFrame, 0});
            row("Config", Corner::Client, {400 - kFrame - 214, 300 - kFrame - 289});
            row("Scores", Corner::Client, {3, 300 - kFrame - 136});
            row("Loser", Corner::Client, {400 - kFrame - 221, 187}); // fits from top to bottom
            row("Winner", Corner::Client, {400 - kFrame - 221, 187});
            row("About", Corner::Client, {400 - kFrame - 241, 300 - kFrame - 209});
        } else if (screen == QSize(533, 400)) { // 800 x 600 at 1.5 times the density
            // The frame is 2 device pixels, 1 device-independent one (1.33, rounded). Configure
            // is 289 tall, 433.5 device pixels, rounded to 434: at y 110 (165 device pixels) its
            // frame would end at 601; at 109 (163.5, rounded to 164) it ends at 600. The main
            // window, 348 tall with its menu bar (522 device pixels), one higher for the same
            // reason.
            row("MarnoMain", Corner::Client, {161, 400 - kFrame - 330 - 1});
            row("Config", Corner::Client, {219, 400 - kFrame - 289 - 1});
            row("Scores", Corner::Client, {3, 181}); // these fit at their places
            row("Loser", Corner::Client, {216, 187});
            row("Winner", Corner::Client, {216, 187});
            row("About", Corner::Client, {211, 177});
        } else if (screen == QSize(427, 320)) { // 640 x 480 at 144 dpi: 1.5 times the density
            // 426.67 x 320, rounded: the device-independent right edge lies a third of a device
            // pixel past the screen's. About, 241 wide (361.5 device pixels, rounded to 362), at
            // x 185 (277.5, rounded to 278) would end with its frame at 642: 184 (276) ends at
            // 640. Configure, 214 wide (321), at x 212 (318) would end at 641: 211 (316.5,
            // rounded to 317) ends at 640. The heights in the same way.
            row("MarnoMain", Corner::Window, {98, 0}); // taller than the screen
            row("Config", Corner::Client, {427 - kFrame - 214 - 1, 320 - kFrame - 289 - 1});
            row("Scores", Corner::Client, {3, 181}); // fits at its place
            row("Loser", Corner::Client, {427 - kFrame - 221 - 1, 187});
            row("Winner", Corner::Client, {427 - kFrame - 221 - 1, 187});
            row("About", Corner::Client, {427 - kFrame - 241 - 1, 320 - kFrame - 209 - 1});
        } else {
            QFAIL(qPrintable(QStringLiteral("no places known for a screen of %1 x %2")
                                 .arg(screen.width())
                                 .arg(screen.height())));
        }
    }

    void windowsStandOnTheScreen() {
        QFETCH(QString, window);
        QFETCH(Corner, corner);
        QFETCH(QPoint, expected);
        ui::Program program;
        QWidget& shown = WindowNamed(program, window);
        const QSize fixedSize = shown.size();
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const int margin = kFrameDevicePixels / qRound(shown.devicePixelRatioF());
        QCOMPARE(shown.windowHandle()->frameMargins(), QMargins(margin, margin, margin, margin));

        QWidget* client = window == QLatin1String("MarnoMain")
                              ? static_cast<ui::MarnoMain&>(shown).Client()
                              : &shown;
        const QPoint got = corner == Corner::Client ? client->mapToGlobal(QPoint(0, 0))
                                                    : shown.frameGeometry().topLeft();
        QCOMPARE(got, expected);
        QCOMPARE(shown.size(), fixedSize);
        // In device pixels, as the platform placed it: the window and its frame inside the
        // available area wherever they fit.
        const QRect area = shown.screen()->handle()->availableGeometry();
        const QPlatformWindow& platformWindow = *shown.windowHandle()->handle();
        const QRect frame = platformWindow.geometry() + platformWindow.frameMargins();
        if (frame.width() <= area.width() && frame.height() <= area.height())
            QVERIFY2(area.contains(frame),
                     qPrintable(QStringLiteral("%1 x %2 at %3, %4 device pixels")
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(frame.x())
                                    .arg(frame.y())));
        shown.hide();
    }
};

QTEST_MAIN(ScreenEdgesTest)

#include "screen_edges_test.moc"
