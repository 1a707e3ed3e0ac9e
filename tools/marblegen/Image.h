#ifndef MARBLEGEN_IMAGE_H
#define MARBLEGEN_IMAGE_H

#include "engine/kaMath.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A straight (not premultiplied) colour with components from 0 to 1.
struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
};

Color Rgb(int r, int g, int b, float a = 1.0f);
Color Mix(const Color& from, const Color& to, float t);
Color Scale(const Color& c, float factor);
Color WithAlpha(const Color& c, float alpha);
Color Hsv(float hue, float saturation, float value);

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float x);

// Signed distance in pixels: negative inside a shape, positive outside.
using Sdf = std::function<float(float x, float y)>;
// The colour of a shape at a pixel centre.
using Shader = std::function<Color(float x, float y)>;

// A picture being painted: a floating-point RGBA canvas on which shapes,
// gradients and text are composited, turned into the game's 24-bit images
// with magenta as the transparent colour at the end.
class Image
{
public:
    Image(int width, int height, const Color& fill = Color{0, 0, 0, 0});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Color& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Composites c over the pixel with the given coverage.
    void Blend(int x, int y, const Color& c, float coverage = 1.0f);
    // Paints the shader through the shape's anti-aliased coverage, within the
    // box (x0, y0)-(x1, y1).
    void Fill(float x0, float y0, float x1, float y1, const Sdf& shape, const Shader& shader);
    void Fill(float x0, float y0, float x1, float y1, const Sdf& shape, const Color& c);
    // Paints the shader over every pixel of the box.
    void Paint(int x0, int y0, int x1, int y1, const Shader& shader);
    // Composites another image with its top-left at (x, y).
    void Draw(const Image& other, int x, int y, float opacity = 1.0f);
    // A soft shadow or glow: the shape blurred by radius in colour c.
    void Glow(float x0, float y0, float x1, float y1, const Sdf& shape, float radius, const Color& c);

    // 24-bit pixels for the game: opaque enough pixels are composited over
    // matte (the colour they will sit on), the rest become magenta; no
    // visible pixel may fall onto the key in 16-bit displays.
    std::vector<uint8_t> ToKeyedRgb(const Color& matte, float threshold = 0.5f) const;
    // 32-bit pixels with straight alpha, for pictures shown outside the game.
    std::vector<uint8_t> ToRgba() const;

private:
    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};

// Shapes.
Sdf Circle(float cx, float cy, float radius);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf RoundedBox(float x0, float y0, float x1, float y1, float radius);
Sdf Polygon(const std::vector<float>& points);
Sdf RegularPolygon(float cx, float cy, float radius, int sides, float rotation);
Sdf Star(float cx, float cy, float outer, float inner, int points, float rotation);
Sdf Heart(float cx, float cy, float size, float rotation);
Sdf Ring(float cx, float cy, float radius, float thickness);
Sdf Segment(float ax, float ay, float bx, float by, float thickness);
Sdf Union(const Sdf& a, const Sdf& b);
Sdf Subtract(const Sdf& a, const Sdf& b);
Sdf Intersect(const Sdf& a, const Sdf& b);
Sdf Offset(const Sdf& shape, float dx, float dy);
Sdf Grow(const Sdf& shape, float amount);

// Deterministic value noise in [0, 1].
float Noise(float x, float y, int seed);
float Fractal(float x, float y, int octaves, int seed);
uint32_t Hash(uint32_t v);

#endif
