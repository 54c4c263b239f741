// The in-memory backend itself: what the game's tests rely on it to see and to refuse.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "backends/memory/memory_system.h"

namespace {

using testsupport::As;
using testsupport::TestSystem;

// The two boxes differ in their units: one is switched to pixels, the other keeps its twips, 15 to
// a pixel, so the same lookup is checked in both scales.
TEST(TestSurface, TopAtSeesTheLastPaintCoveringThePointInTheSurfacesUnits) {
    TestSystem sys;
    auto form = sys.NewForm(nullptr);
    auto& pixels = As(form->AddPictureBox());
    pixels.SetScaleMode(platform::ScaleMode::Pixels);
    auto& twips = As(form->AddPictureBox());
    const platform::Picture tile = sys.LoadPicture("picNull");     // 17 x 17
    const platform::Picture digit = sys.LoadPicture("imgText3");   // 13 x 23

    pixels.PaintPicture(tile, 0, 0);
    // The flag covers columns and rows 0 to 15 of a tile that reaches to 16. So (16, 8) and (8,
    // 16) still find the tile beneath, while (17, 8) is just past both.
    pixels.PaintPicture(sys.LoadPicture("imgFlag"), 0, 0);  // 16 x 16 over it
    // 195 twips is pixel 13, and 13 x 23 pixels are 195 x 345 twips. The digit therefore covers x
    // from 195 up to but not including 390, and (389, 344) is its last point.
    twips.PaintPicture(digit, 195, 0);

    struct Probe {
        testsupport::TestPictureBox* surface;
        double x, y;
        std::string shown;
    };
    const Probe probes[] = {{&pixels, 8, 8, "imgFlag"},   {&pixels, 16, 8, "picNull"}, {&pixels, 8, 16, "picNull"},
                            {&pixels, 17, 8, ""},         {&twips, 195, 0, "imgText3"}, {&twips, 389, 344, "imgText3"},
                            {&twips, 390, 0, ""},         {&twips, 194, 0, ""}};
    for (const Probe& p : probes) EXPECT_EQ(p.surface->TopAt(p.x, p.y), p.shown) << p.x << "," << p.y;

    pixels.Cls();
    EXPECT_EQ(pixels.TopAt(8, 8), "");
    EXPECT_TRUE(pixels.PaintsSinceCls().empty());
    EXPECT_EQ(pixels.ClsCount(), 1u);
}

TEST(TestSurface, KeepsGeometryExactlyAsSet) {
    TestSystem sys;
    auto form = sys.NewForm(nullptr);
    auto& image = As(form->AddImage());
    // 957.5 twips is no whole number of pixels (63.83), so a backend that rounded on the way in
    // would fail the exact comparison below. The 450 comes from the picture: 30 pixels of 15
    // twips.
    image.SetLeft(957.5);
    image.SetPicture(sys.LoadPicture("imgNotSmile"));
    EXPECT_EQ(image.Left(), 957.5);
    EXPECT_EQ(image.Width(), 450);
    EXPECT_EQ(image.Height(), 450);
}

TEST(TestSystemRnd, FailsLoudlyWhenTheScriptRunsOut) {
    // The macro wants exactly one non-fatal failure with this text. The second Rnd both records it
    // and throws, and EXPECT_THROW takes the exception so that it does not escape as another
    // failure.
    EXPECT_NONFATAL_FAILURE(
        {
            TestSystem sys;
            sys.ScriptRnd({0.5});
            EXPECT_EQ(sys.Rnd(), 0.5);
            EXPECT_THROW(sys.Rnd(), std::runtime_error);
        },
        "more often than the test scripted");
}

TEST(TestSystemModal, FailsWhenTheCallbackLeavesTheFormOpen) {
    // The callback returns without closing anything, which in a real program would leave ShowModal
    // waiting for ever; here it has to end in a recorded failure.
    EXPECT_NONFATAL_FAILURE(
        {
            TestSystem sys;
            auto form = sys.NewForm(nullptr);
            sys.OnModal([](testsupport::TestForm&) {});
            form->ShowModal();
        },
        "still open");
}

// Keys as in a real text box: the focus selects the whole text, typing replaces the selection
// and then goes after the text, and the box the focus leaves keeps no selection.
TEST(TestSystemTextBox, TypingReplacesTheTextTheFocusSelected) {
    TestSystem sys;
    auto form = sys.NewForm(nullptr);
    auto& first = As(form->AddTextBox());
    auto& second = As(form->AddTextBox());
    first.SetText("9");
    second.SetText("10");
    // The box has not had the focus yet, so nothing is selected and the key goes after the "9".
    first.Keys("7");
    EXPECT_EQ(first.Text(), "97");
    first.SetFocus();
    // The focus has selected "97". The "1" replaces it and ends the selection, so the "2" is
    // appended.
    first.Keys("1");
    first.Keys("2");
    EXPECT_EQ(first.Text(), "12");
    // Selects the whole of "12" again, so that there is a selection for the move to the second box
    // to clear.
    first.SetFocus();
    second.SetFocus();
    EXPECT_FALSE(first.AllSelected());
    second.Keys("3");
    EXPECT_EQ(second.Text(), "3");
    EXPECT_EQ(first.Text(), "12");
}

TEST(TestSystemModal, RunsTheCallbackWhileTheFormIsOpenAndReturnsOnUnload) {
    TestSystem sys;
    auto owner = sys.NewForm(nullptr);
    auto form = sys.NewForm(owner.get());
    auto& box = As(form->AddTextBox());
    int unloads = 0;
    form->Unloaded = [&] { ++unloads; };
    // The callback has to be in place before ShowModal, which runs it while the form is open and
    // returns once CloseBox has unloaded the form.
    sys.OnModal([&](testsupport::TestForm& open) {
        EXPECT_TRUE(open.IsModal());
        EXPECT_EQ(open.Owner(), &As(*owner));
        As(*open.TextBoxes()[0]).Type("12");
        open.CloseBox();
    });
    form->ShowModal();
    // Unloading does not destroy the controls: the form object still lives in this test, so what
    // was typed can be read afterwards.
    EXPECT_EQ(box.Text(), "12");
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(As(*form).IsLoaded());
}

struct OpenCase {
    const char* name;
    std::function<void(TestSystem&)> setUp;
    platform::OpenMode mode;
    platform::FileFault fault;  // None: it opens
};

// Lets a failure name the case instead of dumping the bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class TestFiles : public ::testing::TestWithParam<OpenCase> {};

// Each case opens the same path with the same record length; just the prepared state and the mode
// differ. A file must come back exactly when the fault is None.
TEST_P(TestFiles, OpenAsARealFileSystemWould) {
    TestSystem sys;
    GetParam().setUp(sys);
    const platform::OpenedFile opened = sys.OpenRecordFile("/opt/vermo/Program.dat", 2, GetParam().mode);
    EXPECT_EQ(opened.file != nullptr, GetParam().fault == platform::FileFault::None);
    EXPECT_EQ(opened.fault, GetParam().fault);
}

using platform::FileFault;
using platform::OpenMode;
// SetUnwritable on "/opt" reaches the file two levels below it: reading still works, read-write is
// Denied. A lock refuses even a read-only open. With appPath elsewhere, read-write reports Missing
// instead of creating the file.
INSTANTIATE_TEST_SUITE_P(
    Table, TestFiles,
    ::testing::Values(
        OpenCase{"MissingCreated", [](TestSystem&) {}, OpenMode::ReadWrite, FileFault::None},
        OpenCase{"MissingNotReadable", [](TestSystem&) {}, OpenMode::ReadOnly, FileFault::Missing},
        OpenCase{"NoDirectory", [](TestSystem& s) { s.appPath = "/elsewhere"; }, OpenMode::ReadWrite, FileFault::Missing},
        OpenCase{"UnwritableDirectoryReadable",
                 [](TestSystem& s) { s.SetFile("/opt/vermo/Program.dat", {1, 2}); s.SetUnwritable("/opt"); },
                 OpenMode::ReadOnly, FileFault::None},
        OpenCase{"UnwritableDirectoryNotWritable",
                 [](TestSystem& s) { s.SetFile("/opt/vermo/Program.dat", {1, 2}); s.SetUnwritable("/opt"); },
                 OpenMode::ReadWrite, FileFault::Denied},
        OpenCase{"Locked", [](TestSystem& s) { s.SetFile("/opt/vermo/Program.dat", {}); s.LockFile("/opt/vermo/Program.dat"); },
                 OpenMode::ReadOnly, FileFault::InUse},
        OpenCase{"Directory", [](TestSystem& s) { s.AddDirectory("/opt/vermo/Program.dat"); }, OpenMode::ReadWrite, FileFault::NotAFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestFilesRecords, ReadPastTheEndAsZeroAndWriteWithoutShortening) {
    TestSystem sys;
    sys.SetFile("/opt/vermo/f", {1, 2, 3, 4, 5});
    auto file = sys.OpenRecordFile("/opt/vermo/f", 2, OpenMode::ReadWrite).file;
    ASSERT_TRUE(file);
    // Filled with nines so that bytes the read merely left alone can be told from bytes it set to
    // zero.
    std::array<std::uint8_t, 2> out{9, 9};
    // Records count from 1, so record 3 of two bytes starts at offset 4, where just the 5 is left:
    // one byte read, the other zeroed. Record 4 lies wholly past the end.
    EXPECT_EQ(file->Get(3, out), 1u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 2>{5, 0}));
    EXPECT_EQ(file->Get(4, out), 0u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 2>{0, 0}));
    const std::array<std::uint8_t, 2> in{7, 8};
    EXPECT_TRUE(file->Put(1, in));
    EXPECT_TRUE(file->Put(5, in));
    // Record 1 replaces the first two bytes and leaves the rest. Record 5 starts at offset 8, so
    // the gap at offsets 5 to 7 is filled with zeros.
    EXPECT_EQ(sys.File("/opt/vermo/f"), (std::vector<std::uint8_t>{7, 8, 3, 4, 5, 0, 0, 0, 7, 8}));
    // The number is how many more writes succeed: one goes through and the next reports failure.
    sys.FailWrites("/opt/vermo/f", 1);
    EXPECT_TRUE(file->Put(1, in));
    EXPECT_FALSE(file->Put(2, in));
}

TEST(TestFilesDirectories, MakeDirectoriesStopsAtAnUnwritableParentOrAFile) {
    TestSystem sys;
    EXPECT_TRUE(sys.MakeDirectories("/home/player/.local/share/vermo"));
    EXPECT_TRUE(sys.DirectoryExists("/home/player/.local"));
    sys.SetUnwritable("/srv");
    // The refusal comes from the nearest directory that exists, "/srv", though the path asks for
    // two levels below it.
    EXPECT_FALSE(sys.MakeDirectories("/srv/games/vermo"));
    sys.SetFile("/tmp/x", {});
    EXPECT_FALSE(sys.MakeDirectories("/tmp/x/y"));
}

}  // namespace
