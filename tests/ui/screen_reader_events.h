// SPDX-License-Identifier: MIT
// What a screen reader would be told, recorded while an instance lives. Qt passes accessibility
// events on only while the platform's accessibility is active, which a screen reader switches on
// over AT-SPI; this switches it on directly, through Qt's platform interface, which the public API
// does not offer.
#pragma once

#include <utility>
#include <vector>

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace test_support {

class ScreenReaderEvents {
public:
    ScreenReaderEvents() {
        Recording() = this;
        m_previous = QAccessible::installUpdateHandler(&Record);
        if (QPlatformAccessibility* accessibility = Accessibility()) {
            m_wasActive = accessibility->isActive();
            accessibility->setActive(true);
        }
    }
    ~ScreenReaderEvents() {
        if (QPlatformAccessibility* accessibility = Accessibility())
            accessibility->setActive(m_wasActive);
        QAccessible::installUpdateHandler(m_previous);
        Recording() = nullptr;
    }
    ScreenReaderEvents(const ScreenReaderEvents&) = delete;
    ScreenReaderEvents& operator=(const ScreenReaderEvents&) = delete;

    bool Active() const { return QAccessible::isActive(); }

    // How many events of this type have been told of this object since the last Clear().
    int Count(const QObject* object, QAccessible::Event type) const {
        int count = 0;
        for (const auto& [from, event] : m_events)
            count += from == object && event == type ? 1 : 0;
        return count;
    }
    int Count(QAccessible::Event type) const {
        int count = 0;
        for (const auto& event : m_events)
            count += event.second == type ? 1 : 0;
        return count;
    }
    void Clear() { m_events.clear(); }

private:
    static QPlatformAccessibility* Accessibility() {
        QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static ScreenReaderEvents*& Recording() {
        static ScreenReaderEvents* recording = nullptr;
        return recording;
    }
    static void Record(QAccessibleEvent* event) {
        if (ScreenReaderEvents* self = Recording())
            self->m_events.emplace_back(event->object(), event->type());
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
    std::vector<std::pair<const QObject*, QAccessible::Event>> m_events;
};

} // namespace test_support
