// Starts the game on Windows: the Win32 backend and the main window, then the message loop
// until the game ends.

#include <windows.h>

#include "backends/win32/win32_system.h"
#include "platform/system.h"
#include "ui/frmMine.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    win32ui::PrepareProcess();
    win32ui::Win32System system;
    platform::SetSystem(&system);
    int status = 0;
    {
        forms::frmMine window;
        window.Show();
        status = win32ui::Win32System::Run();
    }
    platform::SetSystem(nullptr);
    return status;
}
