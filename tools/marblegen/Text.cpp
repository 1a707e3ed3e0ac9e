/*
 * Measures and draws single lines of text with FreeType. Font opens a face at a size and rounds
 * its metrics up to whole pixels. Walk steps through the characters and applies kerning, and both
 * Width and Glyphs build on it. DrawText renders the line into a padded coverage mask, grows and
 * blurs copies of it for glow, shadow and outline, and blends these into the Image from back to
 * front before the fill.
 */
#include "Text.h"

#include "oldgui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
// 26.6 fixed point to whole pixels, upwards, as the game's font library
// rounds its metrics.
int Ceil(FT_Pos value)
{
    // Rounds toward positive infinity: 64 gives 1, 65 gives 2, and a descender of -65 gives -1.
    return static_cast<int>(((value + 63) & -64) / 64);
}
}

Font::Font(FT_Library library, const std::string& path, int size) : m_face(nullptr)
{
    if (FT_New_Face(library, path.c_str(), 0, &m_face) != 0)
        throw std::runtime_error("cannot open font " + path);
    // The size is in 26.6 units, so size * 64 means size points; the zero resolutions select
    // FreeType's default of 72 dpi, where points equal pixels.
    if (FT_Set_Char_Size(m_face, 0, size * 64, 0, 0) != 0)
        throw std::runtime_error("cannot size font " + path);
    // Face metrics are in font units; y_scale converts them to 26.6 pixels at this size.
    const FT_Fixed scale = m_face->size->metrics.y_scale;
    m_ascent = Ceil(FT_MulFix(m_face->ascender, scale));
    m_descent = Ceil(FT_MulFix(m_face->descender, scale));
    m_lineSkip = Ceil(FT_MulFix(m_face->height, scale));
}

Font::~Font()
{
    FT_Done_Face(m_face);
}

template <class Visit>
int Font::Walk(const std::string& text, bool render, Visit visit) const
{
    int pen = 0;
    FT_UInt previous = 0;
    const std::vector<uint16_t> characters = GUI_Utf8::ToFontText(text.c_str());
    // The converted text ends with a 0, which stops the loop.
    for (size_t i = 0; characters[i]; ++i)
    {
        const FT_UInt index = FT_Get_Char_Index(m_face, characters[i]);
        if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) != 0 ||
            (render && FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0))
            throw std::runtime_error("cannot draw text " + text);
        if (FT_HAS_KERNING(m_face) && previous && index)
        {
            FT_Vector delta;
            FT_Get_Kerning(m_face, previous, index, FT_KERNING_DEFAULT, &delta);
            // Kerning between the previous glyph and this one moves the pen before this glyph is
            // visited; the first glyph and a glyph missing from the face (index 0) get none.
            pen += static_cast<int>(delta.x >> 6);
        }
        visit(pen);
        // The advance is rounded up, so the pen stays on whole pixels.
        pen += Ceil(m_face->glyph->metrics.horiAdvance);
        previous = index;
    }
    return pen;
}

int Font::Width(const std::string& text) const
{
    return Walk(text, false, [](int) {});
}

uint32_t Font::MissingCharacter(const std::string& text) const
{
    std::vector<uint32_t> characters;
    const bool valid = GUI_Utf8::Decode(text.c_str(), characters);
    for (const uint32_t character : characters)
    {
        // Returns the first character that is a decode error, lies beyond 0xFFFF where the 16-bit
        // font text cannot hold it, or has no glyph in the face; 0 means every character can be
        // drawn.
        if ((!valid && character == GUI_Utf8::REPLACEMENT) || character > 0xFFFF ||
            FT_Get_Char_Index(m_face, character) == 0)
            return character;
    }
    return 0;
}

std::vector<Font::sGlyph> Font::Glyphs(const std::string& text) const
{
    std::vector<sGlyph> glyphs;
    Walk(text, true, [&](int pen) {
        const FT_GlyphSlot slot = m_face->glyph;
        sGlyph glyph;
        glyph.x = pen + slot->bitmap_left;
        // y is measured down from the line's top, so the bitmap sits ascent minus bitmap_top below
        // it.
        glyph.y = m_ascent - slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
        glyphs.push_back(std::move(glyph));
    });
    return glyphs;
}

namespace
{
// Coverage of the rendered line, padded for outlines and glows; the line's
// top left lies at (left, top) in it.
struct Mask
{
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<float> alpha;
    float At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return alpha[static_cast<size_t>(y) * width + x];
    }
};

Mask RenderMask(const Font& font, const std::string& text, int pad)
{
    const std::vector<Font::sGlyph> glyphs = font.Glyphs(text);
    // The box starts as the advance width by the font height and grows to take in glyph parts that
    // stick out, such as a left overhang that makes x0 negative.
    int x0 = 0, y0 = 0, x1 = font.Width(text), y1 = font.Height();
    for (const Font::sGlyph& g : glyphs)
    {
        x0 = std::min(x0, g.x);
        y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x + g.width);
        y1 = std::max(y1, g.y + g.height);
    }
    Mask mask;
    mask.left = pad - x0;
    mask.top = pad - y0;
    mask.width = x1 - x0 + 2 * pad;
    mask.height = y1 - y0 + 2 * pad;
    mask.alpha.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    for (const Font::sGlyph& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                float& a = mask.alpha[static_cast<size_t>(mask.top + g.y + y) * mask.width + mask.left + g.x + x];
                // Overlapping glyphs add their coverage, capped at 1.
                a = std::min(1.0f, a + g.coverage[static_cast<size_t>(y) * g.width + x]);
            }
    return mask;
}

// The mask grown by radius pixels: the largest coverage within the disc.
Mask Dilate(const Mask& mask, float radius)
{
    Mask out = mask;
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
                    if (d > radius + 0.5f)
                        continue;
                    // Neighbours count less with distance: with radius 2, one 2 pixels away counts
                    // half and one 1 pixel away counts fully, which antialiases the grown edge.
                    best = std::max(best, mask.At(x + dx, y + dy) * Clamp01(radius + 0.5f - d));
                }
            out.alpha[static_cast<size_t>(y) * out.width + x] = best;
        }
    return out;
}

Mask Blur(const Mask& mask, int radius)
{
    Mask out = mask;
    // A box blur done as a horizontal pass and then a vertical pass of 2 * radius + 1 samples
    // each; samples outside the mask count as 0, so the edges fade.
    for (int pass = 0; pass < 2; ++pass)
    {
        Mask in = out;
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
            {
                float sum = 0;
                for (int d = -radius; d <= radius; ++d)
                    sum += pass == 0 ? in.At(x + d, y) : in.At(x, y + d);
                out.alpha[static_cast<size_t>(y) * out.width + x] = sum / (2 * radius + 1);
            }
    }
    return out;
}

void Stamp(Image& image, const Mask& mask, int left, int top, const Color& c)
{
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            image.Blend(left + x, top + y, c, mask.alpha[static_cast<size_t>(y) * mask.width + x]);
}
}

void DrawText(Image& image, const Font& font, const std::string& text, float x, float y, Align align,
              const TextStyle& style)
{
    if (text.empty())
        return;
    // Leaves room for the widest effect plus 2 pixels: an outline of 3 with a glow radius of 2
    // gives 6.
    const int pad = static_cast<int>(std::ceil(std::max(style.outlineWidth, style.glowRadius * 2))) + 2;
    const Mask mask = RenderMask(font, text, pad);
    const int textWidth = font.Width(text);
    float left = x;
    if (align == Align::Center)
        left = x - textWidth / 2.0f;
    else if (align == Align::Right)
        left = x - textWidth;
    // Shifts the mask so that the line's top left, at (left, top) inside it, lands on the rounded
    // (left, y).
    const int ox = static_cast<int>(std::lround(left)) - mask.left;
    const int oy = static_cast<int>(std::lround(y)) - mask.top;

    // Glow, shadow, outline and fill are stamped in that order, so each later layer covers the
    // earlier ones; the shadow uses the outlined shape.
    if (style.glow.a > 0 && style.glowRadius > 0)
        Stamp(image, Blur(Dilate(mask, style.glowRadius / 2), static_cast<int>(style.glowRadius)), ox, oy, style.glow);
    const Mask outline = style.outlineWidth > 0 ? Dilate(mask, style.outlineWidth) : mask;
    if (style.shadow.a > 0)
        Stamp(image, outline, ox + style.shadowX, oy + style.shadowY, style.shadow);
    if (style.outlineWidth > 0)
        Stamp(image, outline, ox, oy, style.outline);
    if (!style.gradient)
    {
        Stamp(image, mask, ox, oy, style.fill);
        return;
    }
    // The gradient runs from 20 to 80 percent of the font height below the line's top, with fill
    // above and fillBottom below. With a Height of 40 it spans mask.top + 8 to mask.top + 32, so
    // row mask.top + 20 gets the halfway mix.
    const float top = static_cast<float>(mask.top) + font.Height() * 0.2f;
    const float bottom = static_cast<float>(mask.top) + font.Height() * 0.8f;
    for (int j = 0; j < mask.height; ++j)
    {
        const Color c = Mix(style.fill, style.fillBottom, Clamp01((j - top) / (bottom - top)));
        for (int i = 0; i < mask.width; ++i)
            image.Blend(ox + i, oy + j, c, mask.alpha[static_cast<size_t>(j) * mask.width + i]);
    }
}
