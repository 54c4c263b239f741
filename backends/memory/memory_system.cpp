#include "backends/memory/memory_system.h"

#include "platform/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// A picture with a name and a size; its pixels are of no interest to the game's tests.
class TestPictureData final : public platform::PictureData {
public:
    TestPictureData(std::string name, int w, int h) : name_(std::move(name)), w_(w), h_(h) {}
    int WidthPx() const override { return w_; }
    int HeightPx() const override { return h_; }
    const std::string& Name() const override { return name_; }

private:
    std::string name_;
    int w_, h_;
};

std::string WithoutAccessKey(std::string_view caption) {
    std::string plain;
    for (const char c : caption)
        if (c != '&') plain.push_back(c);
    return plain;
}

bool CaptionMatches(const std::string& caption, std::string_view wanted) {
    return caption == wanted || WithoutAccessKey(caption) == WithoutAccessKey(wanted);
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash);
}

// Fails the current test and stops the code under test: returning a made-up value could
// send it into a loop (a mine draw that never finds a free cell).
[[noreturn]] void FailLoudly(const std::string& what) {
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}

template <typename Test, typename Interface>
Test& Downcast(Interface& object, const char* kind) {
    auto* test = dynamic_cast<Test*>(&object);
    if (test == nullptr) FailLoudly(std::string("not a test backend ") + kind);
    return *test;
}

// Runs a handler as an event would; false when nothing handles it (or the program has ended).
bool Run(const std::function<void()>& handler) {
    if (!handler || platform::ProgramEnded()) return false;
    handler();
    return true;
}

// A rhythm the test gives by hand, one Fire at a time.
class HandTicks final : public platform::TickSource {
public:
    void Start(int) override { active_ = true; }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }

private:
    bool active_ = false;
};

// A record file over the system's in-memory files; it sees changes made by others at once,
// as a second copy of the program would.
class TestRecordFile final : public platform::RecordFile {
public:
    TestRecordFile(TestSystem& system, std::string path, std::size_t length, bool writable)
        : system_(system), path_(std::move(path)), length_(length), writable_(writable) {}
    ~TestRecordFile() override { system_.LogFile(path_, "close"); }
    TestRecordFile(const TestRecordFile&) = delete;
    TestRecordFile& operator=(const TestRecordFile&) = delete;

    std::size_t Get(int n, std::span<std::uint8_t> out) override {
        system_.LogFile(path_, "get " + std::to_string(out.size()));
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        const auto bytes = system_.File(path_);
        if (!bytes || n < 1) return 0;
        const std::size_t offset = static_cast<std::size_t>(n - 1) * length_;
        if (offset >= bytes->size()) return 0;
        const std::size_t inside = std::min(out.size(), bytes->size() - offset);
        std::memcpy(out.data(), bytes->data() + offset, inside);
        return inside;
    }

    bool Put(int n, std::span<const std::uint8_t> in) override {
        system_.LogFile(path_, "put " + std::to_string(in.size()));
        if (!writable_ || n < 1) return Failed(platform::FileFault::Denied);
        if (!system_.WriteAt(path_, static_cast<std::size_t>(n - 1) * length_, in))
            return Failed(platform::FileFault::NoSpace);
        return true;
    }

    platform::LockResult TryLock(platform::LockKind kind) override {
        const bool exclusive = kind == platform::LockKind::Exclusive;
        system_.LogFile(path_, exclusive ? "lock exclusive" : "lock shared");
        const platform::LockResult result = system_.LockFor(path_, kind);
        if (result == platform::LockResult::Taken && system_.onLock) system_.onLock(path_, kind);
        return result;
    }

    bool Flush() override {
        system_.LogFile(path_, "flush");
        return system_.FlushAllowed(path_) || Failed(platform::FileFault::NotOnDisk);
    }

    platform::FileFault Fault() const override { return fault_; }

private:
    bool Failed(platform::FileFault fault) {
        fault_ = fault;
        return false;
    }

    platform::FileFault fault_ = platform::FileFault::None;
    TestSystem& system_;
    std::string path_;
    std::size_t length_;
    bool writable_;
};

}  // namespace

// ---------------------------------------------------------------------------------------

void PrintTo(const Paint& paint, std::ostream* os) {
    *os << "{" << paint.picture << " at " << paint.x << ", " << paint.y << "}";
}

void PrintTo(const SurfaceOp& op, std::ostream* os) {
    if (op.kind == SurfaceOp::Kind::Cls)
        *os << "{Cls}";
    else
        PrintTo(Paint{op.picture, op.x, op.y}, os);
}

void PrintTo(const Message& message, std::ostream* os) {
    *os << "{\"" << message.text << "\", \"" << message.title << "\"}";
}

void PrintTo(const AccessibleEvent& event, std::ostream* os) {
    static constexpr const char* kNames[] = {"role", "name", "value", "description"};
    *os << "{" << event.control << " " << kNames[static_cast<int>(event.property)] << " \"" << event.now << "\"}";
}

void RecordAccessibleChange(const platform::Control& control, platform::AccessibleProperty property) {
    auto* system = dynamic_cast<TestSystem*>(&platform::Sys());
    if (system == nullptr) return;
    using P = platform::AccessibleProperty;
    const std::string now = property == P::Name    ? control.AccessibleName()
                            : property == P::Value ? control.AccessibleValue()
                            : property == P::Description ? control.AccessibleDescription()
                                                         : std::string();
    system->accessibleEvents.push_back({&control, property, now});
}

// --- TestPictureBox ---------------------------------------------------------------------

void TestPictureBox::SetBorderStyle(platform::BorderStyle style) {
    borderStyle = style;
    FitPicture();
}

void TestPictureBox::SetAutoSize(bool on) {
    autoSize = on;
    FitPicture();
}

void TestPictureBox::SetPicture(const platform::Picture& picture) {
    picture_ = picture;
    FitPicture();
    ShowOwnPicture();
}

void TestPictureBox::FitPicture() {
    if (!autoSize || !picture_) return;
    const int border = borderStyle == platform::BorderStyle::FixedSingle ? 2 * 2 : 0;
    SizeTo(picture_.WidthPx() + border, picture_.HeightPx() + border);
}

void TestPictureBox::ShowOwnPicture() {
    if (!picture_) return;
    const double unit = UnitsPerPixel();
    image_.push_back({picture_.Name(), 0, 0, picture_.WidthPx() * unit, picture_.HeightPx() * unit});
}

void TestPictureBox::Cls() {
    log_.push_back({SurfaceOp::Kind::Cls, std::string(), 0, 0});
    image_.clear();
    compactedSize_ = 0;
    ShowOwnPicture();
}

double TestPictureBox::UnitsPerPixel() const {
    return scaleMode == platform::ScaleMode::Pixels ? 1.0 : platform::TwipsPerPixel;
}

void TestPictureBox::PaintPicture(const platform::Picture& picture, float x, float y) {
    log_.push_back({SurfaceOp::Kind::Paint, picture.Name(), x, y});
    if (!picture) return;
    const double unit = UnitsPerPixel();
    image_.push_back({picture.Name(), x, y, picture.WidthPx() * unit, picture.HeightPx() * unit});
    if (image_.size() >= 2 * compactedSize_ + 1024) Compact();
}

// A picture painted over by one at least as large at the same corner can never show again;
// dropping those now and then keeps the memory of a long run flat.
void TestPictureBox::Compact() {
    std::map<std::pair<double, double>, std::vector<std::pair<double, double>>> sizesAbove;
    std::vector<Shown> kept;
    for (auto shown = image_.rbegin(); shown != image_.rend(); ++shown) {
        auto& above = sizesAbove[{shown->x, shown->y}];
        const bool covered = std::any_of(above.begin(), above.end(), [&shown](const auto& size) {
            return size.first >= shown->w && size.second >= shown->h;
        });
        if (covered) continue;
        above.emplace_back(shown->w, shown->h);
        kept.push_back(std::move(*shown));
    }
    image_.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
    compactedSize_ = image_.size();
}

std::vector<Paint> TestPictureBox::PaintsFrom(std::size_t from) const {
    std::vector<Paint> paints;
    for (std::size_t k = from; k < log_.size(); ++k)
        if (log_[k].kind == SurfaceOp::Kind::Paint) paints.push_back({log_[k].picture, log_[k].x, log_[k].y});
    return paints;
}

std::vector<Paint> TestPictureBox::PaintsSinceCls() const {
    const auto lastCls = std::find_if(log_.rbegin(), log_.rend(),
                                      [](const SurfaceOp& op) { return op.kind == SurfaceOp::Kind::Cls; });
    return PaintsFrom(static_cast<std::size_t>(log_.rend() - lastCls));
}

std::size_t TestPictureBox::ClsCount() const {
    return static_cast<std::size_t>(
        std::count_if(log_.begin(), log_.end(), [](const SurfaceOp& op) { return op.kind == SurfaceOp::Kind::Cls; }));
}

void TestPictureBox::ForgetLog() { log_.clear(); }

std::string TestPictureBox::TopAt(double x, double y) const {
    for (auto shown = image_.rbegin(); shown != image_.rend(); ++shown)
        if (x >= shown->x && x < shown->x + shown->w && y >= shown->y && y < shown->y + shown->h) return shown->picture;
    return std::string();
}

void TestPictureBox::Press(std::int16_t button, float x, float y, std::int16_t shift) {
    platform::Fire(MouseDown, button, shift, x, y);
}

void TestPictureBox::Release(std::int16_t button, float x, float y, std::int16_t shift) {
    platform::Fire(MouseUp, button, shift, x, y);
}

void TestPictureBox::Click(std::int16_t button, float x, float y, std::int16_t shift) {
    Press(button, x, y, shift);
    Release(button, x, y, shift);
}

// --- small controls ---------------------------------------------------------------------

bool TestImage::ClickIt(std::int16_t button, bool releasedOver) {
    return platform::IsClick(button, true, releasedOver) && Run(Click);
}
bool TestLabel::ClickIt(std::int16_t button, bool releasedOver) {
    return platform::IsClick(button, true, releasedOver) && Run(Click);
}
bool TestMenuItem::ClickIt() { return Run(Click); }

void TestTextBox::SetFocus() {
    // The box the focus leaves loses its selection.
    if (TestTextBox* was = form_.Focused(); was != nullptr && was != this) was->allSelected_ = false;
    form_.SetFocused(this);
    allSelected_ = true;
}

void TestTextBox::Keys(const std::string& keys) { SetText(allSelected_ ? keys : text_ + keys); }
bool TestTextBox::HasFocus() const { return form_.Focused() == this; }

TestTimer::TestTimer() : TickTimer(std::make_unique<HandTicks>()) {}

bool TestTimer::Fire() {
    if (!Source().Active()) return false;
    Source().Fired();
    return true;
}

// --- TestForm ---------------------------------------------------------------------------

TestForm::~TestForm() { system_.FormGone(this); }

void TestForm::SetClientSize(double widthTwips, double heightTwips) {
    SetWidth(widthTwips + 2 * kFrameWidth);
    SetHeight(heightTwips + CaptionAndMenu());
}

platform::PictureBox& TestForm::AddPictureBox(platform::PictureBox* container) {
    boxes_.push_back(std::make_unique<TestPictureBox>());
    boxes_.back()->SetContainer(container);
    return *boxes_.back();
}

platform::Image& TestForm::AddImage(platform::PictureBox* container) {
    images_.push_back(std::make_unique<TestImage>());
    images_.back()->SetContainer(container);
    return *images_.back();
}

platform::Label& TestForm::AddLabel() {
    labels_.push_back(std::make_unique<TestLabel>());
    return *labels_.back();
}

platform::TextBox& TestForm::AddTextBox() {
    textBoxes_.push_back(std::make_unique<TestTextBox>(*this));
    if (focused_ == nullptr) focused_ = textBoxes_.back().get();
    return *textBoxes_.back();
}

platform::Timer& TestForm::AddTimer() {
    timers_.push_back(std::make_unique<TestTimer>());
    return *timers_.back();
}

platform::MenuItem& TestForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                          platform::Shortcut shortcut) {
    TestMenuItem* testParent = parent ? &As(*parent) : nullptr;
    menuItems_.push_back(std::make_unique<TestMenuItem>(testParent, caption, shortcut));
    return *menuItems_.back();
}

void TestForm::Show() {
    loaded_ = true;
    shown_ = true;
}

void TestForm::ShowModal() {
    loaded_ = true;
    shown_ = true;
    modal_ = true;
    system_.RunModal(*this);
    modal_ = false;
}

void TestForm::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    shown_ = false;
    Run(Unloaded);
}

void TestForm::Tab() {
    if (textBoxes_.empty()) return;
    const auto at = std::find_if(textBoxes_.begin(), textBoxes_.end(), [this](const auto& box) { return box.get() == focused_; });
    const std::size_t next = at == textBoxes_.end() ? 0 : (static_cast<std::size_t>(at - textBoxes_.begin()) + 1) % textBoxes_.size();
    textBoxes_[next]->SetFocus();
}

TestMenuItem& TestForm::Menu(std::string_view caption) {
    for (const auto& item : menuItems_)
        if (CaptionMatches(item->Caption(), caption)) return *item;
    FailLoudly("no menu item \"" + std::string(caption) + "\"");
}

bool TestForm::PressKey(platform::Shortcut key) {
    for (const auto& item : menuItems_)
        if (item->GetShortcut() == key) return item->ClickIt();
    return false;
}

TestLabel& TestForm::LabelCaptioned(std::string_view caption) {
    for (const auto& label : labels_)
        if (CaptionMatches(label->Caption(), caption)) return *label;
    FailLoudly("no label \"" + std::string(caption) + "\"");
}

// --- views ------------------------------------------------------------------------------

TestPictureBox& As(platform::PictureBox& box) { return Downcast<TestPictureBox>(box, "picture box"); }
TestImage& As(platform::Image& image) { return Downcast<TestImage>(image, "image"); }
TestLabel& As(platform::Label& label) { return Downcast<TestLabel>(label, "label"); }
TestTextBox& As(platform::TextBox& box) { return Downcast<TestTextBox>(box, "text box"); }
TestTimer& As(platform::Timer& timer) { return Downcast<TestTimer>(timer, "timer"); }
TestMenuItem& As(platform::MenuItem& item) { return Downcast<TestMenuItem>(item, "menu item"); }
TestForm& As(platform::Form& form) { return Downcast<TestForm>(form, "form"); }

// --- TestSystem -------------------------------------------------------------------------

TestSystem::TestSystem() {
    platform::SetSystem(this);
    platform::SetProgramEnded(false);
}

TestSystem::~TestSystem() {
    platform::SetSystem(nullptr);
    platform::SetProgramEnded(false);
}

void TestSystem::End() {
    ++endCalls;
    platform::SetProgramEnded(true);
}

std::unique_ptr<platform::Form> TestSystem::NewForm(platform::Form* owner) {
    auto form = std::make_unique<TestForm>(*this, owner ? &As(*owner) : nullptr);
    forms_.push_back(form.get());
    return form;
}

void TestSystem::FormGone(TestForm* form) { std::erase(forms_, form); }

void TestSystem::RunModal(TestForm& form) {
    if (modal_.empty()) {
        ADD_FAILURE() << "a form \"" << form.caption << "\" was shown modally, but no OnModal callback was queued";
        form.Unload();
        return;
    }
    auto whileOpen = std::move(modal_.front());
    modal_.pop_front();
    whileOpen(form);
    if (form.IsLoaded()) {
        ADD_FAILURE() << "the modal form \"" << form.caption << "\" was still open when its callback returned";
        form.Unload();
    }
}

std::optional<std::pair<int, int>> TestSystem::PictureSize(std::string_view holder) {
    struct Size {
        std::string_view name;
        int w, h;
    };
    static constexpr Size fixed[] = {
        {"picNull", 17, 17},      {"imgPressed", 17, 17}, {"imgFlag", 16, 16},      {"imgNullMine", 16, 16},
        {"imgMine", 16, 16},      {"imgBlown", 16, 16},   {"imgWrongMine", 16, 16}, {"imgSmile", 30, 29},
        {"imgNotSmile", 30, 30},  {"imgControl", 30, 29}, {"frmNewLevel", 171, 146}, {"icon", 16, 16},
    };
    for (const Size& s : fixed)
        if (s.name == holder) return std::pair{s.w, s.h};
    const auto member = [&](std::string_view array, int count) {
        if (!holder.starts_with(array) || holder.size() != array.size() + 1) return false;
        const int index = holder.back() - '0';
        return index >= 0 && index < count;
    };
    if (member("picNumber", 8)) return std::pair{16, 16};
    if (member("imgText", 10)) return std::pair{13, 23};
    return std::nullopt;
}

platform::Picture TestSystem::LoadPicture(std::string_view holder) {
    if (const auto found = pictures_.find(holder); found != pictures_.end()) return found->second;
    const auto size = PictureSize(holder);
    if (!size) FailLoudly("the game has no picture holder \"" + std::string(holder) + "\"");
    platform::Picture picture(std::make_shared<TestPictureData>(std::string(holder), size->first, size->second));
    pictures_.emplace(std::string(holder), picture);
    return picture;
}

void TestSystem::MsgBox(const std::string& text, const std::string& title) {
    messages.push_back({text, title});
    if (onMsgBox) onMsgBox(messages.back());
}

double TestSystem::Rnd() {
    ++rndCalls;
    if (!rnd_.empty()) {
        const double value = rnd_.front();
        rnd_.pop_front();
        return value;
    }
    if (rndFallback_) return rndFallback_();
    FailLoudly("Rnd was called " + std::to_string(rndCalls) + " times, more often than the test scripted");
}

void TestSystem::UseSeededRnd(std::uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    SetRndFallback([engine] { return std::generate_canonical<double, 53>(*engine); });
}

std::vector<double> TestSystem::DrawsFor(int i, int j, int width, int height) {
    return {(i - 0.5) / width, (j - 0.5) / height};
}

// --- file system ------------------------------------------------------------------------

void TestSystem::SetFile(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }

std::optional<std::vector<std::uint8_t>> TestSystem::File(const std::string& path) const {
    if (const auto found = files_.find(path); found != files_.end()) return found->second;
    return std::nullopt;
}

void TestSystem::AddDirectory(const std::string& path) { directories_.insert(path); }

bool TestSystem::DirectoryExists(const std::string& path) const {
    if (path.empty() || path == "/" || path == appPath || directories_.contains(path)) return true;
    const std::string prefix = path + "/";
    const auto holdsIt = [&](const auto& entry) { return entry.first.starts_with(prefix); };
    return std::any_of(files_.begin(), files_.end(), holdsIt) ||
           std::any_of(directories_.begin(), directories_.end(), [&](const std::string& d) { return d.starts_with(prefix); });
}

bool TestSystem::Writable(const std::string& directory) const {
    for (const std::string& locked : unwritable_)
        if (directory == locked || directory.starts_with(locked + "/")) return false;
    return true;
}

platform::OpenedFile TestSystem::OpenRecordFile(const std::string& path, std::size_t recordLength,
                                                platform::OpenMode mode) {
    using platform::FileFault;
    const std::string directory = ParentOf(path);
    const bool exists = files_.contains(path);
    FileFault fault = FileFault::None;
    if (locked_.contains(path)) {
        fault = FileFault::InUse;
    } else if (DirectoryExists(path)) {
        fault = FileFault::NotAFile;
    } else if (mode == platform::OpenMode::ReadOnly) {
        if (!exists) fault = FileFault::Missing;
    } else if (!Writable(directory)) {
        fault = FileFault::Denied;
    } else if (!exists) {
        if (DirectoryExists(directory))
            files_[path];  // created empty
        else
            fault = FileFault::Missing;
    }
    const bool opened = fault == FileFault::None;
    opens_.push_back({path, mode, opened});
    if (!opened) return {nullptr, fault};
    return {std::make_unique<TestRecordFile>(*this, path, recordLength, mode == platform::OpenMode::ReadWrite)};
}

bool TestSystem::WriteAt(const std::string& path, std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (const auto failing = failWrites_.find(path); failing != failWrites_.end()) {
        if (failing->second <= 0) return false;
        --failing->second;
    }
    std::vector<std::uint8_t>& file = files_[path];
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

platform::LockResult TestSystem::LockFor(const std::string& path, platform::LockKind kind) const {
    if (failLocks_.contains(path)) return platform::LockResult::Unsupported;
    const auto held = heldLocks_.find(path);
    const bool shares = held == heldLocks_.end() ||
                        (held->second == platform::LockKind::Shared && kind == platform::LockKind::Shared);
    return shares ? platform::LockResult::Taken : platform::LockResult::Busy;
}

bool TestSystem::FileExists(const std::string& path) { return files_.contains(path) || DirectoryExists(path); }

bool TestSystem::MakeDirectories(const std::string& path) {
    if (DirectoryExists(path)) return true;
    if (files_.contains(path)) return false;
    const std::string parent = ParentOf(path);
    if (!MakeDirectories(parent) || !Writable(parent)) return false;
    directories_.insert(path);
    return true;
}

}  // namespace testsupport
