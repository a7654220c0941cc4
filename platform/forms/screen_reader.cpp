// SPDX-License-Identifier: MIT
#include "platform/forms/screen_reader.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

#include "platform/forms/box_panel.h"
#include "platform/forms/modal.h"
#include "platform/forms/picture_box.h"

namespace platform {

// Describes the application, its box panels, picture boxes, push buttons and menu items to screen
// readers, and carries out what the readers ask of them. InstallScreenReaderInterfaces registers
// ScreenReaderInterface with Qt, which calls it to get an interface for an object. Actions on
// picture boxes, buttons and menu items go through ScreenReaderAction, which checks TakesInput
// twice: when the request comes and when the queued call runs, because a modal window may open or
// the target may go in between.
void ScreenReaderAction(QWidget& target, std::function<void()> act) {
    if (!TakesInput(target))
        return;
    // Queued, so the reader's request returns before act runs, even if act opens a modal window
    // and stays in its event loop.
    QMetaObject::invokeMethod(
        &target,
        [target = QPointer<QWidget>(&target), act = std::move(act)] {
            if (target && TakesInput(*target))
                act();
        },
        Qt::QueuedConnection);
}

namespace {

// Screen readers see a picture box as a button: it is pressed to act. The box with the keyboard
// cursor's frame is the focused one, and so is the current box of a focused BoxPanel; "press"
// does what a click does.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        // The frame counts without Qt's keyboard focus, since SetFocusFrame only draws it and
        // never moves the focus.
        state.focused = Box()->FocusFrame() || BoxPanel::HasScreenReaderFocus(*Box());
        return state;
    }
    QString text(QAccessible::Text t) const override {
        const PictureBox* box = Box();
        // A name set on the widget wins, then the one made from the index; with neither, Qt's own
        // answer stands.
        if (t == QAccessible::Name && box->accessibleName().isEmpty() && box->AccessibleNameOf)
            return box->AccessibleNameOf(box->Index());
        return QAccessibleWidget::text(t);
    }
    // Replaces the base class's list, so no action for setting the focus is offered here.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction())
            return;
        // Down and then up with the same index, as from a mouse click; either handler may be
        // unset, and calling an empty one would throw.
        ScreenReaderAction(*Box(), [box = Box()] {
            if (box->MouseDown)
                box->MouseDown(box->Index());
            if (box->MouseUp)
                box->MouseUp(box->Index());
        });
    }

private:
    PictureBox* Box() const { return static_cast<PictureBox*>(widget()); }
};

QString WithoutAccessKey(QString text) {
    // Removes an ampersand that no other follows: "&Done" becomes "Done", and "A && B" becomes "A
    // & B", because only the second of the pair matches.
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.remove(single);
}

// "&Done" is reached with Alt+D.
QString AccessKeyOf(const QString& text) {
    static const QRegularExpression key(QStringLiteral("&([^&])"));
    const QRegularExpressionMatch match = key.match(text);
    // The letter is put in upper case, so "&new" gives "Alt+N"; a text without an ampersand gives
    // an empty string.
    return match.hasMatch() ? QStringLiteral("Alt+") + match.captured(1).toUpper() : QString();
}

// A push button for screen readers as Qt has it, with its actions through the gate.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutAccessKey(Button()->text());
        if (t == QAccessible::Accelerator)
            return AccessKeyOf(Button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }
    QStringList actionNames() const override {
        // Press comes first, then whatever Qt offers for the widget, such as setting the focus;
        // doAction handles both.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Checked only when the request comes; if the button is disabled before the queued call
        // runs, click() itself does nothing.
        if (!Button()->isEnabled())
            return;
        // At once: an animated click would act a moment later, unchecked, on whatever the
        // window shows by then.
        ScreenReaderAction(*Button(), [button = Button(), action] {
            // The plain pointer is still good here, because the button is also the gate's target
            // and the gate has just found it alive.
            if (action == pressAction())
                button->click();
            else if (action == setFocusAction())
                button->setFocus(Qt::OtherFocusReason);
        });
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// An item of a menu or of the menu bar, as Qt has it, with its actions through the gate. A screen
// reader presses an item of a closed menu, so the gate asks about the window the menu belongs to.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QAction* action, QWidget* owner) : m_action(action), m_owner(owner) {}

    // An action can be attached to several objects; the first menu or menu bar among them is taken
    // as the owner. Null means that it sits in neither, and the factory then makes no interface
    // for it.
    static QWidget* OwnerOf(QAction* action) {
        for (QObject* object : action->associatedObjects())
            if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object))
                return static_cast<QWidget*>(object);
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast is needed: with two base classes the action interface lies at another address
        // than the object, and a void pointer would hide the difference.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    // A reader can keep this interface after the menu is gone; both guarded pointers turn null by
    // themselves when their objects are destroyed.
    bool isValid() const override { return m_action && m_owner; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_owner);
    }
    // A submenu is the item's one possible child, at index 0; child, indexOfChild and childAt all
    // build on this count.
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(m_action->menu())
                                          : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compares the objects behind the interfaces, not the interface pointers.
        return child && childCount() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }
    QRect rect() const override {
        // actionGeometry is relative to the bar or menu, while screen readers expect screen
        // coordinates, hence the shift by the owner's origin.
        if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
            return bar->actionGeometry(m_action).translated(bar->mapToGlobal(QPoint(0, 0)));
        if (auto* menu = qobject_cast<QMenu*>(m_owner))
            return menu->actionGeometry(m_action).translated(menu->mapToGlobal(QPoint(0, 0)));
        return {};
    }
    QAccessible::Role role() const override {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return WithoutAccessKey(m_action->text());
        // A real shortcut goes before the access key: "&New" with Ctrl+N reports Ctrl+N, and
        // without a shortcut Alt+N.
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().isEmpty() ? AccessKeyOf(m_action->text())
                                                  : m_action->shortcut().toString();
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Items of a closed menu count as invisible, yet doAction still accepts them, since it
        // asks about the window and not the menu.
        if (m_owner && (!m_owner->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible()))
            state.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(m_owner))
            state.focused = menu->activeAction() == m_action;
        else if (auto* bar = qobject_cast<QMenuBar*>(m_owner))
            state.focused = bar->activeAction() == m_action;
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        if (!m_action || m_action->isSeparator())
            return {};
        // Each item offers one action: an item with a submenu can only be opened, any other only
        // pressed. doAction refuses a name that is not in this list.
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid() || !m_action->isEnabled() || !actionNames().contains(name))
            return;
        // The gate needs a visible target, which a closed menu is not, so the window behind the
        // menus stands in for it.
        QWidget* home = Home();
        if (!home)
            return;
        // Copies of the guarded pointers go into the queued call, so it does not depend on this
        // interface still existing.
        ScreenReaderAction(*home, [action = m_action, owner = m_owner, name] {
            // The gate looks only at the window; the item may have been deleted or disabled while
            // the call was queued.
            if (!action || !owner || !action->isEnabled())
                return;
            if (name == pressAction())
                action->trigger();
            else if (action->menu() && action->menu()->isVisible())
                action->menu()->hide(); // ShowMenu on an open menu closes it, as in Qt
            else if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
                bar->setActiveAction(action);
            else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
                menu->setActiveAction(action);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The window that the menus belong to: past every menu, the one that holds the menu bar.
    QWidget* Home() const {
        // For an item of a submenu the walk goes from the submenu to its parent menu, then to the
        // menu bar, whose window is no menu and ends it. An item of the bar itself gets there at
        // once. A menu without a parent gives null, and doAction then does nothing.
        QWidget* widget = m_owner;
        while (widget && qobject_cast<QMenu*>(widget->window()))
            widget = widget->window()->parentWidget();
        return widget ? widget->window() : nullptr;
    }

    QPointer<QAction> m_action;
    QPointer<QWidget> m_owner;
};

// The application for screen readers, with only the windows on screen as its children: a hidden
// window is out of the tree (and, through the gate, takes no action from a reader that kept it).
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(Shown().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Gives -1 for a window that is not on screen, as for a null child.
        return child ? static_cast<int>(Shown().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override {
        // Shown builds a new list at each call, so the range check and the lookup use the same
        // one; the index of a window can change as others open and close.
        const QObjectList shown = Shown();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }

private:
    static QObjectList Shown() {
        QObjectList shown;
        // Popups and the desktop are left out, and so is a window whose accessible root is missing
        // or has no object, so the list holds no nulls. It holds the roots' objects, the same ones
        // that indexOfChild compares with.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::Desktop)
                if (QAccessibleInterface* root = window->accessibleRoot())
                    if (root->object())
                        shown.append(root->object());
        return shown;
    }
};

} // namespace

// Chooses by the object's type and ignores the class name, so subclasses get the same interfaces.
// Qt takes over the new interface, keeps it for the object and deletes it. Null leaves the object
// to Qt's other factories.
QAccessibleInterface* ScreenReaderInterface(const QString&, QObject* object) {
    if (object == qApp)
        return new ApplicationAccessible;
    if (auto* panel = qobject_cast<BoxPanel*>(object))
        return MakeBoxPanelAccessible(panel);
    if (auto* box = qobject_cast<PictureBox*>(object))
        return new PictureBoxAccessible(box);
    if (auto* button = qobject_cast<QPushButton*>(object))
        return new ButtonAccessible(button);
    // The owner is looked up once, here; an action added to a menu later gets its interface when
    // Qt asks again.
    if (auto* action = qobject_cast<QAction*>(object))
        if (QWidget* owner = MenuItemAccessible::OwnerOf(action))
            return new MenuItemAccessible(action, owner);
    return nullptr;
}

void InstallScreenReaderInterfaces() {
    // Has to come before Qt is first asked about these objects: an interface that Qt has already
    // made and kept for one of them is not replaced.
    QAccessible::installFactory(ScreenReaderInterface);
}

} // namespace platform
