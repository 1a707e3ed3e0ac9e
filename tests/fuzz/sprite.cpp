// Sprite descriptions, as a loose file and as a data archive member, over
// two bitmaps of the fuzz target's own: strip.bmp (16 x 12) and
// data/sprites/bomb.png (64 x 64). Loaded sprites are animated, scaled,
// drawn and tested for collisions.
#include "FuzzFolder.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaSprite.h"
#include "engine/kaDataArchive.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unzip.h>

namespace
{
void WriteBitmap(const std::string& path, int width, int height)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!image)
        std::abort();
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 255, 0, 255));
    SDL_Rect solid{1, 1, static_cast<Uint16>(width / 2), static_cast<Uint16>(height / 2)};
    SDL_FillRect(image, &solid, SDL_MapRGB(image->format, 20, 200, 40));
    if (SDL_SaveBMP(image, path.c_str()) != 0)
        std::abort();
    SDL_FreeSurface(image);
}

void Exercise(const char* name, kaGuiSurface* target)
{
    kaVideoSystem::GetInstance()->ClearSpriteDatabase();
    kaSprite sprite;
    if (!sprite.Create(kaString(name)))
        return;
    kaSprite other(sprite);
    for (int i = 0; i < sprite.GetAnimCount() && i < 4; ++i)
    {
        sprite.PlayAnim(i, 2);
        sprite.Update(1.0f);
        sprite.Draw(target);
    }
    sprite.SetScale(0.5f);
    sprite.Update(1.0f);
    sprite.Draw(target);
    int x = 0;
    int y = 0;
    other.SetPos(3, 2);
    other.Update(1.0f);
    sprite.CheckCollisionSprite(&other, x, y);
    sprite.CheckCollisionSpriteExact(&other, x, y);
}

void ShutDisplay()
{
    kaVideoSystem::GetInstance()->Quit();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    static kaGuiSurface* target = nullptr;
    // Descriptions name their bitmaps relative to the working folder; the
    // fuzzer's own paths may be relative to the one it started in.
    const int started = open(".", O_RDONLY);
    if (started < 0 || chdir(folder.Path().c_str()) != 0)
        std::abort();
    if (!target)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (mkdir("data", 0700) != 0 || mkdir("data/sprites", 0700) != 0 ||
            !kaVideoSystem::GetInstance()->Init(64, 48, false, 16))
            std::abort();
        // The display is shut before the engine's check for an exit with
        // the display open, which runs after this.
        std::atexit(ShutDisplay);
        WriteBitmap("strip.bmp", 16, 12);
        WriteBitmap("data/sprites/bomb.png", 64, 64);
        target = new kaGuiSurface("target", SDL_SWSURFACE, 64, 48, 16, 0xF800, 0x07E0, 0x001F, 0);
    }
    const std::string description(reinterpret_cast<const char*>(data), size);
    folder.Write("loose.anm", description);
    Exercise("loose", target);

    WriteZip(folder / "data.zip", {{"packed.anm", description}});
    void* const previous = kaDataArchive::Exchange(unzOpen("data.zip"));
    Exercise("packed", target);
    if (void* archive = kaDataArchive::Exchange(previous))
        unzClose(archive);
    if (fchdir(started) != 0)
        std::abort();
    close(started);
    return 0;
}
