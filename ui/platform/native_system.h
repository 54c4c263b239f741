#pragma once
// The services a desktop backend shares that need no toolkit: the clock, the random source,
// record files on the real file system and the program's directories.

#include "ui/platform/random_source.h"
#include "ui/platform/system.h"

namespace platform {

class NativeSystem : public System {
public:
    double TimeOfDay() override;
    void Randomize() override;
    double Rnd() override;

    std::unique_ptr<RecordFile> OpenRecordFile(const std::string& path, std::size_t recordLength,
                                               OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;

    std::string AppPath() override;
    std::string UserDataPath() override;

private:
    RandomSource random_;
};

}  // namespace platform
