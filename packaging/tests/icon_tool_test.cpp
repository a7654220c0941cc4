// SPDX-License-Identifier: MIT
// enlarge-icon as the build runs it: enlarged PNGs that stay sharp and keep the transparent
// corners, a Windows icon whose container and images are what Windows reads, and no output at
// all after a bad call.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The default of -1 stands for a run with no usable exit code. The tests expect 0, 1 or 2, so such
// a run fails their comparison.
struct Run {
    int exitCode = -1;
    QByteArray errors;
};

Run RunTool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(ENLARGE_ICON), arguments);
    // A tool that does not start, runs longer than 30 seconds or crashes ends here, and the caller
    // gets the default Run with -1 and no error text.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardError()};
}

// One fixed pixel format lets the 32-pixel icon image be compared with this one as a whole, since
// QImage equality also looks at the format.
QImage Source() {
    return QImage(QStringLiteral(ICON_XPM)).convertToFormat(QImage::Format_ARGB32);
}

// The values include alpha, so a colour at two opacities counts as two entries.
QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// Smoothing would bring in blends of neighbouring colours; repeating pixels brings none.
bool OnlySourceColours(const QImage& image, const QSet<QRgb>& allowed) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!allowed.contains(image.pixel(x, y)))
                return false;
    return true;
}

bool CornersTransparent(const QImage& image) {
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    return qAlpha(image.pixel(0, 0)) == 0 && qAlpha(image.pixel(r, 0)) == 0 &&
           qAlpha(image.pixel(0, b)) == 0 && qAlpha(image.pixel(r, b)) == 0;
}

// Neither this nor Le32 checks bounds: the caller must have made sure that the bytes from `at` on
// exist. The address need not be aligned.
quint16 Le16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 Le32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The hex escape ends before P, which is no hex digit, so the first byte is 0x89.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

// Qt Test runs initTestCase first, then the other private slots, once per row where a slot has a
// matching _data function. The tests share the temporary folder and the source picture, so each
// output needs a file name that does not disturb another test.
class IconToolTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QImage source_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        source_ = Source();
        // The block test below divides by 32 and relies on this size.
        QCOMPARE(source_.size(), QSize(32, 32));
        // Without transparent corners in the source, the corner checks on the enlarged images
        // would have nothing to preserve.
        QVERIFY(CornersTransparent(source_));
    }

    // 48 is the one size here that is no whole multiple of 32, so it gets the colour and corner
    // checks but not the block check.
    void enlargedPng_data() {
        QTest::addColumn<int>("size");
        for (int size : {32, 48, 64, 128, 256})
            QTest::addRow("%d px", size) << size;
    }

    void enlargedPng() {
        QFETCH(int, size);
        const QString out = Path(QStringLiteral("icon-%1.png").arg(size));
        const Run run = RunTool({QString::number(size), QStringLiteral(ICON_XPM), out});
        QCOMPARE(run.exitCode, 0);

        const QImage image(out, "PNG");
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        QVERIFY(CornersTransparent(image));
        QVERIFY(OnlySourceColours(image, Colours(source_)));
        // At whole multiples each source pixel must become an exact square block.
        if (size % 32 == 0) {
            // For size 64, k is 2, and pixel (5, 3) must equal source pixel (2, 1).
            const int k = size / 32;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (image.pixel(x, y) != source_.pixel(x / k, y / k))
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }

    void windowsIcon() {
        const QString out = Path(QStringLiteral("battleships.ico"));
        QCOMPARE(RunTool({QStringLiteral("--ico"), QStringLiteral(ICON_XPM), out}).exitCode, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();

        constexpr int sizes[] = {16, 32, 48, 256};
        constexpr int count = 4;
        // A 6-byte header and four 16-byte entries make 70 bytes, which must be there before the
        // fixed offsets below are read.
        QVERIFY(ico.size() >= 6 + 16 * count);
        QCOMPARE(Le16(ico, 0), quint16(0)); // reserved
        QCOMPARE(Le16(ico, 2), quint16(1)); // icon, not cursor
        QCOMPARE(Le16(ico, 4), quint16(count));

        // The images follow the directory back to back, and the last one ends the file.
        qsizetype expectedOffset = 6 + 16 * count;
        for (int i = 0; i < count; ++i) {
            const int size = sizes[i];
            const qsizetype entry = 6 + 16 * i;
            // One byte cannot hold 256, so the format writes it as 0.
            QCOMPARE(quint8(ico[entry]), quint8(size == 256 ? 0 : size));     // width
            QCOMPARE(quint8(ico[entry + 1]), quint8(size == 256 ? 0 : size)); // height
            QCOMPARE(quint8(ico[entry + 2]), quint8(0));                      // no palette
            QCOMPARE(quint8(ico[entry + 3]), quint8(0));                      // reserved
            QCOMPARE(Le16(ico, entry + 4), quint16(1));                       // planes
            QCOMPARE(Le16(ico, entry + 6), quint16(32));                      // bits per pixel
            const qsizetype length = Le32(ico, entry + 8);
            const qsizetype offset = Le32(ico, entry + 12);
            // The first image must start at 70, and each later one where the one before it ended,
            // which rules out gaps and overlaps.
            QCOMPARE(offset, expectedOffset);
            QVERIFY(offset + length <= ico.size());
            expectedOffset = offset + length;

            const QByteArray png = ico.mid(offset, length);
            QVERIFY(png.startsWith(kPngSignature));
            // Windows reads PNG icon images only as 8-bit RGBA (IHDR bit depth 8, colour type 6).
            QVERIFY(png.size() > 25);
            // The 8-byte signature, the chunk's length and type, and the width and height, 4 bytes
            // each, put the bit depth at 8 + 4 * 4 = 24, with the colour type right after it.
            QCOMPARE(quint8(png[24]), quint8(8));
            QCOMPARE(quint8(png[25]), quint8(6));
            const QImage image = QImage::fromData(png, "PNG");
            QCOMPARE(image.size(), QSize(size, size));
            if (size == 32)
                QCOMPARE(image, source_);
            // The 16-pixel image is left out because averaging may create colours that the source
            // lacks.
            if (size > 32) {
                QVERIFY(CornersTransparent(image));
                QVERIFY(OnlySourceColours(image, Colours(source_)));
            }
            if (size == 16) // averaged, yet the corners still show through
                QVERIFY(qAlpha(image.pixel(0, 0)) < 255);
        }
        QCOMPARE(expectedOffset, ico.size());
    }

    // A second reader of the same file: Qt's own ICO plugin, where it is installed.
    void windowsIconReadByQt() {
        if (!QImageReader::supportedImageFormats().contains("ico"))
            QSKIP("Qt has no ICO reader here");
        const QString out = Path(QStringLiteral("read-by-qt.ico"));
        QCOMPARE(RunTool({QStringLiteral("--ico"), QStringLiteral(ICON_XPM), out}).exitCode, 0);
        QImageReader reader(out, "ico");
        QCOMPARE(reader.imageCount(), 4);
        QList<QSize> read;
        // The reader starts at the first image, so reading comes before the first jump. An image
        // that fails to decode adds an empty size, which the comparison then catches.
        do {
            read.append(reader.read().size());
        } while (reader.jumpToNextImage());
        QCOMPARE(read, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
    }

    // Status 2 is expected where the arguments themselves are wrong, and 1 where they are well
    // formed but a file cannot be read or written.
    void badCall_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // "@in" is the real picture, "@text" a file that is no picture, "@out" the output.
        const QString in = QStringLiteral("@in");
        const QString out = QStringLiteral("@out");
        QTest::newRow("no arguments") << QStringList{} << 2;
        QTest::newRow("no output") << QStringList{QStringLiteral("64"), in} << 2;
        QTest::newRow("extra argument") << QStringList{QStringLiteral("64"), in, out, out} << 2;
        QTest::newRow("size zero") << QStringList{QStringLiteral("0"), in, out} << 2;
        QTest::newRow("size too big") << QStringList{QStringLiteral("1025"), in, out} << 2;
        // Catches number parsing that stops at the first non-digit and would accept this as 6.
        QTest::newRow("size not a number") << QStringList{QStringLiteral("6x"), in, out} << 2;
        QTest::newRow("unknown mode") << QStringList{QStringLiteral("--icns"), in, out} << 2;
        QTest::newRow("missing input")
            << QStringList{QStringLiteral("64"), QStringLiteral("@missing"), out} << 1;
        QTest::newRow("input not a picture")
            << QStringList{QStringLiteral("--ico"), QStringLiteral("@text"), out} << 1;
        QTest::newRow("output folder missing")
            << QStringList{QStringLiteral("64"), in, QStringLiteral("@nodir")} << 1;
    }

    void badCall() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const QString text = Path(QStringLiteral("notes.txt"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture\n");
        // Closing writes out the buffered text, so that the tool, a separate process, finds it.
        notes.close();
        const QString out = Path(QStringLiteral("bad-call.out"));
        const QString noDir = Path(QStringLiteral("no-such-folder/icon.png"));
        // The rows share this name, so a file left by an earlier row would make the check at the
        // end fail for the wrong row.
        QFile::remove(out);
        // Changes the fetched copy of the list, not the data table. Arguments without a
        // placeholder pass through unchanged.
        for (QString& argument : arguments) {
            if (argument == QLatin1String("@in"))
                argument = QStringLiteral(ICON_XPM);
            else if (argument == QLatin1String("@text"))
                argument = text;
            else if (argument == QLatin1String("@out"))
                argument = out;
            else if (argument == QLatin1String("@missing"))
                argument = Path(QStringLiteral("missing.xpm"));
            else if (argument == QLatin1String("@nodir"))
                argument = noDir;
        }

        const Run run = RunTool(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.errors.isEmpty());
        QVERIFY(!QFile::exists(out));
        // Checked for every row; it also fails if the tool creates the missing folder and writes
        // there.
        QVERIFY(!QFile::exists(noDir));
    }
};

// QImage needs no GUI application object, so the test runs without a display.
QTEST_GUILESS_MAIN(IconToolTest)
#include "icon_tool_test.moc"
