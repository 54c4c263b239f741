#pragma once
// One start and one end of the game over a records file of any content: what the game reads,
// and what it leaves in the file. Shared by the table of file lengths and the fuzzer.

#include <cstdint>
#include <span>
#include <string>

namespace records_check {

// Reads the file as start-up does, optionally sets a new best time on one level, and saves it
// as the exit does. Empty when all held: every whole record read as its little-endian value
// (a record not wholly inside the file as 0), the six bytes of the records written back as
// read (or with the new time), and every byte from offset 6 on left as it was.
std::string RoundTripFault(std::span<const std::uint8_t> file, int newBestLevel = 0);

}  // namespace records_check
