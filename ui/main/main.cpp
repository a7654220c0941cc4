// SPDX-License-Identifier: MIT
#include "ui/main/run.h"

// Passes the arguments to ui::Run and returns its exit code.
int main(int argc, char* argv[]) {
    return ui::Run(argc, argv);
}
