// A race that make tsan must find and lay at the game's door: two threads write one row with
// nothing between them. If the reports lose their source lines (no symbolizer), this stops
// being recognised as the game's own, and make tsan fails instead of passing blind.
#include <cstring>
#include <thread>

namespace {

unsigned char row[64];

void WriteRow(unsigned char value) { std::memset(row, value, sizeof row); row[0] = value; }

}  // namespace

int main() {
    std::thread other(WriteRow, 1);
    WriteRow(2);
    other.join();
    return row[0] == 0 ? 1 : 0;
}
