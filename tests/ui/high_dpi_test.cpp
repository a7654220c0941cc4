// SPDX-License-Identifier: MIT
// On a screen of twice the density the 32 x 32 pictures become crisp 64 x 64 device pixels.
#include <QApplication>
#include <QTest>

#include "platform/forms/forms.h"
#include "resources/pictures.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

// Runs one check for each data row: a fresh program starts a game, tile 44 is grabbed as an image,
// and its pixels are compared with the picture resource that the row names. The doubled scale
// comes from the environment set in main, so the check depends on that setup.
class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void picturesAreEnlargedPixelForPixel_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("picture");
        QTest::newRow("blank") << -2 << "blank";
        QTest::newRow("depth charge") << 1 << "dc";
        QTest::newRow("carrier") << 5 << "ac";
    }

    void picturesAreEnlargedPixelForPixel() {
        QFETCH(int, type);
        QFETCH(QString, picture);
        ui::Program program{std::make_unique<platform::SeededRandom>(1)};
        ui::MarnoMain& main = program.marnoMain();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.devicePixelRatioF(), 2.0);
        main.MnuNewGame->trigger();
        // The blank row's -2 skips this call, so that row checks the tile as the new game left it.
        if (type >= 0)
            main.ShowCell(type, 44);

        const QImage shown = main.Picture2[44]->grab().toImage();
        QCOMPARE(shown.size(), QSize(68, 68)); // 34 x 34 at twice the density
        const QImage source =
            resources::PictureImage(picture).convertToFormat(QImage::Format_RGB32);
        // The border is doubled too, since the grabbed image is measured in device pixels.
        const int border = 2 * platform::PictureBox::kBorder;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                QCOMPARE(QColor(shown.pixel(border + x, border + y)),
                         QColor(source.pixel(x / 2, y / 2)));
    }
};

int main(int argc, char* argv[]) {
    // Qt reads both variables while QApplication is constructed, so they must be set before it.
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test_support::SetUpWindowTests();
    HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
