// The real game on Qt, started as the program starts it (signal bridge, main window), with a
// scripted field and a scripted win, so that a test can stop it by a signal right after a new
// best time and read what reached the records file.
//
// Usage: vermo_ending_harness DIR
// DIR stands in for the program's directory. Prints "won" on a line as the win message opens.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/mdlFunctions.h"
#include "tests/soak/scripted_qt_system.h"
#include "ui/frmMine.h"
#include "backends/qt/signal_bridge.h"

namespace {

struct Cell {
    std::int16_t column;
    std::int16_t row;
};

// Level 1 with its ten mines in the first column and at (2, 1): opening (9, 9) then opens
// every other cell at once.
std::vector<Cell> Mines() {
    std::vector<Cell> mines;
    for (std::int16_t row = 1; row <= 9; ++row) mines.push_back({1, row});
    mines.push_back({2, 1});
    return mines;
}

// Values that the draw of a column (then a row) of a 9 x 9 field turns into these cells, for
// the field of start-up and for the game the harness starts.
std::vector<double> ScriptFor(const std::vector<Cell>& mines) {
    std::vector<double> script;
    for (int field = 0; field < 2; ++field) {
        for (const Cell& m : mines) {
            script.push_back((m.column - 0.5) / 9.0);
            script.push_back((m.row - 0.5) / 9.0);
        }
    }
    return script;
}

void Click(platform::PictureBox& field, std::int16_t button, Cell cell) {
    const auto x = static_cast<float>((cell.column - 1) * mdlFunctions::CELL_PIXELS + 8);
    const auto y = static_cast<float>((cell.row - 1) * mdlFunctions::CELL_PIXELS + 8);
    field.MouseDown(button, 0, x, y);
    field.MouseUp(button, 0, x, y);
}

constexpr int kSecondsToWin = 7;

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vermo_ending_harness DIR\n");
        return 2;
    }
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();

    const std::vector<Cell> mines = Mines();
    const std::vector<double> script = ScriptFor(mines);
    std::size_t next = 0;
    soak::ScriptedQtSystem system(
        [&script, &next] {
            if (next == script.size()) {
                std::fprintf(stderr, "vermo_ending_harness: the field asked for more random values than scripted\n");
                std::abort();
            }
            return script[next++];
        },
        argv[1]);
    system.BeforeMessage = [](const std::string&) {
        std::printf("won\n");
        std::fflush(stdout);
    };
    platform::SetSystem(&system);

    qtui::SignalBridge bridge;
    forms::frmMine window;
    bridge.SetEnding([&window] { window.Form().Unload(); });
    bridge.SetSaveAtExit([&window] { window.SaveRecordsOnce(); });
    window.Show();

    QTimer::singleShot(0, [&window, &mines] {
        MainWindowControls& c = window.Controls();
        window.mnuGameNew->Click();
        for (const Cell& m : mines) Click(*c.picGame, platform::vbRightButton, m);
        for (int k = 0; k < kSecondsToWin; ++k) c.tmrTime->Tick();
        Click(*c.picGame, platform::vbLeftButton, {9, 9});
    });
    const int status = QApplication::exec();
    platform::SetSystem(nullptr);
    return status;
}
