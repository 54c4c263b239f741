// Runs the Win32 backend's tests in one process, at one device pixel per logical pixel.

#include <gtest/gtest.h>

#include "backends/win32/win32_system.h"
#include "backends/win32/win32_units.h"

int main(int argc, char* argv[]) {
    win32ui::PrepareProcess();
    win32ui::SetScale(1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
