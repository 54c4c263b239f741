// What a screen reader is told of the game, on the in-memory backend: the roles and names of the
// windows' controls, the numbers of the displays as values, and the events a game raises as it
// starts, runs, takes a flag, is lost or won, and as the two windows of the menu open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mdlFunctions.h"
#include "tests/support/window_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;
using namespace testsupport;
using platform::AccessibleProperty;
using platform::Role;

float Centre(int cell) { return static_cast<float>((cell - 1) * 17 + 8); }

class Accessibility : public WindowTest {
protected:
    MainWindowControls& C() { return window->Controls(); }
    TestPictureBox& Field() { return As(*C().picGame); }

    // A game in progress on exactly this field (see game_fixture.h for the letters); the events
    // of starting it are forgotten.
    void Play(const FieldText& field) {
        Main().PressKey(platform::Shortcut::F3);
        LayField(field);
        m::DescribeGame();
        Mark();
    }
    void Click(std::int16_t button, int i, int j) { Field().Click(button, Centre(i), Centre(j)); }

    void Mark() { mark_ = sys.accessibleEvents.size(); }
    // What assistive tools were told since the last Mark.
    std::vector<AccessibleEvent> Told() const {
        return {sys.accessibleEvents.begin() + static_cast<std::ptrdiff_t>(mark_), sys.accessibleEvents.end()};
    }

    AccessibleEvent Value(const platform::Control* c, std::string now) { return {c, AccessibleProperty::Value, now}; }
    AccessibleEvent Description(const platform::Control* c, std::string now) {
        return {c, AccessibleProperty::Description, now};
    }

private:
    std::size_t mark_ = 0;
};

TEST(AccessKeys, AreNotRead) {
    const struct {
        const char* caption;
        const char* read;
    } cases[] = {
        {"&OK", "OK"}, {"Вы&ход", "Выход"}, {"&?", "?"}, {"Новичок", "Новичок"},
        {"A && B", "A & B"}, {"end&", "end"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WithoutAccessKey(c.caption), c.read) << c.caption;
}

TEST(CaptionsAsNames, DropTheDashThatLeadsToTheNumber) {
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"Новички -", "Новички"}, {"Профессионалы -  ", "Профессионалы"}, {"Высота:", "Высота:"},
        {"Кол-во мин:", "Кол-во мин:"}, {"&A -", "A"}, {" - ", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CaptionAsName(c.caption), c.name) << c.caption;
}

TEST_F(Accessibility, MainWindowNamesItsControlsAndHidesThePictureHolders) {
    Start();
    const struct {
        const platform::Control* control;
        Role role;
        const char* name;
        const char* spoken;  // the number is read first, with the name
        const char* value;
        const char* description;
    } cases[] = {
        {&window->Form(), Role::Window, "", "Вермо", "", ""},
        {C().picMines, Role::Status, "Осталось мин", "Осталось мин: 10", "10", ""},
        {C().picTimer, Role::Timer, "Время", "Время: 0", "0", ""},
        {C().imgControl, Role::PushButton, "Новая игра", "Новая игра", "", "весёлое лицо"},
        {C().picGame, Role::Grid, "Поле", "Поле", "", "9 на 9, осталось мин: 10, игра не начата"},
        {C().Picture1, Role::Default, "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->AccessibleRole(), c.role) << c.name;
        EXPECT_EQ(c.control->AccessibleName(), c.name);
        EXPECT_EQ(platform::SpokenName(*c.control), c.spoken);
        EXPECT_EQ(c.control->AccessibleValue(), c.value) << c.name;
        EXPECT_EQ(c.control->AccessibleDescription(), c.description) << c.name;
    }
    // Every control the player cannot see is a holder of pictures, and no holder is read.
    int hidden = 0;
    const auto expectHiddenWhenInvisible = [&](const platform::Control& control) {
        EXPECT_EQ(control.AccessibleRole() == Role::Hidden, !control.Visible());
        hidden += control.AccessibleRole() == Role::Hidden;
    };
    for (const auto& box : Main().PictureBoxes()) expectHiddenWhenInvisible(*box);
    for (const auto& image : Main().Images()) expectHiddenWhenInvisible(*image);
    EXPECT_EQ(hidden, 27);
}

TEST_F(Accessibility, AGameStartedTellsTheFieldOnly) {
    Start();
    Mark();
    Main().PressKey(platform::Shortcut::F3);
    // The counter shows 010 again and the face smiles as before: neither changed.
    EXPECT_EQ(Told(), (std::vector{Description(C().picGame, "9 на 9, осталось мин: 10, идёт игра")}));

    Mark();
    Main().ClickMenu("Профессионал");
    EXPECT_EQ(Told(), (std::vector{Value(C().picMines, "99"),
                                   Description(C().picGame, "30 на 16, осталось мин: 99, идёт игра")}));
}

TEST_F(Accessibility, TheTimerTellsEachNumberTheDisplayShowsOnce) {
    Start();
    Main().PressKey(platform::Shortcut::F3);
    Mark();
    As(*C().tmrTime).Fire();
    As(*C().tmrTime).Fire();
    EXPECT_EQ(Told(), (std::vector{Value(C().picTimer, "1"), Value(C().picTimer, "2")}));

    // From 1000 seconds on the display shows the first three digits: it reads 100 for ten ticks.
    m::intTime = 998;
    Mark();
    for (int tick = 0; tick < 12; ++tick) As(*C().tmrTime).Fire();
    EXPECT_EQ(Told(), (std::vector{Value(C().picTimer, "999"), Value(C().picTimer, "100"),
                                   Value(C().picTimer, "101")}));
}

TEST_F(Accessibility, AFlagTellsTheCounterAndTheField) {
    Start();
    Play({"*..", "...", "..."});
    Click(platform::vbRightButton, 2, 2);
    EXPECT_EQ(Told(), (std::vector{Value(C().picMines, "0"),
                                   Description(C().picGame, "3 на 3, осталось мин: 0, идёт игра")}));

    // One flag too many: the display keeps 000, so only the field tells the count.
    Mark();
    Click(platform::vbRightButton, 3, 3);
    EXPECT_EQ(Told(), (std::vector{Description(C().picGame, "3 на 3, осталось мин: -1, идёт игра")}));

    Mark();
    Click(platform::vbRightButton, 3, 3);
    EXPECT_EQ(Told(), (std::vector{Description(C().picGame, "3 на 3, осталось мин: 0, идёт игра")}));
}

TEST_F(Accessibility, ALossTellsTheFaceAndTheFieldAndTheFacePressStartsAgain) {
    Start();
    Play({"*..", "...", "..."});
    Click(platform::vbLeftButton, 1, 1);
    EXPECT_EQ(Told(), (std::vector{Description(C().imgControl, "грустное лицо: игра проиграна"),
                                   Description(C().picGame, "3 на 3, осталось мин: 1, игра проиграна")}));

    Mark();
    EXPECT_TRUE(As(*C().imgControl).ClickIt());
    EXPECT_EQ(Told(), (std::vector{Description(C().imgControl, "весёлое лицо"),
                                   Description(C().picGame, "9 на 9, осталось мин: 10, идёт игра")}));
}

TEST_F(Accessibility, AWinTellsTheField) {
    Start();
    Play({"*..", "...", "..."});
    Click(platform::vbRightButton, 1, 1);
    Mark();
    Click(platform::vbLeftButton, 3, 3);
    EXPECT_EQ(C().picGame->AccessibleDescription(), "3 на 3, осталось мин: 0, игра выиграна");
    EXPECT_EQ(C().imgControl->AccessibleDescription(), "весёлое лицо");
}

// Each cell of the field read as it shows, from the game's own grid.
TEST_F(Accessibility, TheFieldIsReadCellByCell) {
    Start();
    EXPECT_EQ(C().picGame->AccessibleRole(), Role::Grid);
    const platform::AccessibleGrid* cells = C().picGame->AccessibleCells();
    ASSERT_NE(cells, nullptr);
    Play({"*.F*", "M...", "...."});
    EXPECT_EQ(cells->Columns(), 4);
    EXPECT_EQ(cells->Rows(), 3);
    m::arrCells(2, 2) = 3;
    m::arrCells(3, 2) = m::CELL_EMPTY;
    const struct {
        int column, row;
        const char* name;
    } before[] = {
        {1, 1, "строка 1, столбец 1: закрыта"}, {3, 1, "строка 1, столбец 3: флаг"},
        {2, 2, "строка 2, столбец 2: 3"},       {3, 2, "строка 2, столбец 3: пусто"},
        {4, 3, "строка 3, столбец 4: закрыта"},
    };
    for (const auto& c : before) EXPECT_EQ(cells->CellName(c.column, c.row), c.name);
    // Each cell where the mouse plays it: 17 pixels square, side by side from the corner.
    EXPECT_EQ(cells->CellPlace(1, 1).x, 0);
    EXPECT_EQ(cells->CellPlace(3, 2).x, 34);
    EXPECT_EQ(cells->CellPlace(3, 2).y, 17);
    EXPECT_EQ(cells->CellPlace(3, 2).width, 17);
    EXPECT_EQ(cells->CellPlace(3, 2).height, 17);

    // A loss shows every mine; the one that went off, and the flag on no mine, read apart.
    Click(platform::vbLeftButton, 4, 1);
    const struct {
        int column, row;
        const char* name;
    } after[] = {
        {1, 1, "строка 1, столбец 1: мина"}, {4, 1, "строка 1, столбец 4: взорванная мина"},
        {3, 1, "строка 1, столбец 3: неверный флаг"}, {1, 2, "строка 2, столбец 1: флаг"},
    };
    for (const auto& c : after) EXPECT_EQ(cells->CellName(c.column, c.row), c.name);
}

// One change for what one click changed: the cell of a flag, the columns a cascade reached, the
// whole field for a loss and a new game.
TEST_F(Accessibility, EachClickTellsTheCellsItChangedOnce) {
    Start();
    Play({"*...", "....", "...."});
    sys.cellChanges.clear();
    Click(platform::vbRightButton, 1, 1);
    EXPECT_EQ(sys.cellChanges, (std::vector<platform::CellRegion>{{1, 1, 1, 1}}));
    EXPECT_EQ(C().picGame->AccessibleCells()->CellName(1, 1), "строка 1, столбец 1: флаг");

    sys.cellChanges.clear();
    Click(platform::vbLeftButton, 2, 1);  // a count: it opens alone
    EXPECT_EQ(sys.cellChanges, (std::vector<platform::CellRegion>{{2, 1, 2, 1}}));

    sys.cellChanges.clear();
    Click(platform::vbLeftButton, 4, 3);  // the cascade opens the rest: columns 1 to 4
    EXPECT_EQ(sys.cellChanges, (std::vector<platform::CellRegion>{{1, 1, 4, 3}}));
    EXPECT_EQ(C().picGame->AccessibleCells()->CellName(4, 3), "строка 3, столбец 4: пусто");

    sys.cellChanges.clear();
    Main().PressKey(platform::Shortcut::F3);
    EXPECT_EQ(sys.cellChanges, (std::vector<platform::CellRegion>{{1, 1, 9, 9}}));

    m::arrMines(1, 1) = 1;
    sys.cellChanges.clear();
    Click(platform::vbLeftButton, 1, 1);
    ASSERT_FALSE(m::blnPlaying);
    EXPECT_EQ(sys.cellChanges, (std::vector<platform::CellRegion>{{1, 1, 9, 9}}));
}

// What no control's name says is announced by the window: a new field, a loss.
TEST_F(Accessibility, ANewGameAndALossAreAnnounced) {
    Start();
    Main().PressKey(platform::Shortcut::F3);
    Main().ClickMenu("Профессионал");
    EXPECT_EQ(sys.announcements, (std::vector<std::string>{"новая игра: 9 на 9, мин: 10", "новая игра: 30 на 16, мин: 99"}));
    Play({"*..", "...", "..."});
    sys.announcements.clear();
    Click(platform::vbRightButton, 2, 2);
    EXPECT_TRUE(sys.announcements.empty()) << "a flag is heard from the counter";
    Click(platform::vbLeftButton, 1, 1);
    EXPECT_EQ(sys.announcements, (std::vector<std::string>{"игра проиграна"}));
}

TEST_F(Accessibility, CustomFieldDialogIsAModalDialogWhoseCaptionsNameTheBoxes) {
    Start();
    sys.OnModal([&](TestForm& f) {
        EXPECT_EQ(f.AccessibleRole(), Role::Dialog);
        EXPECT_TRUE(f.IsModal());
        const char* names[] = {"Высота:", "Ширина:", "Кол-во мин:"};
        for (std::size_t k = 0; k < 3; ++k) {
            const platform::Control& box = *f.TextBoxes().at(k);
            const platform::Control& caption = *f.Labels().at(k);
            EXPECT_EQ(box.AccessibleName(), names[k]);
            EXPECT_EQ(box.AccessibleLabel(), &caption);
            EXPECT_EQ(caption.AccessibleLabelFor(), &box);
        }
        f.CloseBox();
    });
    Main().ClickMenu("Другой...");
    EXPECT_EQ(sys.PendingModals(), 0u);
}

TEST_F(Accessibility, BestPlayersWindowNamesItsThreeTimesByTheirLevels) {
    Start({7, 1234, -5});
    sys.OnModal([&](TestForm& f) {
        EXPECT_EQ(f.AccessibleRole(), Role::Dialog);
        EXPECT_TRUE(f.IsModal());
        const struct {
            const char* name;
            const char* value;  // what the display shows; a negative time shows nothing
            const char* spoken;
        } times[] = {{"Новички", "7", "Новички: 7"},
                     {"Любители", "123", "Любители: 123"},
                     {"Профессионалы", "", "Профессионалы"}};
        for (std::size_t k = 0; k < 3; ++k) {
            const platform::Control& display = *f.PictureBoxes().at(k);
            EXPECT_EQ(display.AccessibleRole(), Role::Display);
            EXPECT_EQ(display.AccessibleName(), times[k].name);
            EXPECT_EQ(platform::SpokenName(display), times[k].spoken);
            EXPECT_EQ(display.AccessibleValue(), times[k].value) << times[k].name;
            EXPECT_EQ(display.AccessibleLabel(), f.Labels().at(k).get());
            EXPECT_EQ(platform::SpokenName(*f.Labels().at(k)), times[k].name) << "the caption without its dash";
        }
        f.CloseBox();
    });
    Main().ClickMenu("Лучшие игроки");
    EXPECT_EQ(sys.PendingModals(), 0u);
}

}  // namespace
