/*
 * Renders the marble of kind 5, without its shadow, as PNG pictures with alpha. The window-sized
 * one always goes into the output as data/icon.png. When an icon folder is given, each installed
 * size is also written to its own file in that folder.
 */
#include "Generator.h"
#include "Marble.h"
#include "Png.h"

#include <fstream>
#include <stdexcept>

namespace
{
const int kIconKind = 5;
// The window's icon; the installed icons are the same marble at other sizes.
const int kWindowIconSize = 64;
const int kInstalledSizes[] = {32, 64, 128, 256};

std::string PaintIcon(int size)
{
    Image image(size, size);
    MarbleLook look;
    look.shadow = false;
    // A radius of 0.47 of the size leaves an anti-aliasing margin: at 64 px the centre is at 32
    // and the edge at about 62.1.
    DrawMarble(image, size / 2.0f, size / 2.0f, size * 0.47f, kIconKind, look);
    return EncodePngWithAlpha(size, size, image.ToRgba());
}
}

void PaintIcons(Output& out, const std::string& iconFolder)
{
    out.AddFile("data/icon.png", PaintIcon(kWindowIconSize));
    if (iconFolder.empty())
        return;
    for (int size : kInstalledSizes)
    {
        const std::string path = iconFolder + "/marblefall-" + std::to_string(size) + ".png";
        std::ofstream file(path, std::ios::binary);
        file << PaintIcon(size);
        // The stream is checked after the write, so a failed open and a failed write both throw.
        if (!file)
            throw std::runtime_error("cannot write " + path);
    }
}
