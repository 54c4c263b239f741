#include "backends/qt/qt_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_display.h"
#include "backends/qt/qt_image.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_text_box.h"
#include "backends/qt/qt_timer.h"
#include "backends/qt/qt_units.h"

namespace qtui {

namespace {

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

// A Wayland program can neither see nor set where its window stands, and the compositor keeps
// a growing window's top-left corner: one grown past half its screen may run off it from
// wherever it stood.
bool MayRunOff(QSize was, QSize now, QSize room) {
    return (now.width() > was.width() && 2 * now.width() > room.width()) ||
           (now.height() > was.height() && 2 * now.height() > room.height());
}

}  // namespace

QFont MenuFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

// The forms' own default font, for labels and text boxes that set none: a small sans serif in
// which every caption of the dialogs fits its designed label.
QFont FormFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    return font;
}

FormWindow::FormWindow(QWidget* owner) : QWidget(owner, Qt::Window) {}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    if (Closing) Closing();
    event->accept();
}

void FormWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The border is fixed: a state the desktop asks for (maximised, the whole screen) is
        // handed back, once this change is through, and the window keeps its size. A modal
        // window is not minimised either: the windows under it take no input, and would seem
        // dead with nothing in front of them.
        Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (isModal()) refused |= Qt::WindowMinimized;
        if (windowState() & refused)
            QTimer::singleShot(0, this, [this, refused] { setWindowState(windowState() & ~refused); });
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
               QApplication::activeModalWidget() != this) {
        // Where the desktop lets a window under a modal one be activated (a click on it).
        BringModalBack();
    }
    QWidget::changeEvent(event);
}

void BringModalBack() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (OnWayland()) {
        // A Wayland program can neither raise a window nor learn that it was minimised; shown
        // anew, the window is placed over its owner and in front, as when it first opened.
        modal->hide();
        modal->show();
        return;
    }
    if (modal->windowState() & Qt::WindowMinimized) modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    modal->raise();
    modal->activateWindow();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    // A tiling compositor hands the window the tile's size: the window keeps its own, and the
    // compositor shows it within the tile.
    if (minimumSize() == maximumSize() && size() != minimumSize())
        QTimer::singleShot(0, this, [this] { resize(minimumSize()); });
    QWidget::resizeEvent(event);
}

FormClient::FormClient(QWidget* parent) : QWidget(parent), back(ToQColor(platform::DefaultBackColor)) {
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormClient::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), back);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Drawn unscaled from the top left corner; where the picture is smaller than the client, the
    // back colour just filled stays visible.
    if (!background.isNull()) p.drawImage(QPoint(0, 0), background);
}

QtForm::QtForm(QtForm* owner)
    : owner_(owner),
      window_(std::make_unique<FormWindow>(owner ? owner->Window() : nullptr)),
      client_(new FormClient(window_.get())) {
    window_->Closing = [this] { OnClosing(); };
    Expose(*window_, *this);
    ExposePane(*client_);
    client_->setFont(FormFont());
    ApplyFlags();
}

// Closing holds a pointer to this form. It is cleared before the members go, so nothing in the
// window's teardown can call back into a form half destroyed.
QtForm::~QtForm() {
    if (window_) window_->Closing = nullptr;
}

void QtForm::ApplyFlags() {
    // A fixed frame with a caption and a close button only: no minimise, no maximise.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    const bool dialog = BorderStyleSet() == platform::FormBorderStyle::FixedDialog || !ShowsInTaskbar();
    flags |= dialog ? Qt::Dialog : Qt::Window;
    // Changing the flags of a visible window makes Qt hide it. An unchanged set is therefore left
    // alone, and a window that was showing is shown again afterwards.
    if (window_->windowFlags() == flags) return;
    const bool shown = window_->isVisible();
    window_->setWindowFlags(flags);
    if (shown) window_->show();
}

// Qt does not own the window frame: whatever the window manager draws, the client area is
// the outer size less the frame the game was drawn with.
platform::PixelSize QtForm::FramePx() const { return platform::DrawnFramePx(menuBar_ != nullptr); }

void QtForm::Relayout() {
    const auto [clientW, clientH] = ClientSizePx();
    // Qt's own menu bar keeps the height it asks for; asked once per change of the menu.
    if (menuBar_ && barHeight_ < 0) barHeight_ = menuBar_->sizeHint().height();
    const int barH = menuBar_ ? barHeight_ : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, clientW, barH);
    client_->setGeometry(0, barH, clientW, clientH);
    const QSize was = window_->size();
    window_->setFixedSize(clientW, barH + clientH);
    const QScreen* screen = window_->screen();
    if (OnWayland() && window_->isVisible() && screen != nullptr && !remapping_ &&
        MayRunOff(was, window_->size(), screen->availableSize())) {
        // Mapped anew once the whole size is through, the window is placed by the compositor
        // as a new one, on the screen.
        remapping_ = true;
        QTimer::singleShot(0, window_.get(), [this] {
            remapping_ = false;
            window_->hide();
            window_->show();
            window_->activateWindow();
        });
    }
}

// For a top-level widget x() and y() include the window frame, as move() does, so MoveWindow reads
// positions the same way.
platform::Area QtForm::WindowOrigin() const {
    return {platform::PixelsToTwips(window_->x()), platform::PixelsToTwips(window_->y())};
}

void QtForm::MoveWindow(double leftTwips, double topTwips) { window_->move(Px(leftTwips), Px(topTwips)); }

bool QtForm::Visible() const { return window_->isVisible(); }

void QtForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        window_->hide();
}

void QtForm::ShowCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }

void QtForm::SetBackColor(platform::Color color) {
    client_->back = ToQColor(color);
    client_->update();
}

void QtForm::SetPicture(const platform::Picture& background) {
    client_->background = ImageOf(background);
    client_->update();
}

// A null container means the client area itself. Any other must be a picture box of this backend,
// since the cast is not checked.
QWidget* QtForm::ContainerOf(platform::PictureBox* container) {
    if (container == nullptr) return client_;
    return static_cast<QtPictureBox*>(container)->ClientWidget();
}

platform::PictureBox& QtForm::AddPictureBox(platform::PictureBox* container) {
    return Keep(std::make_unique<QtPictureBox>(ContainerOf(container)));
}

platform::Image& QtForm::AddImage(platform::PictureBox* container) {
    return Keep(std::make_unique<QtImage>(ContainerOf(container)));
}

platform::Label& QtForm::AddLabel() { return Keep(std::make_unique<QtLabel>(client_)); }

platform::TextBox& QtForm::AddTextBox() {
    // The new box is handed the one added before it, null for the first, so the order of the calls
    // matters.
    lastTextBox_ = &Keep(std::make_unique<QtTextBox>(client_, lastTextBox_));
    return *lastTextBox_;
}

platform::Timer& QtForm::AddTimer() { return Keep(std::make_unique<QtTimer>()); }

platform::MenuItem& QtForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                        platform::Shortcut shortcut) {
    if (menuBar_ == nullptr) {
        menuBar_ = new QMenuBar(window_.get());
        // Keeps the bar inside the window on platforms with a global menu; Relayout places it and
        // counts its height.
        menuBar_->setNativeMenuBar(false);
        menuBar_->setFont(MenuFont());
    }
    QAction* action = nullptr;
    const QString text = QString::fromStdString(caption);
    if (parent == nullptr) {
        action = menuBar_->addAction(text);
    } else {
        QAction* owner = static_cast<QtMenuItem*>(parent)->Action();
        QMenu* menu = owner->menu<QMenu*>();
        if (menu == nullptr) {
            // The first child turns a command of the bar into a submenu.
            menu = new QMenu(window_.get());
            menu->setFont(MenuFont());
            owner->setMenu(menu);
        }
        // A caption of "-" makes a separator only below a parent. Shortcuts too are set only here,
        // so one given for an item of the bar itself is ignored.
        action = caption == "-" ? menu->addSeparator() : menu->addAction(text);
        action->setShortcut(ToKeySequence(shortcut));
    }
    auto& item = *items_.emplace_back(std::make_unique<QtMenuItem>(action, caption));
    // The window is laid out anew when next sized or shown.
    if (parent == nullptr) barHeight_ = -1;
    return item;
}

void QtForm::Show() {
    Reloaded();
    if (barHeight_ < 0) Relayout();
    if (StartUpPositionSet() == platform::StartUpPosition::CenterOwner && owner_ != nullptr && !window_->isVisible()) {
        const QWidget& owner = *owner_->Window();
        const QRect over = owner.frameGeometry();
        // A window's frame is known only once it has shown: the owner's, from the same window
        // manager, stands in for it, so that the frame too lies on the screen.
        const QSize size = window_->size() + (owner.frameSize() - owner.size());
        const QScreen* screen = owner.screen();
        // Without a screen, nothing to keep it on.
        const QRect room = screen ? screen->availableGeometry() : over.adjusted(-size.width(), -size.height(), size.width(), size.height());
        const platform::PixelRect at = platform::CentredOver({over.x(), over.y(), over.width(), over.height()},
                                                             {size.width(), size.height()},
                                                             {room.x(), room.y(), room.width(), room.height()});
        window_->move(at.left, at.top);
    }
    // The window itself has the focus until the keyboard moves it: Qt would give it to the
    // first Tab stop, where Space would press the face of a player who never pressed Tab.
    if (window_->focusWidget() == nullptr) window_->setFocus(Qt::OtherFocusReason);
    window_->show();
    if (!ShowsInTaskbar()) KeepOutOfTaskbar(*window_);
    window_->activateWindow();
}

void QtForm::ShowModal() {
    window_->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Set before Show, so that a close during Show already finds the loop.
    modalLoop_ = &loop;
    Show();
    // If the form was closed while being shown, its exit call came before the loop ran and has no
    // effect; entering the loop then would wait for a close that has already happened.
    if (window_->isVisible()) loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
}

void QtForm::Unload() { window_->close(); }

void QtForm::AccessibleChanged(platform::AccessibleProperty what) { Announce(*window_, *this, what); }

void QtForm::OnClosing() {
    RunUnloadOnce();
    if (modalLoop_ != nullptr) modalLoop_->exit();
}

}  // namespace qtui
