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

// One of the pictures, decoded when it is first asked for and kept from then on, so that start-up
// decodes none that it does not draw (the main window's six; bench/README.md has the saving).
class StoredPicture {
public:
    explicit StoredPicture(const char* name) : m_name(name) {}
    const QPixmap& Picture() const;

private:
    const char* m_name;
    mutable QPixmap m_picture;
};

} // namespace resources
