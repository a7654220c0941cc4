// SPDX-License-Identifier: MIT
#include "platform/forms/forms.h"

#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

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
        const QMargins frame =
            window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
        const QRect onScreen = KeptInside(m_stated + frame, screen->availableGeometry()) - frame;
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
        PictureBox* box = Box();
        if (action != pressAction() || !Pressable(*box))
            return;
        // The screen reader's call is answered first: the press may end in a modal window,
        // whose loop would keep the call unanswered until the window is closed.
        QMetaObject::invokeMethod(
            box,
            [box] {
                if (!Pressable(*box))
                    return;
                if (box->MouseDown)
                    box->MouseDown(box->Index());
                if (box->MouseUp)
                    box->MouseUp(box->Index());
            },
            Qt::QueuedConnection);
    }

private:
    PictureBox* Box() const { return static_cast<PictureBox*>(widget()); }
    // What a mouse could press: a box on screen, in a window that no modal window blocks.
    static bool Pressable(const PictureBox& box) { return box.isVisible() && !BlockedByModal(box); }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::PictureBox"))
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    return nullptr;
}

} // namespace

void SetUpForms() {
    InstallFontSubstitutions();
    QAccessible::installFactory(MakeAccessible);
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
