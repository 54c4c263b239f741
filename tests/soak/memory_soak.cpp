// The soak on the in-memory backend: every event through frmMine's handlers, the custom field
// and the best players window through their dialogs, and what each cell shows taken from the
// field's own log of paints.
//
// Usage: vermo_memory_soak [games=N] [seed=S] [memory=unchecked] [gtest flags]

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

#include "core/mdlFunctions.h"
#include "tests/soak/soak.h"
#include "backends/memory/memory_system.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;
using testsupport::As;

constexpr const char* kWinMessage = "Вы выиграли!";

soak::Options options;

class MemoryDriver final : public soak::Driver {
public:
    MemoryDriver(testsupport::TestSystem& sys, forms::frmMine& game) : sys_(sys), game_(game) { Sync(); }

    forms::frmMine& Game() override { return game_; }

    void Press(std::int16_t button, float x, float y) override {
        Field().Press(button, x, y);
        Sync();
    }
    void Release(std::int16_t button, float x, float y) override {
        Field().Release(button, x, y);
        Sync();
    }
    void Tick() override {
        As(*game_.Controls().tmrTime).Fire();
        Sync();
    }
    void Command(platform::MenuItem& item) override {
        As(item).ClickIt();
        Sync();
    }
    void Face() override {
        As(*game_.Controls().imgControl).ClickIt();
        Sync();
    }
    // As the player types the size into the dialog and clicks OK.
    void CustomField(std::int16_t width, std::int16_t height, std::int16_t mines) override {
        sys_.OnModal([&](testsupport::TestForm& dialog) {
            const auto& boxes = dialog.TextBoxes();  // height, width, mines
            boxes.at(0)->Type(std::to_string(height));
            boxes.at(1)->Type(std::to_string(width));
            boxes.at(2)->Type(std::to_string(mines));
            dialog.ClickLabel("&OK");
        });
        Command(*game_.mnuGameLevelNew);
    }

    bool CellShows(std::int16_t column, std::int16_t row, const platform::Picture& picture) override {
        return shown_.at(Index(column, row)) == picture.Name();
    }
    int WinMessages() const override { return wins_; }
    std::string Fault() const override { return fault_; }

private:
    testsupport::TestPictureBox& Field() { return As(*game_.Controls().picGame); }
    static std::size_t Index(std::int16_t column, std::int16_t row) {
        return static_cast<std::size_t>((column - 1) * m::intHeight + (row - 1));
    }

    // Takes in what was painted since the last event, then forgets the logs, so that a long
    // soak keeps only what each surface shows now.
    void Sync() {
        for (const testsupport::SurfaceOp& op : Field().Log()) {
            if (op.kind == testsupport::SurfaceOp::Kind::Cls) {
                // A fresh block each field: the largest ones go back to the system when done.
                shown_ = std::vector<std::string>(static_cast<std::size_t>(m::intWidth * m::intHeight));
                continue;
            }
            const float column = op.x / m::CELL_PIXELS + 1;
            const float row = op.y / m::CELL_PIXELS + 1;
            if (column != std::floor(column) || row != std::floor(row) || column > m::intWidth || row > m::intHeight) {
                if (fault_.empty()) fault_ = op.picture + " painted off the cells";
                continue;
            }
            shown_[Index(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row))] = op.picture;
        }
        MainWindowControls& c = game_.Controls();
        for (platform::PictureBox* surface : {c.picGame, c.picMines, c.picTimer}) As(*surface).ForgetLog();
        for (const testsupport::Message& message : sys_.messages) wins_ += message.text == kWinMessage ? 1 : 0;
        sys_.messages.clear();
        sys_.accessibleEvents.clear();
        sys_.cellChanges.clear();
        sys_.announcements.clear();
    }

    testsupport::TestSystem& sys_;
    forms::frmMine& game_;
    std::vector<std::string> shown_;  // column first, as the grids
    int wins_ = 0;
    std::string fault_;
};

TEST(Soak, RandomGamesKeepEveryInvariant) {
    testsupport::TestSystem sys;
    sys.UseSeededRnd(options.seed);
    forms::frmMine game;
    MemoryDriver driver(sys, game);
    const soak::Result result = soak::Run(driver, options);
    soak::PrintSummary(result);
    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(soak::MemoryFlat(result, options)) << "memory grew by more than 10%";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    options = soak::ParseArguments(options, argc, argv);
    return RUN_ALL_TESTS();
}
