// The settings file Marblefall.cfg as the player may have left it: whatever
// the bytes, reading a setting and setting one again never crashes, and a
// line the game sets reads back as it was set while every other setting
// keeps its value.
#include "game/SettingsFile.h"
#include "game/WindowScale.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SettingsFile file;
    file.Parse(reinterpret_cast<const char*>(data), size);
    const std::string server = file.Get("highscore_server");
    WindowScale scale;
    if (WindowScale::Parse(file.Get("window_scale"), scale) && scale.ToText().empty())
        std::abort();
    file.Set("window_scale", scale.ToText());
    const std::string text = file.GetText();
    // A file cut at the size limit is never written back.
    if (file.IsTooLong() || text.size() > SettingsFile::MAX_SIZE)
        return 0;
    SettingsFile again;
    again.Parse(text.data(), text.size());
    if (again.Get("window_scale") != scale.ToText() || again.Get("highscore_server") != server)
        std::abort();
    return 0;
}
