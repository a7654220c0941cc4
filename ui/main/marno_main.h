// SPDX-License-Identifier: MIT
// The main window: the menu bar with every command, the two title labels, the tile pictures and
// the board of 100 tiles. It plays the game on the state it is given and tells what the other
// windows are to show through its signals; it knows none of them.
#pragma once

#include <functional>
#include <utility>

#include <QMainWindow>
#include <QPixmap>

#include "game/marno1.h"
#include "platform/forms/box_panel.h"
#include "platform/forms/forms.h"
#include "platform/numbers/random.h"
#include "resources/pictures.h"
#include "ui/main/input_queue.h"

class QAction;
class QLabel;
class QMenu;

namespace ui {

class MarnoMain : public QMainWindow {
    Q_OBJECT

public:
    // Plays on `state`; each new game takes its draws from `newGameDraws`.
    MarnoMain(game::Marno1& state, std::function<platform::RandomSource&()> newGameDraws);

    // Runs once, when the window is first used: creates the tiles, then sets the default fleet.
    void Form_Load();

    void MnuNewGame_Click();
    void MnuConfig_Click();
    void MnuScores_Click();
    void MnuExit_Click();
    void MnuAbout_Click();
    void Picture2_MouseDown(int index);
    void Picture2_MouseUp(int index);

    // Draws piece type 1..5 into tile cellIndex, or the empty picture for any other type.
    void ShowCell(int type, int cellIndex);

    // The client area below the menu bar: blue, and the parent of every control.
    QWidget* Client() const { return m_client; }

    // The keyboard cursor: the tile that Space or Enter fires at, and whether its frame shows.
    int Cursor() const { return m_cursor; }
    bool CursorShown() const { return m_cursorShown; }

    // Input for the board and the menus runs through here: at once, or held while a handler of
    // this window is inside a modal window (input_queue.h).
    void Input(std::function<void()> action) { m_input.Input(std::move(action)); }

    // The scorecard's own close request (Escape, the window system's): the check mark of "Show
    // Scores" clears as a click on the item would clear it.
    void ScoresClosed();

    // The scorecard's row of ship type 2..5 as screen readers read it ("Sweepers  1 /  4"), empty
    // while there is no scorecard: said with the shot that sinks a ship, and read as the main
    // window's status bar, as the scorecard never takes the keyboard.
    std::function<QString(int type)> ScorecardRow;

    QMenu* MnuFile = nullptr;
    QAction* MnuNewGame = nullptr;
    QAction* MnuD1 = nullptr;
    QAction* MnuConfig = nullptr;
    QAction* MnuScores = nullptr;
    QAction* MnuD2 = nullptr;
    QAction* MnuExit = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuIndex = nullptr;
    QAction* MnuHow = nullptr;
    QAction* MnuCommands = nullptr;
    QAction* MnuUsing = nullptr;
    QAction* MnuD = nullptr;
    QAction* MnuAbout = nullptr;

    // The pictures a tile shows besides the blank one: every tile that shows one shares its image.
    const resources::StoredPicture dc{"dc"};
    const resources::StoredPicture ms{"ms"};
    const resources::StoredPicture fr{"fr"};
    const resources::StoredPicture cr{"cr"};
    const resources::StoredPicture ac{"ac"};
    const resources::StoredPicture aim{"aim"};
    // Element 0 is the template, with the blank picture (never shown); 10..109 are the board's
    // tiles.
    platform::ControlArray<platform::PictureBox, 0, 109> Picture2;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

signals:
    // Exit, or a close request: the program is to end at once. main() quits on it.
    void EndRequested();
    // The scorecard is to be shown or hidden: "Show Scores", and a new game while it is checked.
    void ScoresWanted(bool shown);
    // A scorecard figure for ship type 2..5, as a new game and a hit write it, shown or hidden.
    void FigureWritten(int type, const QString& figure);
    // The modal windows: each runs inside the handler that emits it, which goes on once the
    // window has been dismissed, so these need direct connections.
    void ConfigureRequested();
    void AboutRequested();
    void GameLost();
    void GameWon();

protected:
    // Form_Unload: closing the window ends the program.
    void closeEvent(QCloseEvent* event) override;
    // Keyboard play: the arrows, Home and End move the cursor; Space or Enter is a press, and
    // its release the shot.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The board losing the keyboard ends an aim: its key's release would go elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildControls();
    void PlaceOnScreen();
    void DeployFleet();
    void RevealFleet();
    void SetTile(int cellIndex, const QPixmap& picture, const QString& description);
    void ShowCell(int type, int cellIndex, const QString& sunk);
    void MoveCursor(int cellIndex);
    void MoveCursorOrStop(int cellIndex, const char* edge);
    void HideCursor();
    void TakeFocusBack();
    void BoardKeyPress(int key, bool autoRepeat);
    void BoardKeyRelease(int key, bool autoRepeat);
    // The aim: a press (a mouse button, or a fire key with its key) shows the aiming picture on
    // a tile until its release fires. A modal window, the board losing the keyboard and a new
    // game end it; so does the next aim.
    void StartAim(int cellIndex, int key);
    void EndAim();
    void DropAim();
    void Command(QAction* item, void (MarnoMain::*handler)());
    // Runs a handler that shows a modal window, holding the input that comes meanwhile.
    void ModalHandler(const std::function<void()>& handler);

    game::Marno1& m_state;
    std::function<platform::RandomSource&()> m_newGameDraws;
    platform::BoxPanel* m_client = nullptr;
    platform::ScaleMode m_scale;
    bool m_boardShown = false; // from the first new game on
    int m_cursor = game::kFirstCell;
    bool m_cursorShown = false;
    int m_aimed = 0;       // the aimed tile, 0 for none
    int m_fireKey = 0;     // the key whose release fires at it, 0 for the mouse or none
    QPixmap m_unaimed;     // what that tile showed before
    int m_pressingKey = 0; // the fire key whose press is under way
    InputQueue m_input;
};

} // namespace ui
