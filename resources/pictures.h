// SPDX-License-Identifier: MIT
// The pictures compiled into the program, by the name of the store that holds each.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace resources {

// "blank", "aim", "dc", "ms", "fr", "cr", "ac" and "icon".
QString PicturePath(const QString& name);
QImage PictureImage(const QString& name);
QPixmap Picture(const QString& name);

} // namespace resources
