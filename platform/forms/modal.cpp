// SPDX-License-Identifier: MIT
#include "platform/forms/modal.h"

#include <QApplication>

#include "platform/forms/form_font.h"

namespace platform {

void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                 const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setFont(FormFont());
    box.exec();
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
