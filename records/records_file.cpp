// The three best times in "Program.dat": records of 2 bytes, little-endian, signed, one per
// preset level. The file beside the program is the home of the times; when it cannot be
// written, the player's own data directory keeps them instead, in the same format. Another
// copy of the game may use the same files at the same moment, so every save is one locked
// read-merge-write (a lock held for seconds is given up on, the merge never), and no save
// ever makes a level's best time worse.

#include <algorithm>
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

// A file that could not be used, with why, as the player reads it.
struct Failure {
    std::string path;  // empty for the player's file when the player has no folder to name
    platform::FileFault fault;
};

// The player's file, or why the game may keep none there.
struct UserFile {
    std::string folder;
    std::string path;  // empty when there is no folder to name
    platform::FileFault refused;
};

UserFile PlayersFile() {
    const platform::DataFolder folder = platform::Sys().UserDataFolder();
    return {folder.path, folder.path.empty() ? std::string() : folder.path + FILE_NAME, folder.refused};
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

platform::OpenedFile Open(const std::string& path, platform::OpenMode mode) {
    return platform::Sys().OpenRecordFile(path, RECORD_BYTES, mode);
}

constexpr int LOCK_WAIT_MS = 2000;
constexpr int LOCK_POLL_MS = 20;
constexpr const char* UNLOCKED = " без блокировки: файл занят другой программой дольше 2 секунд";

// Another copy holds the lock for the few milliseconds of its save. One holding it for
// seconds is stopped, or is another program: waiting on would hang the game, at exit with
// the ending signals held back. So the wait has a limit, and past it the file is used
// without the lock; false then. Where the file system has no locks the file is used as is.
bool LockWithin(platform::RecordFile& file, platform::LockKind kind) {
    for (int waited = 0;;) {
        if (file.TryLock(kind) != platform::LockResult::Busy) return true;
        if (waited >= LOCK_WAIT_MS) return false;
        // Never less than asked: a clock that stood still must not make the wait endless.
        waited += std::max(LOCK_POLL_MS, platform::Sys().Pause(LOCK_POLL_MS));
    }
}

struct Read {
    std::optional<Times> times;  // nullopt when there is such a file but it cannot be read
    platform::FileFault fault = platform::FileFault::None;
    bool locked = true;
};

// The times in a file, read under a shared lock so that no other copy's save is half seen.
Read ReadLocked(platform::OpenedFile opened, const std::string& path) {
    if (!opened.file) {
        if (platform::Sys().FileExists(path)) return {std::nullopt, opened.fault};
        return {Times{}};
    }
    const bool locked = LockWithin(*opened.file, platform::LockKind::Shared);
    return {ReadAll(*opened.file), platform::FileFault::None, locked};
}

struct Saved {
    platform::FileFault fault = platform::FileFault::None;  // None: the times are on the disk
    bool locked = true;
};

// One copy at a time: under the exclusive lock, what the file holds now is merged with the
// times held, and the three go back in one write that must reach the disk.
Saved SaveInto(const std::string& path, const Times& held) {
    const platform::OpenedFile opened = Open(path, platform::OpenMode::ReadWrite);
    if (!opened.file) return {opened.fault};
    platform::RecordFile& file = *opened.file;
    const bool locked = LockWithin(file, platform::LockKind::Exclusive);
    const TimesBytes bytes = Encode(Merge(held, ReadAll(file)));
    if (!file.Put(1, bytes) || !file.Flush()) return {file.Fault()};
    return {platform::FileFault::None, locked};
}

std::string Why(platform::FileFault fault) {
    using platform::FileFault;
    switch (fault) {
        case FileFault::None: break;
        case FileFault::Missing: return "нет такого файла или папки";
        case FileFault::Denied: return "нет доступа";
        case FileFault::NoSpace: return "нет места на диске";
        case FileFault::NotAFile: return "это не обычный файл";
        case FileFault::ForeignLink: return "это ссылка, которую мог подменить другой пользователь";
        case FileFault::InUse: return "файл занят другой программой";
        case FileFault::OpenToOthers: return "в папку могут писать другие пользователи";
        case FileFault::NoFolder: return "не задана домашняя папка";
        case FileFault::NotOnDisk: return "диск не подтвердил запись";
        case FileFault::Other: return "ошибка ввода-вывода";
    }
    return "ошибка";
}

// Each file with why it failed: "/opt/vermo/Program.dat (нет доступа), ...".
std::string Listed(const std::vector<Failure>& failures) {
    std::string text;
    for (const Failure& f : failures) {
        const std::string name = f.path.empty() ? "файл игрока" : f.path;
        text += (text.empty() ? "" : ", ") + name + " (" + Why(f.fault) + ")";
    }
    return text;
}

std::string Listed(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
    return text;
}

Times Held() { return {arrRecords(1), arrRecords(2), arrRecords(3)}; }

// All the game has to say about one load or one save, in one line.
void Report(const std::vector<std::string>& clauses) {
    if (clauses.empty()) return;
    std::string line = "Вермо: ";
    for (std::size_t k = 0; k < clauses.size(); ++k) line += (k == 0 ? "" : "; ") + clauses[k];
    platform::Sys().ReportProblem(line);
}

}  // namespace

// Both files count: times kept in the player's file while the program's file could not take
// them are not hidden by a program's file that works again later.
void LoadRecords() {
    std::vector<Failure> unreadable;
    std::vector<std::string> unlocked;
    const auto take = [&](Read read, const std::string& path) {
        if (!read.times) unreadable.push_back({path, read.fault});
        if (read.times && !read.locked) unlocked.push_back(path);
        return read.times;
    };
    const std::string program = ProgramFile();
    // The first open creates the program's file, empty, where its directory allows.
    platform::OpenedFile programFile = Open(program, platform::OpenMode::ReadWrite);
    if (!programFile.file) programFile = Open(program, platform::OpenMode::ReadOnly);
    Times loaded = take(ReadLocked(std::move(programFile), program), program).value_or(Times{});
    if (const UserFile user = PlayersFile();
        user.refused == platform::FileFault::None && platform::Sys().FileExists(user.path)) {
        if (const std::optional<Times> userTimes =
                take(ReadLocked(Open(user.path, platform::OpenMode::ReadOnly), user.path), user.path))
            loaded = Merge(loaded, *userTimes);
    }
    for (int n = 1; n <= RECORD_COUNT; ++n) arrRecords(n) = loaded[static_cast<std::size_t>(n - 1)];

    std::vector<std::string> clauses;
    if (!unreadable.empty()) clauses.push_back("не удалось прочитать лучшие времена из " + Listed(unreadable));
    if (!unlocked.empty()) clauses.push_back("лучшие времена прочитаны из " + Listed(unlocked) + UNLOCKED);
    Report(clauses);
}

void SaveRecords() {
    const Times held = Held();
    std::vector<Failure> failed;
    std::string savedIn = ProgramFile();
    Saved saved = SaveInto(savedIn, held);
    if (saved.fault != platform::FileFault::None) {
        failed.push_back({savedIn, saved.fault});
        UserFile user = PlayersFile();
        if (user.refused == platform::FileFault::None) {
            platform::Sys().MakeDirectories(user.folder);
            // Asked again once the folder exists: whose it is only shows now.
            user = PlayersFile();
        }
        savedIn = user.path;
        saved = user.refused == platform::FileFault::None ? SaveInto(user.path, held) : Saved{user.refused};
        if (saved.fault != platform::FileFault::None) failed.push_back({user.path, saved.fault});
    }
    if (saved.fault != platform::FileFault::None) {
        Report({"не удалось сохранить лучшие времена в " + Listed(failed)});
    } else if (!saved.locked) {
        std::vector<std::string> clauses{"лучшие времена сохранены в " + savedIn + UNLOCKED};
        if (!failed.empty()) clauses.push_back("не удалось сохранить их в " + Listed(failed));
        Report(clauses);
    }
}

}  // namespace mdlFunctions
