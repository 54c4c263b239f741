// The Qt backend's message boxes, modal forms, labels, text boxes and the form's picture.

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"

namespace qtbackend {
namespace {

using platform::Sys;

// ---- message boxes and modal forms ----

TEST_F(Backend, AMessageBoxIsModalWithTheInformationIconAndOneOkButton) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title, text;
    // The handler is installed first because MsgBox blocks until the box closes. It copies the
    // box's properties out while the box is still open. A failed ASSERT_NE leaves only the lambda,
    // so the checks after MsgBox still run, on the initial values.
    OnNextModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        buttons = box->standardButtons();
        title = box->windowTitle();
        text = box->text();
    });
    Sys().MsgBox("Вы выиграли!", "Вермо");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(title, "Вермо");
    EXPECT_EQ(text, "Вы выиграли!");
}

// One way to end a modal form: fromCode selects Unload called by the program, otherwise the close
// box is used.
struct Closing {
    const char* how;
    bool fromCode;
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.how; }

class ModalForms : public Backend, public ::testing::WithParamInterface<Closing> {};

TEST_P(ModalForms, AModalShowReturnsOnceTheFormIsUnloadedAndUnloadedRunsOnce) {
    // The test owns the dialog, and unloading must not destroy it: Visible() is still asked after
    // ShowModal has returned.
    std::unique_ptr<platform::Form> dialog = Sys().NewForm(form_.get());
    int unloaded = 0;
    dialog->Unloaded = [&] { ++unloaded; };
    // The way out is arranged before ShowModal, which does not return until the form is closed.
    // The zero timer cannot fire here; it waits for the event loop that runs inside ShowModal, so
    // Unload meets a form already shown.
    if (GetParam().fromCode)
        QTimer::singleShot(0, [&] { dialog->Unload(); });
    else
        OnNextModal([](QWidget&) {});  // closed as by its close box
    dialog->ShowModal();
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(dialog->Visible());
}

INSTANTIATE_TEST_SUITE_P(Ways, ModalForms, ::testing::Values(Closing{"code", true}, Closing{"close box", false}),
                         [](const auto& info) { return std::string(info.param.fromCode ? "Unload" : "CloseBox"); });

// ---- labels, text boxes, the form's picture ----

struct LabelLook {
    // Whether the form shows through the label, and the colour then expected just inside its
    // border.
    bool transparent;
    QRgb inside;
};

void PrintTo(const LabelLook& c, std::ostream* os) { *os << (c.transparent ? "transparent" : "opaque"); }

class Labels : public Backend, public ::testing::WithParamInterface<LabelLook> {};

TEST_P(Labels, ABorderedLabelIsDrawnInItsColourOverTheFormOrItsOwnBack) {
    form_->SetBackColor({0x000000});
    // At 15 twips to the pixel the form is 200 x 100 pixels and the label starts at 150 / 15 = 10,
    // so its border's corner is pixel (10, 10) and its inside begins at (11, 11). The label's own
    // back colour is left unset, hence DefaultBackColor in the opaque case.
    form_->SetClientSize(3000, 1500);
    platform::Label& label = form_->AddLabel();
    label.Move(150, 150, 1200, 405);
    label.SetCaption("&OK");
    label.SetForeColor({0xFFC0C0});
    label.SetBorderStyle(platform::BorderStyle::FixedSingle);
    label.SetTransparent(GetParam().transparent);
    const QImage shot = Shot(*Qt(*form_).Client());
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0xFF, 0xC0, 0xC0));  // the border's corner
    EXPECT_EQ(shot.pixel(11, 11), GetParam().inside);
    EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 0, 0));  // the form around it
}

INSTANTIATE_TEST_SUITE_P(Backs, Labels,
                         ::testing::Values(LabelLook{true, qRgb(0, 0, 0)},
                                           LabelLook{false, qtui::ToQColor(platform::DefaultBackColor).rgb()}),
                         [](const auto& info) { return std::string(info.param.transparent ? "Transparent" : "Opaque"); });

TEST_F(Backend, TabGoesThroughTheTextBoxesInTheOrderTheyWereMade) {
    std::vector<QLineEdit*> edits;
    for (int n = 0; n < 3; ++n) {
        form_->AddTextBox();
        // The newest QLineEdit is the last one found under the client, so the list follows the
        // order of creation.
        edits.push_back(Qt(*form_).Client()->findChildren<QLineEdit*>().back());
    }
    // nextInFocusChain gives the immediate neighbour, so another widget linked in between two
    // boxes would fail this too.
    EXPECT_EQ(edits[0]->nextInFocusChain(), edits[1]);
    EXPECT_EQ(edits[1]->nextInFocusChain(), edits[2]);
}

TEST_F(Backend, TheFormsPictureShowsUnscaledFromTheTopLeft) {
    const platform::Picture photo = Sys().LoadPicture("frmNewLevel");
    ASSERT_EQ(QSize(photo.WidthPx(), photo.HeightPx()), QSize(171, 146));
    // 2505 x 2130 twips are 167 x 142 pixels, 4 less each way than the picture. The picture must
    // therefore be cut off at the right and bottom: with scaling, the client's last pixel (166,
    // 141) would show the picture's last one, (170, 145), instead of its own.
    form_->SetClientSize(2505, 2130);
    form_->SetPicture(photo);
    const QImage shot = Shot(*Qt(*form_).Client());
    ASSERT_EQ(shot.size(), QSize(167, 142));
    const QImage& source = qtui::ImageOf(photo);
    for (const QPoint p : {QPoint(0, 0), QPoint(166, 141), QPoint(80, 70)}) EXPECT_EQ(shot.pixel(p), source.pixel(p));
}

}  // namespace
}  // namespace qtbackend
