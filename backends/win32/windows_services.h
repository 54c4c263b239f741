#pragma once
// The Windows system services under the Win32 backend: the clock, record files through
// CreateFileW, and the program's and the player's folders. Paths are UTF-8 in the game and
// UTF-16 at the API, so a folder named in Cyrillic works.

#include "platform/os_services.h"

namespace win32ui {

class WindowsServices : public platform::OsServices {
public:
    double TimeOfDay() override;
    int Pause(int milliseconds) override;

    platform::OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength,
                                        platform::OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;

    std::string AppPath() override;
    // %LOCALAPPDATA%\vermo; empty when the variable names no full path.
    platform::DataFolder UserDataFolder() override;
    // To the error output, when there is one, and to a debugger.
    void ReportProblem(const std::string& line) override;
};

}  // namespace win32ui
