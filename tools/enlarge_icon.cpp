// SPDX-License-Identifier: MIT
// enlarge-icon: makes the installed program icons from the 32 px XPM picture at build time.
//   enlarge-icon SIZE INPUT OUTPUT.png   one square PNG, SIZE pixels wide (1 to 1024)
//   enlarge-icon --ico INPUT OUTPUT.ico  a Windows icon holding 16, 32, 48 and 256 px images
// Exit code 2 for bad arguments, 1 when the input cannot be read or the output written; a failed
// run leaves no output file behind.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <iterator>
#include <optional>

namespace {

constexpr int kIcoSizes[] = {16, 32, 48, 256};

// Enlarging repeats pixels, so the drawing stays as sharp as the original. Reducing averages
// them instead: dropping every other row and column would lose the one-pixel frame.
QImage Resized(const QImage& picture, int size) {
    const auto mode = size >= picture.width() ? Qt::FastTransformation : Qt::SmoothTransformation;
    return picture.scaled(size, size, Qt::IgnoreAspectRatio, mode);
}

std::optional<QByteArray> PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

void AppendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void AppendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// An ICO file is a 6-byte header, one 16-byte entry per image, then the images. Every image is
// stored as PNG: Qt 6 needs Windows 10, which reads PNG entries at any size.
std::optional<QByteArray> IcoBytes(const QImage& picture) {
    constexpr int count = int(std::size(kIcoSizes));
    QByteArray images[count];
    for (int i = 0; i < count; ++i) {
        auto png = PngBytes(Resized(picture, kIcoSizes[i]));
        if (!png)
            return std::nullopt;
        images[i] = *png;
    }

    QByteArray out;
    AppendLe16(out, 0); // reserved
    AppendLe16(out, 1); // type: icon
    AppendLe16(out, quint16(count));
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const char side = char(kIcoSizes[i] == 256 ? 0 : kIcoSizes[i]); // 0 means 256
        out.append(side);                                               // width
        out.append(side);                                               // height
        out.append('\0');                                               // palette size: none
        out.append('\0');                                               // reserved
        AppendLe16(out, 1);                                             // colour planes
        AppendLe16(out, 32);                                            // bits per pixel
        AppendLe32(out, quint32(images[i].size()));
        AppendLe32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int Usage() {
    std::fputs("usage: enlarge-icon SIZE INPUT OUTPUT.png\n"
               "       enlarge-icon --ico INPUT OUTPUT.ico\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        return Usage();
    const QByteArray mode(argv[1]);
    const bool ico = mode == "--ico";
    bool ok = false;
    const int size = ico ? 0 : mode.toInt(&ok);
    if (!ico && (!ok || size < 1 || size > 1024))
        return Usage();

    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    // A fixed format keeps the transparent corners and makes every PNG 8-bit RGBA.
    const QImage picture = QImage(input).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "enlarge-icon: cannot read %s\n", argv[2]);
        return 1;
    }

    const auto bytes = ico ? IcoBytes(picture) : PngBytes(Resized(picture, size));
    if (!bytes || !Write(output, *bytes)) {
        std::fprintf(stderr, "enlarge-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
