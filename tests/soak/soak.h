#pragma once
// Many random games played through the main window's handlers, with the game's invariants
// checked after every event. A driver gives the events a backend: memory or the Qt window.

#include <cstdint>
#include <string>

#include "ui/frmMine.h"
#include "platform/picture.h"

namespace soak {

class Driver {
public:
    virtual ~Driver() = default;
    virtual forms::frmMine& Game() = 0;

    // Mouse on the field, at pixel (x, y) of picGame.
    virtual void Press(std::int16_t button, float x, float y) = 0;
    virtual void Release(std::int16_t button, float x, float y) = 0;
    // One second of the game's timer.
    virtual void Tick() = 0;
    // A menu command or the face button, as the player gives it.
    virtual void Command(platform::MenuItem& item) = 0;
    virtual void Face() = 0;
    // Level 4 with the given size, as the custom field dialog leaves it.
    virtual void CustomField(std::int16_t width, std::int16_t height, std::int16_t mines) = 0;

    // Whether the cell's corner of picGame shows `picture` as last painted.
    virtual bool CellShows(std::int16_t column, std::int16_t row, const platform::Picture& picture) = 0;
    // How many win messages have been shown so far.
    virtual int WinMessages() const = 0;
    // A fault the driver saw on its own, such as a picture painted off the cells; empty if none.
    virtual std::string Fault() const { return {}; }
};

struct Options {
    long games = 10'000;
    std::uint32_t seed = 1;
    // Largest custom field, in cells; the game's own limit is 32767.
    int largestField = 32'767;
    // Cells are compared with their pictures after every event when true, else after releases.
    bool everyEventShown = true;
    // Whether memory must stay flat; off where a sanitizer holds freed memory back on purpose.
    bool checkMemory = true;
};

struct Result {
    long games = 0;
    long events = 0;
    long wins = 0;
    long losses = 0;
    long residentAfterFirstHundred = 0;  // bytes
    long residentAtEnd = 0;
    std::string failure;  // empty when every invariant held
};

Result Run(Driver& driver, const Options& options);

// The defaults with games=N, seed=S and memory=unchecked of the command line applied.
Options ParseArguments(Options defaults, int argc, char** argv);
// One line: games, events, wins, losses, resident sizes; and the failure if there was one.
void PrintSummary(const Result& result);
// Within 10% of the size after the first hundred games, or not checked.
bool MemoryFlat(const Result& result, const Options& options);
// Runs, prints a summary, and gives the exit status of the soak.
int RunAndReport(Driver& driver, const Options& options);

// The resident size of this process's own data (not its code), in bytes.
long ResidentBytes();

}  // namespace soak
