/*
 * Stands in for the desktop's services while a test runs. A TestSystem installs itself
 * process-wide, and the Record functions find it again through platform::Sys() to append what they
 * are told to its public lists. Tests fill queues of modal callbacks and random values beforehand,
 * and the code under test uses them up in order. The As overloads turn an interface into its test
 * class, so that a test can drive and read the object behind it.
 */
#include "backends/memory/memory_system.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "platform/events.h"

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

template <typename Test, typename Interface>
Test& Downcast(Interface& object, const char* kind) {
    auto* test = dynamic_cast<Test*>(&object);
    // FailLoudly must not return, because the next line dereferences the pointer.
    if (test == nullptr) FailLoudly(std::string("not a test backend ") + kind);
    return *test;
}

}  // namespace

void PrintTo(const Message& message, std::ostream* os) {
    *os << "{\"" << message.text << "\", \"" << message.title << "\"}";
}

void PrintTo(const AccessibleEvent& event, std::ostream* os) {
    // The table is indexed by the property's numeric value, so its order must follow the
    // enumerators of AccessibleProperty.
    static constexpr const char* kNames[] = {"role", "name", "value", "description"};
    *os << "{" << event.control << " " << kNames[static_cast<int>(event.property)] << " \"" << event.now << "\"}";
}

void RecordAccessibleChange(const platform::Control& control, platform::AccessibleProperty property) {
    // Under any other kind of system the change is simply not recorded.
    auto* system = dynamic_cast<TestSystem*>(&platform::Sys());
    if (system == nullptr) return;
    using P = platform::AccessibleProperty;
    // The text is copied at the moment of the change, so later changes do not alter the entry. A
    // role change is recorded with empty text.
    const std::string now = property == P::Name    ? control.AccessibleName()
                            : property == P::Value ? control.AccessibleValue()
                            : property == P::Description ? control.AccessibleDescription()
                                                         : std::string();
    system->accessibleEvents.push_back({&control, property, now});
}

void RecordCellsChanged(const platform::Control&, const platform::CellRegion& region) {
    if (auto* system = dynamic_cast<TestSystem*>(&platform::Sys())) system->cellChanges.push_back(region);
}

void RecordAnnouncement(const std::string& text) {
    if (auto* system = dynamic_cast<TestSystem*>(&platform::Sys())) system->announcements.push_back(text);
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
    // The flag belongs to the process, so it is cleared here and in the destructor to keep one
    // test's End from reaching the next. For the same reason only one TestSystem should live at a
    // time.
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
    // Only a raw pointer is kept, as the caller owns the form. FormGone has to remove it when the
    // form goes, or Forms() would hold a dangling pointer.
    forms_.push_back(form.get());
    return form;
}

void TestSystem::FormGone(TestForm* form) { std::erase(forms_, form); }

void TestSystem::RunModal(TestForm& form) {
    // With nothing queued there is no one to close the form, so it is reported and unloaded at
    // once.
    if (modal_.empty()) {
        ReportMisuse("a form \"" + form.caption + "\" was shown modally, but no OnModal callback was queued");
        form.Unload();
        return;
    }
    // The callback leaves the queue before it runs, so a second modal form opened from inside it
    // gets the next entry rather than the same one.
    auto whileOpen = std::move(modal_.front());
    modal_.pop_front();
    whileOpen(form);
    if (form.IsLoaded()) {
        ReportMisuse("the modal form \"" + form.caption + "\" was still open when its callback returned");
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
    // Matches an array name followed by exactly one digit below count: "picNumber7" fits a count
    // of 8, "picNumber8" is out of range and "picNumber10" is too long.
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
    // Each holder's picture is made once and then handed out from the cache, so repeated loads
    // share the same data.
    if (const auto found = pictures_.find(holder); found != pictures_.end()) return found->second;
    const auto size = PictureSize(holder);
    if (!size) FailLoudly("the game has no picture holder \"" + std::string(holder) + "\"");
    platform::Picture picture(std::make_shared<TestPictureData>(std::string(holder), size->first, size->second));
    pictures_.emplace(std::string(holder), picture);
    return picture;
}

void TestSystem::MsgBox(const std::string& text, const std::string& title) {
    // Recorded before the callback runs, so the callback already finds the message in the list.
    messages.push_back({text, title});
    if (onMsgBox) onMsgBox(messages.back());
}

double TestSystem::Rnd() {
    // Counted before a value is sought, so with four scripted values and no fallback the failing
    // call is reported as the fifth.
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
    // The engine is shared because std::function copies its callable: copies of the fallback then
    // advance one sequence instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(seed);
    SetRndFallback([engine] { return std::generate_canonical<double, 53>(*engine); });
}

std::vector<double> TestSystem::DrawsFor(int i, int j, int width, int height) {
    // Cells count from 1, and both sizes must be above zero. Column 3 of 8 gives 2.5 / 8 = 0.3125,
    // midway between 0.25 and 0.375, so rounding cannot push the draw into a neighbouring cell.
    return {(i - 0.5) / width, (j - 0.5) / height};
}

}  // namespace testsupport
