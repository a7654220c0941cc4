// SPDX-License-Identifier: MIT
// The eight pictures as the program loads them: size, palette, transparency, and the features
// that make each one read as what it shows.
#include <QImage>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTest>

#include <utility>

#include "resources/pictures.h"

namespace {

// Palette indices.
enum Colour {
    Black = 0,
    DarkRed = 1,
    LightGrey = 7,
    DarkGrey = 8,
    Red = 9,
    Green = 10,
    Yellow = 11,
    Blue = 12,
    White = 15,
    Transparent = -1,
    Foreign = -2,
};

constexpr QRgb kPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

constexpr int kSize = 32;
const QRect kWhole(0, 0, kSize, kSize);

// Off the picture counts as no colour at all, so neighbour checks need no bounds tests.
int ColourAt(const QImage& image, int x, int y) {
    if (!kWhole.contains(x, y))
        return Foreign;
    const QRgb rgb = image.pixel(x, y);
    if (qAlpha(rgb) == 0)
        return Transparent;
    if (qAlpha(rgb) != 255)
        return Foreign;
    for (int i = 0; i < 16; ++i)
        if (kPalette[i] == rgb)
            return i;
    return Foreign;
}

int ColourAt(const QImage& image, QPoint p) {
    return ColourAt(image, p.x(), p.y());
}

QByteArray Where(QPoint p, int actual, int expected) {
    return QStringLiteral("(%1, %2) has colour %3, expected %4")
        .arg(p.x())
        .arg(p.y())
        .arg(actual)
        .arg(expected)
        .toLatin1();
}

QByteArray Where(QPoint p, const char* what) {
    return QStringLiteral("(%1, %2) %3").arg(p.x()).arg(p.y()).arg(QLatin1String(what)).toLatin1();
}

#define VERIFY_COLOUR(image, point, expected)                                                      \
    do {                                                                                           \
        const QPoint at_ = (point);                                                                \
        const int actual_ = ColourAt((image), at_);                                                \
        QVERIFY2(actual_ == (expected), Where(at_, actual_, (expected)).constData());              \
    } while (false)

// The smallest rectangle holding every pixel of `image` within `area` for which `match` holds.
template <typename Match> QRect Bounds(const QImage& image, Match match, QRect area = kWhole) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(ColourAt(image, x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int Count(const QImage& image, int colour, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += ColourAt(image, x, y) == colour;
    return n;
}

using Runs = QList<std::pair<int, int>>;

// The stretches, first to last, along which a line of pixels is not `background`.
Runs RunsAlong(const QImage& image, QPoint start, QPoint step, int background) {
    Runs runs;
    bool inRun = false;
    int i = 0;
    for (QPoint p = start; kWhole.contains(p); p += step, ++i) {
        const bool on = ColourAt(image, p) != background;
        if (on && !inRun)
            runs.append({i, i});
        if (on)
            runs.last().second = i;
        inRun = on;
    }
    return runs;
}

QImage Load(const QString& name) {
    return resources::PictureImage(name);
}

// The plus on the blank and aiming tiles: its vertical arm x 12..19, y 5..26, and its horizontal
// arm x 5..26, y 12..19. Its edges by which way they face.
QList<QLine> UpperPlusEdges() {
    return {{12, 5, 19, 5}, {5, 12, 12, 12}, {19, 12, 26, 12}};
}
QList<QLine> LowerPlusEdges() {
    return {{12, 26, 19, 26}, {5, 19, 12, 19}, {19, 19, 26, 19}};
}
QList<QLine> LeftPlusEdges() {
    return {{12, 5, 12, 12}, {5, 12, 5, 19}, {12, 19, 12, 26}};
}
QList<QLine> RightPlusEdges() {
    return {{19, 5, 19, 12}, {26, 12, 26, 19}, {19, 19, 19, 26}};
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void palette_data();
    void palette();
    void tileFrame_data();
    void tileFrame();
    void buttonFace_data();
    void buttonFace();
    void plusOutline_data();
    void plusOutline();
    void fireLettering_data();
    void fireLettering();
    void fireStrokes();
    void depthChargeDrum();
    void depthChargeBurst();
    void shipLetter_data();
    void shipLetter();
    void iconScene();
};

void PicturesTest::palette_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cornersTransparent");
    for (const char* name : {"blank", "aim", "dc", "ms", "fr", "cr", "ac"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("icon") << QStringLiteral("icon") << true;
}

void PicturesTest::palette() {
    QFETCH(QString, name);
    QFETCH(bool, cornersTransparent);
    const QImage image = Load(name);
    QVERIFY2(!image.isNull(), qPrintable(resources::PicturePath(name)));
    QCOMPARE(image.size(), QSize(kSize, kSize));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool corner = (x == 0 || x == kSize - 1) && (y == 0 || y == kSize - 1);
            const int colour = ColourAt(image, x, y);
            if (cornersTransparent && corner)
                VERIFY_COLOUR(image, QPoint(x, y), Transparent);
            else
                QVERIFY2(colour >= 0, Where({x, y}, "is not an opaque palette colour").constData());
        }
    }
}

void PicturesTest::tileFrame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("light");
    QTest::addColumn<int>("shade");
    QTest::addColumn<bool>("cornersTransparent");
    QTest::newRow("blank raised") << QStringLiteral("blank") << int(White) << int(DarkGrey)
                                  << false;
    QTest::newRow("aim pressed") << QStringLiteral("aim") << int(DarkGrey) << int(White) << false;
    QTest::newRow("icon raised") << QStringLiteral("icon") << int(White) << int(DarkGrey) << true;
}

// The black edge line, and the two-pixel bevel with `light` on the top and left and `shade` on
// the bottom and right, the colours meeting on the diagonal at the top-right and bottom-left.
void PicturesTest::tileFrame() {
    QFETCH(QString, name);
    QFETCH(int, light);
    QFETCH(int, shade);
    QFETCH(bool, cornersTransparent);
    const QImage image = Load(name);
    const int last = kSize - 1;
    for (int i = 0; i < kSize; ++i) {
        const bool corner = i == 0 || i == last;
        const int edge = cornersTransparent && corner ? int(Transparent) : int(Black);
        for (const QPoint p : {QPoint(i, 0), QPoint(i, last), QPoint(0, i), QPoint(last, i)})
            VERIFY_COLOUR(image, p, edge);
    }
    for (int i = 3; i <= last - 3; ++i) {
        for (int depth = 1; depth <= 2; ++depth) {
            VERIFY_COLOUR(image, QPoint(i, depth), light);
            VERIFY_COLOUR(image, QPoint(depth, i), light);
            VERIFY_COLOUR(image, QPoint(i, last - depth), shade);
            VERIFY_COLOUR(image, QPoint(last - depth, i), shade);
        }
    }
    // The 2 x 2 corner squares of the bevel; on the diagonal itself either colour will do.
    for (const QPoint origin : {QPoint(1, 1), QPoint(29, 1), QPoint(1, 29), QPoint(29, 29)}) {
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            const QPoint p = origin + d;
            if (p.x() + p.y() < last)
                VERIFY_COLOUR(image, p, light);
            else if (p.x() + p.y() > last)
                VERIFY_COLOUR(image, p, shade);
        }
    }
}

void PicturesTest::buttonFace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QPoint>>("points");
    // The face's corners and the spaces between the plus's arms, then the inside of each arm.
    const QList<QPoint> shared = {{3, 3},   {28, 3}, {3, 28},  {28, 28}, {8, 8},   {23, 8}, {8, 23},
                                  {23, 23}, {15, 8}, {16, 23}, {7, 16},  {24, 15}, {15, 15}};
    // Beside the outline on the side away from its companion line.
    QTest::newRow("blank engraved")
        << QStringLiteral("blank")
        << shared + QList<QPoint>{{15, 4}, {4, 15}, {11, 8}, {15, 25}, {18, 8}, {25, 16}};
    QTest::newRow("aim standing out")
        << QStringLiteral("aim")
        << shared + QList<QPoint>{{15, 6}, {6, 13}, {13, 8}, {15, 25}, {18, 8}, {25, 16}};
}

void PicturesTest::buttonFace() {
    QFETCH(QString, name);
    QFETCH(QList<QPoint>, points);
    const QImage image = Load(name);
    for (const QPoint p : points)
        VERIFY_COLOUR(image, p, LightGrey);
}

void PicturesTest::plusOutline_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QLine>>("edges");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<int>("companion");
    // Engraved: the white line lies inside along the upper and left edges, outside along the
    // lower and right ones. Standing out: white outside the upper and left, dark grey outside
    // the lower and right.
    const QString blank = QStringLiteral("blank");
    const QString aim = QStringLiteral("aim");
    QTest::newRow("blank upper") << blank << UpperPlusEdges() << QPoint(0, 1) << int(White);
    QTest::newRow("blank left") << blank << LeftPlusEdges() << QPoint(1, 0) << int(White);
    QTest::newRow("blank lower") << blank << LowerPlusEdges() << QPoint(0, 1) << int(White);
    QTest::newRow("blank right") << blank << RightPlusEdges() << QPoint(1, 0) << int(White);
    QTest::newRow("aim upper") << aim << UpperPlusEdges() << QPoint(0, -1) << int(White);
    QTest::newRow("aim left") << aim << LeftPlusEdges() << QPoint(-1, 0) << int(White);
    QTest::newRow("aim lower") << aim << LowerPlusEdges() << QPoint(0, 1) << int(DarkGrey);
    QTest::newRow("aim right") << aim << RightPlusEdges() << QPoint(1, 0) << int(DarkGrey);
}

// Each edge is black end to end, with the companion line one `step` beside it; near the ends,
// where two edges' companions meet, it is left alone.
void PicturesTest::plusOutline() {
    QFETCH(QString, name);
    QFETCH(QList<QLine>, edges);
    QFETCH(QPoint, step);
    QFETCH(int, companion);
    const QImage image = Load(name);
    for (const QLine& edge : edges) {
        const QPoint along = (edge.p2() - edge.p1()) / qMax(edge.dx(), edge.dy());
        for (QPoint p = edge.p1(); p != edge.p2() + along; p += along)
            VERIFY_COLOUR(image, p, Black);
        for (QPoint p = edge.p1() + 2 * along; p != edge.p2() - along; p += along)
            VERIFY_COLOUR(image, p + step, companion);
    }
}

void PicturesTest::fireLettering_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("F") << 10 << 12;
    QTest::newRow("I") << 14 << 14;
    QTest::newRow("R") << 16 << 18;
    QTest::newRow("E") << 20 << 22;
}

// Each letter of FIRE is red, 5 pixels high, fills its columns and has a full upright stroke
// on its left.
void PicturesTest::fireLettering() {
    QFETCH(int, first);
    QFETCH(int, last);
    const QImage image = Load(QStringLiteral("aim"));
    for (int y = 14; y <= 18; ++y)
        VERIFY_COLOUR(image, QPoint(first, y), Red);
    const QRect letter(QPoint(first, 14), QPoint(last, 18));
    const auto red = [](int c) { return c == Red; };
    QCOMPARE(Bounds(image, red, letter), letter);
}

// Red appears only in the letters' columns and rows, in strokes 1 pixel wide.
void PicturesTest::fireStrokes() {
    const QImage image = Load(QStringLiteral("aim"));
    const QList<int> letterColumns = {10, 11, 12, 14, 16, 17, 18, 20, 21, 22};
    const auto red = [&](int x, int y) { return ColourAt(image, x, y) == Red; };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!red(x, y))
                continue;
            QVERIFY2(y >= 14 && y <= 18 && letterColumns.contains(x),
                     Where({x, y}, "is red outside FIRE").constData());
            QVERIFY2(!(red(x + 1, y) && red(x, y + 1) && red(x + 1, y + 1)),
                     Where({x, y}, "starts a 2 x 2 block of red").constData());
        }
    }
}

void PicturesTest::depthChargeDrum() {
    const QImage image = Load(QStringLiteral("dc"));
    // Red to the very edge: no edge line.
    for (int i = 0; i < kSize; ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 31), QPoint(0, i), QPoint(31, i)})
            VERIFY_COLOUR(image, p, Red);

    // Everything that is neither background nor burst is the drum and its cradle.
    const QRect drum = Bounds(image, [](int c) { return c != Red && c != Yellow; });
    QCOMPARE(drum, QRect(QPoint(2, 8), QPoint(28, 22)));

    for (const int y : {12, 15})
        for (const int x : {2, 28})
            VERIFY_COLOUR(image, QPoint(x, y), Black);

    // Three light grey sections between the hoops; the burst may cover a hoop but nothing else.
    for (const QPoint p : {QPoint(6, 14), QPoint(13, 16), QPoint(25, 14)})
        VERIFY_COLOUR(image, p, LightGrey);
    for (const auto& [x, colour] : {std::pair{10, Black}, std::pair{11, DarkGrey},
                                    std::pair{21, Black}, std::pair{22, DarkGrey}}) {
        for (int y = 8; y <= 19; ++y) {
            const int actual = ColourAt(image, x, y);
            QVERIFY2(actual == colour || (actual == Yellow && y <= 16),
                     Where({x, y}, actual, colour).constData());
        }
        VERIFY_COLOUR(image, QPoint(x, 19), colour);
    }

    for (const int x : {6, 15, 25})
        VERIFY_COLOUR(image, QPoint(x, 18), DarkGrey);
    for (int x = 3; x <= 27; ++x)
        VERIFY_COLOUR(image, QPoint(x, 20), DarkRed);
    for (int y = 21; y <= 22; ++y) {
        const Runs feet = RunsAlong(image, QPoint(0, y), QPoint(1, 0), Red);
        QCOMPARE(feet.size(), 4);
        for (const auto& [first, last] : feet)
            for (int x = first; x <= last; ++x)
                VERIFY_COLOUR(image, QPoint(x, y), DarkRed);
    }
}

// The yellow burst fans upward from the drum's middle and widens row by row to x 5..26 at y 3.
void PicturesTest::depthChargeBurst() {
    const QImage image = Load(QStringLiteral("dc"));
    const auto yellow = [](int c) { return c == Yellow; };
    QCOMPARE(Bounds(image, yellow), QRect(QPoint(5, 3), QPoint(26, 16)));
    QCOMPARE(Bounds(image, yellow, QRect(0, 16, kSize, 1)), QRect(QPoint(15, 16), QPoint(16, 16)));
    VERIFY_COLOUR(image, QPoint(5, 3), Yellow);
    VERIFY_COLOUR(image, QPoint(26, 3), Yellow);

    QRect below = Bounds(image, yellow, QRect(0, 16, kSize, 1));
    for (int y = 15; y >= 3; --y) {
        const QRect row = Bounds(image, yellow, QRect(0, y, kSize, 1));
        QVERIFY2(!row.isEmpty(), qPrintable(QStringLiteral("no yellow at y %1").arg(y)));
        QVERIFY2(row.left() <= below.left() && row.right() >= below.right(),
                 qPrintable(QStringLiteral("burst narrows going up at y %1").arg(y)));
        below = row;
    }
}

void PicturesTest::shipLetter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<Runs>("rowRuns");
    QTest::addColumn<int>("column");
    QTest::addColumn<Runs>("columnRuns");
    QTest::addColumn<QList<QPoint>>("background");
    // Strokes across one row and down one column that tell each letter from the others, and
    // points where the letter leaves the red showing.
    QTest::newRow("M: two uprights, a V between them from the top")
        << QStringLiteral("ms") << 24 << Runs{{7, 11}, {20, 24}} << 15 << Runs{{12, 18}}
        << QList<QPoint>{{15, 3}, {16, 3}, {15, 28}};
    QTest::newRow("F: an upright, top and middle bars, open bottom right")
        << QStringLiteral("fr") << 24 << Runs{{7, 11}} << 16 << Runs{{3, 7}, {14, 18}}
        << QList<QPoint>{{24, 28}, {20, 26}, {24, 16}};
    QTest::newRow("C: open on the right")
        << QStringLiteral("cr") << 15 << Runs{{7, 11}} << 15 << Runs{{3, 7}, {24, 28}}
        << QList<QPoint>{{24, 15}, {20, 14}, {24, 3}, {24, 28}};
    QTest::newRow("A: two legs, an apex and a crossbar")
        << QStringLiteral("ac") << 26 << Runs{{7, 11}, {20, 24}} << 15 << Runs{{3, 13}, {18, 22}}
        << QList<QPoint>{{7, 3}, {24, 3}, {15, 28}, {15, 15}};
}

void PicturesTest::shipLetter() {
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(Runs, rowRuns);
    QFETCH(int, column);
    QFETCH(Runs, columnRuns);
    QFETCH(QList<QPoint>, background);
    const QImage image = Load(name);

    QCOMPARE(Bounds(image, [](int c) { return c != Red; }), QRect(QPoint(7, 3), QPoint(24, 28)));
    // Light grey only inside the strokes: everywhere the letter meets the red it is edged.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int c = ColourAt(image, x, y);
            QVERIFY2(c == Red || c == LightGrey || c == White || c == DarkGrey,
                     Where({x, y}, "is not a colour of the letters").constData());
            if (c != LightGrey)
                continue;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                QVERIFY2(ColourAt(image, QPoint(x, y) + d) != Red,
                         Where({x, y}, "is light grey touching the red").constData());
        }
    }

    // Across a stroke: white where light falls on it, light grey, dark grey where it turns away.
    const auto checkStrokes = [&](QPoint start, QPoint step, const Runs& actual,
                                  const Runs& expected) {
        QCOMPARE(actual, expected);
        for (const auto& [first, last] : actual) {
            VERIFY_COLOUR(image, start + first * step, White);
            VERIFY_COLOUR(image, start + last * step, DarkGrey);
            for (int i = first + 1; i < last; ++i)
                VERIFY_COLOUR(image, start + i * step, LightGrey);
        }
    };
    const QPoint rowStart(0, row), columnStart(column, 0);
    checkStrokes(rowStart, {1, 0}, RunsAlong(image, rowStart, {1, 0}, Red), rowRuns);
    if (QTest::currentTestFailed())
        return;
    checkStrokes(columnStart, {0, 1}, RunsAlong(image, columnStart, {0, 1}, Red), columnRuns);
    if (QTest::currentTestFailed())
        return;

    for (const QPoint p : background)
        VERIFY_COLOUR(image, p, Red);
}

// Dark ship and red burst above the horizon; blue sea, the wake, the black shape at the lower
// left and green lettering below it.
void PicturesTest::iconScene() {
    const QImage image = Load(QStringLiteral("icon"));
    const QRect sky(QPoint(3, 3), QPoint(28, 15));
    const QRect sea(QPoint(3, 16), QPoint(28, 28));

    QCOMPARE(Count(image, Blue, sky), 0);
    QVERIFY(Count(image, Blue, sea) * 2 > sea.width() * sea.height());
    QVERIFY(Count(image, Red, sky) > 0);
    QCOMPARE(Count(image, Red, sea), 0);
    QVERIFY(Count(image, Green, sea) > 0);
    QCOMPARE(Count(image, Green, sky), 0);
    QVERIFY(Count(image, LightGrey, sea) > 0);

    // The hull sits on the horizon, more than half the width of the picture.
    QVERIFY(Count(image, Black, QRect(3, 15, 26, 1)) * 2 > 26);
    // A shape, not a stray pixel, and only at the left.
    QVERIFY(Count(image, Black, QRect(QPoint(3, 20), QPoint(12, 28))) >= 9);
    QCOMPARE(Count(image, Black, QRect(QPoint(16, 20), QPoint(28, 28))), 0);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
