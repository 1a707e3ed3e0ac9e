#ifndef MARBLEGEN_GENERATOR_H
#define MARBLEGEN_GENERATOR_H

#include "Image.h"
#include "LanguageFile.h"
#include "Lettering.h"
#include "Text.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The fonts the pictures are lettered with, opened once per size.
class Kit
{
public:
    Kit(const std::string& boldPath, const std::string& regularPath);
    ~Kit();
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;
    const Font& Bold(int size);
    const Font& Regular(int size);

private:
    FT_Library m_library;
    std::string m_boldPath;
    std::string m_regularPath;
    std::map<int, std::unique_ptr<Font>> m_bold;
    std::map<int, std::unique_ptr<Font>> m_regular;
};

// Everything that goes into the data archive, in the order it was made.
// Pictures are encoded beside the painting of the next ones.
class Output
{
public:
    // With a dump folder, every picture is also written there as a loose PNG
    // for looking at.
    explicit Output(const std::string& dumpFolder);

    void AddImage(const std::string& name, const Image& image, const Color& matte, float threshold = 0.5f);
    void AddFile(const std::string& name, const std::string& bytes);
    // Every member's name and bytes, once all are encoded.
    std::vector<std::pair<std::string, std::string>> Members();

private:
    void Add(const std::string& name, std::future<std::string> bytes);

    std::string m_dumpFolder;
    std::set<std::string> m_names;
    std::vector<std::pair<std::string, std::future<std::string>>> m_members;
    // The first member whose encoding may still run.
    size_t m_firstBusy;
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

using Languages = std::vector<LanguageFile>;

// Common pieces. A slate with a title band gets its title from SlateTitle,
// once for each language.
void DrawSlate(Image& image, float x0, float y0, float x1, float y1, bool titleBand);
void SlateTitle(const Lettering& words, Image& image, float x0, float y0, float x1, int titleId);
void DrawBubble(Image& image, float cx, float cy, float r, float opacity);
void DrawWater(Image& image, const Color& top, const Color& bottom, int seed, float rays);
TextStyle TitleStyle();
TextStyle LabelStyle();
// The HUD's numbers: warm digits with a dark edge.
TextStyle NumberStyle();
// Letters a copy of base for each language with letter and adds it under
// the name the language's file gives the picture id.
void LetterEach(Kit& kit, Output& out, const Languages& languages, int id, const Image& base, const Color& matte,
                const std::function<void(const Lettering&, Image&)>& letter);

// Pictures with words are lettered once for each language and go under the
// name its language file gives them; the others are made once.
void PaintGui(Kit& kit, Output& out, const Languages& languages);
void PaintScenes(Kit& kit, Output& out, const Languages& languages);
// Paints the bitmaps of the committed sprite descriptions found under
// dataFolder and packs both; a sprite with words gets a copy of its
// description for each further language, naming that language's bitmap.
void PaintSprites(Kit& kit, Output& out, const std::string& dataFolder, const Languages& languages);
// The game's icon, one marble: the window's icon into the archive, and the
// icons a desktop shows at 32, 64, 128 and 256 pixels into iconFolder as
// marblefall-<size>.png unless that is empty.
void PaintIcons(Output& out, const std::string& iconFolder);
void MakeSounds(Output& out);
void MakeMusic(Output& out);

#endif
