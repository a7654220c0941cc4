// SPDX-License-Identifier: MIT
#include "resources/pictures.h"

namespace resources {

QString PicturePath(const QString& name) {
    return QStringLiteral(":/pictures/%1.xpm").arg(name);
}

QImage PictureImage(const QString& name) { return QImage(PicturePath(name), "XPM"); }

QPixmap Picture(const QString& name) { return QPixmap::fromImage(PictureImage(name)); }

} // namespace resources
