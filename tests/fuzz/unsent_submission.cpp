// The file of a round not sent yet: read, and what is taken in is written
// so that it reads back the same.
#include "game/PendingSubmission.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PendingSubmission read;
    if (!read.Parse(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    PendingSubmission again;
    if (!again.Parse(read.ToText()) || again.name != read.name || again.points != read.points ||
        again.mode != read.mode || again.ToText() != read.ToText())
        std::abort();
    return 0;
}
