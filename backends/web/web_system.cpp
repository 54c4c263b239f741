#include "backends/web/web_system.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "backends/web/web_form.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture.h"
#include "backends/web/web_units.h"
#include "platform/events.h"
#include "platform/os_services.h"

namespace webui {

namespace {

// The bytes of a record file live under the file's path; each save takes the key's lock,
// reads what another tab may have written meanwhile, and writes all the bytes back at once.
class StorageRecordFile final : public platform::OffsetRecordFile {
public:
    StorageRecordFile(std::string key, std::size_t recordLength, bool writable)
        : OffsetRecordFile(recordLength), key_(std::move(key)), writable_(writable) {
        Read();
    }
    ~StorageRecordFile() override {
        if (locked_) vermo_lock_release(key_.c_str());
    }

    bool Exists() const { return exists_; }
    // A value there that cannot be read and could not be set aside: it stays as it is.
    bool Unreadable() const { return unreadable_; }

    // A reader needs no lock: one item of localStorage is read whole.
    platform::LockResult TryLock(platform::LockKind kind) override {
        // Answered without asking the page, also when this object already holds the lock.
        if (kind == platform::LockKind::Shared || locked_) return platform::LockResult::Unsupported;
        const int result = vermo_lock_try(key_.c_str());
        if (result == VERMO_LOCK_TAKEN) {
            locked_ = true;
            // What another tab wrote before the lock was ours.
            Read();
            return platform::LockResult::Taken;
        }
        return result == VERMO_LOCK_BUSY ? platform::LockResult::Busy : platform::LockResult::Unsupported;
    }

    // localStorage has no later moment: each write is as stored as it will be.
    bool Flush() override { return true; }

    // An existing file is left as it is; a new one is stored at once, so blocked or full storage
    // shows when opening.
    bool Create() { return exists_ || Write(); }

protected:
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset >= bytes_.size()) return 0;
        // A read across the end comes back short: with 10 bytes stored, asking for 4 at offset 8
        // gives 2, and at offset 10 gives 0.
        const std::size_t n = std::min<std::size_t>(into.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
        return n;
    }

    std::size_t WriteAt(std::uint64_t offset, std::span<const std::uint8_t> from) override {
        // A file opened to read takes no writes, as on the desktop.
        if (!writable_) {
            Failed(platform::FileFault::Denied);
            return 0;
        }
        // Nothing goes over a value that could not be read nor set aside.
        if (unreadable_) {
            Failed(platform::FileFault::Other);
            return 0;
        }
        if (bytes_.size() < offset + from.size()) bytes_.resize(offset + from.size(), 0);
        std::copy(from.begin(), from.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
        if (Write()) return from.size();
        Failed(platform::FileFault::NoSpace);
        return 0;
    }

private:
    void Read() {
        int length = 0;
        std::uint8_t* bytes = vermo_storage_get(key_.c_str(), &length);
        exists_ = bytes != nullptr || length < 0;
        unreadable_ = length < 0;
        bytes_.assign(bytes, bytes + (bytes ? length : 0));
        std::free(bytes);
    }
    bool Write() {
        exists_ = vermo_storage_set(key_.c_str(), bytes_.data(), static_cast<int>(bytes_.size())) != 0;
        return exists_;
    }

    std::string key_;
    bool writable_;
    std::vector<std::uint8_t> bytes_;
    bool exists_ = false;
    bool unreadable_ = false;
    bool locked_ = false;
};

}  // namespace

WebSystem::WebSystem()
    : pictures_([](std::string_view name) {
          Pixels pixels = DecodeBitmap(BuiltInBitmap(name));
          // A name with no built-in bitmap, or bytes that do not decode, give an empty picture
          // rather than an error.
          if (pixels.width == 0) return platform::Picture();
          return platform::Picture(std::make_shared<WebPicture>(std::string(name), std::move(pixels)));
      }) {
    platform::SetProgramEnded(false);
    std::vector<double> values(1024);
    // The vector is first room for 1024 values, then cut to the count the page wrote; a count of 0
    // leaves no script.
    values.resize(static_cast<std::size_t>(vermo_test_rnd(values.data(), static_cast<int>(values.size()))));
    scripted_ = std::move(values);
}

std::unique_ptr<platform::Form> WebSystem::NewForm(platform::Form* owner) {
    // A null owner stays null through the cast; any other must be a form of this backend.
    return std::make_unique<WebForm>(static_cast<WebForm*>(owner));
}

platform::Picture WebSystem::LoadPicture(std::string_view holder) { return pictures_.Get(holder); }

void WebSystem::MsgBox(const std::string& text, const std::string& title) {
    // The same steps as after an event, done early so that the page is up to date while the box is
    // open.
    if (Settled && !platform::ProgramEnded()) Settled();
    PresentAll();
    vermo_msgbox(text.c_str(), title.c_str());
}

void WebSystem::End() {
    // Set first, so that from here on neither Settled nor Hidden is called.
    platform::SetProgramEnded(true);
    PresentAll();
    vermo_end();
}

platform::Area WebSystem::WorkArea(const platform::Form&) {
    int w = 0, h = 0;
    vermo_work_area(&w, &h);
    return {0, 0, platform::PixelsToTwips(w), platform::PixelsToTwips(h)};
}

double WebSystem::TimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part of a second that time_t drops: a quarter second after 01:02:03 gives 3723.25.
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           std::chrono::duration<double>(sinceSecond).count();
}

// A test's script of values starts again with every game.
void WebSystem::Randomize() {
    random_.Mix(TimeOfDay());
    next_ = 0;
}

double WebSystem::Rnd() {
    // Returning here also keeps the modulo below from dividing by zero. With 3 values, the fourth
    // draw takes index 0 again.
    if (scripted_.empty()) return random_.Next();
    // Round and round, for a game that draws more than the script holds.
    const double value = scripted_[next_ % scripted_.size()];
    ++next_;
    return value;
}

platform::OpenedFile WebSystem::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                               platform::OpenMode mode) {
    auto file = std::make_unique<StorageRecordFile>(path, recordLength, mode == platform::OpenMode::ReadWrite);
    if (mode == platform::OpenMode::ReadOnly && !file->Exists()) return {nullptr, platform::FileFault::Missing};
    if (file->Unreadable()) return {nullptr, platform::FileFault::Other};
    // Storage that is blocked or full takes nothing.
    if (mode == platform::OpenMode::ReadWrite && !file->Create()) return {nullptr, platform::FileFault::Denied};
    return {std::move(file), platform::FileFault::None};
}

int WebSystem::Pause(int milliseconds) { return vermo_pause(milliseconds); }

bool WebSystem::FileExists(const std::string& path) {
    int length = 0;
    std::uint8_t* bytes = vermo_storage_get(path.c_str(), &length);
    std::free(bytes);
    return bytes != nullptr || length < 0;
}

void WebSystem::ReportProblem(const std::string& line) { vermo_report(line.c_str()); }

}  // namespace webui
