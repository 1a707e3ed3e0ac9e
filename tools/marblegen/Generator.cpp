#include "Generator.h"

#include "Png.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

Kit::Kit(const std::string& boldPath, const std::string& regularPath)
    : m_boldPath(boldPath), m_regularPath(regularPath)
{
}

const Font& Kit::Bold(int size)
{
    auto& slot = m_bold[size];
    if (!slot)
        slot = std::make_unique<Font>(m_boldPath, size);
    return *slot;
}

const Font& Kit::Regular(int size)
{
    auto& slot = m_regular[size];
    if (!slot)
        slot = std::make_unique<Font>(m_regularPath, size);
    return *slot;
}

Output::Output(const std::string& dumpFolder) : m_dumpFolder(dumpFolder)
{
}

void Output::AddImage(const std::string& name, const Image& image, const Color& matte, float threshold)
{
    const std::string png = EncodePng(image.Width(), image.Height(), image.ToKeyedRgb(matte, threshold));
    AddFile(name, png);
    if (m_dumpFolder.empty())
        return;
    std::string flat = name;
    for (char& c : flat)
        if (c == '/')
            c = '_';
    std::ofstream file(m_dumpFolder + "/" + flat, std::ios::binary);
    file << png;
    if (!file)
        throw std::runtime_error("cannot write " + m_dumpFolder + "/" + flat);
}

void Output::AddFile(const std::string& name, const std::string& bytes)
{
    for (const auto& member : m_members)
        if (member.first == name)
            throw std::runtime_error("made twice: " + name);
    m_members.emplace_back(name, bytes);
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

void DrawSlate(Kit& kit, Image& image, float x0, float y0, float x1, float y1, const std::string& title)
{
    const float radius = 16;
    const Sdf body = RoundedBox(x0, y0, x1, y1, radius);
    image.Fill(x0, y0, x1, y1, body, [=](float x, float y) {
        const float t = (y - y0) / (y1 - y0);
        const float grain = Fractal(x * 0.05f, y * 0.05f, 3, 11) - 0.5f;
        Color c = Mix(Palette::kSlateTop, Palette::kSlateBottom, t);
        return Scale(c, 1 + grain * 0.25f);
    });
    if (!title.empty())
    {
        // The title band, which also serves as the handle for dragging.
        const float bandBottom = y0 + 50;
        image.Fill(x0, y0, x1, bandBottom, Intersect(body, [=](float, float y) { return y - bandBottom; }),
                   [=](float, float y) {
                       const float t = (y - y0) / 50;
                       return Mix(Rgb(36, 118, 142), Rgb(16, 66, 98), t);
                   });
        image.Fill(x0, bandBottom - 2, x1, bandBottom + 2,
                   Intersect(body, [=](float, float y) { return std::fabs(y - bandBottom) - 1; }),
                   WithAlpha(Palette::kAqua, 0.55f));
        image.Fill(x0, y0, x1, y0 + 24, Intersect(Grow(body, -3), [=](float, float y) { return y - (y0 + 22); }),
                   [=](float, float y) { return WithAlpha(Rgb(255, 255, 255), 0.16f * (1 - (y - y0) / 22)); });
        DrawText(image, kit.Bold(28), title, (x0 + x1) / 2, y0 + 9, Align::Center, TitleStyle());
    }
    image.Fill(x0, y0, x1, y1, Subtract(body, Grow(body, -2.5f)), WithAlpha(Palette::kSlateEdge, 0.95f));
    image.Fill(x0, y0, x1, y1, Subtract(Grow(body, -2.5f), Grow(body, -4)), WithAlpha(Palette::kAbyss, 0.5f));
}

void DrawBubble(Image& image, float cx, float cy, float r, float opacity)
{
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy) / r;
        return WithAlpha(Palette::kFoam, opacity * (0.12f + 0.55f * std::pow(d, 4.0f)));
    });
    image.Fill(cx - r, cy - r, cx, cy, Ellipse(cx - r * 0.38f, cy - r * 0.4f, r * 0.28f, r * 0.2f),
               WithAlpha(Rgb(255, 255, 255), opacity * 0.9f));
}

void DrawWater(Image& image, const Color& top, const Color& bottom, int seed, float rays)
{
    const int w = image.Width(), h = image.Height();
    image.Paint(0, 0, w - 1, h - 1, [=](float x, float y) {
        const float t = y / h;
        Color c = Mix(top, bottom, std::pow(t, 0.8f));
        // Slanted shafts of light from the surface, fading with depth.
        const float shaft = Fractal(x * 0.012f + y * 0.004f, 0.5f, 3, seed);
        const float fade = std::pow(1 - t, 1.6f);
        c = Mix(c, Palette::kFoam, rays * fade * std::pow(SmoothStep(0.45f, 0.8f, shaft), 1.5f) * 0.35f);
        // Faint drifting particles of the water itself.
        const float haze = Fractal(x * 0.03f, y * 0.03f, 3, seed + 5) - 0.5f;
        return Scale(c, 1 + haze * 0.12f);
    });
}
