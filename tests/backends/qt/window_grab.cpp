// The main window as the display holds it, and two such pictures held against each other.
//   vermo_qt_window_grab grab OUT.png     starts the game and writes its main window as read
//                                         back from the display once it has first drawn it
//   vermo_qt_window_grab same A.png B.png exits 0 when both have the same size and pixels, and
//                                         says how many pixels differ when not
//   vermo_qt_window_grab grow             starts the game and, once its window is on the
//                                         screen, asks "Другой..." for the largest field as a
//                                         player would (boxes typed, OK clicked); prints
//                                         "grown WxH", the main window's new size, and plays on

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "app/qt_start.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_label.h"
#include "ui/frmMine.h"

namespace {

// Runs `then` once the window is first on the screen, from the event loop.
class ExposedOnce final : public QObject {
public:
    ExposedOnce(QWindow* window, std::function<void()> then) : window_(window), then_(std::move(then)) {
        window_->installEventFilter(this);
        if (window_->isExposed()) Run();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->isExposed()) Run();
        return QObject::eventFilter(watched, event);
    }

private:
    void Run() {
        window_->removeEventFilter(this);
        QTimer::singleShot(0, this, then_);
    }
    QWindow* window_;
    std::function<void()> then_;
};

int Same(const char* a, const char* b) {
    const QImage left = QImage(QString::fromLocal8Bit(a)).convertToFormat(QImage::Format_RGB32);
    const QImage right = QImage(QString::fromLocal8Bit(b)).convertToFormat(QImage::Format_RGB32);
    if (left.isNull() || right.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", left.isNull() ? a : b);
        return 2;
    }
    if (left.size() != right.size()) {
        std::printf("%s is %dx%d, %s %dx%d\n", a, left.width(), left.height(), b, right.width(), right.height());
        return 1;
    }
    long differ = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) differ += left.pixel(x, y) != right.pixel(x, y);
    if (differ == 0) return 0;
    std::printf("%ld of %dx%d pixels differ\n", differ, left.width(), left.height());
    return 1;
}

// In the custom field dialog, once it shows: every box asks for more than any screen holds,
// and OK is clicked.
void AskForTheLargestField() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) {
        QTimer::singleShot(10, AskForTheLargestField);
        return;
    }
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) box->setText(QStringLiteral("1928"));
    for (auto* label : dialog->findChildren<qtui::LabelWidget*>())
        if (label->caption == QLatin1String("&OK") && label->Clicked) return label->Clicked();
    std::fprintf(stderr, "vermo_qt_window_grab: no OK in the custom field dialog\n");
    std::exit(1);
}

int Grow(char* argv[]) {
    int gameArgc = 1;
    app::QtStart start;
    std::unique_ptr<ExposedOnce> exposed;
    start.shown = [&](forms::frmMine& window) {
        QWidget* frame = static_cast<qtui::QtForm&>(window.Form()).Window();
        exposed = std::make_unique<ExposedOnce>(frame->windowHandle(), [&window, frame] {
            QTimer::singleShot(0, AskForTheLargestField);
            window.mnuGameLevelNew->Click();
            std::printf("grown %dx%d\n", frame->width(), frame->height());
            std::fflush(stdout);
        });
    };
    return app::RunQtGame(gameArgc, argv, start);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "same") == 0) return Same(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "grow") == 0) return Grow(argv);
    if (argc != 3 || std::strcmp(argv[1], "grab") != 0) {
        std::fprintf(stderr, "usage: vermo_qt_window_grab grab OUT.png | same A.png B.png | grow\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    int gameArgc = 1;
    bool written = false;
    app::QtStart start;
    std::unique_ptr<ExposedOnce> exposed;
    start.shown = [&](forms::frmMine& window) {
        QWidget* frame = static_cast<qtui::QtForm&>(window.Form()).Window();
        exposed = std::make_unique<ExposedOnce>(frame->windowHandle(), [&written, &out, frame] {
            // Painted now and read back on the same connection: the display has the paint first.
            frame->repaint();
            const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
            written = shot.convertToFormat(QImage::Format_RGB32).save(out, "PNG");
            QApplication::exit(0);
        });
    };
    const int status = app::RunQtGame(gameArgc, argv, start);
    return status == 0 && written ? 0 : 1;
}
