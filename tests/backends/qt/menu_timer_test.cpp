// The Qt backend's timer over its tick source, and its menus.

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_timer.h"

namespace qtbackend {
namespace {

using platform::Sys;

// ---- the timer ----

class HandTicks final : public platform::TickSource {
public:
    // The log is held by reference, so a test has to declare it before the timer that owns this
    // source.
    explicit HandTicks(std::vector<std::string>& log) : log_(log) {}
    // Only writes the request down. No time passes here: a test makes a tick itself by calling
    // Fired() on the source.
    void Start(int ms) override {
        log_.push_back("start " + std::to_string(ms));
        active_ = true;
    }
    void Stop() override {
        log_.push_back("stop");
        active_ = false;
    }
    bool Active() const override { return active_; }

private:
    std::vector<std::string>& log_;
    bool active_ = false;
};

// A restart would begin the running second afresh, so repeated calls must not reach the source. Of
// the five SetEnabled calls only the first, third and fifth change anything, giving start, stop,
// start; the two Fired() calls give the two ticks.
TEST(QtTimer, EnablingARunningTimerKeepsItsRhythm) {
    std::vector<std::string> log;
    qtui::QtTimer timer(std::make_unique<HandTicks>(log));
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    // Set while the timer is off, so it must log nothing by itself; the 1000 shows up only in the
    // later starts.
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    timer.Source().Fired();
    timer.SetEnabled(true);  // a new game while the clock runs
    timer.Source().Fired();
    timer.SetEnabled(false);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1000", "stop", "start 1000"}));
    EXPECT_EQ(ticks, 2);
}

TEST(QtTimer, AQTimerDrivesTheTicksWhileEnabled) {
    qtui::QtTimer timer;
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    timer.SetInterval(1000);
    // The cast is unchecked and relies on a default-made QtTimer having a QTimer behind it.
    auto& source = static_cast<qtui::QTimerTickSource&>(timer.Source());
    EXPECT_FALSE(source.Timer().isActive());
    timer.SetEnabled(true);
    // Fatal, because a stopped QTimer has no valid id and would ignore the event sent below.
    ASSERT_TRUE(source.Timer().isActive());
    EXPECT_EQ(source.Timer().interval(), 1000);
    // Deliver the timer's own event instead of waiting a second for it.
    QTimerEvent due(source.Timer().timerId());
    // sendEvent delivers before it returns, so the tick can be counted on the next line.
    QCoreApplication::sendEvent(&source.Timer(), &due);
    EXPECT_EQ(ticks, 1);
    timer.SetEnabled(false);
    EXPECT_FALSE(source.Timer().isActive());
}

// ---- menus ----

class Menus : public Backend {
protected:
    // A null parent puts an item on the bar itself; game_ and help_ must exist before the items
    // placed under them.
    void SetUp() override {
        Backend::SetUp();
        game_ = &form_->AddMenuItem(nullptr, "&Игра");
        newGame_ = &form_->AddMenuItem(game_, "&Новая игра", platform::Shortcut::F3);
        // The caption "-" makes a separator, which takes a place of its own: the level item is at
        // index 2 and the exit at 3.
        form_->AddMenuItem(game_, "-");
        level_ = &form_->AddMenuItem(game_, "Новичок");
        level_->SetChecked(true);
        exit_ = &form_->AddMenuItem(game_, "Вы&ход", platform::Shortcut::F12);
        winners_ = &form_->AddMenuItem(nullptr, "&Лучшие игроки");
        help_ = &form_->AddMenuItem(nullptr, "&?");
        form_->AddMenuItem(help_, "О &программе...", platform::Shortcut::F1);
        // At 15 twips to the pixel this is about 178 pixels, the narrow width the titles have to
        // fit.
        form_->SetWidth(2675);  // the level-1 window
        form_->SetHeight(4105);
    }

    QMenuBar& Bar() { return *Qt(*form_).MenuBar(); }
    QAction* Action(platform::MenuItem* item) { return static_cast<qtui::QtMenuItem*>(item)->Action(); }

    platform::MenuItem *game_, *newGame_, *level_, *exit_, *winners_, *help_;
};

TEST_F(Menus, TheBarHoldsTitlesInOrderWithSubmenusAndACommandOfItsOwn) {
    QStringList titles;
    for (QAction* a : Bar().actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Игра", "&Лучшие игроки", "&?"}));
    // Fatal, since the submenu is dereferenced below. The winners title must have none, so that
    // choosing it runs a command.
    ASSERT_NE(Action(game_)->menu<QMenu*>(), nullptr);
    EXPECT_EQ(Action(winners_)->menu<QMenu*>(), nullptr);

    const QList<QAction*> items = Action(game_)->menu<QMenu*>()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(items[3]->text(), "Вы&ход");
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(Menus, AllThreeTitlesFitTheLevelOneWindow) {
    // The window is shown first so that the bar has laid out its titles before their places are
    // read.
    Qt(*form_).Window()->show();
    for (QAction* a : Bar().actions()) {
        const QRect at = Bar().actionGeometry(a);
        EXPECT_FALSE(at.isEmpty()) << a->text().toStdString();
        // QRect::right() is the last column inside the rectangle, hence the - 1: a bar 178 wide
        // ends at column 177.
        EXPECT_LE(at.right(), Bar().width() - 1) << a->text().toStdString();
    }
    // A QMenuBar puts titles that do not fit behind an extension button, so none may be visible.
    for (QToolButton* arrow : Bar().findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
}

TEST_F(Menus, OnlyTheHandlerMovesACheckMark) {
    int clicks = 0;
    level_->Click = [&] { ++clicks; };
    // A checkable QAction flips its own mark when triggered. This handler only counts, so both the
    // item and its action must still be checked afterwards.
    Action(level_)->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(level_->Checked());
    EXPECT_TRUE(Action(level_)->isChecked());
}

TEST_F(Menus, ABarCommandAndAShortcutRunTheirHandlers) {
    std::vector<std::string> ran;
    winners_->Click = [&] { ran.push_back("winners"); };
    newGame_->Click = [&] { ran.push_back("new"); };
    Action(winners_)->trigger();
    form_->Show();
    // Qt matches a window's shortcuts only while that window is active, so this has to come before
    // the key press.
    QApplication::setActiveWindow(Qt(*form_).Window());
    QTest::keyClick(Qt(*form_).Window(), Qt::Key_F3);
    EXPECT_EQ(ran, (std::vector<std::string>{"winners", "new"}));
}

TEST_F(Menus, NoHandlerRunsAfterTheProgramHasEnded) {
    int clicks = 0;
    exit_->Click = [&] { ++clicks; };
    // The fixture's system only counts the ending, so the test runs on and can trigger an action
    // after it.
    Sys().End();
    Action(exit_)->trigger();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace qtbackend
