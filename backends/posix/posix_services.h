#pragma once
// The POSIX system services, for any backend on a POSIX system: the clock, record files on the real file
// system and the program's directories.

#include "platform/os_services.h"

namespace posix {

class Lookup;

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

protected:
    // The moments between the steps of finding a file or a folder, where another user's
    // program could change what the next step finds. Each step checks what the one before it
    // opened, never a path again; tests change the files here to show it.
    enum class Step {
        FolderOpened,   // the folder of the file named
        NameRefused,    // the name would not open as a file of its own: a link, perhaps
        LinkOpened,     // the link itself, not what it leads to
        LinkRead,       // where the link leads
        FolderEntered,  // one more folder on the way
        FolderMade,     // a folder on the way was missing and is made
    };
    virtual void Between(Step) {}

private:
    friend class Lookup;
};

}  // namespace posix
