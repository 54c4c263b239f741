// The three best times in "Program.dat": records of 2 bytes, little-endian, signed, one per
// preset level. The file beside the program is the home of the times; when it cannot be
// written, the player's own data directory keeps them instead, in the same format.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/mdlFunctions.h"
#include "platform/system.h"

namespace mdlFunctions {

namespace {

constexpr std::size_t RECORD_BYTES = 2;
constexpr int RECORD_COUNT = 3;
constexpr const char* FILE_NAME = "/Program.dat";

using Times = std::array<std::int16_t, RECORD_COUNT>;

std::string ProgramFile() { return platform::Sys().AppPath() + FILE_NAME; }
std::string UserFile() { return platform::Sys().UserDataPath() + FILE_NAME; }

// A record only partly inside the file (a file of odd length) reads as 0, like one past its end.
std::int16_t GetRecord(platform::RecordFile& file, int n) {
    std::array<std::uint8_t, RECORD_BYTES> bytes{};
    if (file.Get(n, bytes) < RECORD_BYTES) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool PutRecord(platform::RecordFile& file, int n, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    const std::array<std::uint8_t, RECORD_BYTES> bytes{static_cast<std::uint8_t>(u & 0xFF),
                                                       static_cast<std::uint8_t>(u >> 8)};
    return file.Put(n, bytes);
}

Times ReadAll(platform::RecordFile& file) {
    Times times{};
    for (int n = 1; n <= RECORD_COUNT; ++n) times[static_cast<std::size_t>(n - 1)] = GetRecord(file, n);
    return times;
}

Times ReadOrZero(const std::string& path) {
    const auto file = platform::Sys().OpenRecordFile(path, RECORD_BYTES, platform::OpenMode::ReadOnly);
    return file ? ReadAll(*file) : Times{};
}

// The times as they stand now: from the program's file when it can be written (creating it
// empty when missing); otherwise from the player's file, or, before that one exists, from the
// program's file if it can at least be read.
Times ReadCurrent() {
    platform::System& sys = platform::Sys();
    if (const auto file = sys.OpenRecordFile(ProgramFile(), RECORD_BYTES, platform::OpenMode::ReadWrite))
        return ReadAll(*file);
    if (sys.FileExists(UserFile())) return ReadOrZero(UserFile());
    return ReadOrZero(ProgramFile());
}

bool WriteAll(const std::string& path, const Times& times) {
    const auto file = platform::Sys().OpenRecordFile(path, RECORD_BYTES, platform::OpenMode::ReadWrite);
    if (!file) return false;
    bool written = true;
    for (int n = 1; n <= RECORD_COUNT; ++n)
        written = PutRecord(*file, n, times[static_cast<std::size_t>(n - 1)]) && written;
    return written;
}

}  // namespace

void LoadRecords() {
    const Times times = ReadCurrent();
    for (int n = 1; n <= RECORD_COUNT; ++n) {
        arrRecords(n) = times[static_cast<std::size_t>(n - 1)];
        arrRecordsAtStart(n) = arrRecords(n);
    }
}

// Another copy of the game may have saved since this one started: its times are kept unless
// this run beat them.
void SaveRecords() {
    const Times now = ReadCurrent();
    Times merged{};
    for (int n = 1; n <= RECORD_COUNT; ++n) {
        const std::int16_t onFile = now[static_cast<std::size_t>(n - 1)];
        const std::int16_t mine = arrRecords(n);
        const bool improved = mine != arrRecordsAtStart(n);
        const bool fileIsBetter = onFile > 0 && onFile < mine;
        merged[static_cast<std::size_t>(n - 1)] = improved && !fileIsBetter ? mine : onFile;
    }
    if (WriteAll(ProgramFile(), merged)) return;
    platform::Sys().MakeDirectories(platform::Sys().UserDataPath());
    WriteAll(UserFile(), merged);
}

}  // namespace mdlFunctions
