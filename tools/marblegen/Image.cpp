/*
 * Holds colour helpers, a floating-point RGBA canvas, shape builders and value noise for the
 * generator. Shapes are closures that return signed distances. Fill samples a shape at each pixel
 * centre, turns the distance into coverage and passes the shader's colour to Blend, which does
 * straight-alpha "over" compositing. Glow, Draw and Paint all work through the same Blend.
 * ToKeyedRgb or ToRgba then turn the finished canvas into bytes.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace
{

int Floor(float v)
{
    // Uses floor rather than a cast, so negative coordinates round down: -0.5 gives -1, not 0.
    return static_cast<int>(std::floor(v));
}
}

Color Rgb(int r, int g, int b, float a)
{
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Color Mix(const Color& from, const Color& to, float t)
{
    return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
}

Color Scale(const Color& c, float factor)
{
    return Color{c.r * factor, c.g * factor, c.b * factor, c.a};
}

Color WithAlpha(const Color& c, float alpha)
{
    return Color{c.r, c.g, c.b, alpha};
}

Color Hsv(float hue, float saturation, float value)
{
    // Wraps hue into [0, 1): 1.25 becomes 0.25 and -0.25 becomes 0.75.
    hue = hue - std::floor(hue);
    const float h = hue * 6.0f;
    // Hue 0.25 gives h 1.5, sector 1 and f 0.5. The % 6 keeps the sector within 0 to 5 if h rounds
    // up to 6.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    switch (sector)
    {
    case 0: return Color{value, t, p, 1};
    case 1: return Color{q, value, p, 1};
    case 2: return Color{p, value, t, 1};
    case 3: return Color{p, q, value, 1};
    case 4: return Color{t, p, value, 1};
    default: return Color{value, p, q, 1};
    }
}

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Every pixel starts as fill, which is transparent black by default.
Image::Image(int width, int height, const Color& fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

void Image::Blend(int x, int y, const Color& c, float coverage)
{
    // Pixels off the canvas are dropped, so shapes may be drawn partly past the edges.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const float a = Clamp01(c.a * coverage);
    if (a <= 0)
        return;
    Color& d = At(x, y);
    // Straight-alpha "over". For example, a at 0.5 over an opaque pixel gives outA 1 and a colour
    // halfway between the two.
    const float outA = a + d.a * (1 - a);
    if (outA <= 0)
        return;
    d.r = (Clamp01(c.r) * a + d.r * d.a * (1 - a)) / outA;
    d.g = (Clamp01(c.g) * a + d.g * d.a * (1 - a)) / outA;
    d.b = (Clamp01(c.b) * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Image::Fill(float x0, float y0, float x1, float y1, const Sdf& shape, const Shader& shader)
{
    // The box is widened by one pixel on each side and clamped to the canvas, so the half-pixel
    // anti-aliased fringe just outside the box is still painted.
    const int ix0 = std::max(0, Floor(x0) - 1), iy0 = std::max(0, Floor(y0) - 1);
    const int ix1 = std::min(m_width - 1, Floor(x1) + 1), iy1 = std::min(m_height - 1, Floor(y1) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // Coverage is a one-pixel linear ramp. A centre 0.5 px inside gets 1, one on the edge
            // gets 0.5, and one 0.5 px outside gets 0.
            const float coverage = Clamp01(0.5f - shape(px, py));
            if (coverage > 0)
                Blend(x, y, shader(px, py), coverage);
        }
}

void Image::Fill(float x0, float y0, float x1, float y1, const Sdf& shape, const Color& c)
{
    Fill(x0, y0, x1, y1, shape, [c](float, float) { return c; });
}

void Image::Paint(int x0, int y0, int x1, int y1, const Shader& shader)
{
    // Unlike Fill there is no shape: every pixel of the clamped, inclusive box gets the shader's
    // colour at full coverage.
    for (int y = std::max(0, y0); y <= std::min(m_height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(m_width - 1, x1); ++x)
            Blend(x, y, shader(x + 0.5f, y + 0.5f));
}

void Image::Draw(const Image& other, int x, int y, float opacity)
{
    // Opacity acts as coverage for every source pixel. Pixels that land off this canvas are
    // clipped by Blend.
    for (int j = 0; j < other.m_height; ++j)
        for (int i = 0; i < other.m_width; ++i)
            Blend(x + i, y + j, other.At(i, j), opacity);
}

void Image::Glow(float x0, float y0, float x1, float y1, const Sdf& shape, float radius, const Color& c)
{
    // Grows the painted area by radius. Alpha falls quadratically with the distance from the
    // original shape: full inside it, and c.a times 0.25 at half the radius, since t is 0.5 there.
    Fill(x0 - radius, y0 - radius, x1 + radius, y1 + radius,
         [shape, radius](float x, float y) { return shape(x, y) - radius; },
         [shape, radius, c](float x, float y) {
             const float d = std::max(0.0f, shape(x, y));
             const float t = 1 - Clamp01(d / radius);
             return WithAlpha(c, c.a * t * t);
         });
}

std::vector<uint8_t> Image::ToKeyedRgb(const Color& matte, float threshold) const
{
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * 3);
    for (const Color& p : m_pixels)
    {
        // Pixels below the threshold become the key colour, magenta 255, 0, 255.
        if (p.a < threshold)
        {
            out.insert(out.end(), {255, 0, 255});
            continue;
        }
        // Composites the pixel onto matte by its own alpha, so the game needs no alpha channel.
        const Color c = Mix(matte, p, p.a);
        int r = static_cast<int>(std::lround(Clamp01(c.r) * 255));
        int g = static_cast<int>(std::lround(Clamp01(c.g) * 255));
        int b = static_cast<int>(std::lround(Clamp01(c.b) * 255));
        // 16-bit displays keep 5 bits of red and blue and 6 of green.
        if (r >= 248 && g <= 3 && b >= 248)
            g = 8;
        // Red or blue at 248 or more keeps all five bits set, and green up to 3 drops to 0 in six
        // bits. Such a visible pixel would turn into the key, so green is raised to 8, which
        // survives as 2.
        out.push_back(static_cast<uint8_t>(r));
        out.push_back(static_cast<uint8_t>(g));
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

std::vector<uint8_t> Image::ToRgba() const
{
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * 4);
    for (const Color& p : m_pixels)
    {
        // Channels stay straight, not premultiplied, and are clamped and rounded to 0 to 255.
        for (float v : {p.r, p.g, p.b, p.a})
            out.push_back(static_cast<uint8_t>(std::lround(Clamp01(v) * 255)));
    }
    return out;
}

Sdf Circle(float cx, float cy, float radius)
{
    // Exact Euclidean distance to the circle's edge.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled circle distance: exact enough for anti-aliasing.
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float k = std::hypot(dx, dy);
        // The distance is measured in the unit circle's scale and multiplied by the smaller
        // radius, so it is exact only when rx equals ry.
        return (k - 1) * std::min(rx, ry);
    };
}

Sdf RoundedBox(float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The rounded box is an inner box, shrunk by radius on each side, grown back by radius. The
    // half-extents hx and hy belong to that inner box.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        // Outside the inner box this is the distance to its nearest corner or side. Inside it is
        // the negative of the smaller gap to a side.
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf Polygon(const std::vector<float>& points)
{
    return [points](float x, float y) {
        // points holds x, y pairs. Edges run from vertex i to the previous vertex j, and j starts
        // at the last vertex so the outline closes.
        const size_t n = points.size() / 2;
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const float ax = points[2 * i], ay = points[2 * i + 1];
            const float bx = points[2 * j], by = points[2 * j + 1];
            const float ex = bx - ax, ey = by - ay;
            const float wx = x - ax, wy = y - ay;
            // t projects the pixel onto the edge and is clamped so the distance is to the segment,
            // not to its infinite line.
            const float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd test: each edge that straddles the pixel's row and crosses it to the right
            // of x flips inside. That decides the sign of the nearest distance.
            if (((ay > y) != (by > y)) && (x < (bx - ax) * (y - ay) / (by - ay) + ax))
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf RegularPolygon(float cx, float cy, float radius, int sides, float rotation)
{
    std::vector<float> points;
    for (int i = 0; i < sides; ++i)
    {
        // The minus a half pi puts the first vertex straight up, since image y grows downward.
        // Three sides with no rotation start at (cx, cy - radius).
        const float a = rotation + 2 * kaMath::PI_FLOAT * i / sides - kaMath::PI_FLOAT / 2;
        points.push_back(cx + radius * std::cos(a));
        points.push_back(cy + radius * std::sin(a));
    }
    return Polygon(points);
}

Sdf Star(float cx, float cy, float outer, float inner, int count, float rotation)
{
    std::vector<float> points;
    for (int i = 0; i < count * 2; ++i)
    {
        // Vertices alternate between outer and inner radius every pi/count. Five points give ten
        // vertices 36 degrees apart.
        const float a = rotation + kaMath::PI_FLOAT * i / count - kaMath::PI_FLOAT / 2;
        const float r = (i % 2) ? inner : outer;
        points.push_back(cx + r * std::cos(a));
        points.push_back(cy + r * std::sin(a));
    }
    return Polygon(points);
}

Sdf Heart(float cx, float cy, float size, float rotation)
{
    std::vector<float> points;
    const float c = std::cos(rotation), s = std::sin(rotation);
    // Samples the parametric heart curve at 72 points. x and y are divided by 17 to about unit
    // size, y is negated for the downward image axis and shifted by 0.1, then the result is
    // rotated and scaled about the centre.
    for (int i = 0; i < 72; ++i)
    {
        const float t = 2 * kaMath::PI_FLOAT * i / 72;
        const float hx = 16 * std::pow(std::sin(t), 3.0f) / 17.0f;
        const float hy = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) / 17.0f + 0.1f;
        points.push_back(cx + size * (hx * c - hy * s));
        points.push_back(cy + size * (hx * s + hy * c));
    }
    return Polygon(points);
}

Sdf Ring(float cx, float cy, float radius, float thickness)
{
    // Distance to the circle of radius, minus half the thickness: a band thickness wide centred on
    // that circle.
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness / 2; };
}

Sdf Segment(float ax, float ay, float bx, float by, float thickness)
{
    return [=](float x, float y) {
        const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        const float len2 = ex * ex + ey * ey;
        // A zero-length segment falls back to t 0, giving a disc around (ax, ay).
        const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
        return std::hypot(wx - ex * t, wy - ey * t) - thickness / 2;
    };
}

Sdf Union(const Sdf& a, const Sdf& b)
{
    // Union keeps the nearer shape. Subtract and Intersect below use max, so the result is
    // negative only where the combination holds.
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(const Sdf& a, const Sdf& b)
{
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Intersect(const Sdf& a, const Sdf& b)
{
    return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Offset(const Sdf& shape, float dx, float dy)
{
    // Sampling at the point shifted back by (dx, dy) moves the shape forward by that amount.
    return [shape, dx, dy](float x, float y) { return shape(x - dx, y - dy); };
}

Sdf Grow(const Sdf& shape, float amount)
{
    // Pushes the edge outward by amount pixels; a negative amount shrinks the shape.
    return [shape, amount](float x, float y) { return shape(x, y) - amount; };
}

// Integer mixing by xor-shifts and odd multiplies, so equal inputs always give equal outputs.
uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

namespace
{
float Lattice(int x, int y, int seed)
{
    // The lattice coordinates and seed are spread by large multipliers and xor-ed together before
    // hashing.
    const uint32_t h = Hash(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^
                            static_cast<uint32_t>(seed) * 83492791U);
    // The low 24 bits, divided by 2^24 - 1, give a value in [0, 1] that a float holds exactly.
    return (h & 0xFFFFFF) / 16777215.0f;
}
}

float Noise(float x, float y, int seed)
{
    const int ix = Floor(x), iy = Floor(y);
    const float fx = x - ix, fy = y - iy;
    // Smoothstep fade weights make the interpolation flat at each lattice point, so cell borders
    // do not show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corner values with the faded weights. The weights lie in [0, 1],
    // so the result stays in [0, 1].
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fractal(float x, float y, int octaves, int seed)
{
    // Each octave samples at 2.03 times the previous frequency with half the amplitude and its own
    // seed. Dividing by the summed amplitudes, 0.9375 for four octaves, keeps the result in [0,
    // 1].
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i)
    {
        sum += Noise(x, y, seed + i * 101) * amplitude;
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}
