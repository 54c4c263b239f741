#include "backends/qt/qt_form.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_image.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_text_box.h"
#include "backends/qt/qt_timer.h"
#include "backends/qt/qt_units.h"

namespace qtui {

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

FormClient::FormClient(QWidget* parent) : QWidget(parent), back(ToQColor(platform::DefaultBackColor)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormClient::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), back);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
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

QtForm::~QtForm() {
    if (window_) window_->Closing = nullptr;
}

void QtForm::ApplyFlags() {
    // A fixed frame with a caption and a close button only: no minimise, no maximise.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    const bool dialog = border_ == platform::FormBorderStyle::FixedDialog || !showInTaskbar_;
    flags |= dialog ? Qt::Dialog : Qt::Window;
    if (window_->windowFlags() == flags) return;
    const bool shown = window_->isVisible();
    window_->setWindowFlags(flags);
    if (shown) window_->show();
}

int QtForm::FramePxX() const { return 2 * FrameBorderPx; }
int QtForm::FramePxY() const { return 2 * FrameBorderPx + CaptionPx + (menuBar_ ? MenuBarPx : 0); }

void QtForm::Relayout() {
    const int clientW = std::max(1, Px(width_) - FramePxX());
    const int clientH = std::max(1, Px(height_) - FramePxY());
    // Qt's own menu bar keeps the height it asks for; asked once per change of the menu.
    if (menuBar_ && barHeight_ < 0) barHeight_ = menuBar_->sizeHint().height();
    const int barH = menuBar_ ? barHeight_ : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, clientW, barH);
    client_->setGeometry(0, barH, clientW, clientH);
    window_->setFixedSize(clientW, barH + clientH);
}

double QtForm::Left() const { return placed_ ? left_ : platform::PixelsToTwips(window_->x()); }
double QtForm::Top() const { return placed_ ? top_ : platform::PixelsToTwips(window_->y()); }

void QtForm::SetLeft(double twips) {
    left_ = twips;
    if (!placed_) top_ = platform::PixelsToTwips(window_->y());
    placed_ = true;
    window_->move(Px(left_), Px(top_));
}

void QtForm::SetTop(double twips) {
    top_ = twips;
    if (!placed_) left_ = platform::PixelsToTwips(window_->x());
    placed_ = true;
    window_->move(Px(left_), Px(top_));
}

void QtForm::SetWidth(double twips) {
    width_ = twips;
    Relayout();
}

void QtForm::SetHeight(double twips) {
    height_ = twips;
    Relayout();
}

void QtForm::SetClientSize(double widthTwips, double heightTwips) {
    width_ = widthTwips + platform::PixelsToTwips(FramePxX());
    height_ = heightTwips + platform::PixelsToTwips(FramePxY());
    Relayout();
}

bool QtForm::Visible() const { return window_->isVisible(); }

void QtForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        window_->hide();
}

void QtForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    window_->setWindowTitle(QString::fromStdString(caption));
}

void QtForm::SetBorderStyle(platform::FormBorderStyle style) {
    border_ = style;
    ApplyFlags();
}

void QtForm::SetShowInTaskbar(bool show) {
    showInTaskbar_ = show;
    ApplyFlags();
}

void QtForm::SetBackColor(platform::Color color) {
    client_->back = ToQColor(color);
    client_->update();
}

void QtForm::SetPicture(const platform::Picture& background) {
    client_->background = ImageOf(background);
    client_->update();
}

QWidget* QtForm::ContainerOf(platform::PictureBox* container) {
    if (container == nullptr) return client_;
    return static_cast<QtPictureBox*>(container)->ClientWidget();
}

platform::PictureBox& QtForm::AddPictureBox(platform::PictureBox* container) {
    auto& box = *controls_.emplace_back(std::make_unique<QtPictureBox>(ContainerOf(container)));
    return static_cast<platform::PictureBox&>(box);
}

platform::Image& QtForm::AddImage(platform::PictureBox* container) {
    auto& image = *controls_.emplace_back(std::make_unique<QtImage>(ContainerOf(container)));
    return static_cast<platform::Image&>(image);
}

platform::Label& QtForm::AddLabel() {
    auto& label = *controls_.emplace_back(std::make_unique<QtLabel>(client_));
    return static_cast<platform::Label&>(label);
}

platform::TextBox& QtForm::AddTextBox() {
    auto box = std::make_unique<QtTextBox>(client_, lastTextBox_);
    lastTextBox_ = box.get();
    return static_cast<platform::TextBox&>(*controls_.emplace_back(std::move(box)));
}

platform::Timer& QtForm::AddTimer() { return *timers_.emplace_back(std::make_unique<QtTimer>()); }

platform::MenuItem& QtForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                        platform::Shortcut shortcut) {
    if (menuBar_ == nullptr) {
        menuBar_ = new QMenuBar(window_.get());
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
        action = caption == "-" ? menu->addSeparator() : menu->addAction(text);
        action->setShortcut(ToKeySequence(shortcut));
    }
    auto& item = *items_.emplace_back(std::make_unique<QtMenuItem>(action, caption));
    // The window is laid out anew when next sized or shown.
    if (parent == nullptr) barHeight_ = -1;
    return item;
}

void QtForm::Show() {
    if (barHeight_ < 0) Relayout();
    if (position_ == platform::StartUpPosition::CenterOwner && owner_ != nullptr && !window_->isVisible()) {
        const QRect over = owner_->Window()->frameGeometry();
        const QSize size = window_->frameSize();
        QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
        // A wider window over a small one near the screen's edge would lose its left part.
        if (const QScreen* screen = owner_->Window()->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
        }
        window_->move(at);
    }
    window_->show();
    window_->activateWindow();
}

void QtForm::ShowModal() {
    window_->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    Show();
    if (window_->isVisible()) loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
}

void QtForm::Unload() { window_->close(); }

void QtForm::AccessibleChanged(platform::AccessibleProperty what) { Announce(*window_, *this, what); }

void QtForm::OnClosing() {
    if (Unloaded && !ProgramEnded()) Unloaded();
    if (modalLoop_ != nullptr) modalLoop_->exit();
}

}  // namespace qtui
