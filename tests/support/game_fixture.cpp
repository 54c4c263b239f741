/*
 * Turns text drawings of a minefield into the game's global record and reads the record and the
 * painted surfaces back as text, so tests can compare strings. GameTest resets that record and
 * binds a fresh in-memory window to it, which the game's procedures then work on. Laying a field
 * changes only the record, so pictures appear only once the game paints.
 */
#include "tests/support/game_fixture.h"

namespace testsupport {

namespace m = mdlFunctions;

void LayField(const FieldText& field) {
    const auto height = static_cast<std::int16_t>(field.size());
    const auto width = static_cast<std::int16_t>(field.at(0).size());
    m::intWidth = width;
    m::intHeight = height;
    m::arrMines = Grid<std::int16_t>(width, height);
    m::arrCells = Grid<std::int16_t>(width, height);
    std::int16_t mines = 0;
    for (int j = 1; j <= height; ++j) {
        const std::string& row = field[static_cast<std::size_t>(j - 1)];
        if (row.size() != static_cast<std::size_t>(width)) ADD_FAILURE() << "field rows differ in length";
        for (int i = 1; i <= width; ++i) {
            const char c = row[static_cast<std::size_t>(i - 1)];
            const bool mine = c == '*' || c == 'M';
            m::arrMines(i, j) = mine ? 1 : 0;
            m::arrCells(i, j) = (c == 'F' || c == 'M') ? m::CELL_FLAG : m::CELL_CLOSED;
            if (mine) ++mines;
        }
    }
    m::intMines = mines;
    // Flags in the text are not subtracted: {"M.."} leaves this at 1.
    m::intMinesLeft = mines;
}

// Not the inverse of LayField: a laid "*.F" reads back as "##F", since '*' here means a shown mine
// and arrMines is not consulted.
FieldText CellsText() {
    FieldText text;
    for (int j = 1; j <= m::intHeight; ++j) {
        std::string row;
        for (int i = 1; i <= m::intWidth; ++i) {
            const std::int16_t s = m::arrCells(i, j);
            if (s == m::CELL_CLOSED) row += '#';
            else if (s == m::CELL_FLAG) row += 'F';
            else if (s >= 1 && s <= 8) row += static_cast<char>('0' + s);
            else if (s == m::CELL_EMPTY) row += ' ';
            else if (s == m::CELL_MINE) row += '*';
            else if (s == m::CELL_WRONG_FLAG) row += 'X';
            else row += '?';
        }
        text.push_back(row);
    }
    return text;
}

GameTest::GameTest() {
    m::ResetRecord();
    form = sys.NewForm(nullptr);
    c = BuildMainWindowControls(*form);
    m::BindMainWindow(&c);
}

GameTest::~GameTest() {
    // The record holds a pointer to the member c, so it is unbound here, before c and form are
    // destroyed.
    m::BindMainWindow(nullptr);
    m::ResetRecord();
}

std::string CellPicture(const TestPictureBox& field, int i, int j) {
    // The middle of the cell: every cell picture covers it.
    return field.TopAt((i - 1) * m::CELL_PIXELS + 8, (j - 1) * m::CELL_PIXELS + 8);
}

Paint CellPaint(std::string picture, int i, int j) {
    return {std::move(picture), static_cast<float>((i - 1) * m::CELL_PIXELS), static_cast<float>((j - 1) * m::CELL_PIXELS)};
}

std::vector<Paint> ColumnByColumn(const FieldText& text, const char* (*pictureOf)(char)) {
    std::vector<Paint> paints;
    // Columns are the outer loop because the paint order matters: rows "ab", "cd" give a, c, b, d.
    for (std::size_t i = 0; i < text.at(0).size(); ++i)
        for (std::size_t j = 0; j < text.size(); ++j)
            if (const char* picture = pictureOf(text[j][i]))
                paints.push_back(CellPaint(picture, static_cast<int>(i + 1), static_cast<int>(j + 1)));
    return paints;
}

std::string DisplayText(const TestPictureBox& display) {
    std::string digits;
    for (int p = 0; p < 3; ++p) {
        // The middle of digit p, in twips.
        const std::string name = display.TopAt(p * 195 + 97, 172);
        // Dropping the seven letters of "imgText" leaves the digit; another picture, or none,
        // gives "_".
        digits += name.starts_with("imgText") ? name.substr(7) : std::string("_");
    }
    return digits;
}

}  // namespace testsupport
