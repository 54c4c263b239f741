/*
 * Reads and writes records numbered from 1 at fixed offsets, looping because ReadAt and WriteAt
 * may move fewer bytes than asked.
 */
#include "platform/os_services.h"

#include <algorithm>

namespace platform {

std::size_t OffsetRecordFile::Get(int n, std::span<std::uint8_t> out) {
    // Cleared first, so whatever a short or missing record does not fill reads as zeros.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (n < 1) return 0;
    const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * length_;
    std::size_t got = 0;
    while (got < out.size()) {
        const std::size_t r = ReadAt(start + got, out.subspan(got));
        if (r == 0) break;
        got += r;
    }
    return got;
}

bool OffsetRecordFile::Put(int n, std::span<const std::uint8_t> in) {
    if (n < 1) return false;
    const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * length_;
    std::size_t done = 0;
    while (done < in.size()) {
        const std::size_t w = WriteAt(start + done, in.subspan(done));
        // A false here can follow a partial write: the earlier pieces have already gone to
        // WriteAt.
        if (w == 0) return false;
        done += w;
    }
    return true;
}

}  // namespace platform
