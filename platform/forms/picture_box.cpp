// SPDX-License-Identifier: MIT
#include "platform/forms/picture_box.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

// Paints a picture tile and passes its mouse presses on. The setters store what is to be shown and
// ask for a repaint; paintEvent then draws in layers: border, back colour, picture, focus frame.
// The picture comes ready-made or as a loader, which Picture runs at the first paint or query and
// then drops.
PictureBox::PictureBox(QWidget* parent, int index, bool border)
    : QWidget(parent), m_index(index), m_border(border) {
    // Qt no longer clears the background, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(const QPixmap& picture) {
    // A loader still waiting would otherwise replace this picture at the next call of Picture.
    m_load = nullptr;
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    update();
}

void PictureBox::SetPicture(std::function<QPixmap()> load) {
    m_load = std::move(load);
    m_picture = QPixmap();
    update();
}

const QPixmap& PictureBox::Picture() const {
    if (m_load) {
        m_picture = m_load();
        m_load = nullptr;
    }
    return m_picture;
}

void PictureBox::SetBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

void PictureBox::SetFocusFrame(bool shown) {
    if (shown == m_focusFrame)
        return;
    m_focusFrame = shown;
    update();
    // The event names which state changed, not its value; a reader asks for that, so m_focusFrame
    // is set first.
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = m_border ? rect().adjusted(kBorder, kBorder, -kBorder, -kBorder) : rect();
    if (m_border) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(rect());
    }
    painter.fillRect(inside, m_backColor);
    const QPixmap& picture = Picture();
    if (!picture.isNull()) {
        // Unscaled from the top-left corner, clipped to the inside; on high-density screens the
        // painter enlarges it pixel for pixel (no smoothing is switched on).
        painter.setClipRect(inside);
        // The target is in logical units: 64 pixels at a device pixel ratio of 2 cover 32.
        painter.drawPixmap(QRect(inside.topLeft(), picture.deviceIndependentSize().toSize()),
                           picture);
    }
    if (m_focusFrame) {
        // Dashed black on white reads on every picture: grey, red and blue.
        const QRect frame = inside.adjusted(0, 0, -1, -1);
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        // A one-pixel pen draws one pixel beyond the rectangle's size, so an 18 by 18 inside needs
        // a 17 by 17 frame.
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (MouseDown)
        MouseDown(m_index);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (MouseUp)
        MouseUp(m_index);
}

} // namespace platform
