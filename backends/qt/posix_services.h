#pragma once
// The POSIX system services under the Qt backend: the clock, the random source,
// record files on the real file system and the program's directories.

#include "platform/random_source.h"
#include "platform/system.h"

namespace qtui {

class PosixServices : public platform::System {
public:
    double TimeOfDay() override;
    void Randomize() override;
    double Rnd() override;

    std::unique_ptr<platform::RecordFile> OpenRecordFile(const std::string& path, std::size_t recordLength,
                                               platform::OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;

    std::string AppPath() override;
    std::string UserDataPath() override;
    // To standard error.
    void ReportProblem(const std::string& line) override;

private:
    platform::RandomSource random_;
};

}  // namespace qtui
