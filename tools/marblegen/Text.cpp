#include "Text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

Font::Font(const std::string& path, int size) : m_font(TTF_OpenFont(path.c_str(), size))
{
    if (!m_font)
        throw std::runtime_error("cannot open font " + path);
}

Font::~Font()
{
    TTF_CloseFont(m_font);
}

int Font::Width(const std::string& text) const
{
    int w = 0, h = 0;
    TTF_SizeText(m_font, text.c_str(), &w, &h);
    return w;
}

int Font::Height() const
{
    return TTF_FontHeight(m_font);
}

namespace
{
// Coverage of the rendered line, padded for outlines and glows.
struct Mask
{
    int width = 0, height = 0, pad = 0;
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
    Mask mask;
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* line = TTF_RenderText_Blended(font.Handle(), text.c_str(), white);
    if (!line)
        throw std::runtime_error("cannot render text " + text);
    mask.pad = pad;
    mask.width = line->w + 2 * pad;
    mask.height = line->h + 2 * pad;
    mask.alpha.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    SDL_LockSurface(line);
    for (int y = 0; y < line->h; ++y)
        for (int x = 0; x < line->w; ++x)
        {
            const Uint32 pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(line->pixels) + y * line->pitch)[x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, line->format, &r, &g, &b, &a);
            mask.alpha[static_cast<size_t>(y + pad) * mask.width + x + pad] = a / 255.0f;
        }
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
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
                    best = std::max(best, mask.At(x + dx, y + dy) * Clamp01(radius + 0.5f - d));
                }
            out.alpha[static_cast<size_t>(y) * out.width + x] = best;
        }
    return out;
}

Mask Blur(const Mask& mask, int radius)
{
    Mask out = mask;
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
    const int pad = static_cast<int>(std::ceil(std::max(style.outlineWidth, style.glowRadius * 2))) + 2;
    const Mask mask = RenderMask(font, text, pad);
    const int textWidth = mask.width - 2 * pad;
    float left = x;
    if (align == Align::Center)
        left = x - textWidth / 2.0f;
    else if (align == Align::Right)
        left = x - textWidth;
    const int ox = static_cast<int>(std::lround(left)) - pad;
    const int oy = static_cast<int>(std::lround(y)) - pad;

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
    const float top = static_cast<float>(pad) + font.Height() * 0.2f;
    const float bottom = static_cast<float>(pad) + font.Height() * 0.8f;
    for (int j = 0; j < mask.height; ++j)
    {
        const Color c = Mix(style.fill, style.fillBottom, Clamp01((j - top) / (bottom - top)));
        for (int i = 0; i < mask.width; ++i)
            image.Blend(ox + i, oy + j, c, mask.alpha[static_cast<size_t>(j) * mask.width + i]);
    }
}
