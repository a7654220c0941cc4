// SPDX-License-Identifier: MIT
#include "platform/forms/modal.h"

#include <QApplication>
#include <QTimer>

#include "platform/forms/form_font.h"

namespace platform {

void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                 const QString& text) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setFont(FormFont());
    box->exec();
    // Qt's screen-reader bridge holds a copy of each key event the box received until the screen
    // reader has answered for it (within 100 ms), and hands it to the box then; a box already
    // gone would leave the copy undelivered and never freed.
    box->hide();
    QTimer::singleShot(std::chrono::seconds(1), box, &QObject::deleteLater);
}

bool BlockedByModal(const QWidget& widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    // The modal window itself and the windows it owns (its popups, its own boxes) stay live.
    for (const QWidget* w = widget.window(); modal && w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == modal)
            return false;
    return modal != nullptr;
}

bool TakesInput(const QWidget& widget) {
    return widget.isVisible() && !BlockedByModal(widget);
}

} // namespace platform
