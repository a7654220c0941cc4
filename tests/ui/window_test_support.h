// SPDX-License-Identifier: MIT
// Helpers for the window tests: act on a modal window from inside its nested event loop.
#pragma once

#include <climits>
#include <functional>
#include <memory>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace test_support {

// Runs `act` on the next modal window once it is on screen (polled from the event loop, so it
// also works when the window opens inside the handler the test triggers). Gives up after
// `timeoutMs`, so a window that never opens fails the test instead of hanging it. Delete the
// returned timer to call it off when no window came.
inline QPointer<QTimer> WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("WhenModal"));
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act = std::move(act), timeoutMs] {
        *elapsed += 5;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            // A check that failed inside `act` must fail the test, not leave it hanging.
            if (QTest::currentTestFailed() && modal->isVisible())
                modal->hide();
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
    return timer;
}

// The face the windows are drawn in: "MS Sans Serif" where it exists, else the metric-close
// Liberation Sans that stands in for it.
inline QString FormFace() {
    return QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive)
               ? QStringLiteral("MS Sans Serif")
               : QStringLiteral("Liberation Sans");
}
inline bool DrawnInFormFace(const QFont& font) {
    return QFontInfo(font).family().compare(FormFace(), Qt::CaseInsensitive) == 0;
}

// Why a label's text does not fit inside it, or empty where it fits: measured with the label's
// own font, wrapped at its width where it wraps.
inline QString TextOverflow(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    QSize need;
    if (label.wordWrap())
        need = metrics
                   .boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                 Qt::TextWordWrap | label.alignment(), label.text())
                   .size();
    else
        need = {metrics.horizontalAdvance(label.text()), metrics.height()};
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("%1 needs %2 x %3 px, has %4 x %5")
        .arg(label.objectName())
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// Calls off every action still waiting for a window; a test's cleanup() runs it, so that an
// action of a failed test never touches the next one.
inline void CancelModalActions() {
    for (QTimer* timer :
         qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"), Qt::FindDirectChildrenOnly))
        delete timer;
}

} // namespace test_support
