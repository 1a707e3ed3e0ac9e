/*
 * Paints marbles onto an Image, layer by layer. DrawMarble may first add a shadow crescent and an
 * aura glow. A blocker then becomes a lumpy cracked rock and the drawing stops there. Any other
 * kind gets a glass body shaded per pixel by GlassAt, with rainbow or pearl variants, then a star
 * or an engraved symbol, an optional sweeping glint, and two window reflections on top.
 * MarbleColor and MarbleSymbol give each kind's colour and shape.
 */
#include "Marble.h"

#include <cmath>
#include <vector>

namespace
{

struct Shade
{
    Color base;
    Color light;
    Color dark;
};

Shade KindShade(int kind)
{
    const Color base = MarbleColor(kind);
    // light is 55 percent of the way to a warm white, and dark is 28 percent of the base; red 226,
    // 38, 46 gives dark about 63, 11, 13.
    return Shade{base, Mix(base, Rgb(255, 255, 240), 0.55f), Scale(base, 0.28f)};
}

// Glass lit from the upper left: a darker rim, light gathered on the far
// side, a sharp window reflection and a softer second one.
Color GlassAt(float nx, float ny, const Shade& s, float brightness)
{
    // nx and ny are the position on the unit disc, and nz is the hemisphere's height there,
    // clamped to 0 past the rim.
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    const float lx = -0.48f, ly = -0.58f, lz = 0.66f;
    // Lambert term for a light from the upper left and front. The direction vector has about unit
    // length.
    const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // A Gaussian spot centred at (0.32, 0.42), on the lower right, away from the light.
    const float caustic = std::exp(-((nx - 0.32f) * (nx - 0.32f) + (ny - 0.42f) * (ny - 0.42f)) / 0.10f);
    // Rises toward the edge, where nz approaches 0, darkening the rim.
    const float rim = std::pow(1 - nz, 2.2f);
    Color c = Mix(s.dark, s.base, 0.35f + 0.65f * diffuse);
    c = Mix(c, s.light, caustic * 0.75f);
    c = Mix(c, s.dark, rim * 0.55f);
    // Blinn highlight of the light source.
    const float hx = lx, hy = ly, hz = lz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The exponent of 70 keeps the highlight small and sharp.
    const float specular = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 70.0f);
    c = Mix(c, Rgb(255, 255, 255), Clamp01(specular * 0.9f));
    c = Scale(c, brightness);
    // The glass body is always opaque, whatever the shade colours' alpha.
    c.a = 1;
    return c;
}

void Reflections(Image& image, float cx, float cy, float r)
{
    // The upper-left reflection ellipse spans y from cy - 0.63r to cy - 0.29r. t runs from 0 to 1
    // over exactly that height, fading alpha from 0.85 to 0.30.
    image.Fill(cx - r, cy - r, cx, cy,
               Ellipse(cx - r * 0.36f, cy - r * 0.46f, r * 0.30f, r * 0.17f),
               [=](float, float y) {
                   const float t = Clamp01((y - (cy - r * 0.63f)) / (r * 0.34f));
                   return WithAlpha(Rgb(255, 255, 255), 0.85f - 0.55f * t);
               });
    // A smaller, fainter reflection on the lower right.
    image.Fill(cx, cy, cx + r, cy + r, Ellipse(cx + r * 0.42f, cy + r * 0.52f, r * 0.14f, r * 0.08f),
               WithAlpha(Rgb(255, 255, 255), 0.35f));
}

void Engrave(Image& image, const Sdf& symbol, const Shade& s, float cx, float cy, float r, float brightness)
{
    // A dark cut on the upper left edge and a lit one on the lower right make
    // the symbol read as carved into the glass.
    image.Fill(cx - r, cy - r, cx + r, cy + r, Offset(Grow(symbol, 1.0f), -0.8f, -0.8f),
               WithAlpha(Scale(s.dark, 0.6f), 0.85f));
    // The lit cut is shifted down-right by 0.9 px and drawn after the dark one.
    image.Fill(cx - r, cy - r, cx + r, cy + r, Offset(symbol, 0.9f, 0.9f),
               WithAlpha(Scale(s.light, brightness * 1.1f), 0.9f));
    // The symbol's face runs from near-white at cy - r/2 to the shade's light colour at cy + r/2.
    image.Fill(cx - r, cy - r, cx + r, cy + r, symbol, [=](float, float y) {
        const float t = Clamp01((y - (cy - r * 0.5f)) / r);
        return WithAlpha(Scale(Mix(Mix(s.base, Rgb(255, 255, 255), 0.7f), s.light, t), brightness), 0.95f);
    });
}
}

Color MarbleColor(int kind)
{
    // Kinds 0 to 7 and the two named kinds have their own colours; any other value gets the pale
    // default.
    switch (kind)
    {
    case 0: return Rgb(226, 38, 46);   // red
    case 1: return Rgb(255, 140, 26);  // orange
    case 2: return Rgb(250, 214, 40);  // yellow
    case 3: return Rgb(46, 190, 70);   // green
    case 4: return Rgb(30, 214, 226);  // cyan
    case 5: return Rgb(40, 96, 240);   // blue
    case 6: return Rgb(160, 70, 226);  // violet
    case 7: return Rgb(214, 222, 232); // silver white
    case kBlocker: return Rgb(112, 104, 96);
    case kPearl: return Rgb(246, 226, 222);
    default: return Rgb(240, 240, 255);
    }
}

Sdf MarbleSymbol(int kind, float cx, float cy, float size, float spin)
{
    switch (kind)
    {
    case 0: return Ring(cx, cy, size * 0.62f, size * 0.34f);
    // The triangle is moved down by 0.12 size.
    case 1: return RegularPolygon(cx, cy + size * 0.12f, size * 1.0f, 3, spin);
    // The extra quarter turn puts the first vertex at the upper right, so the square stands with
    // level sides instead of on a point.
    case 2: return RegularPolygon(cx, cy, size * 0.95f, 4, spin + kaMath::PI_FLOAT / 4);
    case 3:
    {
        const float c = std::cos(spin), n = std::sin(spin);
        // A rhombus 1.44 size wide and 2.1 size tall, rotated by spin with a 2D rotation.
        const float px[4] = {0, 0.72f, 0, -0.72f}, py[4] = {-1.05f, 0, 1.05f, 0};
        std::vector<float> points;
        for (int i = 0; i < 4; ++i)
        {
            points.push_back(cx + size * (px[i] * c - py[i] * n));
            points.push_back(cy + size * (px[i] * n + py[i] * c));
        }
        return Polygon(points);
    }
    case 4: return Star(cx, cy, size * 1.05f, size * 0.45f, 5, spin);
    case 5: return Heart(cx, cy, size * 0.95f, spin);
    case 6:
    {
        // A crescent: a circle minus a smaller circle shifted 0.42 size toward spin minus a
        // quarter pi, which is up and right when spin is 0.
        const float ox = size * 0.42f * std::cos(spin - kaMath::PI_FLOAT / 4), oy = size * 0.42f * std::sin(spin - kaMath::PI_FLOAT / 4);
        return Subtract(Circle(cx, cy, size * 0.85f), Circle(cx + ox, cy + oy, size * 0.72f));
    }
    case 7: return RegularPolygon(cx, cy, size * 0.9f, 6, spin);
    default: return Star(cx, cy, size * 1.1f, size * 0.48f, 5, spin);
    }
}

void DrawMarble(Image& image, float cx, float cy, float r, int kind, const MarbleLook& look)
{
    // The box reaches 1.6r because the shadow is offset and the rock's lumps reach past r.
    const float box = r * 1.6f;
    // The shadow is a circle offset down-right, minus the body, so only the crescent outside the
    // marble is darkened.
    if (look.shadow)
        image.Fill(cx - box, cy - box, cx + box, cy + box,
                   Subtract(Circle(cx + r * 0.10f, cy + r * 0.14f, r), Circle(cx, cy, r - 0.5f)),
                   WithAlpha(Rgb(2, 8, 20), 0.6f));
    // The aura is the body's outline glowed over 0.22r, in the kind's colour halfway to white,
    // with alpha look.aura.
    if (look.aura > 0)
        image.Glow(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), r * 0.22f,
                   WithAlpha(Mix(MarbleColor(kind), Rgb(255, 255, 255), 0.5f), look.aura));

    if (kind == kBlocker)
    {
        // A rough rock: a lumpy outline, pitted grey with cracks, no gloss.
        const Sdf rock = [=](float x, float y) {
            const float a = std::atan2(y - cy, x - cx);
            // The lump factor stays between 0.87 and 1.13, and look.spin shifts the finer ripple.
            const float lump = 1 + 0.08f * std::sin(a * 5 + 1.3f) + 0.05f * std::sin(a * 9 + look.spin);
            return std::hypot(x - cx, y - cy) - r * 0.92f * lump;
        };
        image.Fill(cx - box, cy - box, cx + box, cy + box, rock, [=](float x, float y) {
            const float nx = (x - cx) / r, ny = (y - cy) / r;
            const float n = Fractal(x * 0.18f, y * 0.18f, 4, 7);
            // Light falls off toward the lower right, and the noise varies how much of the pale
            // rock colour shows.
            const float light = Clamp01(0.75f - 0.5f * (nx + ny) * 0.5f);
            Color c = Mix(Rgb(54, 50, 48), Rgb(150, 142, 130), light * (0.6f + 0.6f * n));
            return Scale(c, look.brightness);
        });
        const Color crack = Rgb(30, 26, 24);
        image.Fill(cx - r, cy - r, cx + r, cy + r,
                   Union(Segment(cx - r * 0.5f, cy - r * 0.3f, cx + r * 0.05f, cy + r * 0.05f, 1.6f),
                         Segment(cx + r * 0.05f, cy + r * 0.05f, cx + r * 0.2f, cy + r * 0.6f, 1.4f)),
                   crack);
        image.Fill(cx - r, cy - r, cx + r, cy + r, Segment(cx + r * 0.05f, cy + r * 0.05f, cx + r * 0.55f, cy - r * 0.2f, 1.2f),
                   crack);
        // The rock gets no glass, symbol, glint or reflections.
        return;
    }

    const Shade shade = KindShade(kind);
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), [=](float x, float y) {
        const float nx = (x - cx) / r, ny = (y - cy) / r;
        if (kind == kJoker)
        {
            // Mother of pearl: colours turning around the centre, pale in the middle.
            const float hue = std::atan2(ny, nx) / (2 * kaMath::PI_FLOAT) + look.spin / (2 * kaMath::PI_FLOAT);
            const float d = std::hypot(nx, ny);
            const Shade rainbow{Hsv(hue, 0.75f, 1.0f), Mix(Hsv(hue + 0.1f, 0.4f, 1.0f), Rgb(255, 255, 255), 0.5f),
                                Scale(Hsv(hue, 0.9f, 0.8f), 0.45f)};
            // The centre is whitened by 0.9 times 0.55 minus the distance: 0.495 at the middle, 0
            // beyond 0.55.
            return Mix(GlassAt(nx, ny, rainbow, look.brightness), Scale(Rgb(255, 252, 240), look.brightness),
                       Clamp01(0.55f - d) * 0.9f);
        }
        if (kind == kPearl)
        {
            // Diagonal stripes of sheen shift the pearl's base toward a pale blue.
            const float sheen = 0.5f + 0.5f * std::sin((nx * 2.2f + ny * 1.4f) * 3 + look.spin);
            const Shade pearl{Mix(shade.base, Rgb(220, 236, 255), sheen * 0.5f), Rgb(255, 255, 255), Rgb(150, 120, 130)};
            return GlassAt(nx, ny, pearl, look.brightness);
        }
        return GlassAt(nx, ny, shade, look.brightness);
    });

    if (kind == kJoker)
    {
        // The joker star is 0.52r in size and turns at half the spin. A dark gold outline grown
        // 1.6 px is drawn under its gradient face.
        const Sdf star = MarbleSymbol(kJoker, cx, cy, r * 0.52f, look.spin * 0.5f);
        image.Fill(cx - r, cy - r, cx + r, cy + r, Grow(star, 1.6f), Rgb(150, 96, 10));
        image.Fill(cx - r, cy - r, cx + r, cy + r, star, [=](float, float y) {
            return Mix(Rgb(255, 255, 235), Rgb(255, 206, 80), Clamp01((y - cy + r * 0.4f) / (r * 0.9f)));
        });
    }
    else if (kind >= 0 && kind < 8)
    {
        // Kinds 0 to 7 are engraved at 0.42r; other kinds get no symbol.
        Engrave(image, MarbleSymbol(kind, cx, cy, r * 0.42f, look.spin), shade, cx, cy, r, look.brightness);
    }

    if (look.glint >= 0)
    {
        // A band of light sweeping across the glass.
        const float pos = -1.4f + 2.8f * look.glint;
        image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r - 1), [=](float x, float y) {
            const float u = ((x - cx) + (y - cy)) / (r * 1.414f) - pos;
            // With 0.02 in the exponent, alpha falls to about e^-1 of its peak at u near 0.14.
            return WithAlpha(Rgb(255, 255, 255), 0.45f * std::exp(-u * u / 0.02f));
        });
    }
    // Reflections come last, so they sit over the symbol and the glint.
    Reflections(image, cx, cy, r);
}
