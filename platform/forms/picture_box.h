// SPDX-License-Identifier: MIT
// The picture box: the tiles of the board and the pictures of the windows.
#pragma once

#include <functional>

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace platform {

// A picture box: back colour, a thin single border, and a picture drawn unscaled from the
// top-left corner inside the border, clipped. Press and release reach the handlers with the
// control's index; Qt's implicit grab brings the release to the box that got the press.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    PictureBox(QWidget* parent, int index, bool border);

    int Index() const { return m_index; }
    // Assigning another box's picture makes both show the same image.
    void SetPicture(const QPixmap& picture);
    // A picture that is loaded when it is first needed, so that a box that is never drawn costs
    // no decoding (the hidden template tile's, before the first frame; bench/README.md).
    void SetPicture(std::function<QPixmap()> load);
    const QPixmap& Picture() const;
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    // A thin focus frame just inside the border, for a keyboard cursor.
    void SetFocusFrame(bool shown);
    bool FocusFrame() const { return m_focusFrame; }

    std::function<void(int index)> MouseDown;
    std::function<void(int index)> MouseUp;
    // The name screen readers read where none is set, made from the index when one asks, so that
    // a hundred boxes cost no strings until a screen reader looks at them (bench/README.md has
    // what that saves before the first frame).
    QString (*AccessibleNameOf)(int index) = nullptr;

    static constexpr int kBorder = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    bool m_border;
    bool m_focusFrame = false;
    mutable QPixmap m_picture;
    mutable std::function<QPixmap()> m_load;
    QColor m_backColor = Qt::blue;
};

} // namespace platform
