// A recorded round (marblefall --replay): read, written and read back.
#include "FuzzFolder.h"
#include "board/RoundRecording.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    folder.Write("round.mfr", data, size);
    RoundRecording recording;
    std::string error;
    if (!recording.Load(folder / "round.mfr", error))
    {
        // A refusal always says why.
        if (error.empty())
            std::abort();
        return 0;
    }
    // Whatever was taken in is written so that it reads back the same.
    const std::string text = recording.ToText();
    RoundRecording again;
    if (!again.Parse(text, error) || again.ToText() != text || again.GetFrameCount() != recording.GetFrameCount())
        std::abort();
    return 0;
}
