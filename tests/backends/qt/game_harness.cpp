// The real game on Qt, started by the program's own start (signal bridge, main window), with a
// scripted field and a scripted win, so that a test can stop it by a signal right after a new
// best time and read what reached the records file.
//
// Usage: vermo_ending_harness [--instant-pauses] DIR [LEVEL SECONDS]
//        vermo_ending_harness --player DIR
// DIR stands in for the program's directory. The game is won on LEVEL (1 to 3, by default 1)
// after SECONDS ticks of its timer (by default 7). Prints "won" on a line as the win message
// opens, which it does only for a new best time. --instant-pauses: the game's pauses (its
// wait for a lock held by someone else) take no time.
// --player: nothing is played; every field of level 1 is the scripted one, left to a player
// (a screen reader's clicks), and the clock moves one second per click on the field instead
// of by the real time, so the times it keeps are the clicks' count.

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/qt_start.h"
#include "core/levels.h"
#include "core/mdlFunctions.h"
#include "tests/backends/qt/scripted_qt_system.h"
#include "ui/frmMine.h"

namespace {

struct Cell {
    std::int16_t column;
    std::int16_t row;
};

// The level's mines filling its columns from the first one down: opening the cell at the
// other corner then opens every other cell at once.
std::vector<Cell> Mines(int level) {
    const mdlFunctions::LevelField field = mdlFunctions::PRESET_LEVELS[static_cast<std::size_t>(level - 1)];
    std::vector<Cell> mines;
    for (int k = 0; k < field.mines; ++k)
        mines.push_back({static_cast<std::int16_t>(k / field.height + 1), static_cast<std::int16_t>(k % field.height + 1)});
    return mines;
}

// Values that the draw of a column (then a row) turns into these cells.
void Script(std::vector<double>& script, const std::vector<Cell>& mines, int level) {
    const mdlFunctions::LevelField field = mdlFunctions::PRESET_LEVELS[static_cast<std::size_t>(level - 1)];
    for (const Cell& m : mines) {
        script.push_back((m.column - 0.5) / field.width);
        script.push_back((m.row - 0.5) / field.height);
    }
}

void Click(platform::PictureBox& field, std::int16_t button, Cell cell) {
    const auto x = static_cast<float>((cell.column - 1) * mdlFunctions::CELL_PIXELS + 8);
    const auto y = static_cast<float>((cell.row - 1) * mdlFunctions::CELL_PIXELS + 8);
    field.MouseDown(button, 0, x, y);
    field.MouseUp(button, 0, x, y);
}

}  // namespace

// Every field the scripted one; the clock driven by the clicks.
int LeaveToPlayer(int argc, char* argv[]) {
    std::vector<double> script;
    Script(script, Mines(1), 1);
    std::size_t next = 0;
    const char* dir = argv[2];

    app::QtStart start;
    start.system = [&script, &next, dir] {
        return std::make_unique<soak::ScriptedQtSystem>([&script, &next] { return script[next++ % script.size()]; }, dir);
    };
    start.shown = [](forms::frmMine& window) {
        MainWindowControls& c = window.Controls();
        platform::Timer& clock = *c.tmrTime;
        // The real ticks move nothing; a click on the field moves the running clock a second first.
        std::function<void()> tick = std::move(clock.Tick);
        clock.Tick = [] {};
        platform::PictureBox::MouseHandler up = std::move(c.picGame->MouseUp);
        c.picGame->MouseUp = [tick, up, &clock](std::int16_t button, std::int16_t shift, float x, float y) {
            if (clock.Enabled()) tick();
            up(button, shift, x, y);
        };
    };
    return app::RunQtGame(argc, argv, start);
}

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--player") == 0) return LeaveToPlayer(argc, argv);
    const bool instantPauses = argc > 1 && std::strcmp(argv[1], "--instant-pauses") == 0;
    char** args = argv + (instantPauses ? 1 : 0);
    const int count = argc - (instantPauses ? 1 : 0);
    const int level = count == 4 ? std::atoi(args[2]) : 1;
    const int seconds = count == 4 ? std::atoi(args[3]) : 7;
    if ((count != 2 && count != 4) || level < 1 || level > 3 || seconds < 1) {
        std::fprintf(stderr, "usage: vermo_ending_harness [--instant-pauses] DIR [LEVEL SECONDS]\n");
        return 2;
    }
    // The start-up field, then the game's.
    const std::vector<Cell> mines = Mines(level);
    std::vector<double> script;
    Script(script, Mines(1), 1);
    Script(script, mines, level);
    std::size_t next = 0;
    const char* dir = args[1];

    app::QtStart start;
    start.system = [&script, &next, dir, instantPauses] {
        auto system = std::make_unique<soak::ScriptedQtSystem>(
            [&script, &next] {
                if (next == script.size()) {
                    std::fprintf(stderr, "vermo_ending_harness: the field asked for more random values than scripted\n");
                    std::abort();
                }
                return script[next++];
            },
            dir);
        system->instantPauses = instantPauses;
        system->BeforeMessage = [](const std::string&) {
            std::printf("won\n");
            std::fflush(stdout);
        };
        return system;
    };
    start.shown = [&mines, level, seconds](forms::frmMine& window) {
        QTimer::singleShot(0, [&window, &mines, level, seconds] {
            MainWindowControls& c = window.Controls();
            platform::MenuItem* items[] = {window.mnuGameLevel1, window.mnuGameLevel2, window.mnuGameLevel3};
            items[level - 1]->Click();
            for (const Cell& m : mines) Click(*c.picGame, platform::vbRightButton, m);
            for (int k = 0; k < seconds; ++k) c.tmrTime->Tick();
            const mdlFunctions::LevelField field = mdlFunctions::PRESET_LEVELS[static_cast<std::size_t>(level - 1)];
            Click(*c.picGame, platform::vbLeftButton, {field.width, field.height});
        });
    };
    return app::RunQtGame(argc, argv, start);
}
