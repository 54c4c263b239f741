// The control layer's contract on the Qt backend, offscreen.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include "backends/qt/qt_form.h"
#include "backends/qt/qt_image.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_system.h"
#include "backends/qt/qt_text_box.h"
#include "backends/qt/qt_timer.h"
#include "tests/platform/control_layer_contract.h"
#include "tests/support/temp_dir.h"

namespace {

// Whatever is neither left nor right counts as the middle button.
Qt::MouseButton QtButton(std::int16_t button) {
    switch (button) {
        case platform::vbLeftButton: return Qt::LeftButton;
        case platform::vbRightButton: return Qt::RightButton;
        default: return Qt::MiddleButton;
    }
}

// The bits are tested one by one, so Shift with Ctrl gives both modifiers.
Qt::KeyboardModifiers QtShift(std::int16_t shift) {
    Qt::KeyboardModifiers held;
    if (shift & platform::vbShiftMask) held |= Qt::ShiftModifier;
    if (shift & platform::vbCtrlMask) held |= Qt::ControlModifier;
    if (shift & platform::vbAltMask) held |= Qt::AltModifier;
    return held;
}

// Runs `whileOpen` in the modal loop that runs next, then closes that loop's window.
void CloseNextModal(std::function<void()> whileOpen) {
    // The timer of no delay waits for an event loop to run. Call this before opening the window:
    // the opening call blocks in its own loop, and that loop then runs the lambda.
    QTimer::singleShot(0, [whileOpen = std::move(whileOpen)] {
        // Taken before `whileOpen`, which may close the window itself or open another; the check
        // below then leaves a hidden window alone.
        QWidget* modal = QApplication::activeModalWidget();
        whileOpen();
        if (modal != nullptr && modal->isVisible()) modal->close();
    });
}

// The player's hands for the shared contract: it casts each control down to its Qt class and gives
// the widget beneath it Qt's own events. The casts are unchecked, so the controls must come from
// the Qt backend.
class QtDriver {
public:
    static constexpr const char* kCannotLock = nullptr;
    static constexpr const char* kCannotPlace = nullptr;

    std::string Folder() { return folder_.Path().string(); }

    void Press(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        QTest::mousePress(Client(box), QtButton(button), QtShift(shift), QPoint(x, y));
    }
    void Release(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        QTest::mouseRelease(Client(box), QtButton(button), QtShift(shift), QPoint(x, y));
    }
    void Click(platform::Image& image, std::int16_t button, bool releaseOver) {
        ClickWidget(static_cast<qtui::QtImage&>(image).Widget(), button, releaseOver);
    }
    void Click(platform::Label& label, std::int16_t button, bool releaseOver) {
        ClickWidget(static_cast<qtui::QtLabel&>(label).Widget(), button, releaseOver);
    }
    bool Shows(platform::PictureBox& box, const platform::Picture& picture, int x, int y) {
        // Both sides are read at the same x and y, so this answers for a picture painted at the
        // box's origin.
        const QImage& shown = static_cast<qtui::SurfaceClient*>(Client(box))->Image();
        return shown.pixel(x, y) == qtui::ImageOf(picture).pixel(x, y);
    }
    void Elapse(platform::Timer& timer) {
        QTimer& ticks = static_cast<qtui::QTimerTickSource&>(static_cast<qtui::QtTimer&>(timer).Source()).Timer();
        // The timer's own event, delivered now instead of after a second; none when it is stopped.
        if (!ticks.isActive()) return;
        // QTimer acts on an event that carries its own id and ignores others.
        QTimerEvent due(ticks.timerId());
        QCoreApplication::sendEvent(&ticks, &due);
    }
    void ElapseQueued(platform::Timer& timer, const std::function<void()>& meanwhile) {
        QTimer& ticks = static_cast<qtui::QTimerTickSource&>(static_cast<qtui::QtTimer&>(timer).Source()).Timer();
        // The timer's event posted, as if its time had come before `meanwhile` ran.
        if (ticks.isActive()) QCoreApplication::postEvent(&ticks, new QTimerEvent(ticks.timerId()));
        // The event is already queued here, so `meanwhile` may stop or restart the timer with a
        // tick still on its way.
        meanwhile();
        // Limited to this timer and to timer events, so nothing else in the queue runs early.
        QCoreApplication::sendPostedEvents(&ticks, QEvent::Timer);
    }
    int Starts(platform::Timer& timer) { return static_cast<qtui::QtTimer&>(timer).Starts(); }
    void Tab(platform::Form& form) {
        QWidget* window = static_cast<qtui::QtForm&>(form).Window();
        // Null until some widget of the window has been given the focus; the key then goes to the
        // window itself.
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Tab);
    }
    bool HasFocus(platform::TextBox& box) {
        QLineEdit* edit = static_cast<qtui::QtTextBox&>(box).Edit();
        // Asks which widget the window would give the keys to. hasFocus() would also need the
        // window to be active, which an offscreen run need not grant.
        return edit->window()->focusWidget() == edit;
    }
    // A form and a message box are both modal widgets to Qt, so one helper closes either.
    void CloseNextModalForm(std::function<void()> whileOpen) { CloseNextModal(std::move(whileOpen)); }
    void CloseNextMessageBox(std::function<void()> whileOpen) { CloseNextModal(std::move(whileOpen)); }

private:
    static QWidget* Client(platform::PictureBox& box) { return static_cast<qtui::QtPictureBox&>(box).ClientWidget(); }

    static void ClickWidget(QWidget& widget, std::int16_t button, bool releaseOver) {
        const QPoint inside = widget.rect().center();
        QTest::mousePress(&widget, QtButton(button), {}, inside);
        // A point left of and above the widget's own corner: the button is let go outside it.
        QTest::mouseRelease(&widget, QtButton(button), {}, releaseOver ? inside : QPoint(-5, -5));
    }

    // Ending leaves the application's loops for good; the contract only ends the program.
    qtui::QtSystem system_{[] {}};
    // Built after `system_`, which it refers to, and destroyed before it; keep the two in this
    // order.
    contract::Installed installed_{system_};
    testsupport::TempDir folder_{"vermo-contract"};
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ControlLayerContract, QtDriver);
}  // namespace contract
