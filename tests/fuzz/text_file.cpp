// The engine's text form: numbers, quoted strings, keywords, characters,
// lines and length-prefixed strings read in turn until nothing is left.
#include "FuzzFolder.h"
#include "engine/kaFile.h"
#include "engine/kaVector2.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    folder.Write("text.txt", data, size);
    kaFile file;
    if (!file.Open((folder / "text.txt").c_str(), kaFile::OPEN_READ))
        return 0;
    // At most 1000 rounds, each trying every reader once in the same order, starting where the
    // last round left off.
    for (int round = 0; round < 1000 && !file.IsEof(); ++round)
    {
        const unsigned long before = file.GetFilePointerPos();
        int i = 0;
        long l = 0;
        unsigned long u = 0;
        float f = 0.0f;
        char c = 0;
        kaString text;
        // Passing sizeof gives ReadLine the 64-byte limit of this buffer.
        char line[64];
        kaVector2 vector;
        if (!file.ReadAscii(i, ';'))
            file.StepBack();
        if (!file.ReadAscii(l, ','))
            file.StepBack();
        if (!file.ReadAscii(u, ';'))
            file.StepBack();
        if (!file.ReadAscii(f, ';'))
            file.StepBack();
        if (file.ReadConstAscii('"'))
            file.ReadAscii(text);
        if (!file.ReadConstAscii(kaString("key")))
            file.StepBack();
        // Alternating the flag by round parity covers both settings of the character read.
        file.ReadAscii(c, round % 2 == 0);
        file.ReadLine(line, sizeof(line));
        file.Read(vector);
        file.Read(text);
        // A round that consumed no bytes ends the loop rather than repeating the same reads up to
        // the cap.
        if (file.GetFilePointerPos() == before)
            break;
    }
    return 0;
}
