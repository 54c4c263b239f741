// Picture surfaces on the real window system: the persistent image read back pixel for
// pixel, what a paint invalidates, and the mouse messages as the handlers receive them, the
// release going to the surface that had the press.

#include <string>
#include <vector>

#include "backends/win32/win32_picture.h"
#include "tests/backends/win32/win32_fixture.h"

namespace {

using win32ui::PixelsOf;

// Paints into a picture box on a shown form and reads its kept image back pixel by pixel, then
// sends mouse messages to the box's window and records what the handlers get. The expected pixels
// come from the loaded pictures themselves, so the tests follow the artwork whatever it shows. The
// last group repeats painting and a press at a scale of 2. That scale is shared by the whole
// process, so its fixture sets it before a form is made and puts it back afterwards.
class Surfaces : public Win32BackendTest {
protected:
    Surfaces() : form_(NewForm()) {
        form_->SetClientSize(4500, 4500);
        field_ = &form_->AddPictureBox(nullptr);
        field_->Move(120, 120, 1500, 1200);  // 100 x 80 pixels, 96 x 76 inside the edge
        field_->SetBackColor(platform::Color{0xC0C0C0});
        // From here on paint positions and mouse coordinates of this box are in pixels.
        field_->SetScaleMode(platform::ScaleMode::Pixels);
        form_->Show();
        // Lets the messages caused by showing the form be handled before a test looks at the box.
        Pump();
    }

    HWND Field() { return Surface(field_).Hwnd(); }
    const win32ui::DibImage& Image() { return Surface(field_).Image(); }
    platform::Picture Picture(const char* holder) { return system_.LoadPicture(holder); }

    // True when the image holds the picture with its top-left at (x, y).
    bool Shows(const platform::Picture& picture, int x, int y) {
        // The pixels lie row by row from the top, without padding. The picture has to fit wholly
        // inside the image for the comparison to make sense.
        const auto* p = PixelsOf(picture);
        for (int py = 0; py < p->HeightPx(); ++py)
            for (int px = 0; px < p->WidthPx(); ++px)
                if (Image().At(x + px, y + py) != p->Pixels()[static_cast<std::size_t>(py) * p->WidthPx() + px])
                    return false;
        return true;
    }

    std::unique_ptr<win32ui::Win32Form> form_;
    // Belongs to form_ and is valid only as long as the form is.
    platform::PictureBox* field_ = nullptr;
};

TEST_F(Surfaces, PicturesComeFromTheExecutableAtTheirNaturalSize) {
    struct Case { const char* holder; int w, h; };
    for (const Case c : {Case{"picNull", 17, 17}, Case{"imgFlag", 16, 16}, Case{"imgText0", 13, 23},
                         Case{"imgSmile", 30, 29}, Case{"frmNewLevel", 171, 146}}) {
        const platform::Picture p = Picture(c.holder);
        ASSERT_TRUE(p) << c.holder;
        EXPECT_EQ(p.WidthPx(), c.w) << c.holder;
        EXPECT_EQ(p.HeightPx(), c.h) << c.holder;
        EXPECT_EQ(p.Name(), c.holder);
    }
    // Only the game's own names reach the resources.
    EXPECT_FALSE(Picture("VS_VERSION_INFO"));
    EXPECT_FALSE(Picture("../imgFlag"));
}

// The pictures are read from the resources in place; the system's own decoding must agree on
// every pixel of every one, the dialog's background too.
TEST(Pictures, ReadInPlaceEqualTheSystemsDecoding) {
    std::vector<std::string> names(platform::HolderPictures.begin(), platform::HolderPictures.end());
    names.emplace_back(platform::DialogBackground);
    for (const std::string& name : names) {
        const platform::Picture read = win32ui::LoadBitmapResource(win32ui::Instance(), name);
        const platform::Picture decoded = win32ui::DecodeBitmapResource(win32ui::Instance(), name);
        // Stops here if either way gave no picture, as the lines below read both.
        ASSERT_TRUE(read && decoded) << name;
        // The sizes are compared as well because the pixel lists alone could not tell 2 x 3 from 3
        // x 2.
        EXPECT_EQ(read.WidthPx(), decoded.WidthPx()) << name;
        EXPECT_EQ(read.HeightPx(), decoded.HeightPx()) << name;
        EXPECT_EQ(PixelsOf(read)->Pixels(), PixelsOf(decoded)->Pixels()) << name;
    }
}

TEST_F(Surfaces, PaintingCopiesPixelForPixelClippedAtTheEdges) {
    EXPECT_EQ(Image().Width(), 96);
    EXPECT_EQ(Image().Height(), 76);
    EXPECT_EQ(Image().At(0, 0), 0xC0C0C0u);

    const platform::Picture tile = Picture("picNull");
    field_->PaintPicture(tile, 17, 0);
    EXPECT_TRUE(Shows(tile, 17, 0));
    // The tile covers columns 17..33 and rows 0..16, so this pixel is just left of it and the next
    // one just past its lower right corner.
    EXPECT_EQ(Image().At(16, 0), 0xC0C0C0u);
    EXPECT_EQ(Image().At(34, 17), 0xC0C0C0u);

    // Past the right and bottom edges only what fits is drawn; a picture left of the edge
    // shows its right part.
    const platform::Picture flag = Picture("imgFlag");
    field_->PaintPicture(flag, 90, 70);
    field_->PaintPicture(flag, -8, 40);
    const auto& f = PixelsOf(flag)->Pixels();
    // Only 6 x 6 pixels of the flag fit at (90, 70), so the image's last pixel is the flag's (5,
    // 5). At x = -8 the flag's first eight columns are cut off: column 0 shows its column 8 and
    // column 7 its column 15.
    EXPECT_EQ(Image().At(95, 75), f[5 * 16 + 5]);
    EXPECT_EQ(Image().At(0, 40), f[8]);
    EXPECT_EQ(Image().At(7, 55), f[15 * 16 + 15]);

    field_->Cls();
    for (const auto& [x, y] : {std::pair{17, 0}, {95, 75}, {0, 40}}) EXPECT_EQ(Image().At(x, y), 0xC0C0C0u);
}

TEST_F(Surfaces, APaintInvalidatesOnlyWhatChangedAndTheImageSurvivesARepaint) {
    // Empties the update region, so that what is found afterwards comes from the paint alone.
    ValidateRect(Field(), nullptr);
    field_->PaintPicture(Picture("picNull"), 34, 17);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(Field(), &dirty, FALSE));
    // The tile's 17 x 17 pixels from (34, 17); right and bottom are exclusive.
    EXPECT_EQ(dirty, (RECT{34, 17, 51, 34}));
    // A repaint copies the image out and changes nothing in it.
    RedrawWindow(Field(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(Shows(Picture("picNull"), 34, 17));
    // RDW_UPDATENOW paints before it returns, so nothing is left to update.
    EXPECT_FALSE(GetUpdateRect(Field(), &dirty, FALSE));
}

TEST_F(Surfaces, TheSunkenEdgeIsTwoPixelsAndNoneWithoutABorder) {
    RECT client{};
    GetClientRect(Field(), &client);
    EXPECT_EQ(client, (RECT{0, 0, 96, 76}));
    field_->SetBorderStyle(platform::BorderStyle::None);
    GetClientRect(Field(), &client);
    // Without the edge the client area takes the whole box, two pixels more on each side.
    EXPECT_EQ(client, (RECT{0, 0, 100, 80}));
}

struct Press {
    const char* name;
    UINT down, up;
    WPARAM keys;  // held with the press
    // Kept apart from the keys because a mouse message has no flag for Alt; the handler's value
    // depends on the keyboard state.
    bool alt;
    std::int16_t button, shift;
};

class Mouse : public Surfaces, public ::testing::WithParamInterface<Press> {};

TEST_P(Mouse, ButtonsAndShiftReachTheHandlersAndTheReleaseFollowsThePress) {
    const Press p = GetParam();
    struct Event { bool down; std::int16_t button, shift; float x, y; };
    std::vector<Event> events;
    field_->MouseDown = [&](std::int16_t b, std::int16_t s, float x, float y) { events.push_back({true, b, s, x, y}); };
    field_->MouseUp = [&](std::int16_t b, std::int16_t s, float x, float y) { events.push_back({false, b, s, x, y}); };
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as held.
    keys[VK_MENU] = p.alt ? 0x80 : 0;
    SetKeyboardState(keys);

    SendMessageW(Field(), p.down, p.keys, At(20, 30));
    // The press takes the capture, which is what brings a release outside the box back to it.
    EXPECT_EQ(GetCapture(), Field());
    // Released far outside: the captured surface still gets it, at coordinates past its edge.
    SendMessageW(Field(), p.up, p.keys & (MK_SHIFT | MK_CONTROL), At(200, 5));
    EXPECT_NE(GetCapture(), Field());
    // The keyboard state belongs to the thread and would carry Alt into the next test, so it is
    // cleared before the assertion below can leave this one.
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);

    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[0].button, p.button);
    EXPECT_EQ(events[0].shift, p.shift);
    EXPECT_FLOAT_EQ(events[0].x, 20);
    EXPECT_FLOAT_EQ(events[0].y, 30);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].button, p.button);
    EXPECT_FLOAT_EQ(events[1].x, 200);
}

// The expected button is 1 for left, 2 for right and 4 for middle. The shift value adds 1 for
// Shift, 2 for Ctrl and 4 for Alt, so Alt with Shift gives 5.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Mouse,
    ::testing::Values(Press{"Left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, false, 1, 0},
                      Press{"Right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, false, 2, 0},
                      Press{"Middle", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, false, 4, 0},
                      Press{"ShiftLeft", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT, false, 1, 1},
                      Press{"CtrlRight", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_CONTROL, false, 2, 2},
                      Press{"AltShiftLeft", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT, true, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Surfaces, AnotherButtonStillDownKeepsTheCaptureAndTwipsSurfacesReportTwips) {
    SendMessageW(Field(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    SendMessageW(Field(), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, At(1, 1));
    // The flags say that the left button is still down, so the capture must stay; the left release
    // below carries no button and ends it.
    SendMessageW(Field(), WM_RBUTTONUP, MK_LBUTTON, At(1, 1));
    EXPECT_EQ(GetCapture(), Field());
    SendMessageW(Field(), WM_LBUTTONUP, 0, At(1, 1));
    EXPECT_NE(GetCapture(), Field());

    float x = 0, y = 0;
    field_->SetScaleMode(platform::ScaleMode::Twips);
    field_->MouseDown = [&](std::int16_t, std::int16_t, float px, float py) { x = px, y = py; };
    SendMessageW(Field(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
    SendMessageW(Field(), WM_LBUTTONUP, 0, At(3, 4));
    // In twips mode the same kind of press is reported at 15 per pixel: (3, 4) becomes (45, 60).
    EXPECT_FLOAT_EQ(x, 45);
    EXPECT_FLOAT_EQ(y, 60);
}

TEST_F(Surfaces, NoHandlerRunsOnceTheProgramHasEnded) {
    int runs = 0;
    field_->MouseDown = [&](std::int16_t, std::int16_t, float, float) { ++runs; };
    system_.End();
    // The window still exists and gets the messages after the end; only the handler must stay
    // silent.
    SendMessageW(Field(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
    SendMessageW(Field(), WM_LBUTTONUP, 0, At(3, 4));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(ends_, 1);
}

}  // namespace

namespace {

TEST(Scale, IsWholeFromOneHundredAndFortyFourDotsPerInchOn) {
    struct Case { int dpi, scale; };
    // The cases fit rounding DPI / 96 to the nearest whole number, halves upward: 143 gives 1, 144
    // is 1.5 and gives 2, 240 is 2.5 and gives 3.
    for (const Case c : {Case{96, 1}, Case{120, 1}, Case{143, 1}, Case{144, 2}, Case{192, 2}, Case{240, 3}, Case{288, 3}})
        EXPECT_EQ(win32ui::ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

// A screen at 192 DPI: every logical pixel is a block of 2 x 2.
class Scaled : public Win32BackendTest {
protected:
    Scaled() { win32ui::SetScale(2); }
    // Put back so that tests run later find the usual scale.
    ~Scaled() override { win32ui::SetScale(1); }
};

TEST_F(Scaled, PicturesBecomeBlocksOfWholePixelsAndTheEdgeScalesWithThem) {
    auto form = NewForm();
    form->SetClientSize(1500, 1500);
    platform::PictureBox& box = form->AddPictureBox(nullptr);
    box.Move(0, 0, 600, 600);  // 40 logical pixels, 80 device pixels
    box.SetScaleMode(platform::ScaleMode::Pixels);
    RECT client{};
    GetClientRect(Surface(&box).Hwnd(), &client);
    // The edge is 2 x 2 = 4 device pixels on each side, which leaves 72 of the 80.
    EXPECT_EQ(client, (RECT{0, 0, 72, 72}));
    form->Show();  // a hidden window takes its size when shown
    SIZE inside = form->ClientPx();
    EXPECT_EQ(inside, (SIZE{200, 200}));

    const platform::Picture tile = system_.LoadPicture("imgFlag");
    box.PaintPicture(tile, 3, 2);
    const auto& pixels = win32ui::PixelsOf(tile)->Pixels();
    const win32ui::DibImage& image = Surface(&box).Image();
    // For each source pixel d walks its block, d % 2 giving the column and d / 2 the row. The
    // first one, painted at (3, 2), fills device pixels (6, 4), (7, 4), (6, 5) and (7, 5).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(image.At(2 * (3 + x) + d % 2, 2 * (2 + y) + d / 2), pixels[static_cast<std::size_t>(y) * 16 + x])
                    << x << "," << y;

    // A press reports logical pixels.
    float px = 0;
    box.MouseDown = [&](std::int16_t, std::int16_t, float x, float) { px = x; };
    SendMessageW(Surface(&box).Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(35, 9));
    SendMessageW(Surface(&box).Hwnd(), WM_LBUTTONUP, 0, At(35, 9));
    // Device pixel 35 is halved without rounding, so handlers can receive fractions at this scale.
    EXPECT_FLOAT_EQ(px, 17.5f);
}

}  // namespace
