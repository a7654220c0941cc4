// SPDX-License-Identifier: MIT
#include "platform/forms/controls.h"

#include <QPalette>

namespace platform {

// Builds labels that belong to their parent, which deletes them, and recolours a widget's text
// through its palette.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                 Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setFocusPolicy(Qt::NoFocus);
    label->setGeometry(geometry);
    return label;
}

void SetTextColor(QWidget& widget, const QColor& color) {
    // Works on a copy of the widget's palette, so the other colour roles keep their values.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

} // namespace platform
