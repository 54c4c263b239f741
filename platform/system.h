#pragma once
// The process-wide services: forms and pictures, message boxes, the end of the program, the
// clock and the random source, random-access record files and the program's directories.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/picture.h"

namespace platform {

enum class LockKind {
    Shared,     // readers: any number at once
    Exclusive,  // a writer: no one else
};

enum class LockResult {
    Taken,        // held until the file is closed
    Busy,         // another open file holds a lock that excludes this one
    Unsupported,  // the file system keeps no locks
};

// Why a file or a folder could not be used, as far as the system tells.
enum class FileFault {
    None,
    Missing,       // no such file, or no folder for it
    Denied,        // no permission, or a read-only disk
    NoSpace,       // the disk or the user's quota is full
    NotAFile,      // a folder, a FIFO or a device has that name
    ForeignLink,   // a link that another user could have put there
    InUse,         // another program holds it and shares it with no one
    OpenToOthers,  // a folder that another user can write to or replace
    NoFolder,      // the player has no home folder to keep a data folder in
    NotOnDisk,     // written, but the disk never confirmed it
    Other,
};

// A file of fixed-length records, open for random access. Record n (from 1) lies at byte
// (n - 1) * length. Bytes past the end read as 0. `out` and `in` may be longer than one
// record: they then cover the records from n on, read or written in one go.
class RecordFile {
public:
    virtual ~RecordFile() = default;
    // Fills `out` from record n on and returns how many of its bytes lay inside the file.
    virtual std::size_t Get(int n, std::span<std::uint8_t> out) = 0;
    // Writes `in` from record n on, as one write; false when it failed.
    virtual bool Put(int n, std::span<const std::uint8_t> in) = 0;
    // Takes an advisory lock on the whole file without waiting for it; other copies of the
    // program take it too, so one copy's read-merge-write is never cut into.
    virtual LockResult TryLock(LockKind kind) = 0;
    // Waits until what was written has reached the disk; false when it could not.
    virtual bool Flush() = 0;
    // Why the last Put or Flush that failed did.
    virtual FileFault Fault() const = 0;
};

// A record file just opened, or why it could not be.
struct OpenedFile {
    std::unique_ptr<RecordFile> file;
    FileFault fault = FileFault::None;
};

// The game's folder in the player's own data folder, and whether it may hold the game's file.
struct DataFolder {
    std::string path;  // without a trailing separator; empty when there is none to name
    FileFault refused = FileFault::None;
};

enum class OpenMode {
    ReadWrite,  // creates the file, empty, when missing; never shortens it
    ReadOnly,   // fails when missing
};

class System {
public:
    virtual ~System() = default;

    // Forms. owner: the window a new form belongs to (centred over it, no taskbar entry).
    virtual std::unique_ptr<Form> NewForm(Form* owner) = 0;
    // The picture of a hidden holder, by the holder's name ("picNull", "imgText7", ...).
    virtual Picture LoadPicture(std::string_view holder) = 0;
    // Modal message box with the information icon and one OK button.
    virtual void MsgBox(const std::string& text, const std::string& title) = 0;
    // Ends the program at once: no further event runs.
    virtual void End() = 0;
    // The part of the screen showing `window` that windows may cover, task bars and docks left
    // out. A window not shown yet is on the screen it will open on.
    virtual Area WorkArea(const Form& window) = 0;

    // Seconds since midnight.
    virtual double TimeOfDay() = 0;
    // Lets about that much time pass on this thread, running nothing of the game meanwhile;
    // returns the milliseconds that did pass, which a busy machine makes more.
    virtual int Pause(int milliseconds) = 0;
    // Mixes the time of day into the random state.
    virtual void Randomize() = 0;
    // Uniform in [0, 1).
    virtual double Rnd() = 0;

    // No file, and the fault, when it cannot be opened so.
    virtual OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength, OpenMode mode) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Creates the directory and its parents; true when it exists afterwards and nothing on the
    // way to it is another user's to change.
    virtual bool MakeDirectories(const std::string& path) = 0;

    // The program's directory, without a trailing separator.
    virtual std::string AppPath() = 0;
    // Refused when the player has no such folder of their own to keep the game's file in.
    virtual DataFolder UserDataFolder() = 0;

    // One line for the player on the program's error output, for what the game cannot do
    // and must not keep silent about.
    virtual void ReportProblem(const std::string& line) = 0;

    static constexpr int AppMajor = 1;
    static constexpr int AppMinor = 0;
};

// The backend installs itself once at start; the game reaches the services through Sys().
System& Sys();
void SetSystem(System* system);

}  // namespace platform
