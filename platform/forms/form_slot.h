// SPDX-License-Identifier: MIT
// Windows made once, on first use.
#pragma once

#include <functional>
#include <memory>

namespace platform {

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

} // namespace platform
