// SPDX-License-Identifier: MIT
// The hourglass pointer while the program is busy.
#pragma once

namespace platform {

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
