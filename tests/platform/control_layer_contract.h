#pragma once
// What the control layer promises, stated once and run unchanged on every backend. A backend
// takes part with a driver: the player's hands and eyes on its own things, which the layer
// itself does not offer. The cases see only platform/ and the driver.
//
// A driver D is made afresh for every case and installs its backend's system; it gives:
//   D::kCannotLock                   why its record files cannot show their locks, or nullptr
//   D::kCannotPlace                  why its windows do not stand where it puts them, or nullptr
//   std::string Folder()             an empty folder for record files, without a trailing "/"
//   void Press(PictureBox&, std::int16_t button, std::int16_t shift, int x, int y)
//   void Release(PictureBox&, std::int16_t button, std::int16_t shift, int x, int y)
//                                    the mouse on a surface, at a pixel of its inside
//   void Click(Image&, std::int16_t button, bool releaseOver)
//   void Click(Label&, std::int16_t button, bool releaseOver)
//                                    a press on the control, released over it or away from it
//   bool Shows(PictureBox&, const Picture&, int x, int y)
//                                    the surface shows the picture's pixel (x, y) at its own
//   void Elapse(Timer&)              one interval passes, as the system would deliver it
//   void ElapseQueued(Timer&, const std::function<void()>& meanwhile)
//                                    one interval passes and its tick waits in the system's
//                                    queue while `meanwhile` runs, then comes as queued
//   int Starts(Timer&)               how often the timer's rhythm has begun
//   void Tab(Form&)                  the player presses Tab in the form
//   bool HasFocus(TextBox&)          the box has the form's keyboard focus
//   void CloseNextModalForm(std::function<void()> whileOpen)
//   void CloseNextMessageBox(std::function<void()> whileOpen)
//                                    once the next one is open: runs whileOpen, then the player
//                                    closes it (the close box, the OK button) if still open

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/form_base.h"
#include "platform/system.h"

#include "tests/support/time_bound.h"

namespace contract {

using platform::Sys;

// A backend's system installed for one case; no ending is left behind for the next.
class Installed {
public:
    explicit Installed(platform::System& system) { platform::SetSystem(&system); }
    ~Installed() {
        platform::SetSystem(nullptr);
        platform::SetProgramEnded(false);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

template <class Driver>
class ControlLayerContract : public ::testing::Test {
protected:
    // The controls a player clicks: the face and an "OK" label, on the form shown.
    struct Clickable {
        platform::Image& image;
        platform::Label& label;
    };
    Clickable ShowClickable() {
        form->SetClientSize(3000, 3000);
        platform::Image& image = form->AddImage();
        image.SetPicture(Sys().LoadPicture("imgSmile"));
        image.Move(1500, 0, 450, 435);
        platform::Label& label = form->AddLabel();
        label.Move(1500, 1500, 1200, 405);
        label.SetCaption("&OK");
        form->Show();
        return {image, label};
    }

    Driver driver;
    std::unique_ptr<platform::Form> form = Sys().NewForm(nullptr);
};

TYPED_TEST_SUITE_P(ControlLayerContract);

TYPED_TEST_P(ControlLayerContract, GeometryIsKeptInTwipsAndReadBackAsPlaced) {
    platform::Form& form = *this->form;
    platform::PictureBox& panel = form.AddPictureBox();
    platform::Image& image = form.AddImage(&panel);
    platform::Label& label = form.AddLabel();
    platform::TextBox& box = form.AddTextBox();
    // Between whole pixels, and left of the container: the values the game's layout makes.
    panel.Move(957.5, 50, 450, 435);
    image.Move(-62.5, 22.5, 7.4, 22.5);
    label.Move(1440, 120, 975, 285);
    box.Move(7.5, -365, 630, 375);
    const std::array<std::pair<const platform::Control*, std::array<double, 4>>, 4> placed = {{
        {&panel, {957.5, 50, 450, 435}},
        {&image, {-62.5, 22.5, 7.4, 22.5}},
        {&label, {1440, 120, 975, 285}},
        {&box, {7.5, -365, 630, 375}},
    }};
    for (const auto& [control, at] : placed) {
        EXPECT_EQ(control->Left(), at[0]);
        EXPECT_EQ(control->Top(), at[1]);
        EXPECT_EQ(control->Width(), at[2]);
        EXPECT_EQ(control->Height(), at[3]);
    }

    form.SetLeft(1234.5);
    form.SetTop(777);
    form.SetWidth(2675);
    form.SetHeight(4105);
    EXPECT_EQ(form.Left(), 1234.5);
    EXPECT_EQ(form.Top(), 777);
    EXPECT_EQ(form.Width(), 2675);
    EXPECT_EQ(form.Height(), 4105);
    // The outer size is the client size and the frame around it.
    form.SetClientSize(4095, 2535);
    EXPECT_GT(form.Width(), 4095);
    EXPECT_GT(form.Height(), 2535);
    EXPECT_EQ(form.Left(), 1234.5);
}

TYPED_TEST_P(ControlLayerContract, AutoSizeTakesThePictureAndTheBorderAroundIt) {
    const platform::Picture tile = Sys().LoadPicture("picNull");  // 17 x 17
    ASSERT_EQ(tile.WidthPx(), 17);
    platform::PictureBox& bare = this->form->AddPictureBox();
    bare.SetBorderStyle(platform::BorderStyle::None);
    bare.SetAutoSize(true);
    bare.SetPicture(tile);
    EXPECT_EQ(bare.Width(), 17 * 15);
    EXPECT_EQ(bare.Height(), 17 * 15);

    platform::PictureBox& framed = this->form->AddPictureBox();
    framed.SetPicture(tile);
    framed.SetAutoSize(true);  // after the picture, as well as before it
    EXPECT_EQ(framed.Width(), (17 + 4) * 15);

    platform::Image& image = this->form->AddImage();
    image.SetPicture(Sys().LoadPicture("imgSmile"));  // 30 x 29
    EXPECT_EQ(image.Width(), 30 * 15);
    EXPECT_EQ(image.Height(), 29 * 15);
}

TYPED_TEST_P(ControlLayerContract, ATimerKeepsItsRhythmWhenEnabledAgainAndTicksOnlyWhileEnabled) {
    platform::Timer& timer = this->form->AddTimer();
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    timer.SetInterval(1000);
    EXPECT_EQ(this->driver.Starts(timer), 0);
    timer.SetEnabled(true);
    timer.SetEnabled(true);  // a new game while the clock runs: the second that began goes on
    EXPECT_EQ(this->driver.Starts(timer), 1);
    this->driver.Elapse(timer);
    EXPECT_EQ(ticks, 1);
    this->driver.ElapseQueued(timer, [] {});
    EXPECT_EQ(ticks, 2) << "a tick that waited in the queue counts while the timer runs";
    // The last cell opened just as a second ended: the game stops the clock, the tick is on
    // its way all the same, and must not show a second more.
    this->driver.ElapseQueued(timer, [&] { timer.SetEnabled(false); });
    EXPECT_EQ(ticks, 2) << "a tick queued as the timer stopped";
    this->driver.Elapse(timer);
    EXPECT_EQ(ticks, 2);
    timer.SetEnabled(true);  // stopped, then started: a new rhythm
    EXPECT_EQ(this->driver.Starts(timer), 2);
    timer.SetInterval(500);  // a new interval starts the count afresh
    EXPECT_EQ(this->driver.Starts(timer), 3);
    timer.SetInterval(500);
    EXPECT_EQ(this->driver.Starts(timer), 3);
    this->driver.Elapse(timer);
    EXPECT_EQ(ticks, 3);
}

TYPED_TEST_P(ControlLayerContract, NoHandlerRunsAfterTheProgramHasEnded) {
    platform::Form& form = *this->form;
    platform::PictureBox& surface = form.AddPictureBox();
    surface.Move(0, 0, 1500, 1500);
    surface.SetScaleMode(platform::ScaleMode::Pixels);
    platform::Timer& timer = form.AddTimer();
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    const auto shown = this->ShowClickable();
    platform::Image& image = shown.image;
    platform::Label& label = shown.label;

    int ran = 0;
    surface.MouseDown = [&](std::int16_t, std::int16_t, float, float) { ++ran; };
    surface.MouseUp = [&](std::int16_t, std::int16_t, float, float) { ++ran; };
    image.Click = [&] { ++ran; };
    label.Click = [&] { ++ran; };
    timer.Tick = [&] { ++ran; };
    form.Unloaded = [&] { ++ran; };
    const auto everything = [&] {
        this->driver.Press(surface, platform::vbLeftButton, 0, 10, 10);
        this->driver.Release(surface, platform::vbLeftButton, 0, 10, 10);
        this->driver.Click(image, platform::vbLeftButton, true);
        this->driver.Click(label, platform::vbLeftButton, true);
        this->driver.Elapse(timer);
    };
    everything();
    EXPECT_EQ(ran, 5) << "every handler runs while the program runs";

    ran = 0;
    Sys().End();
    everything();
    form.Unload();
    EXPECT_EQ(ran, 0);
}

TYPED_TEST_P(ControlLayerContract, TabGoesThroughTheTextBoxesInTheOrderTheyWereMade) {
    platform::Form& form = *this->form;
    form.SetClientSize(2505, 2130);
    std::vector<platform::TextBox*> boxes;
    for (int n = 0; n < 3; ++n) {
        boxes.push_back(&form.AddTextBox());
        boxes.back()->Move(1440, 120 + 360 * n, 975, 285);
        boxes.back()->SetText(std::to_string(n));
    }
    form.Show();
    boxes[0]->SetFocus();
    EXPECT_TRUE(this->driver.HasFocus(*boxes[0]));
    this->driver.Tab(form);
    EXPECT_TRUE(this->driver.HasFocus(*boxes[1]));
    EXPECT_FALSE(this->driver.HasFocus(*boxes[0]));
    this->driver.Tab(form);
    EXPECT_TRUE(this->driver.HasFocus(*boxes[2]));
    for (int n = 0; n < 3; ++n) EXPECT_EQ(boxes[n]->Text(), std::to_string(n)) << "Tab types nothing";
}

TYPED_TEST_P(ControlLayerContract, ASurfacesOwnPictureSurvivesAClearAndWhatWasPaintedDoesNot) {
    const platform::Picture own = Sys().LoadPicture("picNull");
    const platform::Picture painted = Sys().LoadPicture("imgText8");
    platform::PictureBox& surface = this->form->AddPictureBox();
    surface.SetBorderStyle(platform::BorderStyle::None);
    surface.SetScaleMode(platform::ScaleMode::Pixels);
    surface.Move(0, 0, 40 * 15, 40 * 15);
    surface.SetPicture(own);
    EXPECT_TRUE(this->driver.Shows(surface, own, 1, 1));
    surface.PaintPicture(painted, 0, 0);
    ASSERT_FALSE(this->driver.Shows(surface, own, 1, 1)) << "the two pictures differ at the point looked at";
    ASSERT_TRUE(this->driver.Shows(surface, painted, 1, 1));
    surface.Cls();
    EXPECT_TRUE(this->driver.Shows(surface, own, 1, 1));
    EXPECT_FALSE(this->driver.Shows(surface, painted, 1, 1));
}

TYPED_TEST_P(ControlLayerContract, AClickIsTheLeftButtonPressedAndReleasedOnTheSameControl) {
    struct Case {
        std::int16_t button;
        bool releaseOver;
        int clicks;
    };
    const Case cases[] = {
        {platform::vbLeftButton, true, 1},
        {platform::vbLeftButton, false, 0},  // the player thought better of it
        {platform::vbRightButton, true, 0},
        {platform::vbMiddleButton, true, 0},
    };
    const auto shown = this->ShowClickable();
    platform::Image& image = shown.image;
    platform::Label& label = shown.label;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.button << (c.releaseOver ? ", released over" : ", released away"));
        int imageClicks = 0, labelClicks = 0;
        image.Click = [&] { ++imageClicks; };
        label.Click = [&] { ++labelClicks; };
        this->driver.Click(image, c.button, c.releaseOver);
        this->driver.Click(label, c.button, c.releaseOver);
        EXPECT_EQ(imageClicks, c.clicks);
        EXPECT_EQ(labelClicks, c.clicks);
    }
}

TYPED_TEST_P(ControlLayerContract, TheMouseOnASurfaceComesWithItsButtonItsShiftAndAPointInTheSurfacesScale) {
    struct Event {
        char kind;
        std::int16_t button, shift;
        float x, y;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    platform::Form& form = *this->form;
    form.SetClientSize(3000, 3000);
    platform::PictureBox& pixels = form.AddPictureBox();
    pixels.SetBorderStyle(platform::BorderStyle::None);
    pixels.SetScaleMode(platform::ScaleMode::Pixels);
    pixels.Move(0, 0, 1500, 1500);
    platform::PictureBox& twips = form.AddPictureBox();
    twips.SetBorderStyle(platform::BorderStyle::None);
    twips.Move(1500, 0, 1500, 1500);
    for (platform::PictureBox* surface : {&pixels, &twips}) {
        surface->MouseDown = [&](std::int16_t b, std::int16_t s, float x, float y) { events.push_back({'d', b, s, x, y}); };
        surface->MouseUp = [&](std::int16_t b, std::int16_t s, float x, float y) { events.push_back({'u', b, s, x, y}); };
    }
    form.Show();
    this->driver.Press(pixels, platform::vbLeftButton, 0, 3, 4);
    this->driver.Release(pixels, platform::vbLeftButton, 0, 3, 4);
    this->driver.Press(pixels, platform::vbRightButton, platform::vbShiftMask, 16, 8);
    this->driver.Release(pixels, platform::vbRightButton, platform::vbShiftMask, 16, 8);
    this->driver.Press(twips, platform::vbMiddleButton, platform::vbCtrlMask, 3, 4);
    this->driver.Release(twips, platform::vbMiddleButton, platform::vbCtrlMask, 3, 4);
    const std::vector<Event> expected = {
        {'d', platform::vbLeftButton, 0, 3, 4},        {'u', platform::vbLeftButton, 0, 3, 4},
        {'d', platform::vbRightButton, platform::vbShiftMask, 16, 8},
        {'u', platform::vbRightButton, platform::vbShiftMask, 16, 8},
        {'d', platform::vbMiddleButton, platform::vbCtrlMask, 45, 60},
        {'u', platform::vbMiddleButton, platform::vbCtrlMask, 45, 60},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(events[k].kind, expected[k].kind) << k;
        EXPECT_EQ(events[k].button, expected[k].button) << k;
        EXPECT_EQ(events[k].shift, expected[k].shift) << k;
        EXPECT_EQ(events[k].x, expected[k].x) << k;
        EXPECT_EQ(events[k].y, expected[k].y) << k;
    }
}

TYPED_TEST_P(ControlLayerContract, AModalFormReturnsOnceUnloadedHoweverItClosesAndUnloadedRunsOnce) {
    for (const bool fromCode : {false, true}) {
        SCOPED_TRACE(fromCode ? "unloaded by the game" : "closed by the player");
        this->form->SetClientSize(3000, 3000);
        this->form->Show();
        std::unique_ptr<platform::Form> dialog = Sys().NewForm(this->form.get());
        dialog->SetClientSize(2000, 1000);
        dialog->SetStartUpPosition(platform::StartUpPosition::CenterOwner);
        int unloads = 0;
        bool wasOpen = false;
        dialog->Unloaded = [&] { ++unloads; };
        this->driver.CloseNextModalForm([&] {
            wasOpen = unloads == 0;
            if (fromCode) dialog->Unload();
        });
        dialog->ShowModal();
        EXPECT_TRUE(wasOpen);
        EXPECT_EQ(unloads, 1);
        dialog->Unload();  // once unloaded, again does nothing
        EXPECT_EQ(unloads, 1);
    }
}

TYPED_TEST_P(ControlLayerContract, AMessageBoxWaitsForThePlayer) {
    this->form->Show();
    bool open = false;
    bool returned = false;
    this->driver.CloseNextMessageBox([&] { open = !returned; });
    Sys().MsgBox("Лучшее время!", "Вермо");
    returned = true;
    EXPECT_TRUE(open);
}

TYPED_TEST_P(ControlLayerContract, RecordFilesReadAndWriteWholeRecordsAndReadZerosPastTheEnd) {
    const testsupport::TimeBound bound("reading and writing a record file");
    const std::string path = this->driver.Folder() + "/Program.dat";
    const platform::OpenedFile missing = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadOnly);
    EXPECT_EQ(missing.file, nullptr) << "read-only needs the file";
    EXPECT_EQ(missing.fault, platform::FileFault::Missing);
    EXPECT_FALSE(Sys().FileExists(path));
    {
        auto file = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadWrite).file;
        ASSERT_NE(file, nullptr);
        const std::vector<std::uint8_t> second = {0x34, 0x12};
        EXPECT_TRUE(file->Put(2, second));
        EXPECT_FALSE(file->Put(0, second));
        std::vector<std::uint8_t> all(6, 0xEE);
        EXPECT_EQ(file->Get(1, all), 4u) << "two records lie inside the file";
        EXPECT_EQ(all, (std::vector<std::uint8_t>{0, 0, 0x34, 0x12, 0, 0}));
        std::vector<std::uint8_t> past(2, 0xEE);
        EXPECT_EQ(file->Get(3, past), 0u);
        EXPECT_EQ(past, (std::vector<std::uint8_t>{0, 0}));
        EXPECT_TRUE(file->Flush());
    }
    EXPECT_TRUE(Sys().FileExists(path));
    auto again = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadOnly).file;
    ASSERT_NE(again, nullptr);
    std::vector<std::uint8_t> record(2, 0);
    EXPECT_EQ(again->Get(2, record), 2u);
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0x34, 0x12}));
    EXPECT_FALSE(again->Put(1, record)) << "a read-only file takes no writes";
}

TYPED_TEST_P(ControlLayerContract, AnExclusiveLockKeepsEveryOtherCopyOutUntilTheFileIsClosed) {
    if (TypeParam::kCannotLock != nullptr) GTEST_SKIP() << TypeParam::kCannotLock;
    using platform::LockKind;
    using platform::LockResult;
    const std::string path = this->driver.Folder() + "/Program.dat";
    {
        auto reader = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadWrite).file;
        auto another = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadOnly).file;
        ASSERT_NE(reader, nullptr);
        ASSERT_NE(another, nullptr);
        ASSERT_EQ(reader->TryLock(LockKind::Shared), LockResult::Taken);
        EXPECT_EQ(another->TryLock(LockKind::Shared), LockResult::Taken) << "readers share the file";
    }
    auto writer = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadWrite).file;
    auto other = Sys().OpenRecordFile(path, 2, platform::OpenMode::ReadWrite).file;
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(writer->TryLock(LockKind::Exclusive), LockResult::Taken);
    EXPECT_EQ(other->TryLock(LockKind::Exclusive), LockResult::Busy);
    EXPECT_EQ(other->TryLock(LockKind::Shared), LockResult::Busy);
    writer.reset();  // closing lets the lock go
    EXPECT_EQ(other->TryLock(LockKind::Exclusive), LockResult::Taken);
}

TYPED_TEST_P(ControlLayerContract, AWindowCentredOverItsOwnerStaysOnTheScreen) {
    if (TypeParam::kCannotPlace != nullptr) GTEST_SKIP() << TypeParam::kCannotPlace;
    const platform::Area room = Sys().WorkArea(*this->form);
    // A small main window against the right edge of the screen, and a dialog twice its width.
    this->form->SetClientSize(3000, 3000);
    this->form->SetLeft(room.left + room.width - this->form->Width());
    this->form->SetTop(room.top + room.height / 4);
    this->form->Show();
    std::unique_ptr<platform::Form> dialog = Sys().NewForm(this->form.get());
    dialog->SetClientSize(6000, 1500);
    dialog->SetStartUpPosition(platform::StartUpPosition::CenterOwner);
    platform::Area at;
    this->driver.CloseNextModalForm([&] { at = {dialog->Left(), dialog->Top(), dialog->Width(), dialog->Height()}; });
    dialog->ShowModal();
    // Frames differ between windows with and without a menu bar; a caption's height covers it.
    const double slack = platform::PixelsToTwips(platform::DrawnCaptionPx);
    const platform::Form& owner = *this->form;
    EXPECT_NEAR(at.top + at.height / 2, owner.Top() + owner.Height() / 2, slack) << "centred over the owner";
    EXPECT_NEAR(at.left + at.width, room.left + room.width, slack) << "moved back onto the screen, no further";
    EXPECT_GE(at.left, room.left);
}

TYPED_TEST_P(ControlLayerContract, ASurfaceThatGrowsKeepsWhatWasPainted) {
    const platform::Picture painted = Sys().LoadPicture("imgText8");  // 13 x 23
    platform::PictureBox& surface = this->form->AddPictureBox();
    surface.SetBorderStyle(platform::BorderStyle::None);
    surface.SetScaleMode(platform::ScaleMode::Pixels);
    surface.Move(0, 0, 20 * 15, 30 * 15);
    this->form->SetClientSize(3000, 3000);
    this->form->Show();
    surface.PaintPicture(painted, 0, 0);
    ASSERT_TRUE(this->driver.Shows(surface, painted, 5, 10));
    surface.SetWidth(100 * 15);
    surface.SetHeight(120 * 15);
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 10}, {12, 22}})
        EXPECT_TRUE(this->driver.Shows(surface, painted, x, y)) << "at (" << x << ", " << y << ")";
    surface.SetWidth(10 * 15);  // smaller, then as large again: what was cut off is gone, the rest stays
    surface.SetWidth(100 * 15);
    EXPECT_TRUE(this->driver.Shows(surface, painted, 5, 10));
}

TYPED_TEST_P(ControlLayerContract, ABatchOfPaintsShowsWhatTheSamePaintsOneByOneShow) {
    const platform::Picture a = Sys().LoadPicture("picNull");   // 17 x 17
    const platform::Picture b = Sys().LoadPicture("imgText8");  // 13 x 23
    const platform::Picture c = Sys().LoadPicture("imgFlag");   // 16 x 16
    // Overlapping, in an order that decides what lies on top, partly off every edge.
    const std::vector<platform::PictureBox::PictureAt> paints = {
        {&a, 0, 0}, {&b, 0, 0}, {&c, 5, 3}, {&a, -8, -8}, {&b, 30, 25}, {&c, 0, 0}, {&a, 100, 0}, {&b, 4, -20},
    };
    this->form->SetClientSize(3000, 3000);
    std::array<platform::PictureBox*, 2> surfaces{};
    for (int n = 0; n < 2; ++n) {
        surfaces[n] = &this->form->AddPictureBox();
        surfaces[n]->SetBorderStyle(platform::BorderStyle::None);
        surfaces[n]->SetScaleMode(platform::ScaleMode::Pixels);
        surfaces[n]->Move(0, 600.0 * n, 40 * 15, 36 * 15);
    }
    this->form->Show();
    surfaces[0]->PaintPictures(paints);
    for (const platform::PictureBox::PictureAt& p : paints) surfaces[1]->PaintPicture(*p.picture, p.x, p.y);
    int differ = 0;
    for (const platform::Picture* picture : {&a, &b, &c})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 13; ++x)
                if (this->driver.Shows(*surfaces[0], *picture, x, y) != this->driver.Shows(*surfaces[1], *picture, x, y)) ++differ;
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(this->driver.Shows(*surfaces[0], c, 3, 3)) << "the last paint at the corner lies on top";
}

TYPED_TEST_P(ControlLayerContract, AButtonReleasedOffTheSurfaceStillReachesIt) {
    struct Up {
        float x, y;
    };
    std::vector<Up> ups;
    platform::PictureBox& surface = this->form->AddPictureBox();
    surface.SetBorderStyle(platform::BorderStyle::None);
    surface.SetScaleMode(platform::ScaleMode::Pixels);
    surface.Move(300, 300, 1500, 1500);
    surface.MouseUp = [&](std::int16_t, std::int16_t, float x, float y) { ups.push_back({x, y}); };
    this->form->SetClientSize(3000, 3000);
    this->form->Show();
    // The game learns where a press on its field ended, even beyond the field: off it, nothing opens.
    this->driver.Press(surface, platform::vbLeftButton, 0, 50, 50);
    this->driver.Release(surface, platform::vbLeftButton, 0, -7, 120);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].x, -7);
    EXPECT_EQ(ups[0].y, 120);
}

REGISTER_TYPED_TEST_SUITE_P(ControlLayerContract, GeometryIsKeptInTwipsAndReadBackAsPlaced,
                            AutoSizeTakesThePictureAndTheBorderAroundIt,
                            ATimerKeepsItsRhythmWhenEnabledAgainAndTicksOnlyWhileEnabled,
                            NoHandlerRunsAfterTheProgramHasEnded, TabGoesThroughTheTextBoxesInTheOrderTheyWereMade,
                            ASurfacesOwnPictureSurvivesAClearAndWhatWasPaintedDoesNot,
                            AClickIsTheLeftButtonPressedAndReleasedOnTheSameControl,
                            TheMouseOnASurfaceComesWithItsButtonItsShiftAndAPointInTheSurfacesScale,
                            AModalFormReturnsOnceUnloadedHoweverItClosesAndUnloadedRunsOnce,
                            AMessageBoxWaitsForThePlayer,
                            RecordFilesReadAndWriteWholeRecordsAndReadZerosPastTheEnd,
                            AnExclusiveLockKeepsEveryOtherCopyOutUntilTheFileIsClosed,
                            AWindowCentredOverItsOwnerStaysOnTheScreen, ASurfaceThatGrowsKeepsWhatWasPainted,
                            ABatchOfPaintsShowsWhatTheSamePaintsOneByOneShow,
                            AButtonReleasedOffTheSurfaceStillReachesIt);

}  // namespace contract
