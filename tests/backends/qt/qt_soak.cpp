// The soak on the real Qt window, offscreen: mouse events sent through Qt to the field, menu
// actions triggered, the window's own timer driven by its timer events, message boxes
// answered as they open, and the cells read back from the field's persistent image.
//
// Usage: vermo_qt_soak [games=N] [seed=S] [memory=unchecked]

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <cstring>
#include <random>

#include "core/mdlFunctions.h"
#include "tests/backends/qt/scripted_qt_system.h"
#include "tests/soak/soak.h"
#include "tests/support/temp_dir.h"
#include "ui/frmMine.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_timer.h"

namespace {

namespace m = mdlFunctions;

Qt::MouseButton QtButton(std::int16_t button) {
    switch (button) {
        case platform::vbRightButton: return Qt::RightButton;
        case platform::vbMiddleButton: return Qt::MiddleButton;
        default: return Qt::LeftButton;
    }
}

// Answers every message box as soon as its own loop runs, and counts them.
class MessageAnswerer final : public QObject {
public:
    int wins = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                if (box->text() == QStringLiteral("Вы выиграли!")) ++wins;
                QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
            }
        }
        return false;
    }
};

class QtDriver final : public soak::Driver {
public:
    explicit QtDriver(forms::frmMine& game) : game_(game) {
        MainWindowControls& c = game.Controls();
        field_ = &dynamic_cast<qtui::QtPictureBox&>(*c.picGame);
        timer_ = &dynamic_cast<qtui::QTimerTickSource&>(dynamic_cast<qtui::QtTimer&>(*c.tmrTime).Source()).Timer();
        qApp->installEventFilter(&answerer_);
    }
    ~QtDriver() override { qApp->removeEventFilter(&answerer_); }

    forms::frmMine& Game() override { return game_; }

    void Press(std::int16_t button, float x, float y) override { Mouse(QEvent::MouseButtonPress, button, x, y); }
    void Release(std::int16_t button, float x, float y) override {
        Mouse(QEvent::MouseButtonRelease, button, x, y);
        QCoreApplication::sendPostedEvents();
    }
    // The second comes as the window's timer event, only while its timer runs.
    void Tick() override {
        if (!timer_->isActive()) return;
        QTimerEvent due(timer_->timerId());
        QCoreApplication::sendEvent(timer_, &due);
    }
    void Command(platform::MenuItem& item) override {
        dynamic_cast<qtui::QtMenuItem&>(item).Action()->trigger();
        QCoreApplication::sendPostedEvents();
    }
    void Face() override {
        game_.Controls().imgControl->Click();
        QCoreApplication::sendPostedEvents();
    }
    void CustomField(std::int16_t width, std::int16_t height, std::int16_t mines) override {
        m::intNewWidth = width;
        m::intNewHeight = height;
        m::intNewMines = mines;
        m::intLevel = 4;
        Command(*game_.mnuGameNew);
    }

    bool CellShows(std::int16_t column, std::int16_t row, const platform::Picture& picture) override {
        const QImage& shown = field_->Frame()->Client().Image();
        const QImage& expected = qtui::ImageOf(picture);
        const int x0 = (column - 1) * m::CELL_PIXELS;
        const int y0 = (row - 1) * m::CELL_PIXELS;
        const int w = std::min(expected.width(), shown.width() - x0);
        const int h = std::min(expected.height(), shown.height() - y0);
        const auto bytes = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            if (std::memcmp(shown.constScanLine(y0 + y) + static_cast<std::size_t>(x0) * 4, expected.constScanLine(y), bytes) != 0)
                return false;
        }
        return true;
    }
    int WinMessages() const override { return answerer_.wins; }

private:
    // The event Qt delivers for a button, at exactly (x, y): QTest would move (0, 0) to the centre.
    void Mouse(QEvent::Type type, std::int16_t button, float x, float y) {
        QWidget* surface = field_->ClientWidget();
        const Qt::MouseButton qtButton = QtButton(button);
        held_.setFlag(qtButton, type == QEvent::MouseButtonPress);
        const QPointF at(x, y);
        QMouseEvent event(type, at, surface->mapToGlobal(at), qtButton, held_, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }

    forms::frmMine& game_;
    Qt::MouseButtons held_;
    qtui::QtPictureBox* field_ = nullptr;
    QTimer* timer_ = nullptr;
    MessageAnswerer answerer_;
};

}  // namespace

int main(int argc, char* argv[]) {
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();

    soak::Options defaults;
    defaults.games = 1000;
    // Wide enough for every shape; the window of a larger field is slow to draw offscreen.
    defaults.largestField = 181 * 181;
    defaults.everyEventShown = false;
    const soak::Options options = soak::ParseArguments(defaults, argc, argv);

    const testsupport::TempDir dir("vermo-qt-soak");
    std::mt19937 random(options.seed);
    soak::ScriptedQtSystem system([&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); },
                                  dir.Path().string());
    platform::SetSystem(&system);
    int status = 0;
    {
        forms::frmMine game;
        game.Show();
        QCoreApplication::sendPostedEvents();
        QtDriver driver(game);
        status = soak::RunAndReport(driver, options);
    }
    platform::SetSystem(nullptr);
    return status;
}
