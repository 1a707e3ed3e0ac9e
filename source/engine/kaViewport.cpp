/*
 * Fits a canvas of fixed size into a window by one scale factor for both axes, centres it and maps
 * positions between the two. The constructor works out the picture rectangle and the whole-number
 * factor once. Every conversion after that reads only those values. The point conversions sample
 * pixel middles and clamp to the canvas. The rectangle conversion is exact when the factor is
 * whole and otherwise widens the area so that filtering is covered.
 */
#include "engine/kaViewport.h"

namespace
{
// Works in long long so that callers can pass products of int coordinates without overflow.
long long Clamp(long long value, long long low, long long high)
{
    return value < low ? low : (value > high ? high : value);
}
}

kaViewport::kaViewport(int canvasWidth, int canvasHeight)
    : kaViewport(canvasWidth, canvasHeight, canvasWidth, canvasHeight)
{
}

// A size below 1 becomes 1, so the divisions below and in the conversions never divide by zero.
kaViewport::kaViewport(int canvasWidth, int canvasHeight, int windowWidth, int windowHeight)
    : m_canvasWidth(canvasWidth > 0 ? canvasWidth : 1), m_canvasHeight(canvasHeight > 0 ? canvasHeight : 1),
      m_windowWidth(windowWidth > 0 ? windowWidth : 1), m_windowHeight(windowHeight > 0 ? windowHeight : 1),
      m_picture{0, 0, 0, 0}, m_wholeFactor(0)
{
    // Products in 64 bits: a window of any size must not overflow them.
    const long long cw = m_canvasWidth;
    const long long ch = m_canvasHeight;
    long long width = m_windowWidth;
    long long height = m_windowHeight;
    // Compares the two aspect ratios by cross-multiplying. The side that is relatively shorter
    // fills the window, and the other side is scaled with rounding. Example: canvas 800x600 in a
    // 1920x1080 window: 1920*600 > 1080*800, so width = (864000 + 300) / 600 = 1440 and height
    // stays 1080.
    if (width * ch <= height * cw)
        height = (width * ch + cw / 2) / cw;
    else
        width = (height * cw + ch / 2) / ch;
    // A window too small for one pixel still shows one.
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    // The bars split the leftover space. Integer division puts any odd pixel on the right or
    // bottom bar. For 1440 in 1920 the picture starts at x 240.
    m_picture.x = static_cast<Sint16>((m_windowWidth - width) / 2);
    m_picture.y = static_cast<Sint16>((m_windowHeight - height) / 2);
    m_picture.w = static_cast<Uint16>(width);
    m_picture.h = static_cast<Uint16>(height);
    // A whole factor needs both axes to be exact multiples of the same number. 1600x1200 for an
    // 800x600 canvas gives 2. The 1440x1080 picture gives 0, because 1440 % 800 is not 0.
    if (width % cw == 0 && height % ch == 0 && width / cw == height / ch)
        m_wholeFactor = static_cast<int>(width / cw);
}

void kaViewport::WindowToCanvas(int& x, int& y) const
{
    const long long dx = x - m_picture.x;
    const long long dy = y - m_picture.y;
    // The canvas pixel under the window pixel's middle; the bar left of or
    // above the picture maps below 0, then to 0.
    x = static_cast<int>(Clamp(dx >= 0 ? (2 * dx + 1) * m_canvasWidth / (2 * m_picture.w) : -1, 0, m_canvasWidth - 1));
    y = static_cast<int>(Clamp(dy >= 0 ? (2 * dy + 1) * m_canvasHeight / (2 * m_picture.h) : -1, 0, m_canvasHeight - 1));
}

void kaViewport::CanvasToWindow(int& x, int& y) const
{
    const long long cx = Clamp(x, 0, m_canvasWidth - 1);
    const long long cy = Clamp(y, 0, m_canvasHeight - 1);
    // The input is clamped first, so any canvas position lands inside the picture. Example with w
    // 1440 and canvas 800: canvas x 0 gives 1440/1600 = 0, and x 799 gives 1599*1440/1600 = 1439.
    x = m_picture.x + static_cast<int>((2 * cx + 1) * m_picture.w / (2 * m_canvasWidth));
    y = m_picture.y + static_cast<int>((2 * cy + 1) * m_picture.h / (2 * m_canvasHeight));
}

SDL_Rect kaViewport::CanvasToWindow(const SDL_Rect& canvas) const
{
    const long long pw = m_picture.w;
    const long long ph = m_picture.h;
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;
    // With a whole factor each canvas pixel covers exactly factor x factor window pixels, so the
    // edges are plain products and no margin is added.
    if (m_wholeFactor > 0)
    {
        left = canvas.x * static_cast<long long>(m_wholeFactor);
        top = canvas.y * static_cast<long long>(m_wholeFactor);
        right = (canvas.x + canvas.w) * static_cast<long long>(m_wholeFactor);
        bottom = (canvas.y + canvas.h) * static_cast<long long>(m_wholeFactor);
    }
    else
    {
        // Otherwise the rectangle grows by one canvas pixel on each side before scaling, and then
        // by one more picture pixel after the division. Example: x 10, w 5, pw 1440, canvas 800:
        // left = 9*1440/800 - 1 = 15 and right = (16*1440 + 799)/800 + 1 = 30. The exact span
        // would be 18 to 27.
        left = (canvas.x - 1) * pw / m_canvasWidth - 1;
        top = (canvas.y - 1) * ph / m_canvasHeight - 1;
        right = ((canvas.x + canvas.w + 1) * pw + m_canvasWidth - 1) / m_canvasWidth + 1;
        bottom = ((canvas.y + canvas.h + 1) * ph + m_canvasHeight - 1) / m_canvasHeight + 1;
    }
    // Clamping to the picture keeps the bars out. Taking right and bottom no lower than left and
    // top keeps the width and height from going negative.
    left = Clamp(left, 0, pw);
    top = Clamp(top, 0, ph);
    right = Clamp(right, left, pw);
    bottom = Clamp(bottom, top, ph);
    return SDL_Rect{static_cast<Sint16>(m_picture.x + left), static_cast<Sint16>(m_picture.y + top),
                    static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
}
