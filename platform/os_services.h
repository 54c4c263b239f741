#pragma once
// What the services of every real system share: the random source mixed with the system's
// clock, and record files over the system's reads and writes at an offset.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/random_source.h"
#include "platform/system.h"

namespace platform {

class OsServices : public System {
public:
    void Randomize() final { random_.Mix(TimeOfDay()); }
    double Rnd() final { return random_.Next(); }

private:
    RandomSource random_;
};

// A record file over reads and writes that each name their own offset: record n (from 1) lies
// at byte (n - 1) * length, and a short read or write goes on from where it stopped.
class OffsetRecordFile : public RecordFile {
public:
    explicit OffsetRecordFile(std::size_t recordLength) : length_(recordLength) {}

    std::size_t Get(int n, std::span<std::uint8_t> out) final;
    bool Put(int n, std::span<const std::uint8_t> in) final;
    FileFault Fault() const final { return fault_; }

protected:
    // Kept for Fault(): a write or a flush that failed tells why here.
    void Failed(FileFault fault) { fault_ = fault; }
    // Bytes read or written at the offset; 0 at the end of the file or when it failed.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    virtual std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> from) = 0;

private:
    std::size_t length_;
    FileFault fault_ = FileFault::None;
};

}  // namespace platform
