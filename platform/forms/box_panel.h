// SPDX-License-Identifier: MIT
// A panel of picture boxes that a keyboard cursor moves over, as screen readers see it, and the
// events they are told of. Nothing here knows the game.
#pragma once

#include <functional>

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace platform {

// Screen readers take the box under the keyboard cursor for the focused control whenever the
// panel has the keyboard focus, so that they follow the cursor and, coming back to the panel,
// name that box rather than the panel. What happens on the panel beyond a box (a new game, an
// arrow into an edge) reaches them as a notice: a line of its own, then the box again.
class BoxPanel : public QWidget {
    Q_OBJECT

public:
    explicit BoxPanel(QWidget* parent);
    ~BoxPanel() override;

    // The box under the cursor (a child of the panel), or nullptr; a screen reader following the
    // panel's focus moves to it.
    void SetCurrent(QWidget* box);
    QWidget* Current() const { return m_current; }
    // Whether screen readers see this box as focused: the current one of a focused panel.
    static bool HasScreenReaderFocus(const QWidget& box);

    // Screen readers say the text, then the current box.
    void Notice(const QString& text);
    const QString& NoticeText() const { return m_notice; }
    // What screen readers read as the status bar of the panel's window (Orca's "present status
    // bar" command), made when one asks.
    std::function<QString()> StatusText;

    // The notice and the status bar, for screen readers: the panel's last children, after every
    // widget, with no widget of their own.
    QAccessibleInterface* NoticeInterface() const;
    QAccessibleInterface* StatusInterface() const;

private:
    void TellFocus() const;

    QPointer<QWidget> m_current;
    QString m_notice;
    // Registered when first asked for.
    mutable QAccessible::Id m_noticeId = 0;
    mutable QAccessible::Id m_statusId = 0;
};

// Screen readers' interface of a BoxPanel.
QAccessibleInterface* MakeBoxPanelAccessible(BoxPanel* panel);

// Qt passes every accessibility event to its screen-reader bridge; installed once, this one sends
// some of them differently, as screen readers need them: a change of a name or a description
// carries the new text (Qt 6.4's bridge sends the object instead, and Orca can say nothing of
// it), and the focus of a BoxPanel goes to its current box.
void InstallScreenReaderEvents();

} // namespace platform
