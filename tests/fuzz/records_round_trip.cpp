/*
 * Runs one load and one save of the game's records against a test system, and works out from the
 * input bytes alone what each should give. The load is checked first, and the first mismatch comes
 * back as text with the bytes in hex.
 */
#include "tests/fuzz/records_round_trip.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/mdlFunctions.h"
#include "backends/memory/memory_system.h"

namespace records_check {

namespace {

namespace m = mdlFunctions;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRecordBytes = 6;

// Level 3 needs bytes 4 and 5, so in a five-byte file it counts as 0.
std::int16_t RecordIn(const Bytes& bytes, int level) {
    const auto at = static_cast<std::size_t>(2 * (level - 1));
    if (at + 2 > bytes.size()) return 0;
    // The low byte comes first and the result is signed: 34 12 gives 0x1234, FF FF gives -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

std::string Hex(const Bytes& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (const std::uint8_t b : bytes) out << (b < 16 ? " 0" : " ") << static_cast<int>(b);
    return out.str();
}

}  // namespace

std::string RoundTripFault(std::span<const std::uint8_t> file, int newBestLevel) {
    const Bytes before(file.begin(), file.end());
    testsupport::TestSystem sys;
    const std::string path = sys.appPath + "/Program.dat";
    sys.SetFile(path, before);

    m::ResetRecord();
    m::LoadRecords();
    for (int level = 1; level <= 3; ++level) {
        if (m::arrRecords(level) != RecordIn(before, level)) {
            return "level " + std::to_string(level) + " read as " + std::to_string(m::arrRecords(level)) + " from" +
                   Hex(before);
        }
    }
    // The lowest time above 0 beats whatever the file holds.
    if (newBestLevel >= 1 && newBestLevel <= 3) m::arrRecords(newBestLevel) = 1;
    m::SaveRecords();

    // A missing file counts as empty, which never matches, since the expected content has at least
    // six bytes.
    const Bytes after = sys.File(path).value_or(Bytes{});
    Bytes expected = before;
    // Short files grow to six bytes, and a half record is cleared: 05 00 07 should become 05 00 00
    // 00 00 00 without a new best.
    expected.resize(std::max(before.size(), kRecordBytes), 0);
    for (int level = 1; level <= 3; ++level) {
        const auto value = static_cast<std::uint16_t>(level == newBestLevel ? 1 : RecordIn(before, level));
        expected[static_cast<std::size_t>(2 * (level - 1))] = static_cast<std::uint8_t>(value & 0xFF);
        expected[static_cast<std::size_t>(2 * (level - 1) + 1)] = static_cast<std::uint8_t>(value >> 8);
    }
    if (after != expected) return "file" + Hex(before) + " saved as" + Hex(after) + ", not" + Hex(expected);
    return {};
}

}  // namespace records_check
