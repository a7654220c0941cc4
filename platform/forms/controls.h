// SPDX-License-Identifier: MIT
// Labels and control arrays.
#pragma once

#include <array>

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

namespace platform {

// A label placed in its parent at a pixel rectangle. Labels never take the focus.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
void SetTextColor(QWidget& widget, const QColor& color);

// Controls of one name told apart by an index from First to Last.
template <class T, int First, int Last> class ControlArray {
public:
    T* operator[](int index) const { return Contains(index) ? m_items[index - First] : nullptr; }
    void Set(int index, T* control) { m_items[index - First] = control; }
    static constexpr bool Contains(int index) { return index >= First && index <= Last; }

private:
    std::array<T*, Last - First + 1> m_items{};
};

} // namespace platform
