#pragma once
// The game record and the game's procedures. The record is module-level state that lives for
// the whole run; handlers and procedures read and write it by name.

#include <array>
#include <cassert>
#include <cstdint>
#include <string>

#include "core/grid.h"
#include "core/main_window.h"

namespace mdlFunctions {

// Cell-state codes of arrCells.
inline constexpr std::int16_t CELL_CLOSED = 0;
inline constexpr std::int16_t CELL_FLAG = -2;
inline constexpr std::int16_t CELL_EMPTY = 12;
inline constexpr std::int16_t CELL_MINE = 25;
inline constexpr std::int16_t CELL_WRONG_FLAG = 27;

// Pixels of a cell on picGame.
inline constexpr std::int16_t CELL_PIXELS = 17;

// The pixel where column (or row) `index` of the field starts. Formed in 16 bits, which is
// what bounds a side of the field at 1928 cells.
inline float CellCorner(int index) { return static_cast<float>(static_cast<std::int16_t>((index - 1) * CELL_PIXELS)); }

// Best times by level, 1-based like the records file.
class RecordArray {
public:
    std::int16_t& operator()(int level) {
        assert(level >= 1 && level <= 3);
        return values_[static_cast<std::size_t>(level - 1)];
    }
    std::int16_t operator()(int level) const {
        assert(level >= 1 && level <= 3);
        return values_[static_cast<std::size_t>(level - 1)];
    }

private:
    std::array<std::int16_t, 3> values_{};
};

// The game record, in the order of declaration.
inline Grid<std::int16_t> arrMines;
inline Grid<std::int16_t> arrCells;
inline std::int16_t intLevel = 0;
inline std::int16_t intWidth = 0;
inline std::int16_t intHeight = 0;
inline std::int16_t intMines = 0;
inline std::int16_t intNewWidth = 0;
inline std::int16_t intNewHeight = 0;
inline std::int16_t intNewMines = 0;
inline std::int16_t intTime = 0;
inline std::int16_t intMinesLeft = 0;
inline bool blnPlaying = false;
inline RecordArray arrRecords;

// The controls of the main window the procedures paint on; frmMine binds them at start.
MainWindowControls& frmMine();
void BindMainWindow(MainWindowControls* controls);

// Back to the state before start-up: every number 0, no grids. For a fresh run and for tests.
void ResetRecord();

// Its digits with no spaces, a leading minus sign when negative.
std::string DecimalText(std::int16_t value);

// The win test: true while some cell is neither opened nor flagged.
bool AnyCellClosed();

// Game core.
void NewGame();
void OpenCells(std::int16_t column, std::int16_t row);
void GameLost(std::int16_t column, std::int16_t row);
void GameFinished();

// Painting and layout of the main window.
void DrawField();
void ArrangeForm();
void ShowDigits(platform::PictureBox& target, std::string text);
// Tells assistive tools how the game stands, on the face and the field; after every change of
// the field's size, the mines left or the game's state.
void DescribeGame();
// The field's cells as assistive tools read them, one by one.
const platform::AccessibleGrid& FieldCells();
// Tells assistive tools that the cells of the columns and rows given (inclusive) read anew.
void TellCellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow);
// The cell whose mine went off, read apart from the other mines until the next loss.
void TellBlown(std::int16_t column, std::int16_t row);
// Says to assistive tools that a game was lost, or that a new one starts on a field of its size
// and mines; a win says itself in its message.
void AnnounceLoss();
void AnnounceNewGame();

// The outer size, in twips, that DrawField and ArrangeForm give the main window for a field
// of `columns` x `rows`, frame, caption and menu bar included.
struct WindowSize {
    double width = 0;
    double height = 0;
};
WindowSize MainWindowSize(std::int16_t columns, std::int16_t rows);

// The records file.
void LoadRecords();
void SaveRecords();

}  // namespace mdlFunctions
