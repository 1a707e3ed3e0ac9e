#ifndef MARBLEGEN_GENERATOR_H
#define MARBLEGEN_GENERATOR_H

#include "Image.h"
#include "Text.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The fonts the pictures are lettered with, opened once per size.
class Kit
{
public:
    Kit(const std::string& boldPath, const std::string& regularPath);
    const Font& Bold(int size);
    const Font& Regular(int size);

private:
    std::string m_boldPath;
    std::string m_regularPath;
    std::map<int, std::unique_ptr<Font>> m_bold;
    std::map<int, std::unique_ptr<Font>> m_regular;
};

// Everything that goes into the data archive, in the order it was made.
class Output
{
public:
    // With a dump folder, every picture is also written there as a loose PNG
    // for looking at.
    explicit Output(const std::string& dumpFolder);

    void AddImage(const std::string& name, const Image& image, const Color& matte, float threshold = 0.5f);
    void AddFile(const std::string& name, const std::string& bytes);
    const std::vector<std::pair<std::string, std::string>>& Members() const { return m_members; }

private:
    std::string m_dumpFolder;
    std::vector<std::pair<std::string, std::string>> m_members;
};

// Shared colours of the deep-sea look.
namespace Palette
{
const Color kAbyss = {0.016f, 0.047f, 0.118f, 1};
const Color kNavy = {0.043f, 0.125f, 0.235f, 1};
const Color kOcean = {0.063f, 0.247f, 0.392f, 1};
const Color kTeal = {0.102f, 0.471f, 0.533f, 1};
const Color kAqua = {0.51f, 0.84f, 0.878f, 1};
const Color kFoam = {0.91f, 0.97f, 0.98f, 1};
const Color kAmber = {1.0f, 0.76f, 0.32f, 1};
const Color kCoral = {1.0f, 0.47f, 0.36f, 1};
const Color kSlateTop = {0.086f, 0.200f, 0.310f, 1};
const Color kSlateBottom = {0.035f, 0.090f, 0.170f, 1};
const Color kSlateEdge = {0.40f, 0.68f, 0.76f, 1};
}

// Common pieces.
void DrawSlate(Kit& kit, Image& image, float x0, float y0, float x1, float y1, const std::string& title);
void DrawBubble(Image& image, float cx, float cy, float r, float opacity);
void DrawWater(Image& image, const Color& top, const Color& bottom, int seed, float rays);
TextStyle TitleStyle();
TextStyle LabelStyle();

void PaintGui(Kit& kit, Output& out);
void PaintScenes(Kit& kit, Output& out);
// Paints the bitmaps of the committed sprite descriptions found under
// dataFolder and packs both.
void PaintSprites(Kit& kit, Output& out, const std::string& dataFolder);
// The game's icon, one marble: the window's icon into the archive, and the
// icons a desktop shows at 32, 64, 128 and 256 pixels into iconFolder as
// marblefall-<size>.png unless that is empty.
void PaintIcons(Output& out, const std::string& iconFolder);
void MakeSounds(Output& out);
void MakeMusic(Output& out);

#endif
