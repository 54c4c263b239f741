#pragma once
// A main window's controls on the in-memory backend, bound for the game's procedures, and
// fields written as text so that a test can say exactly where the mines and flags lie.
//
// Field text: one string per row, top row first, one character per column:
//   '.' closed, no mine        '*' closed, a mine
//   'F' flag on a safe cell    'M' flag on a mine
// Cell text (CellsText) reads arrCells back, one string per row:
//   '#' CELL_CLOSED   'F' CELL_FLAG   '1'..'8' opened numbers   ' ' CELL_EMPTY
//   '*' CELL_MINE     'X' CELL_WRONG_FLAG   '?' anything else

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_window.h"
#include "core/mdlFunctions.h"
#include "backends/memory/memory_system.h"
#include "tests/support/bytes.h"

namespace testsupport {

using FieldText = std::vector<std::string>;

// A cell of the field: column i, row j, both from 1.
struct Cell {
    std::int16_t i, j;
};

// Sets intWidth, intHeight, intMines, intMinesLeft and both grids from the text; paints nothing.
void LayField(const FieldText& field);
FieldText CellsText();

// Every test starts from the record before start-up and a fresh main window bound to it.
class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    TestPictureBox& Field() { return As(*c.picGame); }
    TestPictureBox& Mines() { return As(*c.picMines); }
    TestPictureBox& Timer() { return As(*c.picTimer); }
    TestImage& Face() { return As(*c.imgControl); }
    TestTimer& Clock() { return As(*c.tmrTime); }
    TestForm& Window() { return As(*form); }

    TestSystem sys;
    std::unique_ptr<platform::Form> form;
    MainWindowControls c;
};

// The picture on top in cell (i, j) of a field in pixels of 17 x 17 cells.
std::string CellPicture(const TestPictureBox& field, int i, int j);
// Where cell (i, j) of the field starts, as the game paints it.
Paint CellPaint(std::string picture, int i, int j);

// The paints a sweep over the field makes, column by column, each column from the top:
// pictureOf(c) names the picture for the cell's character in `text`, nullptr for none.
std::vector<Paint> ColumnByColumn(const FieldText& text, const char* (*pictureOf)(char));

// The three digits a display shows, from what was painted on it last at each digit's place.
std::string DisplayText(const TestPictureBox& display);

}  // namespace testsupport
