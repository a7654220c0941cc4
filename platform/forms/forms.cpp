// SPDX-License-Identifier: MIT
#include "platform/forms/forms.h"

#include <cmath>

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include "platform/forms/keyboard.h"

namespace platform {

int Px(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

QSize TwipsSize(int width, int height) {
    return {Px(width), Px(height)};
}

namespace {

const QString kFormFace = QStringLiteral("MS Sans Serif");
constexpr double kUnhintedPoints = 12;
QString g_formFamily = kFormFace;

void InstallFontSubstitutions() {
#ifdef Q_OS_WASM
    // A browser offers Qt no fonts of its own; the page brings the substitute that Linux has
    // (Debian's fonts-liberation2), so that the windows' texts take the same room. Only the bold
    // face: every text of the windows is set in it.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    // The texts the windows leave to the platform (the opened menus) in the face and size that
    // Debian's desktop gives them ("Sans Serif", 9 points: DejaVu Sans, which Qt for the browser
    // carries), not in its own default of Vera at 12 points.
    QFont platformFont(QStringLiteral("DejaVu Sans"), 9);
    platformFont.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(platformFont);
#endif
    QFont::insertSubstitution(kFormFace, QStringLiteral("Liberation Sans"));
    // Asking for a face that is not installed makes Qt search fontconfig's fallbacks for it on
    // every new size before it tries the substitute; naming the substitute at once spares that
    // (2.7 M instructions before the first frame). The installed families themselves, not
    // hasFamily(), which also counts fontconfig's aliases (an alias is some other face) and whose
    // alias lookup costs 0.8 M more.
    g_formFamily = QFontDatabase::families().contains(kFormFace, Qt::CaseInsensitive)
                       ? kFormFace
                       : QFont::substitute(kFormFace);
}

} // namespace

QFont FormFont(double points, bool bold) {
    QFont font(g_formFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    // The windows' texts are plain Latin, set as the form face always set them, without kerning
    // or ligatures; that also spares the shaper's start-up (1.2 M instructions).
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // Hinting keeps small text crisp; from 12 points up it shows no difference, and each hinted
    // size costs a run of the font's hinting program before its first glyph (0.9 M instructions
    // for the two title sizes).
    if (points >= kUnhintedPoints)
        font.setHintingPreference(QFont::PreferNoHinting);
#ifdef Q_OS_WASM
    else // as Debian's fontconfig hints by default ("slight"); a browser has no fontconfig
        font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}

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
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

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

#ifdef Q_OS_WASM
// In a browser Qt shows every window that is not a dialog full screen (show() asks the platform
// for the state to show it in); the fixed windows keep their places and sizes there as well.
class NeverFullScreen : public QObject {
public:
    explicit NeverFullScreen(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::WindowStateChange &&
            window.windowState().testFlag(Qt::WindowFullScreen))
            window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
        return false;
    }
};
#endif

} // namespace

void PlaceWindow(QWidget& window, const QRect& geometry) {
    window.setFixedSize(geometry.size());
    // A top-level widget's geometry is its client area; the frame goes around it.
    window.setGeometry(geometry);
    new FirstShowPlacement(window, geometry);
#ifdef Q_OS_WASM
    new NeverFullScreen(window);
#endif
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

Qt::WindowFlags FixedWindowFlags(bool closeBox) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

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

void ScreenReaderAction(QWidget& target, std::function<void()> act) {
    if (!TakesInput(target))
        return;
    QMetaObject::invokeMethod(
        &target,
        [target = QPointer<QWidget>(&target), act = std::move(act)] {
            if (target && TakesInput(*target))
                act();
        },
        Qt::QueuedConnection);
}

void ScaleMode::Scale(const QWidget& container, double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_pxPerUnitX = container.width() / (x2 - x1);
    m_pxPerUnitY = container.height() / (y2 - y1);
}

void ScaleMode::Move(QWidget& child, double left, double top) const {
    child.move(static_cast<int>(std::lround((left - m_x1) * m_pxPerUnitX)),
               static_cast<int>(std::lround((top - m_y1) * m_pxPerUnitY)));
}

namespace {

// Screen readers see a picture box as a button: it is pressed to act. The box with the keyboard
// cursor's frame is the focused one, and "press" does what a click does.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        state.focused = Box()->FocusFrame();
        return state;
    }
    QString text(QAccessible::Text t) const override {
        const PictureBox* box = Box();
        if (t == QAccessible::Name && box->accessibleName().isEmpty() && box->AccessibleNameOf)
            return box->AccessibleNameOf(box->Index());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction())
            return;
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
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.remove(single);
}

// "&Done" is reached with Alt+D.
QString AccessKeyOf(const QString& text) {
    static const QRegularExpression key(QStringLiteral("&([^&])"));
    const QRegularExpressionMatch match = key.match(text);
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
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!Button()->isEnabled())
            return;
        ScreenReaderAction(*Button(), [button = Button(), action] {
            if (action == pressAction())
                button->animateClick();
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

    static QWidget* OwnerOf(QAction* action) {
        for (QObject* object : action->associatedObjects())
            if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object))
                return static_cast<QWidget*>(object);
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    bool isValid() const override { return m_action && m_owner; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_owner);
    }
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(m_action->menu())
                                          : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && childCount() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }
    QRect rect() const override {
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
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().isEmpty() ? AccessKeyOf(m_action->text())
                                                  : m_action->shortcut().toString();
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State state;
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
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid() || !m_action->isEnabled() || !actionNames().contains(name))
            return;
        QWidget* home = Home();
        if (!home)
            return;
        ScreenReaderAction(*home, [action = m_action, owner = m_owner, name] {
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
        return child ? static_cast<int>(Shown().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList shown = Shown();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }

private:
    static QObjectList Shown() {
        QObjectList shown;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::Desktop)
                if (QAccessibleInterface* root = window->accessibleRoot())
                    if (root->object())
                        shown.append(root->object());
        return shown;
    }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    if (className == QLatin1String("platform::PictureBox"))
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    if (className == QLatin1String("QPushButton"))
        return new ButtonAccessible(static_cast<QPushButton*>(object));
    if (className == QLatin1String("QAction"))
        if (QWidget* owner = MenuItemAccessible::OwnerOf(static_cast<QAction*>(object)))
            return new MenuItemAccessible(static_cast<QAction*>(object), owner);
    return nullptr;
}

} // namespace

void SetUpForms() {
    InstallFontSubstitutions();
    QAccessible::installFactory(MakeAccessible);
    KeyboardGate::Instance().Install();
}

PictureBox::PictureBox(QWidget* parent, int index, bool border)
    : QWidget(parent), m_index(index), m_border(border) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(const QPixmap& picture) {
    m_load = nullptr;
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    update();
}

void PictureBox::SetPicture(std::function<QPixmap()> load) {
    m_load = std::move(load);
    m_picture = QPixmap();
    update();
}

const QPixmap& PictureBox::Picture() const {
    if (m_load) {
        m_picture = m_load();
        m_load = nullptr;
    }
    return m_picture;
}

void PictureBox::SetBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

void PictureBox::SetFocusFrame(bool shown) {
    if (shown == m_focusFrame)
        return;
    m_focusFrame = shown;
    update();
    if (shown) { // a screen reader follows the keyboard cursor
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = m_border ? rect().adjusted(kBorder, kBorder, -kBorder, -kBorder) : rect();
    if (m_border) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(rect());
    }
    painter.fillRect(inside, m_backColor);
    const QPixmap& picture = Picture();
    if (!picture.isNull()) {
        // Unscaled from the top-left corner, clipped to the inside; on high-density screens the
        // painter enlarges it pixel for pixel (no smoothing is switched on).
        painter.setClipRect(inside);
        painter.drawPixmap(QRect(inside.topLeft(), picture.deviceIndependentSize().toSize()),
                           picture);
    }
    if (m_focusFrame) {
        // Dashed black on white reads on every picture: grey, red and blue.
        const QRect frame = inside.adjusted(0, 0, -1, -1);
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (MouseDown)
        MouseDown(m_index);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (MouseUp)
        MouseUp(m_index);
}

Hourglass::Hourglass() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
