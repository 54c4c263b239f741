#pragma once
// The control layer in memory, for tests and benchmarks: every form, control, picture, message
// box, timer, random value and file lives in this process and can be driven and read back.
//
// Implements every service. Cannot show anything: its pictures have a name and a size but no
// pixels, a modal form or a message box runs the test's callback instead of waiting for a
// player, and its clock, random values and files are whatever the test sets.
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
// - Geometry is kept exactly as set, in twips (957.5 reads back as 957.5).
// - LoadPicture gives pictures with the holder's name and its real pixel size; an unknown
//   holder fails the test.
// - Rnd takes values from a script; running out fails the test and throws, unless a
//   fallback source is set. TimeOfDay is settable; Randomize calls are counted.
// - MsgBox is recorded (text, title); OnMsgBox runs while the box is "open".
// - WorkArea gives workArea, a 1920 x 1200 screen less its task bar unless a test sets another.
// - End is recorded; from then on, as on every backend, no handler of the game runs.
// - ShowModal runs the next callback queued with OnModal while the form is "open"; the
//   callback types, clicks and finally unloads the form. A form left open fails the test.
// - Files live in an in-memory file system with faults to inject (see the file section).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/placed_control.h"
#include "platform/system.h"
#include "platform/tick_timer.h"

namespace testsupport {

class TestForm;
class TestSystem;

// ---------------------------------------------------------------------------------------
// Controls

// What assistive tools are told: a control's property changed, and what it reads now (the
// text of a name, value or description; empty for a role).
struct AccessibleEvent {
    const platform::Control* control = nullptr;
    platform::AccessibleProperty property = platform::AccessibleProperty::Value;
    std::string now;
    friend bool operator==(const AccessibleEvent&, const AccessibleEvent&) = default;
};
void PrintTo(const AccessibleEvent& event, std::ostream* os);
// Adds the change to the installed TestSystem's accessibleEvents.
void RecordAccessibleChange(const platform::Control& control, platform::AccessibleProperty property);

// Geometry kept exactly as set, plus the container a control was created in.
template <typename Base>
class TestGeometry : public platform::PlacedControl<Base> {
public:
    // The picture box it stands in; nullptr when it stands on the form itself.
    platform::PictureBox* Container() const { return container_; }
    void SetContainer(platform::PictureBox* container) { container_ = container; }

protected:
    void AccessibleChanged(platform::AccessibleProperty property) override { RecordAccessibleChange(*this, property); }

    // A control that sizes itself to its picture.
    void TakeSizeOf(const platform::Picture& picture) { this->SizeTo(picture.WidthPx(), picture.HeightPx()); }

private:
    platform::PictureBox* container_ = nullptr;
};

// One entry of a surface's log.
struct SurfaceOp {
    enum class Kind { Cls, Paint };
    Kind kind = Kind::Paint;
    std::string picture;  // the holder's name; empty for Cls and for an empty picture
    float x = 0;
    float y = 0;

    friend bool operator==(const SurfaceOp&, const SurfaceOp&) = default;
};

// A paint as tests usually compare it.
struct Paint {
    std::string picture;
    float x = 0;
    float y = 0;

    friend bool operator==(const Paint&, const Paint&) = default;
};
void PrintTo(const Paint& paint, std::ostream* os);
void PrintTo(const SurfaceOp& op, std::ostream* os);

class TestPictureBox final : public TestGeometry<platform::PictureBox> {
public:
    void SetBorderStyle(platform::BorderStyle style) override;
    void SetBackColor(platform::Color color) override { backColor = color; }
    void SetScaleMode(platform::ScaleMode mode) override { scaleMode = mode; }
    void SetAutoRedraw(bool on) override { autoRedraw = on; }
    void SetAutoSize(bool on) override;
    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;
    void Cls() override;
    void PaintPicture(const platform::Picture& picture, float x, float y) override;

    // --- for tests ---
    // Every Cls and paint since the surface was made (or since ForgetLog), in order.
    const std::vector<SurfaceOp>& Log() const { return log_; }
    // The paints after the last Cls, in order.
    std::vector<Paint> PaintsSinceCls() const;
    // The paints made after the log's entry `from` (an index into Log()), Cls skipped.
    std::vector<Paint> PaintsFrom(std::size_t from) const;
    std::size_t ClsCount() const;
    // Empties the log but keeps what the surface shows.
    void ForgetLog();
    // The name of the picture on top at the point (surface units), "" for the back colour.
    std::string TopAt(double x, double y) const;

    // Presses, releases, or presses and releases a button at (x, y) in the surface's scale.
    void Press(std::int16_t button, float x, float y, std::int16_t shift = 0);
    void Release(std::int16_t button, float x, float y, std::int16_t shift = 0);
    void Click(std::int16_t button, float x, float y, std::int16_t shift = 0);

    platform::BorderStyle borderStyle = platform::BorderStyle::FixedSingle;
    platform::Color backColor = platform::DefaultBackColor;
    platform::ScaleMode scaleMode = platform::ScaleMode::Twips;
    bool autoRedraw = false;
    bool autoSize = false;

private:
    struct Shown {
        std::string picture;
        double x, y, w, h;  // in the surface's units
    };
    double UnitsPerPixel() const;
    void Compact();
    // AutoSize: the picture and the border around it.
    void FitPicture();
    // The surface's own picture is its background: it shows from the top-left, under what is
    // painted later, and survives a clear.
    void ShowOwnPicture();

    platform::Picture picture_;
    std::vector<SurfaceOp> log_;
    std::vector<Shown> image_;  // what the persistent image shows, bottom first
    std::size_t compactedSize_ = 0;
};

class TestImage final : public TestGeometry<platform::Image> {
public:
    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override {
        picture_ = picture;
        TakeSizeOf(picture);
        ++pictureSets;
    }
    // --- for tests ---
    std::string PictureName() const { return picture_.Name(); }
    // Runs Click as the player's click would; false when nothing handles it.
    bool ClickIt() { return ClickIt(platform::vbLeftButton, true); }
    // The player presses `button` on the image and releases it over it or away from it.
    bool ClickIt(std::int16_t button, bool releasedOver);
    int pictureSets = 0;

private:
    platform::Picture picture_;
};

class TestLabel final : public TestGeometry<platform::Label> {
public:
    void SetCaption(const std::string& c) override { caption = c; }
    std::string Caption() const override { return caption; }
    void SetForeColor(platform::Color color) override { foreColor = color; }
    void SetFont(const platform::Font& f) override { font = f; }
    void SetAlignment(platform::Alignment a) override { alignment = a; }
    void SetBorderStyle(platform::BorderStyle style) override { borderStyle = style; }
    void SetTransparent(bool on) override { transparent = on; }
    void SetAutoSize(bool on) override { autoSize = on; }
    // --- for tests ---
    bool ClickIt() { return ClickIt(platform::vbLeftButton, true); }
    bool ClickIt(std::int16_t button, bool releasedOver);

    std::string caption;
    platform::Color foreColor{0x000000};
    platform::Font font;
    platform::Alignment alignment = platform::Alignment::Left;
    platform::BorderStyle borderStyle = platform::BorderStyle::None;
    bool transparent = false;
    bool autoSize = false;
};

class TestTextBox final : public TestGeometry<platform::TextBox> {
public:
    explicit TestTextBox(TestForm& form) : form_(form) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override {
        text_ = text;
        allSelected_ = false;
    }
    void SetFocus() override;
    // --- for tests ---
    // The player replaces the whole text with `text`.
    void Type(const std::string& text) { SetText(text); }
    // The player types `keys` into the box as it stands: they replace the selected text, or
    // go after the text when none is selected.
    void Keys(const std::string& keys);
    bool HasFocus() const;
    bool AllSelected() const { return allSelected_; }

private:
    TestForm& form_;
    std::string text_;
    bool allSelected_ = false;
};

// The shared timer over a rhythm the test gives by hand. Starts() tells how often the rhythm
// began anew.
class TestTimer final : public platform::TickTimer {
public:
    TestTimer();
    // --- for tests ---
    // One interval passes: runs Tick when running. False when the timer was off.
    bool Fire();
};

class TestMenuItem final : public platform::MenuItem {
public:
    TestMenuItem(TestMenuItem* parent, std::string caption, platform::Shortcut shortcut)
        : parent_(parent), caption_(std::move(caption)), shortcut_(shortcut) {}
    std::string Caption() const override { return caption_; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    // --- for tests ---
    TestMenuItem* Parent() const { return parent_; }
    platform::Shortcut GetShortcut() const { return shortcut_; }
    bool ClickIt();

private:
    TestMenuItem* parent_;
    std::string caption_;
    platform::Shortcut shortcut_;
    bool checked_ = false;
};

// ---------------------------------------------------------------------------------------
// Forms

class TestForm final : public TestGeometry<platform::Form> {
public:
    // The frame around the client area, in twips: sides, and caption plus menu bar.
    static constexpr double kFrameWidth = 70;
    static constexpr double kCaptionHeight = 495;
    static constexpr double kMenuBarHeight = 285;

    TestForm(TestSystem& system, TestForm* owner) : system_(system), owner_(owner) {}
    ~TestForm() override;
    TestForm(const TestForm&) = delete;
    TestForm& operator=(const TestForm&) = delete;

    void SetCaption(const std::string& c) override { caption = c; }
    std::string Caption() const override { return caption; }
    void SetBorderStyle(platform::FormBorderStyle style) override { borderStyle = style; }
    void SetStartUpPosition(platform::StartUpPosition position) override { startUpPosition = position; }
    void SetShowInTaskbar(bool show) override { showInTaskbar = show; }
    void SetBackColor(platform::Color color) override { backColor = color; }
    void SetPicture(const platform::Picture& picture) override { background = picture; }
    void SetClientSize(double widthTwips, double heightTwips) override;

    platform::PictureBox& AddPictureBox(platform::PictureBox* container = nullptr) override;
    platform::Image& AddImage(platform::PictureBox* container = nullptr) override;
    platform::Label& AddLabel() override;
    platform::TextBox& AddTextBox() override;
    platform::Timer& AddTimer() override;
    platform::MenuItem& AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                    platform::Shortcut shortcut = platform::Shortcut::None) override;

    void Show() override;
    void ShowModal() override;
    void Unload() override;

    // --- for tests ---
    double ClientWidth() const { return Width() - 2 * kFrameWidth; }
    double ClientHeight() const { return Height() - CaptionAndMenu(); }
    TestForm* Owner() const { return owner_; }
    bool IsShown() const { return shown_; }
    bool IsModal() const { return modal_; }
    bool IsLoaded() const { return loaded_; }

    // A menu item by caption, with or without its "&"; fails the test when missing.
    TestMenuItem& Menu(std::string_view caption);
    bool ClickMenu(std::string_view caption) { return Menu(caption).ClickIt(); }
    // The item carrying the shortcut runs, as the key would run it.
    bool PressKey(platform::Shortcut key);
    // A label by caption, with or without its "&"; fails the test when missing.
    TestLabel& LabelCaptioned(std::string_view caption);
    bool ClickLabel(std::string_view caption) { return LabelCaptioned(caption).ClickIt(); }
    // The player closes the window with its close box.
    void CloseBox() { Unload(); }
    // The player presses Tab: the next text box in the order they were made takes the focus,
    // its whole text selected.
    void Tab();

    const std::vector<std::unique_ptr<TestPictureBox>>& PictureBoxes() const { return boxes_; }
    const std::vector<std::unique_ptr<TestImage>>& Images() const { return images_; }
    const std::vector<std::unique_ptr<TestLabel>>& Labels() const { return labels_; }
    // In creation order, which is the Tab order.
    const std::vector<std::unique_ptr<TestTextBox>>& TextBoxes() const { return textBoxes_; }
    const std::vector<std::unique_ptr<TestTimer>>& Timers() const { return timers_; }
    const std::vector<std::unique_ptr<TestMenuItem>>& MenuItems() const { return menuItems_; }
    TestTextBox* Focused() const { return focused_; }
    void SetFocused(TestTextBox* box) { focused_ = box; }

    std::string caption;
    platform::FormBorderStyle borderStyle = platform::FormBorderStyle::FixedSingle;
    platform::StartUpPosition startUpPosition = platform::StartUpPosition::WindowsDefault;
    bool showInTaskbar = true;
    platform::Color backColor = platform::DefaultBackColor;
    platform::Picture background;

private:
    double CaptionAndMenu() const { return kCaptionHeight + (menuItems_.empty() ? 0 : kMenuBarHeight); }

    TestSystem& system_;
    TestForm* owner_;
    bool shown_ = false;
    bool modal_ = false;
    bool loaded_ = true;
    std::vector<std::unique_ptr<TestPictureBox>> boxes_;
    std::vector<std::unique_ptr<TestImage>> images_;
    std::vector<std::unique_ptr<TestLabel>> labels_;
    std::vector<std::unique_ptr<TestTextBox>> textBoxes_;
    std::vector<std::unique_ptr<TestTimer>> timers_;
    std::vector<std::unique_ptr<TestMenuItem>> menuItems_;
    TestTextBox* focused_ = nullptr;
};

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
