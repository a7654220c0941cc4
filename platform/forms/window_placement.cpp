// SPDX-License-Identifier: MIT
#include "platform/forms/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include "platform/forms/twips.h"
#include "platform/system/system.h"

namespace platform {

void PlaceWindow(QWidget& window, int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    PlaceWindow(window, TwipsRect(leftTwips, topTwips, widthTwips, heightTwips));
}

namespace {

// Where the platform puts a top-level window: Qt scales its device-independent position and its
// size to device pixels and rounds each on its own, so that at a fractional scale the far edge
// may land a pixel past where the device-independent numbers say.
QRect DevicePixels(const QRect& rect, const QScreen& screen) {
    return QHighDpi::toNativePixels(rect, &screen);
}

// Along one axis: the device-independent position nearest to `from` whose device-pixel position
// (`device`, which never falls as the position grows) lies between `least` and `most`; where
// none does (a window larger than the area), the least at or past `least`.
template <class Device> int Fit(int from, int least, int most, Device device) {
    int position = from;
    while (device(position) > most)
        --position;
    while (device(position) < least)
        ++position;
    return position;
}

// The window's client rectangle moved the least distance that brings it, with its frame, inside
// the screen's available area to the device pixel.
QRect KeptOnScreen(const QRect& client, const QWindow* handle, const QScreen& screen) {
    const QPlatformScreen* platformScreen = screen.handle();
    const QPlatformWindow* platformWindow = handle ? handle->handle() : nullptr;
    if (!platformScreen) // no device pixels to go by
        return KeptInside(client, screen.availableGeometry());
    const QRect area = platformScreen->availableGeometry();
    const QMargins frame = platformWindow ? platformWindow->frameMargins() : QMargins();
    const QSize size = DevicePixels(client, screen).size();
    const int left =
        Fit(client.x(), area.left() + frame.left(), area.right() + 1 - frame.right() - size.width(),
            [&](int x) {
                return DevicePixels({QPoint(x, client.y()), client.size()}, screen).x();
            });
    const int top = Fit(client.y(), area.top() + frame.top(),
                        area.bottom() + 1 - frame.bottom() - size.height(), [&](int y) {
                            return DevicePixels({QPoint(client.x(), y), client.size()}, screen).y();
                        });
    return {QPoint(left, top), client.size()};
}

// Moves a window onto its screen when it is first shown: by then the platform has made it and
// tells the frame it puts around the client area (a window manager that adds its frame only
// later keeps that on the screen itself). A window the player has moved keeps its place.
class FirstShowPlacement : public QObject {
public:
    FirstShowPlacement(QWidget& window, const QRect& stated) : QObject(&window), m_stated(stated) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto& window = static_cast<QWidget&>(*watched);
        const QScreen* screen = QGuiApplication::screenAt(m_stated.center());
        if (!screen)
            screen = window.screen();
        const QRect onScreen = KeptOnScreen(m_stated, window.windowHandle(), *screen);
        if (onScreen != window.geometry())
            window.setGeometry(onScreen); // still before the window is mapped
        window.removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QRect m_stated;
};

} // namespace

void PlaceWindow(QWidget& window, const QRect& geometry) {
    window.setFixedSize(geometry.size());
    // A top-level widget's geometry is its client area; the frame goes around it.
    window.setGeometry(geometry);
    // The platform's part first: its filter then runs after the first show's placement.
    KeepFixedWindow(window, geometry, [&window](const QRect& client) {
        const QScreen* screen = window.screen();
        return screen ? KeptOnScreen(client, window.windowHandle(), *screen) : client;
    });
    new FirstShowPlacement(window, geometry);
}

QRect KeptInside(QRect rect, const QRect& area) {
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    // Last, so that the top-left corner wins where the rectangle is the larger.
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

} // namespace platform
