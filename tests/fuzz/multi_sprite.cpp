// Multi-sprite descriptions ("MULTISPR"), in the loose-file and the data
// archive form.
#include "engine/kaMultiSprite.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool archiveForm : {false, true})
    {
        kaMultiSprite::sDescription description;
        kaMultiSprite::ParseDescription(reinterpret_cast<const char*>(data), size, archiveForm, description);
    }
    return 0;
}
