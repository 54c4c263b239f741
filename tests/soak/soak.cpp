/*
 * Plays seeded random games through a Driver and checks the game's state after the events it
 * sends. Run builds a Player, which picks fields, clicks, stray presses and releases, ticks and
 * restarts, sends them through the driver, then reads the result from the grids and counters in
 * mdlFunctions and from the controls of the form. The first broken rule is kept as text and stops
 * the play. Resident memory is read early in the run and at its end, and MemoryFlat compares the
 * two readings. RunAndReport turns all this into an exit code.
 */
#include "tests/soak/soak.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mdlFunctions.h"

namespace soak {

namespace m = mdlFunctions;
using platform::vbLeftButton;
using platform::vbMiddleButton;
using platform::vbRightButton;

// Reads the process's anonymous resident memory in bytes from /proc. Where that file or its line
// is missing the result is 0.
long ResidentBytes() {
    // Free pages the allocator still holds would hide a leak or fake one: hand them back first.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Anonymous pages only: the program's code and libraries page in as new paths first run.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The label is 8 characters long, and atol skips the blanks after it and stops at the
        // unit. A line giving 5120 kB returns 5120 * 1024 = 5242880.
        if (line.starts_with("RssAnon:")) return std::atol(line.c_str() + 8) * 1024;
    }
    return 0;
}

namespace {

constexpr std::int16_t kPixels = m::CELL_PIXELS;

// An opened cell holds its count of neighbouring mines, 1 to 8. A count of zero has its own code,
// CELL_EMPTY.
bool Opened(std::int16_t s) { return (s >= 1 && s <= 8) || s == m::CELL_EMPTY; }

bool ValidCode(std::int16_t s) {
    return s == m::CELL_CLOSED || s == m::CELL_FLAG || Opened(s) || s == m::CELL_MINE || s == m::CELL_WRONG_FLAG;
}

// Counts the mines around a cell straight from the mine grid, so that Check has a number to hold
// against the one the game stored. The range tests stand before the read of arrMines, so a cell on
// the edge never reads outside the field: for cell (1, 1) just three neighbours are looked at.
int MineNeighbours(std::int16_t i, std::int16_t j) {
    int n = 0;
    for (int di = -1; di <= 1; ++di) {
        for (int dj = -1; dj <= 1; ++dj) {
            const int a = i + di;
            const int b = j + dj;
            if ((di != 0 || dj != 0) && a >= 1 && a <= m::intWidth && b >= 1 && b <= m::intHeight &&
                m::arrMines(a, b) == 1) {
                ++n;
            }
        }
    }
    return n;
}

// Holds the driver by reference, so the driver must outlive it. Beside the game's own state it
// keeps its own record of presses and of the lost cell, and the checks compare the two.
class Player {
public:
    Player(Driver& driver, const Options& options) : d_(driver), options_(options), random_(options.seed) {}

    // Plays until the count is reached or failure_ is set. The counters are copied into the result
    // at the end, so a failed run still reports the events, wins and losses up to that point.
    Result Play() {
        // A fixed threshold keeps large blocks out of the heap, where a few small blocks
        // allocated after them would pin their pages and look like growth.
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
        Result result;
        for (long g = 0; g < options_.games && failure_.empty(); ++g) {
            PlayOneGame();
            ++result.games;
            // The first reading is taken once: after game 100, or after the last game of a shorter
            // run. With games=30 it is taken after game 30.
            if (result.games == std::min<long>(100, options_.games)) result.residentAfterFirstHundred = ResidentAtRest();
        }
        result.residentAtEnd = ResidentAtRest();
        result.events = events_;
        result.wins = wins_;
        result.losses = losses_;
        result.failure = failure_;
        return result;
    }

private:
    // Measured on the same field each time, so that the field in play does not count as growth.
    long ResidentAtRest() {
        d_.Command(*d_.Game().mnuGameLevel1);
        return ResidentBytes();
    }

    // Both ends are included, and low must not exceed high; callers guard their upper bounds with
    // this in mind.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // Starts the next field and forgets what was recorded about the last one. After the two large
    // fields the odds are 25% level 1, 15% level 2, 8% level 3, 10% new game, 5% the face and 37%
    // a custom field.
    void StartGame() {
        forms::frmMine& game = d_.Game();
        const int pick = Uniform(0, 99);
        if (started_ < 2) {
            // The largest fields, without mines so that one click opens them whole, come first:
            // the memory measured after the first hundred games then holds the most any game needs.
            const int side = std::min(1928, options_.largestField);
            // Rounding down keeps both shapes within largestField. With largestField at 10000 the
            // square is 100 x 100, and the strip is 1928 wide and min(16, 10000 / 1928) = 5 high,
            // 9640 cells.
            const auto square = static_cast<std::int16_t>(std::sqrt(options_.largestField));
            if (started_++ == 0) {
                d_.CustomField(square, square, 0);
            } else {
                d_.CustomField(static_cast<std::int16_t>(side), static_cast<std::int16_t>(std::min(16, options_.largestField / side)), 0);
            }
        } else if (pick < 25) {
            d_.Command(*game.mnuGameLevel1);
        } else if (pick < 40) {
            d_.Command(*game.mnuGameLevel2);
        } else if (pick < 48) {
            d_.Command(*game.mnuGameLevel3);
        } else if (pick < 58) {
            d_.Command(*game.mnuGameNew);
        } else if (pick < 63) {
            d_.Face();
        } else {
            StartCustomField();
        }
        // These records belong to the field just replaced. A leftover press would excuse a wrong
        // picture, a leftover lostAt_ would demand a blast on the new field, and a leftover
        // accepted_ would let a release count without a press on this field.
        pressed_.clear();
        lostAt_.reset();
        accepted_.fill(false);
    }

    void StartCustomField() {
        std::int16_t width = 0;
        std::int16_t height = 0;
        const int kind = Uniform(0, 99);
        if (kind < 80) {  // small fields of every shape
            width = static_cast<std::int16_t>(Uniform(1, 30));
            height = static_cast<std::int16_t>(Uniform(1, 24));
        } else if (kind < 95) {  // a single row or column
            const int side = Uniform(1, std::min(1928, options_.largestField));
            width = static_cast<std::int16_t>(Chance(0.5) ? side : 1);
            // The side goes to one dimension and 1 to the other: a side of 50 gives 50 x 1 or 1 x
            // 50. A side of 1 gives a single cell either way.
            height = static_cast<std::int16_t>(width == 1 ? side : 1);
        } else {  // up to the largest field
            width = static_cast<std::int16_t>(Uniform(1, std::min(1928, options_.largestField)));
            // Dividing by the width just drawn bounds the area. With largestField at 10000 and a
            // width of 300, the height is at most 33, which makes 9900 cells. The width never
            // exceeds largestField, so the quotient is at least 1.
            height = static_cast<std::int16_t>(Uniform(1, std::min(1928, options_.largestField / width)));
        }
        const int cells = width * height;
        const int density = Uniform(0, 99);
        int mines = 0;
        // One field in ten asks for no mines, one in twenty for a mine in every cell, and one in
        // twenty for a single safe cell. The rest ask for up to a quarter of the cells, which is 0
        // on fields of fewer than 4.
        if (density < 10) {
            mines = 0;
        } else if (density < 15) {
            mines = cells;
        } else if (density < 20) {
            mines = std::max(0, cells - 1);
        } else {
            mines = Uniform(0, std::max(0, cells / 4));
        }
        d_.CustomField(width, height, static_cast<std::int16_t>(mines));
    }

    // A cell to act on: mostly one that still matters to the game, sometimes any.
    template <typename Wanted>
    std::pair<std::int16_t, std::int16_t> PickCell(Wanted wanted) {
        // The tries are bounded because the field may hold no wanted cell at all. After eight
        // misses any cell is returned, so SafeClosedCell can hand back a mine or an opened cell,
        // and callers must not rely on the condition.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const auto i = static_cast<std::int16_t>(Uniform(1, m::intWidth));
            const auto j = static_cast<std::int16_t>(Uniform(1, m::intHeight));
            if (wanted(m::arrCells(i, j), m::arrMines(i, j) == 1)) return {i, j};
        }
        // Braces evaluate their parts from left to right, so the column is drawn before the row,
        // which keeps the sequence of draws fixed.
        return {static_cast<std::int16_t>(Uniform(1, m::intWidth)), static_cast<std::int16_t>(Uniform(1, m::intHeight))};
    }
    std::pair<std::int16_t, std::int16_t> SafeClosedCell() {
        return PickCell([](std::int16_t s, bool mine) { return s <= 0 && !mine; });
    }
    // Asks for CELL_CLOSED exactly, so that mines already flagged are passed over and a right
    // click does not land on them again.
    std::pair<std::int16_t, std::int16_t> UnflaggedMine() {
        return PickCell([](std::int16_t s, bool mine) { return s == m::CELL_CLOSED && mine; });
    }
    std::pair<std::int16_t, std::int16_t> AnyClosedCell() {
        return PickCell([](std::int16_t s, bool) { return s <= 0; });
    }

    // Drawn one after the other, so every compiler plays the same games from a seed.
    std::pair<float, float> RandomPoint(int lowX, int highX, int lowY, int highY) {
        const int x = Uniform(lowX, highX);
        const int y = Uniform(lowY, highY);
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    // Turns a cell counted from 1 into a pixel position: cell 3 with offset 5 gives 2 * kPixels +
    // 5. An offset from 0 to kPixels - 1 stays inside the cell, and Press undoes the sum by
    // dividing.
    static float Inside(std::int16_t cell, int offset) { return static_cast<float>((cell - 1) * kPixels + offset); }

    void Click(std::int16_t button, std::pair<std::int16_t, std::int16_t> cell) {
        const float x = Inside(cell.first, Uniform(0, kPixels - 1));
        const float y = Inside(cell.second, Uniform(0, kPixels - 1));
        Press(button, x, y);
        if (!failure_.empty()) return;
        // The release point does not matter: the press chose the cell.
        if (Chance(0.1)) {
            const auto [anyX, anyY] = RandomPoint(-40, 400, -40, 400);
            Release(button, anyX, anyY);
        } else {
            Release(button, x, y);
        }
    }

    static std::size_t ButtonIndex(std::int16_t button) {
        return button == vbRightButton ? 1 : button == vbMiddleButton ? 2 : 0;
    }

    // Sends the press and notes whether the game should have taken it. blnPlaying is read before
    // the event, because that is the state the press meets. A press that is not accepted also
    // clears an earlier accepted one of the same button.
    void Press(std::int16_t button, float x, float y) {
        const bool playing = m::blnPlaying;
        d_.Press(button, x, y);
        accepted_[ButtonIndex(button)] = playing && x >= 0 && y >= 0;
        if (accepted_[ButtonIndex(button)]) {
            // A point past the right or bottom edge counts for the last column or row: on a field
            // 9 wide, x = 12 * kPixels gives 13, cut to 9. The cell is recorded before Check runs,
            // since Check looks there for sunken tiles.
            const auto i = static_cast<std::int16_t>(std::min<int>(static_cast<int>(x) / kPixels + 1, m::intWidth));
            const auto j = static_cast<std::int16_t>(std::min<int>(static_cast<int>(y) / kPixels + 1, m::intHeight));
            pressed_.push_back({i, j});
            remembered_ = {i, j};
        }
        Check("press");
    }

    // Everything the event can change is read first, then the release is sent, then the outcome is
    // judged: a loss, a win with its message and record, or neither. Level 4 is the custom field,
    // and arrRecords is read just for the levels below it.
    void Release(std::int16_t button, float x, float y) {
        const bool playing = m::blnPlaying;
        const int messages = d_.WinMessages();
        const std::int16_t level = m::intLevel;
        const std::int16_t best = level < 4 ? m::arrRecords(level) : 0;
        // Taking the mark clears it, so one press serves one release.
        const bool accepted = std::exchange(accepted_[ButtonIndex(button)], false);
        const bool closedBefore = AnyClosed();
        // The copy is made just for a release without an accepted press, the one case where the
        // field has to stay as it was.
        const std::vector<std::int16_t> before = accepted ? std::vector<std::int16_t>{} : Snapshot();
        d_.Release(button, x, y);
        const bool ended = playing && !m::blnPlaying;
        const bool lost = ended && FaceIsSad();
        if (lost) {
            // The blast is expected on the cell of the last accepted press, whatever point the
            // release came at.
            lostAt_ = remembered_;
            ++losses_;
        }
        const int shown = d_.WinMessages() - messages;
        if (ended && !lost) {
            ++wins_;
            // A win is greeted on the custom field, and on a preset field when it sets a best time.
            const bool better = m::intTime > 0 && (best <= 0 || m::intTime < best);
            // With a best of 40, a win in 35 needs one message and a record of 35, while a win in
            // 40 needs no message and leaves 40. A best of 0 or less means no record yet, and a
            // time of 0 never sets one.
            const bool greeted = level == 4 || better;
            if (shown != (greeted ? 1 : 0)) Fail("a win greeted wrongly");
            if (level < 4 && m::arrRecords(level) != (better ? m::intTime : best)) Fail("a best time kept wrongly");
        } else if (shown != 0) {
            Fail("a message without a win");
        } else if (level < 4 && m::arrRecords(level) != best) {
            Fail("a best time changed without a win");
        }
        // The win is looked for at the start of every release and at the end of an opening one.
        const bool winDue = accepted && playing && (!closedBefore || (button != vbRightButton && !AnyClosed()));
        // A right release that flags the last closed cell is not held to end the game at once; the
        // next accepted release is, because closedBefore is then false.
        if (winDue && m::blnPlaying) Fail("a won field still in play");
        if (!accepted && !ended && Snapshot() != before) Fail("a release without its press changed the field");
        Check("release");
    }

    bool FaceIsSad() {
        MainWindowControls& c = d_.Game().Controls();
        return c.imgControl->GetPicture() == c.imgNotSmile->GetPicture();
    }

    // Flagged cells do not count as closed, so a field whose remaining cells all carry flags
    // counts as finished.
    static bool AnyClosed() {
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j)
                if (m::arrCells(i, j) == m::CELL_CLOSED) return true;
        return false;
    }

    static bool AnyLossMark() {
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j)
                if (m::arrCells(i, j) == m::CELL_MINE || m::arrCells(i, j) == m::CELL_WRONG_FLAG) return true;
        return false;
    }

    void PlayOneGame() {
        StartGame();
        Check("new game");
        const int cells = m::intWidth * m::intHeight;
        // Each event makes Check walk the whole field, so fields above 2000 cells get 12 events. A
        // field of 81 cells gets between 5 and 3 * 81 + 10 = 253.
        const int budget = cells > 2000 ? 12 : Uniform(5, 3 * cells + 10);
        // Half the games are played to be won: every mine flagged, every safe cell opened.
        const bool aimed = Chance(0.5);
        for (int e = 0; e < budget && failure_.empty(); ++e) {
            const int pick = Uniform(0, 99);
            if (pick < 40) {
                const std::int16_t button = Chance(0.15) ? vbMiddleButton : vbLeftButton;
                Click(button, SafeClosedCell());
            } else if (pick < 65) {
                Click(vbRightButton, aimed ? UnflaggedMine() : AnyClosedCell());
            } else if (pick < 70) {
                const std::int16_t button = Chance(0.5) ? vbLeftButton : vbRightButton;
                const auto [x, y] = RandomPoint(-30, cells > 2000 ? 600 : 30 * kPixels, -30, 30 * kPixels);
                // Pressed without a release, so the mark stays for a later release of the same
                // button. The point may lie off the field on any side.
                Press(button, x, y);
            } else if (pick < 75) {
                // May complete an earlier lone press or come without one; in the second case
                // Release demands an unchanged field.
                Release(static_cast<std::int16_t>(Chance(0.5) ? vbLeftButton : vbRightButton), 0, 0);
            } else if (pick < 77 && !aimed) {
                Click(vbLeftButton, AnyClosedCell());
            } else if (pick < 95) {
                const int ticks = Uniform(1, 3);
                for (int t = 0; t < ticks; ++t) d_.Tick();
                Check("tick");
            } else if (pick < 97 && !aimed) {
                // The new field may have another size, while cells and budget keep the values of
                // the field this game began with.
                StartGame();
                Check("new game during a game");
            } else {
                Click(vbLeftButton, SafeClosedCell());
            }
            if (!m::blnPlaying) break;
        }
        // After the end the field ignores the mouse.
        if (failure_.empty() && !m::blnPlaying) {
            const std::vector<std::int16_t> before = Snapshot();
            Click(vbLeftButton, AnyClosedCell());
            Click(vbRightButton, AnyClosedCell());
            if (Snapshot() != before) Fail("the field changed after the game ended");
        }
    }

    static std::vector<std::int16_t> Snapshot() {
        std::vector<std::int16_t> cells;
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j) cells.push_back(m::arrCells(i, j));
        return cells;
    }

    // Keeps the first failure and ignores later ones. The text carries the seed and the event
    // number, so that the run can be repeated up to the same point.
    void Fail(std::string_view what) {
        if (!failure_.empty()) return;
        std::ostringstream out;
        out << what << " (seed " << options_.seed << ", event " << events_ << ", field " << m::intWidth << " x "
            << m::intHeight << " with " << m::intMines << " mines, level " << m::intLevel << ")";
        failure_ = out.str();
    }

    // Gives the picture a cell should show for its code. Numbers 1 to 8 map to picNumber 0 to 7,
    // and the default is left for CELL_WRONG_FLAG, since Check has already refused unknown codes.
    platform::Picture PictureOf(std::int16_t s) {
        MainWindowControls& c = d_.Game().Controls();
        if (s >= 1 && s <= 8) return c.picNumber[static_cast<std::size_t>(s - 1)]->GetPicture();
        switch (s) {
            case m::CELL_CLOSED: return c.picNull->GetPicture();
            case m::CELL_FLAG: return c.imgFlag->GetPicture();
            case m::CELL_EMPTY: return c.imgNullMine->GetPicture();
            case m::CELL_MINE: return c.imgMine->GetPicture();
            default: return c.imgWrongMine->GetPicture();
        }
    }

    bool WasPressed(std::int16_t i, std::int16_t j) const {
        return std::find(pressed_.begin(), pressed_.end(), std::pair{i, j}) != pressed_.end();
    }

    // Checks one state in two passes: first the codes, numbers and counters, then the pictures.
    // The order matters, because the second pass looks pictures up by codes the first has found
    // valid.
    void Check(std::string_view after) {
        ++events_;
        const std::string where = " after a " + std::string(after);
        if (const std::string fault = d_.Fault(); !fault.empty()) return Fail(fault + where);
        int flags = 0;
        for (std::int16_t i = 1; i <= m::intWidth; ++i) {
            for (std::int16_t j = 1; j <= m::intHeight; ++j) {
                const std::int16_t s = m::arrCells(i, j);
                if (!ValidCode(s)) return Fail("cell code " + std::to_string(s) + where);
                // Wrong flags count too, so the sum still holds after a loss. With 10 mines and 3
                // flags intMinesLeft must be 7, and with 12 flags it must be -2.
                if (s == m::CELL_FLAG || s == m::CELL_WRONG_FLAG) ++flags;
                if (Opened(s)) {
                    const int n = MineNeighbours(i, j);
                    if (m::arrMines(i, j) != 0) return Fail("an opened mine" + where);
                    if ((n == 0 ? m::CELL_EMPTY : n) != s) return Fail("a wrong number" + where);
                }
            }
        }
        if (m::intMinesLeft != m::intMines - flags) return Fail("mines left is not mines less flags" + where);
        if ((AnyLossMark() || FaceIsSad()) && m::blnPlaying) return Fail("still in play after a loss" + where);

        // Unless everyEventShown is set, the pictures are compared just after a release or a new
        // game; presses, ticks and a restart during a game skip this pass.
        if (!options_.everyEventShown && after != "release" && after != "new game") return;
        MainWindowControls& c = d_.Game().Controls();
        const platform::Picture pressed = c.imgPressed->GetPicture();
        const platform::Picture blown = c.imgBlown->GetPicture();
        for (std::int16_t i = 1; i <= m::intWidth; ++i) {
            for (std::int16_t j = 1; j <= m::intHeight; ++j) {
                const std::int16_t s = m::arrCells(i, j);
                // The lost cell comes first and skips the tests below, because it must show the
                // blast and not the usual picture for its code.
                if (lostAt_ && *lostAt_ == std::pair{i, j}) {
                    if (!d_.CellShows(i, j, blown)) return Fail("the opened mine does not show the blast" + where);
                    continue;
                }
                if (d_.CellShows(i, j, PictureOf(s))) continue;
                // A press leaves its sunken tile until that cell is painted again.
                if (s <= 0 && WasPressed(i, j) && d_.CellShows(i, j, pressed)) continue;
                return Fail("cell (" + std::to_string(i) + ", " + std::to_string(j) + ") in state " +
                            std::to_string(s) + " shows another picture" + where);
            }
        }
    }

    Driver& d_;
    Options options_;
    std::mt19937 random_;
    std::vector<std::pair<std::int16_t, std::int16_t>> pressed_;
    // The cell of the last accepted press with any button. StartGame leaves it alone, as it is
    // read just when a release loses the game.
    std::pair<std::int16_t, std::int16_t> remembered_{1, 1};
    std::optional<std::pair<std::int16_t, std::int16_t>> lostAt_;
    // One mark per button, in the order of ButtonIndex: left, right, middle.
    std::array<bool, 3> accepted_{};
    int started_ = 0;
    long events_ = 0;
    long wins_ = 0;
    long losses_ = 0;
    // Empty while all is well; the loops in Play and PlayOneGame stop as soon as it is not.
    std::string failure_;
};

}  // namespace

// Each call builds a new Player, so the draws start again from the seed, while the driver keeps
// its game as the last run left it.
Result Run(Driver& driver, const Options& options) { return Player(driver, options).Play(); }

// Takes the defaults in and returns them with the named settings replaced. Unknown arguments are
// passed over, and a later setting wins over an earlier one. atol gives 0 for text that is not a
// number, so games=abc plays no games.
Options ParseArguments(Options options, int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg.starts_with("games=")) options.games = std::atol(argv[k] + 6);
        if (arg.starts_with("seed=")) options.seed = static_cast<std::uint32_t>(std::atol(argv[k] + 5));
        if (arg == "memory=unchecked") options.checkMemory = false;
    }
    return options;
}

void PrintSummary(const Result& r) {
    std::printf("%ld games, %ld events, %ld won, %ld lost; resident %.1f MiB after 100 games, %.1f MiB at the end\n",
                r.games, r.events, r.wins, r.losses, static_cast<double>(r.residentAfterFirstHundred) / 1048576.0,
                static_cast<double>(r.residentAtEnd) / 1048576.0);
    if (!r.failure.empty()) std::printf("FAILED: %s\n", r.failure.c_str());
}

// Whole-number arithmetic: a first reading of 50000000 bytes allows up to 55000000 at the end.
// Shrinking passes.
bool MemoryFlat(const Result& r, const Options& options) {
    return !options.checkMemory || r.residentAtEnd <= r.residentAfterFirstHundred * 11 / 10;
}

// Returns 0 for a good run and 1 otherwise. Memory is judged just when no rule was broken, because
// a run cut short may lack the first reading.
int RunAndReport(Driver& driver, const Options& options) {
    const Result r = Run(driver, options);
    PrintSummary(r);
    if (!r.failure.empty()) return 1;
    if (!MemoryFlat(r, options)) {
        std::printf("FAILED: memory grew by more than 10%%\n");
        return 1;
    }
    return 0;
}

}  // namespace soak
