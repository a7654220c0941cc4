// SPDX-License-Identifier: MIT
#include "platform/forms/box_panel.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#if QT_CONFIG(accessibility_atspi_bridge)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace platform {

namespace {

// A line of text among a panel's children for screen readers, with no widget of its own: the
// panel's notice, or its status bar.
class PanelLineAccessible : public QAccessibleInterface {
public:
    enum class Kind { Notice, Status };
    PanelLineAccessible(BoxPanel* panel, Kind kind) : m_panel(panel), m_kind(kind) {}

    bool isValid() const override { return m_panel != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_panel ? m_panel->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_panel);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QRect rect() const override {
        return m_panel ? QRect(m_panel->mapToGlobal(QPoint(0, 0)), m_panel->size()) : QRect();
    }
    // For the notice, a role whose name Orca does not say after the text ("label" would be).
    QAccessible::Role role() const override {
        return m_kind == Kind::Notice ? QAccessible::Client : QAccessible::StatusBar;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !m_panel)
            return {};
        if (m_kind == Kind::Notice)
            return m_panel->NoticeText();
        return m_panel->StatusText ? m_panel->StatusText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (m_kind == Kind::Notice) {
            state.focusable = true;
            // Orca says a container's new active child only where one of the two is focused;
            // the panel's own state, as Orca keeps it, is not once the current box is.
            state.focused = m_panel && m_panel->hasFocus();
        }
        state.invisible = !m_panel || !m_panel->isVisible();
        return state;
    }

private:
    QPointer<BoxPanel> m_panel;
    Kind m_kind;
};

class BoxPanelAccessible : public QAccessibleWidget {
public:
    explicit BoxPanelAccessible(BoxPanel* panel) : QAccessibleWidget(panel, QAccessible::Client) {}

    int childCount() const override { return QAccessibleWidget::childCount() + 2; }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index == widgets)
            return Panel()->NoticeInterface();
        if (index == widgets + 1)
            return Panel()->StatusInterface();
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (child && child == Panel()->NoticeInterface())
            return widgets;
        if (child && child == Panel()->StatusInterface())
            return widgets + 1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* focusChild() const override {
        if (Panel()->hasFocus() && Panel()->Current())
            return QAccessible::queryAccessibleInterface(Panel()->Current());
        return QAccessibleWidget::focusChild();
    }

private:
    BoxPanel* Panel() const { return static_cast<BoxPanel*>(widget()); }
};

QPlatformAccessibility* Bridge() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

void Forward(QAccessibleEvent* event) {
    if (QPlatformAccessibility* bridge = Bridge())
        bridge->notifyAccessibilityUpdate(event);
}

#if QT_CONFIG(accessibility_atspi_bridge)
// An AT-SPI object reference, (so): the bus name and the object's path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace platform

Q_DECLARE_METATYPE(platform::ObjectReference)

namespace platform {
namespace {

const QString kObjectPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// Where Qt's bridge puts an object on the accessibility bus.
QString PathOf(QAccessibleInterface* iface) {
    return kObjectPrefix + QString::number(QAccessible::uniqueId(iface));
}

// Sends an AT-SPI object event as AT-SPI defines it, from the object's path, over the
// connection that Qt's bridge opened to the accessibility bus (Qt names it "a11y"). False where
// there is no such bus.
bool SendObjectEvent(QAccessibleInterface* source, const QString& member, const QString& detail,
                     const QVariant& data) {
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected() || !source || !source->isValid() ||
        source->role() == QAccessible::Application)
        return false;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    Q_UNUSED(registered);
    QDBusMessage signal = QDBusMessage::createSignal(
        PathOf(source), QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << detail << 0 << 0 << QVariant::fromValue(QDBusVariant(data))
           << QVariant::fromValue(
                  ObjectReference{bus.baseService(), QDBusObjectPath(kObjectPrefix + "root")});
    return bus.send(signal);
}

// object:property-change:accessible-name or -description, with the new text.
bool SendPropertyChange(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface)
        return false;
    const bool name = event->type() == QAccessible::NameChanged;
    return SendObjectEvent(iface, QStringLiteral("PropertyChange"),
                           name ? QStringLiteral("accessible-name")
                                : QStringLiteral("accessible-description"),
                           iface->text(name ? QAccessible::Name : QAccessible::Description));
}

// object:active-descendant-changed: the focused container's active child is now `child`. Qt's
// bridge sends none.
void SendActiveDescendant(QAccessibleInterface* container, QAccessibleInterface* child) {
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (child)
        SendObjectEvent(container, QStringLiteral("ActiveDescendantChanged"), QString(),
                        QVariant::fromValue(
                            ObjectReference{bus.baseService(), QDBusObjectPath(PathOf(child))}));
}
#else
bool SendPropertyChange(QAccessibleEvent*) {
    return false;
}
void SendActiveDescendant(QAccessibleInterface*, QAccessibleInterface*) {}
#endif

void OnAccessibilityUpdate(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::Focus:
        if (auto* panel = qobject_cast<BoxPanel*>(event->object()); panel && panel->Current()) {
            QAccessibleEvent focus(panel->Current(), QAccessible::Focus);
            Forward(&focus);
            return;
        }
        break;
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        if (SendPropertyChange(event))
            return;
        break;
    default:
        break;
    }
    Forward(event);
}

} // namespace

BoxPanel::BoxPanel(QWidget* parent) : QWidget(parent) {}

BoxPanel::~BoxPanel() {
    for (QAccessible::Id id : {m_noticeId, m_statusId})
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

void BoxPanel::SetCurrent(QWidget* box) {
    if (box == m_current)
        return;
    m_current = box;
    if (box && hasFocus())
        TellFocus();
}

bool BoxPanel::HasScreenReaderFocus(const QWidget& box) {
    const auto* panel = qobject_cast<const BoxPanel*>(box.parentWidget());
    return panel && panel->Current() == &box && panel->hasFocus();
}

// Orca says the focused container's new active child as it says a focus, and skips a focus
// that another one follows at once: the notice goes as the former, the box as the latter.
void BoxPanel::Notice(const QString& text) {
    m_notice = text;
    if (QAccessible::isActive())
        SendActiveDescendant(QAccessible::queryAccessibleInterface(this), NoticeInterface());
    TellFocus();
}

QAccessibleInterface* BoxPanel::NoticeInterface() const {
    if (m_noticeId == 0)
        m_noticeId = QAccessible::registerAccessibleInterface(new PanelLineAccessible(
            const_cast<BoxPanel*>(this), PanelLineAccessible::Kind::Notice));
    return QAccessible::accessibleInterface(m_noticeId);
}

QAccessibleInterface* BoxPanel::StatusInterface() const {
    if (m_statusId == 0)
        m_statusId = QAccessible::registerAccessibleInterface(new PanelLineAccessible(
            const_cast<BoxPanel*>(this), PanelLineAccessible::Kind::Status));
    return QAccessible::accessibleInterface(m_statusId);
}

void BoxPanel::TellFocus() const {
    if (!m_current)
        return;
    QAccessibleEvent focus(m_current, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

QAccessibleInterface* MakeBoxPanelAccessible(BoxPanel* panel) {
    return new BoxPanelAccessible(panel);
}

void InstallScreenReaderEvents() {
    QAccessible::installUpdateHandler(&OnAccessibilityUpdate);
}

} // namespace platform
