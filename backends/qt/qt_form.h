#pragma once
// A form: a fixed-size top-level window with an optional menu bar and a client area below it.
// Width and Height are the outer size of the classic window; the client area is what is left
// after the fixed frame metrics, whatever height Qt gives its own menu bar.

#include <QEventLoop>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "backends/qt/qt_accessible.h"
#include "platform/form_base.h"

namespace qtui {

class QtMenuItem;
class QtTextBox;

class FormWindow final : public QWidget {
public:
    explicit FormWindow(QWidget* owner);
    std::function<void()> Closing;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class FormClient final : public QWidget {
public:
    explicit FormClient(QWidget* parent);
    QColor back;
    QImage background;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QtForm final : public platform::FormBase {
public:
    explicit QtForm(QtForm* owner);
    ~QtForm() override;

    bool Visible() const override;
    void SetVisible(bool visible) override;
    void SetBackColor(platform::Color color) override;
    void SetPicture(const platform::Picture& background) override;

    platform::PictureBox& AddPictureBox(platform::PictureBox* container) override;
    platform::Image& AddImage(platform::PictureBox* container) override;
    platform::Label& AddLabel() override;
    platform::TextBox& AddTextBox() override;
    platform::Timer& AddTimer() override;
    platform::MenuItem& AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                    platform::Shortcut shortcut) override;

    void Show() override;
    void ShowModal() override;
    void Unload() override;

    FormWindow* Window() { return window_.get(); }
    const FormWindow* Window() const { return window_.get(); }
    QWidget* Client() { return client_; }
    QMenuBar* MenuBar() { return menuBar_; }

    void AccessibleAnnounce(const std::string& text) override { Say(*window_, text); }

protected:
    void AccessibleChanged(platform::AccessibleProperty what) override;
    platform::PixelSize FramePx() const override;
    void Relayout() override;
    platform::Area WindowOrigin() const override;
    void MoveWindow(double leftTwips, double topTwips) override;
    void ShowCaption(const std::string& caption) override;
    void StyleChanged() override { ApplyFlags(); }

private:
    QWidget* ContainerOf(platform::PictureBox* container);
    void OnClosing();
    void ApplyFlags();

    QtForm* owner_;
    // Menu items first (the controls are the base's): the window, destroyed before them, takes
    // its widgets along.
    std::vector<std::unique_ptr<QtMenuItem>> items_;
    std::unique_ptr<FormWindow> window_;
    FormClient* client_;            // owned by the window
    QMenuBar* menuBar_ = nullptr;   // owned by the window
    int barHeight_ = -1;            // the menu bar's height, -1 until asked
    bool remapping_ = false;        // the window is to be mapped anew, on Wayland
    QtTextBox* lastTextBox_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
};

// Shows the modal window in front again, should the desktop have minimised or buried it: the
// windows under it take no input, and would otherwise seem dead.
void BringModalBack();

// The font of menu bars and menus: small enough that the level-1 window shows all three titles.
QFont MenuFont();
// The font of a form's labels and text boxes when they set none.
QFont FormFont();

}  // namespace qtui
