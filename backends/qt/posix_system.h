#pragma once
// The POSIX system services under the Qt backend: the clock, the random source,
// record files on the real file system and the program's directories.

#include "platform/random_source.h"
#include "platform/system.h"

namespace platform {

class PosixSystem : public System {
public:
    double TimeOfDay() override;
    void Pause(int milliseconds) override;
    void Randomize() override;
    double Rnd() override;

    std::unique_ptr<RecordFile> OpenRecordFile(const std::string& path, std::size_t recordLength,
                                               OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;

    std::string AppPath() override;
    std::string UserDataPath() override;
    // To standard error.
    void ReportProblem(const std::string& line) override;

private:
    RandomSource random_;
};

}  // namespace platform
