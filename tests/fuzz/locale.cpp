// A locale from the environment (LC_ALL, LC_MESSAGES, LANG): whatever its
// bytes, it chooses one of the game's languages.
#include "game/GameLanguages.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string locale(reinterpret_cast<const char*>(data), size);
    const GameLanguages::sLanguage& language = GameLanguages::FromLocale(locale);
    if (GameLanguages::FindById(language.id) != &language)
        std::abort();
    return 0;
}
