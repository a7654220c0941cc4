// SPDX-License-Identifier: MIT
// The input of a window whose handlers show modal windows: run at once, or, while one of those
// handlers is still inside a modal window's exec(), held until that handler has finished. Qt hands
// the rest of the window system's batch to the windows before exec() returns, so clicks and keys
// that came with a dismissal would otherwise run inside the handler: a shot showing the result
// window that is still on the stack, a new game before the old game's reveal.
#pragma once

#include <deque>
#include <functional>

namespace ui {

class InputQueue {
public:
    // Runs the action now, or holds it behind a handler that is inside a modal window.
    void Input(std::function<void()> action);
    // Runs a handler that shows a modal window, holding the input that comes meanwhile; once the
    // outermost such handler has finished, runs what was held, in the order it came.
    void RunModal(const std::function<void()>& handler);

private:
    int m_modalHandlers = 0; // handlers inside a modal window
    std::deque<std::function<void()>> m_held;
};

} // namespace ui
