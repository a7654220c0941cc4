// SPDX-License-Identifier: MIT
#include "ui/main/marno_main.h"

#include <array>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSignalBlocker>

#include "game/placement.h"
#include "game/shot.h"
#include "platform/forms/box_panel.h"
#include "platform/forms/keyboard.h"
#include "resources/pictures.h"

namespace ui {

namespace {

constexpr int kClientWidthTwips = 4890;
constexpr int kClientHeightTwips = 4950;
constexpr int kClientLeftTwips = 2415;
constexpr int kClientTopTwips = 1500;
constexpr int kTileTwips = 512;

// What a tile shows, for screen readers, by piece type 1..5.
constexpr std::array<const char*, 6> kPieceNames{"",        "depth charge", "minesweeper",
                                                 "frigate", "cruiser",      "aircraft carrier"};

bool IsPiece(int type) {
    return type >= game::DepthCharge && type <= game::AircraftCarrier;
}

const QString kNotFired = QStringLiteral("not fired");

// Where the client area below the menu bar stands on the screen.
QRect ClientRect() {
    return platform::TwipsRect(kClientLeftTwips, kClientTopTwips, kClientWidthTwips,
                               kClientHeightTwips);
}

QString TileName(int cellIndex) {
    return QStringLiteral("Column %1, row %2")
        .arg(game::Column(cellIndex))
        .arg(game::Row(cellIndex));
}

QLabel* AddTitleLabel(QWidget* parent, const QString& name, const QString& text, double points,
                      const QRect& geometry) {
    QLabel* label =
        platform::AddLabel(parent, name, text, geometry, Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(platform::FormFont(points));
    label->setWordWrap(true);
    platform::SetTextColor(*label, Qt::red);
    return label;
}

} // namespace

MarnoMain::MarnoMain(game::Marno1& state, std::function<platform::RandomSource&()> newGameDraws)
    : m_state(state), m_newGameDraws(std::move(newGameDraws)) {
    // The screen the window will stand on, named before the controls are made: each control asks
    // for its screen's resolution, and a window without one has to search for it every time
    // (bench/README.md has what that costs before the first frame).
    if (QScreen* screen = QGuiApplication::screenAt(ClientRect().center()))
        setScreen(screen);
    setWindowTitle(QStringLiteral("Battleships Dravel"));
    setWindowFlags(platform::FixedWindowFlags(true));
    setWindowIcon(resources::Picture(QStringLiteral("icon")));
    setFont(platform::FormFont());

    m_client = new platform::BoxPanel(this);
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, Qt::blue);
    palette.setColor(QPalette::WindowText, Qt::black);
    m_client->setPalette(palette);
    m_client->setFixedSize(platform::TwipsSize(kClientWidthTwips, kClientHeightTwips));
    m_client->setFocusPolicy(Qt::StrongFocus);
    m_client->setAccessibleName(QStringLiteral("Board"));
    // The scorecard never takes the keyboard, so a screen reader reads its rows from here.
    m_client->StatusText = [this] {
        QStringList rows;
        for (int t = game::Minesweeper; t <= game::AircraftCarrier && ScorecardRow; ++t)
            if (const QString row = ScorecardRow(t); !row.isEmpty())
                rows << row;
        return rows.isEmpty() ? QString()
                              : QStringLiteral("Scorecard: ") + rows.join(QStringLiteral(", "));
    };
    setCentralWidget(m_client);

    BuildMenus();
    BuildControls();
    PlaceOnScreen();
}

void MarnoMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    MnuFile = bar->addMenu(QStringLiteral("&File"));
    MnuNewGame = MnuFile->addAction(QStringLiteral("&New Game"));
    MnuNewGame->setShortcut(Qt::Key_F2);
    MnuD1 = MnuFile->addSeparator();
    MnuConfig = MnuFile->addAction(QStringLiteral("Configure"));
    MnuScores = MnuFile->addAction(QStringLiteral("Show Scores"));
    MnuScores->setCheckable(true);
    MnuScores->setChecked(true);
    MnuD2 = MnuFile->addSeparator();
    MnuExit = MnuFile->addAction(QStringLiteral("E&xit"));

    MnuHelp = bar->addMenu(QStringLiteral("&Help"));
    MnuIndex = MnuHelp->addAction(QStringLiteral("&Index"));
    MnuIndex->setShortcut(Qt::Key_F1);
    MnuHow = MnuHelp->addAction(QStringLiteral("&How to Play"));
    MnuCommands = MnuHelp->addAction(QStringLiteral("&Commands"));
    MnuUsing = MnuHelp->addAction(QStringLiteral("&Using Help"));
    for (QAction* item : {MnuIndex, MnuHow, MnuCommands, MnuUsing})
        item->setEnabled(false); // no help exists; nothing ever enables them
    MnuD = MnuHelp->addSeparator();
    MnuAbout = MnuHelp->addAction(QStringLiteral("&About Battleships"));

    Command(MnuNewGame, &MarnoMain::MnuNewGame_Click);
    Command(MnuConfig, &MarnoMain::MnuConfig_Click);
    connect(MnuScores, &QAction::toggled, this, [this] {
        if (platform::BlockedByModal(*this)) {
            // A screen reader's trigger, which has already moved the mark: it goes back.
            const QSignalBlocker quiet(MnuScores);
            MnuScores->setChecked(!MnuScores->isChecked());
            return;
        }
        Input([this] { MnuScores_Click(); });
    });
    Command(MnuExit, &MarnoMain::MnuExit_Click);
    Command(MnuAbout, &MarnoMain::MnuAbout_Click);
}

void MarnoMain::Command(QAction* item, void (MarnoMain::*handler)()) {
    connect(item, &QAction::triggered, this, [this, handler] {
        // A screen reader can trigger an item of a window that a modal window blocks.
        if (!platform::BlockedByModal(*this))
            Input([this, handler] { (this->*handler)(); });
    });
}

void MarnoMain::BuildControls() {
    // The template of the tiles, never shown: the load step copies it into each of them.
    auto* templateTile = new platform::PictureBox(m_client, 0, true);
    templateTile->setGeometry(platform::TwipsRect(600, 0, kTileTwips, kTileTwips));
    templateTile->SetPicture([] { return resources::Picture(QStringLiteral("blank")); });
    templateTile->hide();
    Picture2.Set(0, templateTile);

    Label2 = AddTitleLabel(m_client, QStringLiteral("Label2"),
                           QStringLiteral("Choose File, New Game to Mobilise the Enemy Fleet "), 12,
                           platform::TwipsRect(750, 3000, 3615, 975));
    Label1 = AddTitleLabel(m_client, QStringLiteral("Label1"), QStringLiteral("Battleships"), 24,
                           platform::TwipsRect(240, 1200, 4332, 972));
}

void MarnoMain::PlaceOnScreen() {
    // The client area below the menu bar sits at its screen position; the menu bar just above.
    // The menu bar gets the height the window's layout gives it, its height for the window's
    // width, which under the Windows style is a pixel more than its size hint.
    const QRect client = ClientRect();
    int menuHeight = menuBar()->heightForWidth(client.width());
    if (menuHeight < 0)
        menuHeight = menuBar()->sizeHint().height();
    platform::PlaceWindow(*this, client.adjusted(0, -menuHeight, 0, 0));
}

void MarnoMain::Form_Load() {
    const platform::PictureBox& templateTile = *Picture2[0];
    for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
        auto* tile = new platform::PictureBox(m_client, i, true);
        tile->setGeometry(templateTile.geometry());
        tile->SetBackColor(templateTile.BackColor());
        // The template's picture, taken when the tile is first drawn (a new game draws them), so
        // that the blank picture is not decoded before the first frame (bench/README.md).
        tile->SetPicture([&templateTile] { return templateTile.Picture(); });
        tile->hide();
        tile->AccessibleNameOf = TileName;
        // The fire keys press and release a tile through these too: one path for every press.
        tile->MouseDown = [this](int index) {
            Input([this, index] {
                if (m_pressingKey == 0)
                    HideCursor(); // a mouse player sees the board without the keyboard's frame
                Picture2_MouseDown(index);
            });
        };
        // A release fires only where its press still aims: an aim that a new game, the board's
        // losing the keyboard or another aim ended fires nothing.
        tile->MouseUp = [this](int index) {
            Input([this, index] {
                if (index == m_aimed)
                    Picture2_MouseUp(index);
            });
        };
        Picture2.Set(i, tile);
    }
    m_client->installEventFilter(this);
    game::SetDefaults(m_state);
}

void MarnoMain::ModalHandler(const std::function<void()>& handler) {
    EndAim(); // the window takes the input that would have ended it
    m_input.RunModal(handler);
}

void MarnoMain::closeEvent(QCloseEvent* event) {
    event->accept();
    emit EndRequested();
}

// Exit closes the window, and closing it ends the program: one way out.
void MarnoMain::MnuExit_Click() {
    close();
}

void MarnoMain::MnuConfig_Click() {
    ModalHandler([this] {
        emit ConfigureRequested();
        TakeFocusBack();
    });
}

void MarnoMain::MnuAbout_Click() {
    ModalHandler([this] {
        emit AboutRequested();
        TakeFocusBack();
    });
}

// Runs once the check mark has changed, by a click on the item or by the scorecard's close
// request; the scorecard follows it, and a scorecard made here to be hidden stays hidden.
void MarnoMain::MnuScores_Click() {
    emit ScoresWanted(MnuScores->isChecked());
}

// The check mark follows the scorecard's own close request, so that from the first new game on
// the scorecard is on screen exactly when the item is checked.
void MarnoMain::ScoresClosed() {
    MnuScores->setChecked(false);
}

void MarnoMain::MnuNewGame_Click() {
    game::Placement placement = game::Placement::DoesNotFit;
    {
        const platform::Hourglass hourglass;
        // The fleet is placed before anything on screen changes, so that a fleet that does not
        // fit leaves the game on the board as it was.
        placement = game::NewGame(m_state, m_newGameDraws());
        if (placement == game::Placement::Placed) {
            if (MnuScores->isChecked())
                emit ScoresWanted(true);
            Label1->hide();
            Label2->hide();
            DeployFleet();
        }
    }
    if (placement == game::Placement::DoesNotFit) {
        // Depth charges can be the pieces that find no room as well as ships.
        ModalHandler([this] {
            platform::ShowMessage(
                QMessageBox::Information, this, windowTitle(),
                QStringLiteral(
                    "The fleet does not fit on the board. Choose fewer pieces in Configure."));
            TakeFocusBack();
        });
        return;
    }
    // A screen reader hears that the game is new, then the tile under the cursor.
    m_client->Notice(QStringLiteral("New game"));
    TakeFocusBack();
}

// The board has the keyboard again after a new game and after every modal window: without a
// window manager nobody else gives it back.
void MarnoMain::TakeFocusBack() {
    activateWindow();
    m_client->setFocus();
}

void MarnoMain::DeployFleet() {
    m_scale.Scale(*m_client, 1, 1, 11, 11);
    for (int t = game::Minesweeper; t <= game::AircraftCarrier; ++t)
        emit FigureWritten(t, QString::fromStdString(game::ResetFigure(m_state.ShipCount[t])));
    const QPixmap& blank = Picture2[0]->Picture();
    for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
        SetTile(i, blank, kNotFired);
        m_scale.Move(*Picture2[i], game::Column(i), game::Row(i));
    }
    for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
        Picture2[i]->show();
    m_boardShown = true;
    HideCursor();
    m_cursor = game::kFirstCell;
    m_client->SetCurrent(Picture2[m_cursor]);
    DropAim(); // every tile is blank again, the aimed one too
}

void MarnoMain::SetTile(int cellIndex, const QPixmap& picture, const QString& description) {
    platform::PictureBox& tile = *Picture2[cellIndex];
    tile.SetPicture(picture);
    // Qt tells screen readers of every new description (so they announce what the shot
    // uncovered), even of an unchanged one, which is therefore not set again.
    if (tile.accessibleDescription() == description)
        return;
    tile.setAccessibleDescription(description);
}

void MarnoMain::ShowCell(int type, int cellIndex) {
    ShowCell(type, cellIndex, QString());
}

// `sunk`, where the shot sank a ship, is the scorecard's row that says so: a screen reader hears
// it with the piece.
void MarnoMain::ShowCell(int type, int cellIndex, const QString& sunk) {
    if (!IsPiece(type)) {
        SetTile(cellIndex, QPixmap(), QStringLiteral("water"));
        return;
    }
    const resources::StoredPicture* pieces[] = {nullptr, &dc, &ms, &fr, &cr, &ac};
    QString description = QString::fromLatin1(kPieceNames[type]);
    if (!sunk.isEmpty())
        description += QStringLiteral(". Sunk: ") + sunk;
    SetTile(cellIndex, pieces[type]->Picture(), description);
}

void MarnoMain::Picture2_MouseDown(int index) {
    StartAim(index, m_pressingKey);
}

void MarnoMain::StartAim(int cellIndex, int key) {
    if (game::IsFired(m_state.Board[cellIndex]))
        return;
    EndAim();
    m_aimed = cellIndex;
    m_fireKey = key;
    m_unaimed = Picture2[cellIndex]->Picture();
    Picture2[cellIndex]->SetPicture(aim.Picture());
}

// The tile gets back what it showed unless something has been drawn on it since (a shot, the
// reveal, a new game); a key that aimed acts again only once it has been released and pressed.
void MarnoMain::EndAim() {
    if (m_aimed == 0)
        return;
    platform::PictureBox& tile = *Picture2[m_aimed];
    if (tile.Picture().cacheKey() == aim.Picture().cacheKey())
        tile.SetPicture(m_unaimed);
    DropAim();
}

void MarnoMain::DropAim() {
    if (m_fireKey != 0)
        platform::KeyboardGate::Instance().HoldOver(m_fireKey);
    m_aimed = 0;
    m_fireKey = 0;
    m_unaimed = QPixmap();
}

void MarnoMain::Picture2_MouseUp(int index) {
    if (index == m_aimed)
        DropAim(); // its shot draws it
    const game::Shot shot = game::FireAt(m_state, index);
    if (!shot.fired)
        return;
    QString sunk;
    if (shot.ShipHit()) {
        emit FigureWritten(shot.type, QString::fromStdString(game::HitFigure(
                                          shot.sunk, m_state.ShipCount[shot.type])));
        // The hit that completes a ship's worth of hits of its type.
        if (ScorecardRow && m_state.TypeHits[shot.type] % shot.type == 0)
            sunk = ScorecardRow(shot.type);
    }
    ShowCell(shot.type, index, sunk);
    // The fatal or winning piece is already drawn beneath the result window.
    if (shot.Lost() || shot.won) {
        ModalHandler([this, lost = shot.Lost()] {
            if (lost)
                emit GameLost();
            else
                emit GameWon();
            RevealFleet();
            TakeFocusBack();
        });
    }
}

void MarnoMain::MoveCursor(int cellIndex) {
    Picture2[m_cursor]->SetFocusFrame(false);
    m_cursor = cellIndex;
    m_cursorShown = true;
    Picture2[m_cursor]->SetFocusFrame(true);
    m_client->SetCurrent(Picture2[m_cursor]); // a screen reader follows the keyboard cursor
}

// An arrow that would leave the board keeps the cursor where it is; a screen reader says so.
void MarnoMain::MoveCursorOrStop(int cellIndex, const char* edge) {
    const bool stays = cellIndex == m_cursor;
    MoveCursor(cellIndex);
    if (stays)
        m_client->Notice(QString::fromLatin1(edge));
}

void MarnoMain::HideCursor() {
    m_cursorShown = false;
    Picture2[m_cursor]->SetFocusFrame(false);
}

namespace {

bool IsFireKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsBoardKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return IsFireKey(key);
    }
}

} // namespace

void MarnoMain::keyPressEvent(QKeyEvent* event) {
    if (!m_boardShown || !IsBoardKey(event->key())) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    Input(
        [this, key = event->key(), repeat = event->isAutoRepeat()] { BoardKeyPress(key, repeat); });
}

void MarnoMain::keyReleaseEvent(QKeyEvent* event) {
    if (!m_boardShown || !IsFireKey(event->key())) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    event->accept();
    Input([this, key = event->key(), repeat = event->isAutoRepeat()] {
        BoardKeyRelease(key, repeat);
    });
}

bool MarnoMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::FocusOut)
        Input([this] { EndAim(); });
    return QMainWindow::eventFilter(watched, event);
}

void MarnoMain::BoardKeyPress(int key, bool autoRepeat) {
    const int row = game::Row(m_cursor);
    const int column = game::Column(m_cursor);
    switch (key) {
    case Qt::Key_Up:
        MoveCursorOrStop(row > 1 ? m_cursor - 1 : m_cursor, "Top edge");
        break;
    case Qt::Key_Down:
        MoveCursorOrStop(row < 10 ? m_cursor + 1 : m_cursor, "Bottom edge");
        break;
    case Qt::Key_Left:
        MoveCursorOrStop(column > 1 ? m_cursor - 10 : m_cursor, "Left edge");
        break;
    case Qt::Key_Right:
        MoveCursorOrStop(column < 10 ? m_cursor + 10 : m_cursor, "Right edge");
        break;
    case Qt::Key_Home:
        MoveCursor(game::kFirstCell);
        break;
    case Qt::Key_End:
        MoveCursor(game::kLastCell);
        break;
    default:
        // A held key repeats its press, and a second fire key may go down meanwhile: only the
        // first press aims. The tile it aims at is the one its release fires, as a mouse
        // button's release goes to the tile it pressed, wherever the cursor has gone since.
        if (autoRepeat || m_fireKey != 0)
            return;
        m_pressingKey = key;
        Picture2[m_cursor]->MouseDown(m_cursor);
        m_pressingKey = 0;
    }
}

// The keyboard gate lets only a real release through, whatever the machine's load.
void MarnoMain::BoardKeyRelease(int key, bool autoRepeat) {
    if (autoRepeat || key != m_fireKey)
        return;
    const int aimed = m_aimed;
    m_fireKey = 0; // released: nothing to hold over
    Picture2[aimed]->MouseUp(aimed);
}

void MarnoMain::RevealFleet() {
    for (const game::RevealedCell& cell : game::CellsToReveal(m_state))
        ShowCell(cell.type, cell.cellIndex);
}

} // namespace ui
