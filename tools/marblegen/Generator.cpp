/*
 * Supports the picture and sound makers with a font cache, an ordered output list and shared
 * drawing helpers. Kit opens each font face lazily, once per size, on one FreeType library. Output
 * keeps archive members in the order they are added. PNGs are encoded on async threads, and no
 * more than two encodings run at once. Members waits for every result and empties the list. The
 * slate, bubble and water painters and the text styles give the pictures a common look, and
 * LetterEach repeats one lettering step for each language.
 */
#include "Generator.h"

#include "Png.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

Kit::Kit(const std::string& boldPath, const std::string& regularPath)
    : m_library(nullptr), m_boldPath(boldPath), m_regularPath(regularPath)
{
    // On failure the constructor throws, so the destructor never runs with a null library.
    if (FT_Init_FreeType(&m_library) != 0)
        throw std::runtime_error("cannot start the font library");
}

Kit::~Kit()
{
    // The faces go before the library they belong to.
    m_bold.clear();
    m_regular.clear();
    // Any Font reference handed out earlier is invalid from here on.
    FT_Done_FreeType(m_library);
}

const Font& Kit::Bold(int size)
{
    // operator[] inserts an empty slot on the first request for a size. The map node and its
    // unique_ptr stay put, so the returned reference lasts as long as the Kit.
    auto& slot = m_bold[size];
    if (!slot)
        slot = std::make_unique<Font>(m_library, m_boldPath, size);
    return *slot;
}

const Font& Kit::Regular(int size)
{
    auto& slot = m_regular[size];
    if (!slot)
        slot = std::make_unique<Font>(m_library, m_regularPath, size);
    return *slot;
}

namespace
{
// Pictures encoded at once: as many as there are cores to spare, so that
// painting never waits and memory stays bounded.
const size_t MAX_ENCODING = 2;
}

Output::Output(const std::string& dumpFolder) : m_dumpFolder(dumpFolder), m_firstBusy(0)
{
}

void Output::AddImage(const std::string& name, const Image& image, const Color& matte, float threshold)
{
    const int width = image.Width(), height = image.Height();
    // The keyed RGB is computed now, on the calling thread, by the capture initialiser, so the
    // caller may change the image at once. Only the PNG encoding runs in the background.
    Add(name, std::async(std::launch::async, [width, height, rgb = image.ToKeyedRgb(matte, threshold)] {
            return EncodePng(width, height, rgb);
        }));
}

void Output::AddFile(const std::string& name, const std::string& bytes)
{
    // Ready bytes are wrapped in an already-set future so they can share one list with the
    // encodings.
    std::promise<std::string> ready;
    ready.set_value(bytes);
    Add(name, ready.get_future());
}

void Output::Add(const std::string& name, std::future<std::string> bytes)
{
    // A repeated name throws before anything is added.
    if (!m_names.insert(name).second)
        throw std::runtime_error("made twice: " + name);
    m_members.emplace_back(name, std::move(bytes));
    // Waits on the oldest members until at most MAX_ENCODING may still run. With three members and
    // m_firstBusy 0, it waits on member 0 and moves on to 1. Ready file futures count too, but
    // return at once.
    while (m_members.size() - m_firstBusy > MAX_ENCODING)
        m_members[m_firstBusy++].second.wait();
}

std::vector<std::pair<std::string, std::string>> Output::Members()
{
    std::vector<std::pair<std::string, std::string>> members;
    for (auto& member : m_members)
    {
        // get blocks until the encoding ends, rethrows any exception from the encoder and uses up
        // the future, which is why the list is cleared afterwards.
        members.emplace_back(member.first, member.second.get());
        if (m_dumpFolder.empty() || member.first.compare(member.first.size() - 4, 4, ".png") != 0)
            continue;
        std::string flat = member.first;
        // Archive paths become one flat file name, so gui/a.png is dumped as gui_a.png.
        for (char& c : flat)
            if (c == '/')
                c = '_';
        std::ofstream file(m_dumpFolder + "/" + flat, std::ios::binary);
        file << members.back().second;
        if (!file)
            throw std::runtime_error("cannot write " + m_dumpFolder + "/" + flat);
    }
    // m_names is not cleared, so a later Add still rejects names given before.
    m_members.clear();
    m_firstBusy = 0;
    return members;
}

TextStyle TitleStyle()
{
    TextStyle s;
    s.fill = Palette::kFoam;
    s.fillBottom = Palette::kAqua;
    s.gradient = true;
    s.shadow = WithAlpha(Palette::kAbyss, 0.8f);
    s.shadowX = 1;
    s.shadowY = 2;
    return s;
}

TextStyle LabelStyle()
{
    TextStyle s;
    s.fill = Rgb(200, 232, 240);
    s.shadow = WithAlpha(Palette::kAbyss, 0.7f);
    s.shadowX = 1;
    s.shadowY = 1;
    return s;
}

TextStyle NumberStyle()
{
    TextStyle s;
    s.fill = Rgb(255, 250, 230);
    s.fillBottom = Palette::kAmber;
    s.gradient = true;
    s.outline = Rgb(40, 18, 2);
    s.outlineWidth = 2;
    return s;
}

void LetterEach(Kit& kit, Output& out, const Languages& languages, int id, const Image& base, const Color& matte,
                const std::function<void(const Lettering&, Image&)>& letter)
{
    for (const LanguageFile& language : languages)
    {
        // Each language names its own caption, and the lettering goes on a fresh copy so base
        // stays unchanged for the next language.
        const std::string path = language.Caption(id);
        Image image = base;
        letter(Lettering(kit, language, path), image);
        out.AddImage(path, image, matte);
    }
}

void DrawSlate(Image& image, float x0, float y0, float x1, float y1, bool titleBand)
{
    const float radius = 16;
    const Sdf body = RoundedBox(x0, y0, x1, y1, radius);
    image.Fill(x0, y0, x1, y1, body, [=](float x, float y) {
        // t runs from 0 at the top edge to 1 at the bottom, and a grain value of g scales the
        // brightness by 1 + 0.25g.
        const float t = (y - y0) / (y1 - y0);
        const float grain = Fractal(x * 0.05f, y * 0.05f, 3, 11) - 0.5f;
        Color c = Mix(Palette::kSlateTop, Palette::kSlateBottom, t);
        return Scale(c, 1 + grain * 0.25f);
    });
    if (titleBand)
    {
        // The title band, which also serves as the handle for dragging.
        const float bandBottom = y0 + 50;
        // Intersecting with y - bandBottom keeps only the part of the body above bandBottom, a
        // band 50 px tall.
        image.Fill(x0, y0, x1, bandBottom, Intersect(body, [=](float, float y) { return y - bandBottom; }),
                   [=](float, float y) {
                       const float t = (y - y0) / 50;
                       return Mix(Rgb(36, 118, 142), Rgb(16, 66, 98), t);
                   });
        image.Fill(x0, bandBottom - 2, x1, bandBottom + 2,
                   Intersect(body, [=](float, float y) { return std::fabs(y - bandBottom) - 1; }),
                   WithAlpha(Palette::kAqua, 0.55f));
        // The gloss is inset 3 px and its alpha fades from 0.16 at the top edge to 0 at 22 px
        // down.
        image.Fill(x0, y0, x1, y0 + 24, Intersect(Grow(body, -3), [=](float, float y) { return y - (y0 + 22); }),
                   [=](float, float y) { return WithAlpha(Rgb(255, 255, 255), 0.16f * (1 - (y - y0) / 22)); });
    }
    // The light rim is the ring between the body and the body shrunk by 2.5. A dark line follows
    // from 2.5 to 4 px in.
    image.Fill(x0, y0, x1, y1, Subtract(body, Grow(body, -2.5f)), WithAlpha(Palette::kSlateEdge, 0.95f));
    image.Fill(x0, y0, x1, y1, Subtract(Grow(body, -2.5f), Grow(body, -4)), WithAlpha(Palette::kAbyss, 0.5f));
}

void SlateTitle(const Lettering& words, Image& image, float x0, float y0, float x1, int titleId)
{
    // The title is centred 9 px below the slate's top and kept 40 px narrower than the slate.
    words.Line(image, titleId, Face::Bold, 28, 18, (x0 + x1) / 2, y0 + 9, x1 - x0 - 40, Align::Center, TitleStyle());
}

void DrawBubble(Image& image, float cx, float cy, float r, float opacity)
{
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), [=](float x, float y) {
        // d goes from 0 at the centre to 1 at the rim. Alpha is 0.12 times opacity at the centre
        // and 0.67 times opacity at the rim, rising with d to the fourth power.
        const float d = std::hypot(x - cx, y - cy) / r;
        return WithAlpha(Palette::kFoam, opacity * (0.12f + 0.55f * std::pow(d, 4.0f)));
    });
    // The highlight ellipse sits up and to the left, and the fill box covers only that quarter.
    image.Fill(cx - r, cy - r, cx, cy, Ellipse(cx - r * 0.38f, cy - r * 0.4f, r * 0.28f, r * 0.2f),
               WithAlpha(Rgb(255, 255, 255), opacity * 0.9f));
}

void DrawWater(Image& image, const Color& top, const Color& bottom, int seed, float rays)
{
    const int w = image.Width(), h = image.Height();
    image.Paint(0, 0, w - 1, h - 1, [=](float x, float y) {
        // The power of 0.8 moves toward the bottom colour faster near the top, so t = 0.5 mixes by
        // about 0.57.
        const float t = y / h;
        Color c = Mix(top, bottom, std::pow(t, 0.8f));
        // Slanted shafts of light from the surface, fading with depth.
        const float shaft = Fractal(x * 0.012f + y * 0.004f, 0.5f, 3, seed);
        const float fade = std::pow(1 - t, 1.6f);
        // At the surface, foam is mixed in by at most rays times 0.35. fade brings this to 0 at
        // the bottom.
        c = Mix(c, Palette::kFoam, rays * fade * std::pow(SmoothStep(0.45f, 0.8f, shaft), 1.5f) * 0.35f);
        // Faint drifting particles of the water itself.
        const float haze = Fractal(x * 0.03f, y * 0.03f, 3, seed + 5) - 0.5f;
        return Scale(c, 1 + haze * 0.12f);
    });
}
