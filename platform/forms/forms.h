// SPDX-License-Identifier: MIT
// What the windows need beyond Qt Widgets: twip geometry, the form font, fixed window flags,
// windows made once on first use, Scale/Move, control arrays, picture boxes with their screen
// reader interface, and the hourglass pointer. Nothing here knows the game.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace platform {

// Geometry is given in twips; 15 make one device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;
int Px(double twips);
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);

// What the windows take from the platform, set up once the application object exists and
// before any window is made: "MS Sans Serif", the windows' face, mapped to a metric-close one
// where it does not exist, and the picture box's interface for screen readers.
void SetUpForms();
QFont FormFont(double points = 8.25, bool bold = true);

// Whether a window has a load step, Form_Load, that runs once, when the window is made.
enum class LoadStep { None, FormLoad };

// A window that exists at most once: made, and its load step run, on first access.
template <class T, LoadStep Load = LoadStep::None> class FormSlot {
public:
    using Factory = std::function<std::unique_ptr<T>()>;
    explicit FormSlot(Factory make) : m_make(std::move(make)) {}

    T& operator()() {
        if (!m_form) {
            m_form = m_make();
            if constexpr (Load == LoadStep::FormLoad)
                m_form->Form_Load();
        }
        return *m_form;
    }
    bool Loaded() const { return m_form != nullptr; }

private:
    Factory m_make;
    std::unique_ptr<T> m_form;
};

// A label placed in its parent at a pixel rectangle. Labels never take the focus.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
void SetTextColor(QWidget& widget, const QColor& color);

// Places a top-level window so that its client area's top-left corner lies at the given screen
// position (twips), with a fixed client size (twips) that the player cannot change. Where that
// would put a part of it, frame included, outside the available area of its screen (a large
// scale factor, a small screen), its first show moves it the least distance that brings it
// inside, to the device pixel: at a fractional scale factor Qt rounds the scaled position and the
// scaled size each on its own, and KeptInside's device-independent answer can end a pixel past
// the screen.
void PlaceWindow(QWidget& window, int leftTwips, int topTwips, int widthTwips, int heightTwips);
// The same with the window's rectangle in pixels.
void PlaceWindow(QWidget& window, const QRect& geometry);
// rect moved the least distance that brings it wholly inside area; where it is wider or taller
// than the area, its left or top edge is the area's, so that the title and the menus stay in
// reach.
QRect KeptInside(QRect rect, const QRect& area);

// Window flags of the fixed windows: a title bar with only the caption (optionally the close
// box), no minimise or maximise box.
Qt::WindowFlags FixedWindowFlags(bool closeBox);

// A message box with an OK button, shown modally in the windows' font: a message box, being a
// window, takes the platform's font rather than its parent's. Returns once it is dismissed.
void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                 const QString& text);
// Whether a modal window keeps input from the window that `widget` lies in. Qt refuses such
// input from the mouse and the keyboard itself; a screen reader's actions come past it.
bool BlockedByModal(const QWidget& widget);
// Whether a player could act on the widget now: it is on screen, and no modal window blocks
// its window.
bool TakesInput(const QWidget& widget);
// The one way a screen reader's action reaches the windows: refused where a player could not act
// on `target` now (a hidden window, one that a modal window blocks), and run after the screen
// reader's call has been answered, as the action may show a modal window whose loop would keep
// the call waiting. Refused again if that has changed by then.
void ScreenReaderAction(QWidget& target, std::function<void()> act);

// Scale (x1, y1)-(x2, y2) of a container's client area, and Move of its children in those units.
class ScaleMode {
public:
    void Scale(const QWidget& container, double x1, double y1, double x2, double y2);
    void Move(QWidget& child, double left, double top) const;

private:
    double m_x1 = 0, m_y1 = 0, m_pxPerUnitX = 1.0 / kTwipsPerPixel,
           m_pxPerUnitY = 1.0 / kTwipsPerPixel;
};

// Controls of one name told apart by an index from First to Last.
template <class T, int First, int Last> class ControlArray {
public:
    T* operator[](int index) const { return Contains(index) ? m_items[index - First] : nullptr; }
    void Set(int index, T* control) { m_items[index - First] = control; }
    static constexpr bool Contains(int index) { return index >= First && index <= Last; }

private:
    std::array<T*, Last - First + 1> m_items{};
};

// A picture box: back colour, a thin single border, and a picture drawn unscaled from the
// top-left corner inside the border, clipped. Press and release reach the handlers with the
// control's index; Qt's implicit grab brings the release to the box that got the press.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    PictureBox(QWidget* parent, int index, bool border);

    int Index() const { return m_index; }
    // Assigning another box's picture makes both show the same image.
    void SetPicture(const QPixmap& picture);
    // A picture that is loaded when it is first needed, so that a box that is never drawn costs
    // no decoding (for the hidden template tile, 0.3 M instructions before the first frame).
    void SetPicture(std::function<QPixmap()> load);
    const QPixmap& Picture() const;
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    // A thin focus frame just inside the border, for a keyboard cursor.
    void SetFocusFrame(bool shown);
    bool FocusFrame() const { return m_focusFrame; }

    std::function<void(int index)> MouseDown;
    std::function<void(int index)> MouseUp;
    // The name screen readers read where none is set, made from the index when one asks, so that
    // a hundred boxes cost no strings until a screen reader looks at them (0.7 M instructions
    // before the first frame).
    QString (*AccessibleNameOf)(int index) = nullptr;

    static constexpr int kBorder = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    bool m_border;
    bool m_focusFrame = false;
    mutable QPixmap m_picture;
    mutable std::function<QPixmap()> m_load;
    QColor m_backColor = Qt::blue;
};

// The screen's mouse pointer 11, the hourglass over all the program's windows, for as long as
// the guard lives; the pointer from before it (0, the default) comes back when it goes.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace platform
