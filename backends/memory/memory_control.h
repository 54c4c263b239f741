#pragma once
// What every control of the in-memory backend adds to its base for the tests: the picture box
// it was made in, and every change assistive tools would be told of, recorded in the system.

#include <ostream>
#include <string>

#include "platform/controls.h"
#include "platform/placed_control.h"

namespace testsupport {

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
// Adds the region to the installed TestSystem's cellChanges.
void RecordCellsChanged(const platform::Control& control, const platform::CellRegion& region);
// Adds the text to the installed TestSystem's announcements.
void RecordAnnouncement(const std::string& text);

template <typename Base>
class TestControl : public Base {
public:
    // The picture box it stands in; nullptr when it stands on the form itself.
    platform::PictureBox* Container() const { return container_; }
    void SetContainer(platform::PictureBox* container) { container_ = container; }

protected:
    void AccessibleChanged(platform::AccessibleProperty property) override { RecordAccessibleChange(*this, property); }
    void AccessibleCellsChanged(const platform::CellRegion& region) override { RecordCellsChanged(*this, region); }
    void AccessibleAnnounce(const std::string& text) override { RecordAnnouncement(text); }

private:
    platform::PictureBox* container_ = nullptr;
};

// Geometry kept exactly as set, for a control of no shared base (and a benchmark's own).
template <typename Base>
class TestGeometry : public TestControl<platform::PlacedControl<Base>> {
protected:
    // A control that sizes itself to its picture.
    void TakeSizeOf(const platform::Picture& picture) { this->SizeTo(picture.WidthPx(), picture.HeightPx()); }
};

}  // namespace testsupport
