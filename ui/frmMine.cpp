/*
 * Runs the main window: it builds the controls and the menu, binds the controls for mdlFunctions,
 * and turns clicks, presses and timer ticks into changes of the game's shared variables. A move on
 * the field takes two events: the press stores the cell, and the release of the same button flags
 * or opens it. New-game commands go through StartNewGame. Leaving by the menu or by closing the
 * window leads to SaveAndEnd.
 */
#include "ui/frmMine.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/levels.h"
#include "core/mdlFunctions.h"
#include "dialogs/frmNewLevel.h"
#include "records/frmWinners.h"
#include "platform/system.h"

namespace forms {

namespace m = mdlFunctions;
using platform::Shortcut;

namespace {

// Gives the slot in blnPressAccepted; the left button and unlisted ones share slot 0.
std::size_t ButtonIndex(std::int16_t button) {
    switch (button) {
        case platform::vbRightButton: return 1;
        case platform::vbMiddleButton: return 2;
        default: return 0;
    }
}

// Column or row of a press position; a press beyond the last cell counts for the last one.
std::int16_t CellOf(float position, std::int16_t cells) {
    // Positions from 0 up to but not including CELL_PIXELS give 1, and CELL_PIXELS itself gives 2.
    // The limit is applied before the cast, so a far position cannot overflow. The caller turns
    // away negative positions.
    const double cell = std::floor(static_cast<double>(position) / m::CELL_PIXELS) + 1;
    return cell > cells ? cells : static_cast<std::int16_t>(cell);
}

}  // namespace

// The order matters: the controls and the menu must exist before ConnectHandlers dereferences
// them, and the controls must be bound before Form_Load, whose ShowDigits call finds the digit
// pictures through that binding.
frmMine::frmMine() : form_(platform::Sys().NewForm(nullptr)) {
    form_->SetCaption("Вермо");
    form_->SetAccessibleRole(platform::Role::Window);
    form_->SetBorderStyle(platform::FormBorderStyle::FixedSingle);
    form_->SetStartUpPosition(platform::StartUpPosition::WindowsDefault);
    c_ = BuildMainWindowControls(*form_);
    BuildMenu();
    form_->SetClientSize(4665, 6000);
    ConnectHandlers();
    m::BindMainWindow(&c_);
    Form_Load();
}

frmMine::~frmMine() {
    // Cleared first, so that destroying form_ cannot call back into a half-destroyed object. The
    // binding goes too, since it points at c_, which dies with this object.
    form_->Unloaded = nullptr;
    m::BindMainWindow(nullptr);
}

void frmMine::Show() { form_->Show(); }

void frmMine::BuildMenu() {
    platform::Form& f = *form_;
    mnuGame = &f.AddMenuItem(nullptr, "&Игра");
    mnuGameNew = &f.AddMenuItem(mnuGame, "&Новая игра", Shortcut::F3);
    mnuGameSperator1 = &f.AddMenuItem(mnuGame, "-");
    mnuGameLevel1 = &f.AddMenuItem(mnuGame, "Новичок");
    mnuGameLevel2 = &f.AddMenuItem(mnuGame, "Любитель");
    mnuGameLevel3 = &f.AddMenuItem(mnuGame, "Профессионал");
    mnuGameLevelNew = &f.AddMenuItem(mnuGame, "Другой...");
    mnuGameSperator2 = &f.AddMenuItem(mnuGame, "-");
    mnuGameExit = &f.AddMenuItem(mnuGame, "Вы&ход", Shortcut::F12);
    mnuWinners = &f.AddMenuItem(nullptr, "&Лучшие игроки");
    mnuHelp = &f.AddMenuItem(nullptr, "&?");
    mnuHelpAbout = &f.AddMenuItem(mnuHelp, "О &программе...", Shortcut::F1);
    // Must agree with the level that Form_Load sets.
    CheckLevelItem(1);
}

// The handlers capture this, so the object must stay at one address while they are connected.
void frmMine::ConnectHandlers() {
    form_->Unloaded = [this] { Form_Unload(); };
    mnuGameNew->Click = [this] { mnuGameNew_Click(); };
    mnuGameLevel1->Click = [this] { mnuGameLevel_Click(1); };
    mnuGameLevel2->Click = [this] { mnuGameLevel_Click(2); };
    mnuGameLevel3->Click = [this] { mnuGameLevel_Click(3); };
    mnuGameLevelNew->Click = [this] { mnuGameLevelNew_Click(); };
    mnuGameExit->Click = [this] { mnuGameExit_Click(); };
    mnuWinners->Click = [this] { mnuWinners_Click(); };
    mnuHelpAbout->Click = [this] { mnuHelpAbout_Click(); };
    c_.imgControl->Click = [this] { imgControl_Click(); };
    c_.tmrTime->Tick = [this] { tmrTime_Timer(); };
    c_.picGame->MouseDown = [this](std::int16_t b, std::int16_t s, float x, float y) { picGame_MouseDown(b, s, x, y); };
    c_.picGame->MouseUp = [this](std::int16_t b, std::int16_t s, float x, float y) { picGame_MouseUp(b, s, x, y); };
}

void frmMine::Form_Load() {
    m::intLevel = 1;
    m::intNewWidth = 9;
    m::intNewHeight = 9;
    m::intNewMines = 10;
    m::ShowDigits(*c_.picTimer, "0");
    m::LoadRecords();
    // Not announced: the first field stays idle until the player starts a game.
    m::NewGame();
    m::GameFinished();
}

void frmMine::Form_Unload() { SaveAndEnd(); }

void frmMine::mnuGameExit_Click() { SaveAndEnd(); }

void frmMine::SaveAndEnd() {
    if (blnEnding) return;
    // Set before End, so that if ending the program unloads the form, the second call returns at
    // once.
    blnEnding = true;
    SaveRecordsOnce();
    platform::Sys().End();
}

void frmMine::SaveRecordsOnce() {
    if (blnSaved) return;
    blnSaved = true;
    m::SaveRecords();
}

// If F3 starts a game while a mouse button is held, the later release finds its flag cleared and
// does nothing. The announcement reads the size and the mine count, so it comes after NewGame.
void frmMine::StartNewGame() {
    blnPressAccepted.fill(false);
    m::NewGame();
    m::AnnounceNewGame();
}

void frmMine::mnuGameNew_Click() { StartNewGame(); }

void frmMine::CheckLevelItem(std::int16_t level) {
    mnuGameLevel1->SetChecked(level == 1);
    mnuGameLevel2->SetChecked(level == 2);
    mnuGameLevel3->SetChecked(level == 3);
    mnuGameLevelNew->SetChecked(level == 4);
}

void frmMine::mnuGameLevel_Click(std::int16_t level) {
    CheckLevelItem(level);
    m::intLevel = level;
    StartNewGame();
}

void frmMine::mnuGameLevelNew_Click() {
    CheckLevelItem(m::LEVEL_CUSTOM);
    m::intLevel = m::LEVEL_CUSTOM;
    frmNewLevel(*form_).ShowModal();
    // Closed with OK or with the close box, the custom game starts all the same.
    StartNewGame();
}

void frmMine::mnuWinners_Click() { frmWinners(*form_).ShowModal(); }

void frmMine::mnuHelpAbout_Click() {
    const std::string text = "Игра \"Вермо\"\r\n"
                             "Версия " + std::to_string(platform::System::AppMajor) + "." +
                             std::to_string(platform::System::AppMinor) + "\r\n"
                             "Orlix - 31.12.2002";
    platform::Sys().MsgBox(text, "Об программе");
}

void frmMine::imgControl_Click() {
    c_.imgControl->SetPicture(c_.imgSmile->GetPicture());
    StartNewGame();
}

void frmMine::tmrTime_Timer() {
    // The count stops at its largest value; the display then keeps showing 327.
    if (m::intTime < std::numeric_limits<std::int16_t>::max()) ++m::intTime;
    m::ShowDigits(*c_.picTimer, m::DecimalText(m::intTime));
}

void frmMine::picGame_MouseDown(std::int16_t Button, std::int16_t, float X, float Y) {
    // This is a reference, so a refused press also clears what an earlier press of the same button
    // left.
    bool& accepted = blnPressAccepted[ButtonIndex(Button)];
    // A press left of or above the field names no cell; it is not remembered.
    accepted = m::blnPlaying && X >= 0 && Y >= 0;
    if (!accepted) return;
    intCellX = CellOf(X, m::intWidth);
    intCellY = CellOf(Y, m::intHeight);
    // A positive state, such as a count of mines, gets no pressed picture. The press stays
    // accepted, and the release makes the same test.
    if (m::arrCells(intCellX, intCellY) > 0) return;
    c_.picGame->PaintPicture(c_.imgPressed->GetPicture(), m::CellCorner(intCellX), m::CellCorner(intCellY));
}

// The release position is ignored: the move applies to the cell stored by the press, even if the
// mouse has left it.
void frmMine::picGame_MouseUp(std::int16_t Button, std::int16_t, float, float) {
    if (!m::blnPlaying) return;
    bool& accepted = blnPressAccepted[ButtonIndex(Button)];
    if (!accepted) return;
    accepted = false;

    // The right-button branch below returns without this test, so if a flag leaves no cell closed,
    // the game ends at the next accepted release, whatever cell was pressed.
    if (!m::AnyCellClosed()) {
        m::GameFinished();
        return;
    }
    // A reference into arrCells, so the assignments below change the field itself.
    std::int16_t& s = m::arrCells(intCellX, intCellY);
    if (s > 0) return;

    const float x = m::CellCorner(intCellX);
    const float y = m::CellCorner(intCellY);
    if (Button == platform::vbRightButton) {
        if (s == m::CELL_FLAG) {
            s = m::CELL_CLOSED;
            c_.picGame->PaintPicture(c_.picNull->GetPicture(), x, y);
            m::intMinesLeft = static_cast<std::int16_t>(m::intMinesLeft + 1);
        } else {
            s = m::CELL_FLAG;
            c_.picGame->PaintPicture(c_.imgFlag->GetPicture(), x, y);
            // Flags may outnumber mines: from 0 this gives -1, which ShowDigits does not draw, so
            // the panel keeps showing 0.
            m::intMinesLeft = static_cast<std::int16_t>(m::intMinesLeft - 1);
        }
        m::ShowDigits(*c_.picMines, m::DecimalText(m::intMinesLeft));
        m::TellCellsChanged(intCellX, intCellY, intCellX, intCellY);
        m::DescribeGame();
        return;
    }

    if (m::arrMines(intCellX, intCellY) == 0) {
        c_.picGame->PaintPicture(c_.picNull->GetPicture(), x, y);
        m::OpenCells(intCellX, intCellY);
    } else {
        m::GameLost(intCellX, intCellY);
    }
    // blnPlaying is read again because the call above may have ended the game, and a lost game
    // must not go on to GameFinished here.
    if (m::blnPlaying && !m::AnyCellClosed()) m::GameFinished();
}

}  // namespace forms
