// The three best times in "Program.dat": records of 2 bytes, little-endian, signed, one per
// preset level. The file beside the program is the home of the times; when it cannot be
// written, the player's own data directory keeps them instead, in the same format. Another
// copy of the game may use the same files at the same moment, so every save is one locked
// read-merge-write, and no save ever makes a level's best time worse.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mdlFunctions.h"
#include "platform/system.h"

namespace mdlFunctions {

namespace {

constexpr std::size_t RECORD_BYTES = 2;
constexpr int RECORD_COUNT = 3;
constexpr std::size_t TIMES_BYTES = RECORD_BYTES * RECORD_COUNT;
constexpr const char* FILE_NAME = "/Program.dat";

using Times = std::array<std::int16_t, RECORD_COUNT>;
using TimesBytes = std::array<std::uint8_t, TIMES_BYTES>;

std::string ProgramFile() { return platform::Sys().AppPath() + FILE_NAME; }

// Empty when the player has no data directory to keep a file in.
std::string UserFile() {
    const std::string dir = platform::Sys().UserDataPath();
    return dir.empty() ? std::string() : dir + FILE_NAME;
}

// A best time is above 0, and the lower of two is the better; when neither is one, the time
// held stands, so a -1 or a 0 read from a file comes back as it was.
std::int16_t Better(std::int16_t held, std::int16_t other) {
    const bool otherWins = other > 0 && (held <= 0 || other < held);
    return otherWins ? other : held;
}

Times Merge(const Times& held, const Times& other) {
    Times merged{};
    for (std::size_t k = 0; k < merged.size(); ++k) merged[k] = Better(held[k], other[k]);
    return merged;
}

// All three records in one read; one only partly inside the file (odd length) reads as 0.
Times ReadAll(platform::RecordFile& file) {
    TimesBytes bytes{};
    const std::size_t inside = file.Get(1, bytes);
    Times times{};
    for (std::size_t k = 0; k < times.size(); ++k) {
        if ((k + 1) * RECORD_BYTES > inside) break;
        const auto low = bytes[k * RECORD_BYTES];
        const auto high = bytes[k * RECORD_BYTES + 1];
        times[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return times;
}

TimesBytes Encode(const Times& times) {
    TimesBytes bytes{};
    for (std::size_t k = 0; k < times.size(); ++k) {
        const auto u = static_cast<std::uint16_t>(times[k]);
        bytes[k * RECORD_BYTES] = static_cast<std::uint8_t>(u & 0xFF);
        bytes[k * RECORD_BYTES + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    return bytes;
}

std::unique_ptr<platform::RecordFile> Open(const std::string& path, platform::OpenMode mode) {
    return platform::Sys().OpenRecordFile(path, RECORD_BYTES, mode);
}

// The times in a file, read under a shared lock so that no other copy's save is half seen;
// nullopt when there is such a file but it cannot be read. Where the file system has no
// locks the file is read all the same.
std::optional<Times> ReadLocked(std::unique_ptr<platform::RecordFile> file, const std::string& path) {
    if (!file) {
        if (platform::Sys().FileExists(path)) return std::nullopt;
        return Times{};
    }
    file->Lock(platform::LockKind::Shared);
    return ReadAll(*file);
}

// One copy at a time: under the exclusive lock, what the file holds now is merged with the
// times held, and the three go back in one write that must reach the disk.
bool SaveInto(const std::string& path, const Times& held) {
    const auto file = Open(path, platform::OpenMode::ReadWrite);
    if (!file) return false;
    file->Lock(platform::LockKind::Exclusive);
    const TimesBytes bytes = Encode(Merge(held, ReadAll(*file)));
    return file->Put(1, bytes) && file->Flush();
}

std::string Listed(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
    return text;
}

Times Held() { return {arrRecords(1), arrRecords(2), arrRecords(3)}; }

}  // namespace

// Both files count: times kept in the player's file while the program's file could not take
// them are not hidden by a program's file that works again later.
void LoadRecords() {
    std::vector<std::string> unreadable;
    const std::string program = ProgramFile();
    // The first open creates the program's file, empty, where its directory allows.
    auto programFile = Open(program, platform::OpenMode::ReadWrite);
    if (!programFile) programFile = Open(program, platform::OpenMode::ReadOnly);
    std::optional<Times> times = ReadLocked(std::move(programFile), program);
    if (!times) unreadable.push_back(program);

    Times loaded = times.value_or(Times{});
    if (const std::string user = UserFile(); !user.empty() && platform::Sys().FileExists(user)) {
        const std::optional<Times> userTimes = ReadLocked(Open(user, platform::OpenMode::ReadOnly), user);
        if (userTimes)
            loaded = Merge(loaded, *userTimes);
        else
            unreadable.push_back(user);
    }
    for (int n = 1; n <= RECORD_COUNT; ++n) arrRecords(n) = loaded[static_cast<std::size_t>(n - 1)];
    if (!unreadable.empty())
        platform::Sys().ReportProblem("Вермо: не удалось прочитать лучшие времена из " + Listed(unreadable));
}

void SaveRecords() {
    const Times held = Held();
    std::vector<std::string> tried{ProgramFile()};
    if (SaveInto(tried.back(), held)) return;
    if (const std::string dir = platform::Sys().UserDataPath(); !dir.empty()) {
        platform::Sys().MakeDirectories(dir);
        // Asked again once the folder exists: whose it is only shows now.
        const std::string user = UserFile();
        tried.push_back(user.empty() ? dir + FILE_NAME : user);
        if (!user.empty() && SaveInto(user, held)) return;
    }
    platform::Sys().ReportProblem("Вермо: не удалось сохранить лучшие времена в " + Listed(tried));
}

}  // namespace mdlFunctions
