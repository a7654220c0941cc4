// SPDX-License-Identifier: MIT
#include "resources/pictures.h"

#include <QImageReader>

namespace resources {

QString PicturePath(const QString& name) {
    return QStringLiteral(":/pictures/%1.xpm").arg(name);
}

QImage PictureImage(const QString& name) {
    // Straight to the XPM reader, without asking every image plug-in about the data first.
    QImageReader reader(PicturePath(name), "xpm");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap Picture(const QString& name) {
    return QPixmap::fromImage(PictureImage(name));
}

const QPixmap& StoredPicture::Picture() const {
    if (m_picture.isNull())
        m_picture = resources::Picture(QString::fromLatin1(m_name));
    return m_picture;
}

} // namespace resources
