#pragma once
// The control layer in memory, for tests and benchmarks: every form, control, picture, message
// box, timer, random value and file lives in this process and can be driven and read back.
//
// Implements every service, on the bases the other backends share (SurfaceBase, LabelBase,
// FormBase) with the frame of the desktop the game was drawn on, as Qt and the web have it.
// Cannot: show anything (its pictures have a name and a size but no pixels); measure text (a
// label's AutoSize keeps the size it was given); place windows (Left and Top read back as
// set); wait for a player (a modal form or a message box runs the test's callback). Its clock,
// random values and files are whatever the test sets. What the code under it does wrong goes
// to the report in memory_misuse.h, which the tests hook.
//
// Typical use:
//
//     testsupport::TestSystem sys;            // installs itself with platform::SetSystem
//     sys.ScriptRnd({0.05, 0.05, 0.95, 0.95});
//     forms::frmMine window;                   // or BindMainWindow(...) over sys.NewForm()
//     auto& field = testsupport::As(*window.Controls().picGame);
//     field.Click(platform::vbLeftButton, 8, 8);
//     EXPECT_EQ(field.TopAt(8, 8), "imgNullMine");
//
// What the test sees:
// - Surfaces (TestPictureBox) log, in order, every Cls and every PaintPicture as
//   {picture name, x, y}; TopAt(x, y) tells which picture shows on top at a point (""
//   for the back colour).
// - Geometry is kept exactly as set, in twips (957.5 reads back as 957.5); a surface paints
//   and reports the mouse on whole pixels, as every backend does.
// - LoadPicture gives pictures with the holder's name and its real pixel size; an unknown
//   holder is a misuse.
// - Rnd takes values from a script; running out is a misuse and throws, unless a
//   fallback source is set. TimeOfDay is settable; Randomize calls are counted.
// - MsgBox is recorded (text, title); OnMsgBox runs while the box is "open".
// - WorkArea gives workArea, a 1920 x 1200 screen less its task bar unless a test sets another.
// - End is recorded; from then on, as on every backend, no handler of the game runs.
// - ShowModal runs the next callback queued with OnModal while the form is "open"; the
//   callback types, clicks and finally unloads the form. A form left open is a misuse.
// - Files live in an in-memory file system with faults to inject (see the file section).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/memory/memory_form.h"
#include "backends/memory/memory_misuse.h"
#include "platform/system.h"

namespace testsupport {

// The test-side view of a control the game holds by its interface.
TestPictureBox& As(platform::PictureBox& box);
TestImage& As(platform::Image& image);
TestLabel& As(platform::Label& label);
TestTextBox& As(platform::TextBox& box);
TestTimer& As(platform::Timer& timer);
TestMenuItem& As(platform::MenuItem& item);
TestForm& As(platform::Form& form);

// ---------------------------------------------------------------------------------------
// The system

struct Message {
    std::string text;
    std::string title;
    friend bool operator==(const Message&, const Message&) = default;
};
void PrintTo(const Message& message, std::ostream* os);

// An open of a record file, as the file system saw it.
struct FileOpen {
    std::string path;
    platform::OpenMode mode;
    bool opened;
};

class TestSystem final : public platform::System {
public:
    // Installs itself as the process's system; the destructor uninstalls it.
    TestSystem();
    ~TestSystem() override;
    TestSystem(const TestSystem&) = delete;
    TestSystem& operator=(const TestSystem&) = delete;

    // --- platform::System ---
    std::unique_ptr<platform::Form> NewForm(platform::Form* owner) override;
    platform::Picture LoadPicture(std::string_view holder) override;
    void MsgBox(const std::string& text, const std::string& title) override;
    void End() override;
    platform::Area WorkArea(const platform::Form& window) override {
        workAreaAskedFor = &window;
        return workArea;
    }
    double TimeOfDay() override { return timeOfDay; }
    // No real waiting: the pause is added up, and onPause may act while it "passes".
    int Pause(int milliseconds) override {
        const int passed = milliseconds + pauseOverrun;
        pausedMilliseconds += passed;
        if (onPause) onPause();
        return passed;
    }
    void Randomize() override {
        ++randomizeCalls;
        rndCallsAtRandomize = rndCalls;
    }
    double Rnd() override;
    platform::OpenedFile OpenRecordFile(const std::string& path, std::size_t recordLength,
                                        platform::OpenMode mode) override;
    bool FileExists(const std::string& path) override;
    bool MakeDirectories(const std::string& path) override;
    std::string AppPath() override { return appPath; }
    platform::DataFolder UserDataFolder() override {
        if (userDataPath.empty()) return {{}, platform::FileFault::NoFolder};
        if (userDataRefusedOnceMade && DirectoryExists(userDataPath)) return {userDataPath, *userDataRefusedOnceMade};
        return {userDataPath, userDataRefused};
    }
    void ReportProblem(const std::string& line) override { problems.push_back(line); }

    // --- forms ---
    // Every form made so far, in order (a form's entry goes away with it).
    const std::vector<TestForm*>& Forms() const { return forms_; }
    // The next ShowModal runs `whileOpen` with the form; queue one per modal form expected.
    void OnModal(std::function<void(TestForm&)> whileOpen) { modal_.push_back(std::move(whileOpen)); }
    std::size_t PendingModals() const { return modal_.size(); }

    // --- assistive tools ---
    // Every change of a control's role, name, value or description, in order.
    std::vector<AccessibleEvent> accessibleEvents;
    // Every region of cells told changed, in order.
    std::vector<platform::CellRegion> cellChanges;
    // Every announcement, in order.
    std::vector<std::string> announcements;

    // --- messages and the end ---
    std::vector<Message> messages;
    // The lines the game reported on its error output, in order.
    std::vector<std::string> problems;
    // Runs while a message box is open (after it has been recorded).
    std::function<void(const Message&)> onMsgBox;
    int endCalls = 0;
    bool Ended() const { return endCalls > 0; }

    // --- the screen ---
    // A 1920 x 1200 screen with a 40-pixel task bar along its bottom.
    platform::Area workArea{0, 0, platform::PixelsToTwips(1920), platform::PixelsToTwips(1160)};
    // The window whose screen was asked about last.
    const platform::Form* workAreaAskedFor = nullptr;

    // --- clock and random source ---
    double timeOfDay = 0;
    int pausedMilliseconds = 0;
    int pauseOverrun = 0;  // how much longer than asked each pause takes, as on a busy machine
    std::function<void()> onPause;
    int randomizeCalls = 0;
    int rndCallsAtRandomize = -1;  // how many Rnd calls came before the last Randomize
    // Values Rnd gives next, in order, after those already scripted.
    void ScriptRnd(std::initializer_list<double> values) { rnd_.insert(rnd_.end(), values); }
    void ScriptRnd(const std::vector<double>& values) { rnd_.insert(rnd_.end(), values.begin(), values.end()); }
    // Used once the script runs out, instead of failing the test.
    void SetRndFallback(std::function<double()> source) { rndFallback_ = std::move(source); }
    // A fallback from a fixed seed, for tests that need some field but not a particular one.
    void UseSeededRnd(std::uint32_t seed);
    std::size_t ScriptedLeft() const { return rnd_.size(); }
    int rndCalls = 0;

    // Values that make NewGame's draw of a column, then a row, land on cell (i, j) of a
    // field width x height: the middle of the cell's interval.
    static std::vector<double> DrawsFor(int i, int j, int width, int height);

    // --- pictures ---
    // The pixel size of a holder's picture; nullopt for a name the game does not have.
    static std::optional<std::pair<int, int>> PictureSize(std::string_view holder);

    // --- the file system ---
    // Paths are plain strings joined with "/"; a directory exists when made, when it holds a
    // file, or when it is AppPath. Faults:
    //   missing file       - nothing to do: a file exists only once written or set
    //   SetFile            - any content, short or long
    //   LockFile           - the file cannot be opened at all (held by another program)
    //   SetUnwritable      - a directory in which nothing can be created or opened for writing
    //   AddDirectory       - a directory where a file is expected
    //   FailWrites         - opens, but every Put after the first `okPuts` fails (disk full)
    //   FailLocks          - opens, but the file system keeps no locks
    //   HoldLock           - another program holds a lock on it until ReleaseLock
    //   FailFlushes        - opens and takes writes, but they never reach the disk
    // FileLog() tells, per record file, what was done to it: "lock shared", "lock exclusive",
    // "get <bytes>", "put <bytes>", "flush", "close", each after the file's path and a space.
    std::string appPath = "/opt/vermo";
    std::string userDataPath = "/home/player/.local/share/vermo";  // empty: the player has no home
    // Why the player's folder may not hold the game's file (another user can write there).
    platform::FileFault userDataRefused = platform::FileFault::None;
    // Why it is refused once it exists, when that differs: a umask of 000 makes it open to all.
    std::optional<platform::FileFault> userDataRefusedOnceMade;
    void SetFile(const std::string& path, std::vector<std::uint8_t> bytes);
    // nullopt when no such file.
    std::optional<std::vector<std::uint8_t>> File(const std::string& path) const;
    void RemoveFile(const std::string& path) { files_.erase(path); }
    void LockFile(const std::string& path) { locked_.insert(path); }
    void UnlockFile(const std::string& path) { locked_.erase(path); }
    void SetUnwritable(const std::string& directory) { unwritable_.insert(directory); }
    void AddDirectory(const std::string& path);
    void FailWrites(const std::string& path, int okPuts = 0) { failWrites_[path] = okPuts; }
    void FailLocks(const std::string& path) { failLocks_.insert(path); }
    void HoldLock(const std::string& path, platform::LockKind kind) { heldLocks_[path] = kind; }
    void ReleaseLock(const std::string& path) { heldLocks_.erase(path); }
    void FailFlushes(const std::string& path) { failFlushes_.insert(path); }
    const std::vector<std::string>& FileLog() const { return fileLog_; }
    // Runs when a record file takes the lock: a second copy of the program can act there.
    std::function<void(const std::string& path, platform::LockKind)> onLock;
    bool DirectoryExists(const std::string& path) const;
    const std::vector<FileOpen>& Opens() const { return opens_; }

    // --- used by the backend itself ---
    void FormGone(TestForm* form);
    void RunModal(TestForm& form);
    // A record file's Put; false when writes fail for that path.
    bool WriteAt(const std::string& path, std::size_t offset, std::span<const std::uint8_t> bytes);
    // What a TryLock on the path gets, before onLock runs.
    platform::LockResult LockFor(const std::string& path, platform::LockKind kind) const;
    bool FlushAllowed(const std::string& path) const { return !failFlushes_.contains(path); }
    void LogFile(const std::string& path, const std::string& what) { fileLog_.push_back(path + " " + what); }

private:
    bool Writable(const std::string& directory) const;

    std::vector<TestForm*> forms_;
    std::deque<std::function<void(TestForm&)>> modal_;
    std::deque<double> rnd_;
    std::function<double()> rndFallback_;
    std::map<std::string, platform::Picture, std::less<>> pictures_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::set<std::string> directories_;
    std::set<std::string> locked_;
    std::set<std::string> unwritable_;
    std::map<std::string, int> failWrites_;
    std::set<std::string> failLocks_;
    std::map<std::string, platform::LockKind> heldLocks_;
    std::set<std::string> failFlushes_;
    std::vector<std::string> fileLog_;
    std::vector<FileOpen> opens_;
};

}  // namespace testsupport
