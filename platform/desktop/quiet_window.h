// SPDX-License-Identifier: MIT
// A window shown beside the one that has the keyboard (the scorecard beside the board, at a new
// game or by the menu) leaves the keyboard where it is.
#pragma once

class QWidget;

namespace platform {

// Shows window, where it is hidden, without taking the keyboard from keeper's window. X11
// window managers leave a window shown so unfocused (Qt::WA_ShowWithoutActivating, which the
// window must have). Wayland compositors, and weston's X11 window manager, give every new window
// the focus: where window gets it so, keeper's window asks for it back (xdg-activation, where
// the compositor has it); until the window system gives it back, and for as long as the
// compositor hands the keyboard to window, the program takes keeper's window for the active one
// and the keys that reach window go to it, until the player presses a mouse button in window.
void ShowWithoutTakingKeyboard(QWidget& window, QWidget& keeper);

} // namespace platform
