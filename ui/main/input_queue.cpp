// SPDX-License-Identifier: MIT
#include "ui/main/input_queue.h"

#include <utility>

namespace ui {

void InputQueue::Input(std::function<void()> action) {
    if (m_modalHandlers == 0) {
        action();
        return;
    }
    m_held.push_back(std::move(action));
}

void InputQueue::RunModal(const std::function<void()>& handler) {
    ++m_modalHandlers;
    handler();
    if (--m_modalHandlers > 0)
        return;
    // A held shot may itself show a window and hold what follows it.
    while (!m_held.empty() && m_modalHandlers == 0) {
        const std::function<void()> action = std::move(m_held.front());
        m_held.pop_front();
        action();
    }
}

} // namespace ui
