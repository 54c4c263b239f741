// libFuzzer over the records file: any content, read at start-up and written back at exit.
// The first byte of an input chooses whether the run sets a new best time, and on which level.

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/records_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string fault = records_check::RoundTripFault({data + 1, size - 1}, data[0] % 4);
    if (!fault.empty()) {
        std::fprintf(stderr, "records round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
