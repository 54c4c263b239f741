#pragma once
// The POSIX system services, for any backend on a POSIX system: the clock, record files on the real file
// system and the program's directories.

#include "platform/os_services.h"

namespace posix {

class PosixServices : public platform::OsServices {
public:
    double TimeOfDay() override;
    int Pause(int milliseconds) override;

    platform::OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength,
                                        platform::OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;

    std::string AppPath() override;
    platform::DataFolder UserDataFolder() override;
    // To standard error.
    void ReportProblem(const std::string& line) override;
};

}  // namespace posix
