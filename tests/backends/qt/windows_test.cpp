// The windows the main window's menu opens, on the real Qt backend: where their controls land,
// what the keys and clicks of a player do to them, and the largest custom fields.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/mdlFunctions.h"
#include "tests/backends/qt/qt_fixture.h"
#include "ui/frmMine.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_label.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_units.h"

namespace {

namespace m = mdlFunctions;

// Runs `use` on the modal window that the next call opens. `use` is to close it; one left open
// fails the test and is closed, so that a fault cannot hang the run.
void WithNextModal(std::function<void(QWidget&)> use) {
    QTimer::singleShot(0, [use = std::move(use)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal window";
        use(*modal);
        QTimer::singleShot(0, [open = QPointer<QWidget>(modal)] {
            if (open && open->isVisible()) {
                ADD_FAILURE() << "\"" << open->windowTitle().toStdString() << "\" is still open";
                open->close();
            }
        });
    });
}

// A key pressed in the active window, reaching its focus widget first as the player's would.
void PressKey(QWidget& window, Qt::Key key) {
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, key);
}

// The keys a player might expect to close a dialog.
void PressClosingKeys(QWidget& window) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) PressKey(window, key);
}

struct Placed {
    QString caption;  // empty for boxes
    QRect px;
};

// In the order they were made. The backend's widget classes have no meta-object of their own,
// so they are told apart by their C++ type.
template <class Widget>
std::vector<Widget*> Children(QWidget& window) {
    std::vector<Widget*> found;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* widget = dynamic_cast<Widget*>(child)) found.push_back(widget);
    return found;
}

class MenuWindows : public QtBackendTest {
protected:
    MenuWindows() {
        m::ResetRecord();
        window_ = std::make_unique<forms::frmMine>();
        window_->Show();
    }
    ~MenuWindows() override {
        window_.reset();
        m::ResetRecord();
    }

    void Trigger(platform::MenuItem* item) { static_cast<qtui::QtMenuItem*>(item)->Action()->trigger(); }

    qtui::LabelWidget* Label(QWidget& window, const QString& caption) {
        for (auto* label : Children<qtui::LabelWidget>(window))
            if (label->caption == caption) return label;
        ADD_FAILURE() << "no label " << caption.toStdString();
        return nullptr;
    }

    static void ExpectLabels(QWidget& window, const std::vector<Placed>& want) {
        const auto labels = Children<qtui::LabelWidget>(window);
        ASSERT_EQ(labels.size(), want.size());
        for (std::size_t n = 0; n < want.size(); ++n) {
            EXPECT_EQ(labels[n]->caption, want[n].caption);
            EXPECT_EQ(labels[n]->geometry(), want[n].px) << want[n].caption.toStdString();
        }
    }

    std::unique_ptr<forms::frmMine> window_;
};

TEST_F(MenuWindows, BestPlayersWindowAsPlacedShownAndClosed) {
    m::arrRecords(1) = 7;
    m::arrRecords(2) = 999;
    m::arrRecords(3) = 1234;
    bool seen = false;
    WithNextModal([&](QWidget& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Лучшие игроки"));
        EXPECT_EQ(w.size(), QSize(273, 169));
        EXPECT_FALSE(w.windowIcon().isNull());
        EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        ExpectLabels(w, {{"Новички -", {16, 16, 87, 23}},
                         {"Любители -", {16, 48, 110, 23}},
                         {"Профессионалы -", {16, 80, 162, 23}},
                         {"&OK", {104, 128, 80, 27}}});

        // Each display shows its level's time in the main window's digit pictures.
        const auto displays = Children<qtui::SurfaceFrame>(w);
        ASSERT_EQ(displays.size(), 3u);
        const char* shown[] = {"007", "999", "123"};
        for (std::size_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(shown[n]);
            EXPECT_EQ(displays[n]->geometry(), QRect(200, 16 + 32 * static_cast<int>(n), 65, 25));
            const QImage& image = displays[n]->Client().Image();
            for (int p = 0; p < 3; ++p) {
                const QImage& digit = qtui::ImageOf(platform::Sys().LoadPicture(std::string("imgText") + shown[n][p]));
                // The sunken border leaves 21 of the digit's 23 rows inside the display.
                EXPECT_EQ(image.copy(p * 13, 0, 13, image.height()), digit.copy(0, 0, 13, image.height()))
                    << "digit " << p;
            }
        }

        PressClosingKeys(w);
        for (const char* name : {"Новички -", "Любители -", "Профессионалы -"}) QTest::mouseClick(Label(w, name), Qt::LeftButton);
        for (auto* display : displays) QTest::mouseClick(&display->Client(), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(Label(w, "&OK"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    Trigger(window_->mnuWinners);
    EXPECT_TRUE(seen);
}

// Run on a screen wider than it is high too, where each side has a length of its own.
TEST_F(MenuWindows, BestPlayersWindowCentresOverTheMainWindowButStaysOnScreen) {
    QWidget& main = *static_cast<qtui::QtForm&>(window_->Form()).Window();
    const QRect screen = main.screen()->availableGeometry();
    const QSize size = main.frameGeometry().size();
    enum class Held { Nowhere, Left, Right, Top, Bottom };
    struct Case {
        const char* name;
        QPoint mainAt;
        Held held;  // the edge of the screen the window is held at; centred along the other axis
    };
    // The best players window is wider than the main window and lower: it sticks out of a main
    // window at the left or right edge, and of one half off the screen above or below.
    const Case cases[] = {
        {"well inside", screen.topLeft() + QPoint(300, 200), Held::Nowhere},
        {"at the left edge", QPoint(screen.left(), screen.top() + 200), Held::Left},
        {"at the right edge", QPoint(screen.right() + 1 - size.width(), screen.top() + 200), Held::Right},
        {"half above the top", QPoint(screen.left() + 300, screen.top() - size.height() / 2), Held::Top},
        {"half below the bottom", QPoint(screen.left() + 300, screen.bottom() + 1 - size.height() / 2), Held::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.move(c.mainAt);
        ASSERT_EQ(main.frameGeometry().topLeft(), c.mainAt);
        WithNextModal([&](QWidget& w) {
            const QRect at = w.frameGeometry();
            const QPoint centre = main.frameGeometry().center();
            EXPECT_TRUE(screen.contains(at)) << at.left() << "," << at.top() << " to " << at.right() << "," << at.bottom();
            // The frame is not known before the first show: a few pixels either way.
            const bool across = c.held == Held::Left || c.held == Held::Right;
            const bool down = c.held == Held::Top || c.held == Held::Bottom;
            if (!across) {
                EXPECT_LE(std::abs(at.center().x() - centre.x()), 3);
            }
            if (!down) {
                EXPECT_LE(std::abs(at.center().y() - centre.y()), 3);
            }
            switch (c.held) {
                case Held::Nowhere: break;
                case Held::Left: EXPECT_EQ(at.left(), screen.left()); break;
                case Held::Right: EXPECT_EQ(at.right(), screen.right()); break;
                case Held::Top: EXPECT_EQ(at.top(), screen.top()); break;
                case Held::Bottom: EXPECT_EQ(at.bottom(), screen.bottom()); break;
            }
            w.close();
        });
        Trigger(window_->mnuWinners);
    }
}

TEST_F(MenuWindows, CustomLevelDialogAsPlacedTypedAndConfirmed) {
    bool seen = false;
    WithNextModal([&](QWidget& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Другой уровень"));
        EXPECT_EQ(w.size(), QSize(167, 142));
        EXPECT_FALSE(w.windowIcon().isNull());
        ExpectLabels(w, {{"Высота:", {8, 8, 41, 13}},
                         {"Ширина:", {8, 32, 42, 13}},
                         {"Кол-во мин:", {8, 56, 60, 13}},
                         {"&OK", {40, 104, 80, 27}}});
        // Each caption's letters fit its label in the window's own font.
        for (auto* label : Children<qtui::LabelWidget>(w))
            EXPECT_LT(label->fontMetrics().tightBoundingRect(label->caption).right(), label->width())
                << label->caption.toStdString();

        const auto boxes = Children<QLineEdit>(w);
        ASSERT_EQ(boxes.size(), 3u);
        const char* texts[] = {"9", "9", "10"};
        for (std::size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(boxes[n]->geometry(), QRect(96, 8 + 24 * static_cast<int>(n), 65, 19));
            EXPECT_EQ(boxes[n]->text(), texts[n]);
        }
        // The focus starts in the height and Tab goes on to the width, then the mines; each
        // box's text is selected when it gets the focus, so typing replaces it.
        EXPECT_EQ(w.focusWidget(), boxes[0]);
        const QStringList typed{"20", "12", "30"};
        for (std::size_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(w.focusWidget(), boxes[n]);
            EXPECT_EQ(boxes[n]->selectedText().toStdString(), boxes[n]->text().toStdString());
            QTest::keyClicks(boxes[n], typed[static_cast<int>(n)]);
            PressClosingKeys(w);
            if (n < 2) PressKey(w, Qt::Key_Tab);
        }
        QTest::mouseClick(Label(w, "Высота:"), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(Label(w, "&OK"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    Trigger(window_->mnuGameLevelNew);
    EXPECT_TRUE(seen);
    EXPECT_EQ(m::intWidth, 12);
    EXPECT_EQ(m::intHeight, 20);
    EXPECT_EQ(m::intMines, 30);
    EXPECT_TRUE(m::blnPlaying);
}

TEST_F(MenuWindows, AboutBox) {
    bool seen = false;
    WithNextModal([&](QWidget& w) {
        seen = true;
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Об программе"));
        EXPECT_EQ(box->text(), QStringLiteral("Игра \"Вермо\"\r\nВерсия 1.0\r\nOrlix - 31.12.2002"));
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->buttons().size(), 1);
        box->buttons().front()->click();
    });
    PressKey(*static_cast<qtui::QtForm&>(window_->Form()).Window(), Qt::Key_F1);
    EXPECT_TRUE(seen);
}

// The largest fields the dialog lets through on this screen start, fit it, and one opening
// clears them. The tests run again on screens of other sizes (see CMakeLists.txt).
struct Typed {
    const char* width;
    const char* height;
};

void PrintTo(const Typed& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class LargestFields : public MenuWindows, public ::testing::WithParamInterface<Typed> {};

// The most tiles of 255 twips beside `around` twips of window that fit `roomPx` pixels.
int MostTiles(int roomPx, int around) { return std::clamp((roomPx * 15 - around) / 255, 1, 1928); }

TEST_P(LargestFields, FitTheScreenStartAndOpenWhole) {
    const char* const width = GetParam().width;
    const char* const height = GetParam().height;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 380 twips wider than its tiles and 1810 higher: frame, caption, menu bar,
    // top panel and margins.
    const int columns = std::min(std::stoi(width), MostTiles(room.width(), 380));
    const int rows = std::min({std::stoi(height), MostTiles(room.height(), 1810), 32767 / columns});
    WithNextModal([&](QWidget& w) {
        const auto boxes = Children<QLineEdit>(w);
        ASSERT_EQ(boxes.size(), 3u);
        boxes[0]->setText(height);
        boxes[1]->setText(width);
        boxes[2]->setText("0");
        QTest::mouseClick(Label(w, "&OK"), Qt::LeftButton);
    });
    Trigger(window_->mnuGameLevelNew);
    ASSERT_EQ(m::intWidth, columns);
    ASSERT_EQ(m::intHeight, rows);
    // A side of one cell stays even where the screen has no room for it.
    if (columns > 1) {
        EXPECT_LE(qtui::Px(window_->Form().Width()), room.width());
    }
    if (rows > 1) {
        EXPECT_LE(qtui::Px(window_->Form().Height()), room.height());
    }

    QString greeting;
    WithNextModal([&](QWidget& w) {
        greeting = qobject_cast<QMessageBox*>(&w) ? qobject_cast<QMessageBox*>(&w)->text() : QString();
        w.close();
    });
    auto* field = static_cast<qtui::QtPictureBox*>(window_->Controls().picGame)->ClientWidget();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(greeting, QStringLiteral("Вы выиграли!"));
    EXPECT_FALSE(m::blnPlaying);
    EXPECT_EQ(m::arrCells(m::intWidth, m::intHeight), m::CELL_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Custom, LargestFields,
                         ::testing::Values(Typed{"1928", "16"}, Typed{"181", "181"}),
                         [](const auto& info) { return std::string(info.param.width) + "x" + info.param.height; });

}  // namespace
