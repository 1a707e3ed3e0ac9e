/*
 * Scales a canvas surface onto a display surface each frame, drawing only what changed. Draw
 * checks the formats and viewport, and Prepare rebuilds the caches when formats or sizes change.
 * FindChangedBlocks compares the canvas with a private copy of the last one in BLOCK-wide blocks
 * per row, CollectChanged turns the changed blocks into at most MOST_RECTANGLES rectangles, and
 * TakeRedraws adds the blocks asked for through Redraw. DrawWhole then repeats each pixel by an
 * integer factor, or DrawSmooth blends neighbouring canvas pixels. Pixels pass between the two
 * formats as 0x00RRGGBB values in row buffers sized by Prepare.
 */
#include "engine/kaCanvasScaler.h"

#include <algorithm>
#include <cstring>

namespace
{
// Canvas pixels compared and drawn again together: small enough that a
// bubble rising beside the board leaves the board alone.
const int BLOCK = 16;
// A frame shows at most this many rectangles; more are merged.
const size_t MOST_RECTANGLES = 8;
// Past this many before merging, or past this share of the canvas, the
// frame is shown whole: one large copy costs less than many.
const size_t MOST_UNMERGED = 64;
const int WHOLE_PERCENT = 50;

int AreaOf(const SDL_Rect& r)
{
    return r.w * r.h;
}


// A channel of a few bits spread over 0 to 255 by repeating its top bits
// below it, as SDL's blitters do: 0 stays 0 and the top value becomes 255.
Uint32 Spread(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
    // Example: a 5-bit red of 31 with loss 3 becomes 248, then ORs in its top 3 bits, 7, to reach
    // 255.
    const Uint32 value = ((pixel & mask) >> shift) << loss;
    return loss == 0 ? value : value | value >> (8 - loss);
}

// (a × (256 − w) + b × w) / 256 on each channel of two 0x00RRGGBB pixels.
inline Uint32 Blend(Uint32 a, Uint32 b, Uint32 w)
{
    const Uint32 v = 256 - w;
    // Red and blue share one multiply: each channel's product stays below 0x10000, so blue cannot
    // carry into red, and the mask drops the low bits shifted down from red. With w = 128,
    // blending 0x000000 and 0xFF00FF gives 0x7F007F.
    const Uint32 redBlue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const Uint32 green = (((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
    return redBlue | green;
}

Uint8* PixelAt(const SDL_Surface* surface, int x, int y)
{
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
}
}

bool kaCanvasScaler::sShape::operator==(const sShape& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}

SDL_Rect kaCanvasScaler::Union(const SDL_Rect& a, const SDL_Rect& b)
{
    // A rectangle with no area adds nothing, so the other one is returned as it is; otherwise
    // (0,0,16,16) and (32,16,16,16) give (0,0,48,32).
    if (a.w == 0 || a.h == 0)
        return b;
    if (b.w == 0 || b.h == 0)
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                    static_cast<Uint16>(bottom - top)};
}

bool kaCanvasScaler::IsUsable(const SDL_PixelFormat* format)
{
    // Only 2- and 4-byte pixels are accepted, with every channel keeping at least 5 of its 8 bits.
    if (format->BytesPerPixel != 2 && format->BytesPerPixel != 4)
        return false;
    for (Uint8 loss : {format->Rloss, format->Gloss, format->Bloss})
    {
        if (loss > 3)
            return false;
    }
    return true;
}

bool kaCanvasScaler::Draw(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view,
                          const std::vector<SDL_Rect>* touched)
{
    if (!canvas || !display || !IsUsable(canvas->format) || !IsUsable(display->format))
        return false;
    const SDL_Rect& picture = view.GetPicture();
    // The picture must lie inside the display and the canvas must have the viewport's size,
    // because the offsets below are used without further checks.
    if (picture.x < 0 || picture.y < 0 || picture.x + picture.w > display->w || picture.y + picture.h > display->h ||
        canvas->w != view.GetCanvasWidth() || canvas->h != view.GetCanvasHeight())
        return false;
    if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) != 0)
        return false;
    Prepare(canvas, display, view);
    // All three conditions are needed: after Prepare (m_whole) or a Redraw request, the display
    // must still be drawn even though the canvas is untouched.
    if (touched && touched->empty() && !m_whole && !m_redrawPending)
    {
        // Nothing was drawn on the canvas and nothing is to be drawn again.
        m_changed.clear();
        if (SDL_MUSTLOCK(display))
            SDL_UnlockSurface(display);
        return true;
    }
    FindChangedBlocks(canvas, touched);
    // Rectangles are gathered before TakeRedraws merges the Redraw requests, so requested blocks
    // reach the display but do not appear in m_changed.
    CollectChanged(canvas);
    TakeRedraws();
    // A positive whole factor means the picture is the canvas scaled by that integer; anything
    // else takes the blended path.
    if (view.GetWholeFactor() > 0)
        DrawWhole(canvas, display, view);
    else
        DrawSmooth(canvas, display, view);
    // Cleared only after a full draw, so the first frame after Prepare compares and draws
    // everything.
    m_whole = false;
    if (SDL_MUSTLOCK(display))
        SDL_UnlockSurface(display);
    return true;
}

void kaCanvasScaler::Prepare(const SDL_Surface* canvas, const SDL_Surface* display, const kaViewport& view)
{
    const SDL_PixelFormat* from = canvas->format;
    const SDL_PixelFormat* to = display->format;
    const SDL_Rect& picture = view.GetPicture();
    const sShape shape{{from->Rmask, from->Gmask, from->Bmask, from->BytesPerPixel},
                       {to->Rmask, to->Gmask, to->Bmask, to->BytesPerPixel},
                       picture.w, picture.h, canvas->w, canvas->h};
    // The caches are kept while both formats and all four sizes stay the same; any change rebuilds
    // them and forces a whole frame.
    if (m_prepared && shape == m_shape)
        return;
    m_prepared = true;
    m_shape = shape;
    m_whole = true;
    // Zero-filled, but while m_whole is set every block is marked changed and copied without
    // comparing, so these zeros are never relied on.
    m_lastCanvas.assign(static_cast<size_t>(canvas->w) * canvas->h * from->BytesPerPixel, 0);
    // Blocks per canvas row, rounded up: 320 pixels give 20 blocks, and 330 give 21 with a last
    // block 10 pixels wide.
    m_blocks = (canvas->w + BLOCK - 1) / BLOCK;
    m_blockChanged.assign(static_cast<size_t>(canvas->h) * m_blocks, 1);
    m_rowChanged.assign(canvas->h, 1);
    m_blockRedraw.assign(m_blockChanged.size(), 0);
    m_canvasFormat = *from;
    m_displayFormat = *to;
    // The copies are used only for masks, shifts and losses, so they keep no palette pointer.
    m_canvasFormat.palette = nullptr;
    m_displayFormat.palette = nullptr;
    // A display taking 0x00RRGGBB lets rows be written by memcpy, or blended straight into its
    // pixels.
    m_displayIsRgb = to->BytesPerPixel == 4 && to->Rmask == 0xFF0000 && to->Gmask == 0x00FF00 && to->Bmask == 0x0000FF;
    // 565 canvases are expanded inline in ReadSpan; other 16-bit layouts read the 65536-entry
    // table built below.
    m_canvasIs565 = from->BytesPerPixel == 2 && from->Rmask == 0xF800 && from->Gmask == 0x07E0 && from->Bmask == 0x001F;

    m_rgbOf16.clear();
    if (from->BytesPerPixel == 2)
    {
        m_rgbOf16.resize(65536);
        for (Uint32 pixel = 0; pixel < 65536; ++pixel)
            m_rgbOf16[pixel] = Spread(pixel, from->Rmask, from->Rshift, from->Rloss) << 16 |
                               Spread(pixel, from->Gmask, from->Gshift, from->Gloss) << 8 |
                               Spread(pixel, from->Bmask, from->Bshift, from->Bloss);
    }

    // Picture pixel centres sampled at their place on the canvas, in 1/256
    // of a canvas pixel; the edges repeat the outermost pixels.
    auto sampling = [](int pictureSize, int canvasSize, std::vector<int>& index, std::vector<Uint32>& weight) {
        index.assign(pictureSize, 0);
        weight.assign(pictureSize, 0);
        for (int i = 0; i < pictureSize; ++i)
        {
            // The centre of picture pixel i mapped onto the canvas, less half a canvas pixel, so
            // the fraction is the distance past a canvas pixel centre. For 320 canvas columns over
            // 640: i = 1 gives 64 (column 0, weight 64), i = 3 gives 320 (column 1, weight 64),
            // and i = 639 ends at column 319 with weight 0.
            long long position = ((2LL * i + 1) * canvasSize * 256) / (2LL * pictureSize) - 128;
            if (position < 0)
                position = 0;
            index[i] = static_cast<int>(position >> 8);
            weight[i] = static_cast<Uint32>(position & 255);
            // The last canvas pixel has no next neighbour, so it is taken unblended.
            if (index[i] >= canvasSize - 1)
            {
                index[i] = canvasSize - 1;
                weight[i] = 0;
            }
        }
    };
    sampling(picture.w, canvas->w, m_columnFrom, m_columnWeight);
    sampling(picture.h, canvas->h, m_rowFrom, m_rowWeight);
    // A picture column needs its canvas column and the next one.
    m_blockStart.assign(m_blocks, 0);
    m_blockEnd.assign(m_blocks, 0);
    for (int b = 0; b < m_blocks; ++b)
    {
        // Starts one column before the block, because a picture column sampling that column also
        // blends in the block's first one. For block 1 of the 320-to-640 case, canvas columns 15
        // to 31 give picture columns 31 to 64 (start 31, end 65). The binary searches rely on
        // m_columnFrom never decreasing.
        const int low = b * BLOCK - 1;
        const int high = std::min(canvas->w - 1, b * BLOCK + BLOCK - 1);
        m_blockStart[b] = static_cast<int>(std::lower_bound(m_columnFrom.begin(), m_columnFrom.end(), low) -
                                           m_columnFrom.begin());
        m_blockEnd[b] = static_cast<int>(std::upper_bound(m_columnFrom.begin(), m_columnFrom.end(), high) -
                                         m_columnFrom.begin());
    }
    m_canvasRow.assign(canvas->w, 0);
    m_lowerRow.assign(canvas->w, 0);
    m_pictureRow.assign(picture.w, 0);
    m_acrossUpper.assign(picture.w, 0);
    m_acrossLower.assign(picture.w, 0);
    // Row -1 marks a slot as holding no stretched row.
    for (int slot = 0; slot < 2; ++slot)
    {
        m_stretched[slot].assign(picture.w, 0);
        m_stretchedRow[slot] = -1;
    }
}

void kaCanvasScaler::FindChangedBlocks(const SDL_Surface* canvas, const std::vector<SDL_Rect>* touched)
{
    std::fill(m_blockChanged.begin(), m_blockChanged.end(), 0);
    std::fill(m_rowChanged.begin(), m_rowChanged.end(), 0);
    // Without a touched list, or when every block must count, the whole canvas is compared.
    if (!touched || m_whole)
    {
        CompareBlocks(canvas, 0, canvas->h, 0, m_blocks);
        return;
    }
    for (const SDL_Rect& rect : *touched)
    {
        // Each rectangle is clipped to the canvas and widened to whole blocks: x 10 with width 10
        // covers blocks 0 and 1.
        CompareBlocks(canvas, std::max(0, static_cast<int>(rect.y)), std::min(canvas->h, rect.y + rect.h),
                      std::max(0, rect.x / BLOCK), std::min(m_blocks, (rect.x + rect.w + BLOCK - 1) / BLOCK));
    }
}

void kaCanvasScaler::CompareBlocks(const SDL_Surface* canvas, int top, int bottom, int first, int end)
{
    if (first >= end)
        return;
    const size_t pixelBytes = canvas->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(canvas->w) * pixelBytes;
    const size_t blockBytes = BLOCK * pixelBytes;
    const size_t spanBegin = first * blockBytes;
    // Bytes from the first block to the end of the last, clipped where the last block runs past
    // the canvas width.
    const size_t spanBytes = std::min(end * blockBytes, rowBytes) - std::min(spanBegin, rowBytes);
    for (int y = top; y < bottom; ++y)
    {
        const Uint8* row = PixelAt(canvas, 0, y);
        // The copy packs rows at canvas->w × pixel size, while the canvas is read through its
        // pitch.
        Uint8* last = m_lastCanvas.data() + y * rowBytes;
        // Most rows drawn again came out as they were.
        if (!m_whole && std::memcmp(row + spanBegin, last + spanBegin, spanBytes) == 0)
            continue;
        Uint8* changed = m_blockChanged.data() + static_cast<size_t>(y) * m_blocks;
        for (int b = first; b < end; ++b)
        {
            const size_t begin = b * blockBytes;
            // The last block of a row may be narrower than BLOCK.
            const size_t bytes = std::min(blockBytes, rowBytes - begin);
            // A block two rectangles share is compared twice: the second
            // time it matches the copy the first made.
            if (m_whole || std::memcmp(row + begin, last + begin, bytes) != 0)
            {
                changed[b] = 1;
                m_rowChanged[y] = 1;
                // The copy is brought up to date block by block, so the next frame compares
                // against what was just found.
                std::memcpy(last + begin, row + begin, bytes);
            }
        }
    }
}

// Marks blocks, in canvas coordinates, to be drawn at the next Draw even if their pixels match. It
// is ignored before the first Prepare, when the flag arrays have no size.
void kaCanvasScaler::Redraw(const SDL_Rect& canvas)
{
    if (!m_prepared)
        return;
    // The canvas height as rows of m_blocks flags; max keeps a zero block count from dividing by
    // zero.
    const int height = static_cast<int>(m_blockRedraw.size()) / std::max(m_blocks, 1);
    const int top = std::max(0, static_cast<int>(canvas.y));
    const int bottom = std::min(height, canvas.y + canvas.h);
    const int first = std::max(0, canvas.x / BLOCK);
    const int end = std::min(m_blocks, (canvas.x + canvas.w + BLOCK - 1) / BLOCK);
    for (int y = top; y < bottom; ++y)
    {
        for (int b = first; b < end; ++b)
            m_blockRedraw[static_cast<size_t>(y) * m_blocks + b] = 1;
    }
    // Set only when the clipped rectangle covers at least one block. It is never cleared here;
    // TakeRedraws clears it.
    m_redrawPending = m_redrawPending || (top < bottom && first < end);
}

void kaCanvasScaler::TakeRedraws()
{
    if (!m_redrawPending)
        return;
    for (size_t i = 0; i < m_blockRedraw.size(); ++i)
    {
        m_blockChanged[i] |= m_blockRedraw[i];
        // Flag i belongs to row i / m_blocks, so that row is also marked as changed.
        m_rowChanged[i / m_blocks] |= m_blockRedraw[i];
        m_blockRedraw[i] = 0;
    }
    m_redrawPending = false;
}

void kaCanvasScaler::CollectChanged(const SDL_Surface* canvas)
{
    m_changed.clear();
    const SDL_Rect all{0, 0, static_cast<Uint16>(canvas->w), static_cast<Uint16>(canvas->h)};
    if (m_whole)
    {
        m_changed.push_back(all);
        return;
    }
    // Squares of BLOCK x BLOCK pixels; a run of changed squares in a band
    // of rows grows down while the next band has the same run.
    std::vector<SDL_Rect> open;
    std::vector<SDL_Rect> next;
    std::vector<Uint8> band(m_blocks);
    // Sums the run areas before any growing, for the whole-canvas threshold below.
    int changedArea = 0;
    for (int top = 0; top < canvas->h; top += BLOCK)
    {
        const int height = std::min(BLOCK, canvas->h - top);
        std::fill(band.begin(), band.end(), 0);
        for (int y = top; y < top + height; ++y)
        {
            if (!m_rowChanged[y])
                continue;
            const Uint8* changed = m_blockChanged.data() + static_cast<size_t>(y) * m_blocks;
            for (int b = 0; b < m_blocks; ++b)
                band[b] |= changed[b];
        }
        next.clear();
        int end = 0;
        for (int b = NextRun(band.data(), band.data(), 0, end); b < m_blocks;
             b = NextRun(band.data(), band.data(), end, end))
        {
            const int left = b * BLOCK;
            const SDL_Rect run{static_cast<Sint16>(left), static_cast<Sint16>(top),
                               static_cast<Uint16>(std::min(canvas->w, end * BLOCK) - left), static_cast<Uint16>(height)};
            changedArea += AreaOf(run);
            // A run continues a rectangle only when it has exactly the same columns and the
            // rectangle ends at this band. Blocks 2 to 4 changed in rows 0 to 31 give
            // (32,0,48,16), then (32,0,48,32).
            auto above = std::find_if(open.begin(), open.end(), [&run](const SDL_Rect& r) {
                return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
            });
            if (above == open.end())
            {
                next.push_back(run);
                continue;
            }
            SDL_Rect grown = *above;
            grown.h = static_cast<Uint16>(grown.h + height);
            next.push_back(grown);
            open.erase(above);
        }
        // Open rectangles that no run continued are finished.
        m_changed.insert(m_changed.end(), open.begin(), open.end());
        open.swap(next);
    }
    m_changed.insert(m_changed.end(), open.begin(), open.end());
    if (m_changed.empty())
        return;
    // With more than 64 rectangles, or more than half the canvas changed, the whole canvas is
    // listed: on 320 by 240, 40000 changed pixels exceed 38400.
    if (m_changed.size() > MOST_UNMERGED || changedArea * 100 > AreaOf(all) * WHOLE_PERCENT)
    {
        m_changed.assign(1, all);
        return;
    }
    // From the top down, the two neighbours whose bounds add the least area
    // become one, until few remain.
    std::sort(m_changed.begin(), m_changed.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    while (m_changed.size() > MOST_RECTANGLES)
    {
        size_t best = 0;
        int bestCost = 0;
        // Only neighbours in this sorted order are candidates, and ties keep the earliest pair.
        // Two side-by-side 16 by 16 squares cost 0, because their union adds no area.
        for (size_t a = 0; a + 1 < m_changed.size(); ++a)
        {
            const int cost =
                AreaOf(Union(m_changed[a], m_changed[a + 1])) - AreaOf(m_changed[a]) - AreaOf(m_changed[a + 1]);
            if (a == 0 || cost < bestCost)
            {
                bestCost = cost;
                best = a;
            }
        }
        m_changed[best] = Union(m_changed[best], m_changed[best + 1]);
        m_changed.erase(m_changed.begin() + static_cast<long>(best) + 1);
    }
}

// Returns the first block at or after block that is flagged in either array, and sets end past the
// run. It returns m_blocks when no run is left. For flags 0,1,1,0,1 from 0 it returns 1 with end
// 3, then 4 with end 5, then 5.
int kaCanvasScaler::NextRun(const Uint8* one, const Uint8* other, int block, int& end) const
{
    while (block < m_blocks && !one[block] && !other[block])
        ++block;
    end = block;
    while (end < m_blocks && (one[end] || other[end]))
        ++end;
    return block;
}

Uint32 kaCanvasScaler::ToRgb(Uint32 pixel) const
{
    const SDL_PixelFormat& f = m_canvasFormat;
    return Spread(pixel, f.Rmask, f.Rshift, f.Rloss) << 16 | Spread(pixel, f.Gmask, f.Gshift, f.Gloss) << 8 |
           Spread(pixel, f.Bmask, f.Bshift, f.Bloss);
}

// Drops each 8-bit channel's low bits to fit the display's channel: a red of 255 on a 5-bit red
// becomes 31, shifted to Rshift.
Uint32 kaCanvasScaler::ToDisplay(Uint32 rgb) const
{
    const SDL_PixelFormat& f = m_displayFormat;
    return ((rgb >> 16 & 0xFF) >> f.Rloss) << f.Rshift | ((rgb >> 8 & 0xFF) >> f.Gloss) << f.Gshift |
           ((rgb & 0xFF) >> f.Bloss) << f.Bshift;
}

// Converts canvas columns first to end - 1 of row y to 0x00RRGGBB, writing them from out onward.
void kaCanvasScaler::ReadSpan(const SDL_Surface* canvas, int y, int first, int end, Uint32* out) const
{
    const Uint8* row = PixelAt(canvas, 0, y);
    if (m_canvasIs565)
    {
        // Worked out rather than looked up: the table does not stay in
        // the cache.
        const Uint16* pixels = reinterpret_cast<const Uint16*>(row);
        for (int x = first; x < end; ++x)
        {
            // Gives the same result as Spread: a 5-bit 31 becomes 248 | 7 = 255, and a 6-bit 63
            // becomes 252 | 3 = 255.
            const Uint32 r = pixels[x] >> 11;
            const Uint32 g = (pixels[x] >> 5) & 63;
            const Uint32 b = pixels[x] & 31;
            *out++ = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        }
        return;
    }
    if (canvas->format->BytesPerPixel == 2)
    {
        const Uint16* pixels = reinterpret_cast<const Uint16*>(row);
        const Uint32* table = m_rgbOf16.data();
        for (int x = first; x < end; ++x)
            *out++ = table[pixels[x]];
        return;
    }
    const Uint32* pixels = reinterpret_cast<const Uint32*>(row);
    for (int x = first; x < end; ++x)
        *out++ = ToRgb(pixels[x]);
}

// Writes width 0x00RRGGBB values to the display from (x, y); usable formats have only 2- or 4-byte
// pixels, so the last branch handles 4 bytes with other masks.
void kaCanvasScaler::WriteRow(const Uint32* rgb, SDL_Surface* display, int x, int y, int width) const
{
    Uint8* row = PixelAt(display, x, y);
    if (m_displayIsRgb)
    {
        std::memcpy(row, rgb, static_cast<size_t>(width) * 4);
        return;
    }
    if (display->format->BytesPerPixel == 2)
    {
        Uint16* pixels = reinterpret_cast<Uint16*>(row);
        for (int i = 0; i < width; ++i)
            pixels[i] = static_cast<Uint16>(ToDisplay(rgb[i]));
        return;
    }
    Uint32* pixels = reinterpret_cast<Uint32*>(row);
    for (int i = 0; i < width; ++i)
        pixels[i] = ToDisplay(rgb[i]);
}

// Each canvas pixel becomes a factor by factor square from the picture origin, and only runs of
// changed blocks in changed rows are drawn. With factor 3, canvas pixel (5, 2) fills display
// columns picture.x + 15 to 17 and rows picture.y + 6 to 8.
void kaCanvasScaler::DrawWhole(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view)
{
    const SDL_Rect& picture = view.GetPicture();
    const int factor = view.GetWholeFactor();
    const int pixelBytes = display->format->BytesPerPixel;
    Uint32* canvasRow = m_canvasRow.data();
    Uint32* pictureRow = m_pictureRow.data();
    for (int y = 0; y < canvas->h; ++y)
    {
        if (!m_rowChanged[y])
            continue;
        const int top = picture.y + y * factor;
        const Uint8* changed = m_blockChanged.data() + static_cast<size_t>(y) * m_blocks;
        int end = 0;
        for (int b = NextRun(changed, changed, 0, end); b < m_blocks; b = NextRun(changed, changed, end, end))
        {
            const int first = b * BLOCK;
            const int width = std::min(canvas->w, end * BLOCK) - first;
            const int left = picture.x + first * factor;
            // Unscaled onto a 0x00RRGGBB display, the canvas is decoded straight into the display
            // row.
            if (factor == 1 && m_displayIsRgb)
            {
                ReadSpan(canvas, y, first, first + width, reinterpret_cast<Uint32*>(PixelAt(display, left, top)));
                continue;
            }
            ReadSpan(canvas, y, first, first + width, canvasRow);
            if (factor == 1)
            {
                WriteRow(canvasRow, display, left, top, width);
                continue;
            }
            Uint32* out = pictureRow;
            for (int x = 0; x < width; ++x)
            {
                for (int i = 0; i < factor; ++i)
                    *out++ = canvasRow[x];
            }
            WriteRow(pictureRow, display, left, top, width * factor);
            // The other factor - 1 rows are byte copies of the first row, which is already
            // converted.
            const Uint8* firstRow = PixelAt(display, left, top);
            for (int i = 1; i < factor; ++i)
                std::memcpy(PixelAt(display, left, top + i), firstRow, static_cast<size_t>(width) * factor * pixelBytes);
        }
    }
}

// Returns canvas row y stretched across the picture width. Up to two such rows are kept, so
// picture rows that share canvas rows stretch them once; slot picks which entry a new row
// replaces.
const Uint32* kaCanvasScaler::StretchedRow(const SDL_Surface* canvas, int y, int slot)
{
    for (int s = 0; s < 2; ++s)
    {
        if (m_stretchedRow[s] == y)
            return m_stretched[s].data();
    }
    Uint32* row = m_canvasRow.data();
    ReadSpan(canvas, y, 0, canvas->w, row);
    Uint32* out = m_stretched[slot].data();
    const int last = canvas->w - 1;
    const int width = static_cast<int>(m_columnFrom.size());
    for (int x = 0; x < width; ++x)
    {
        const int from = m_columnFrom[x];
        const Uint32 w = m_columnWeight[x];
        // Weight 0 skips the blend; at the last column the neighbour is the column itself.
        out[x] = w == 0 ? row[from] : Blend(row[from], row[from < last ? from + 1 : last], w);
    }
    m_stretchedRow[slot] = y;
    return out;
}

// Draws picture columns start to end - 1 of row y from canvas rows upper and lower, blended by w.
// Unless again is set, it first reads only the canvas columns those picture columns need and
// blends them across into m_acrossUpper and m_acrossLower by picture column. With again set, those
// values are still there from the previous picture row.
void kaCanvasScaler::DrawSpan(const SDL_Surface* canvas, SDL_Surface* display, const SDL_Rect& picture, int y,
                              int upper, int lower, Uint32 w, int start, int end, bool again)
{
    Uint32* acrossUpper = m_acrossUpper.data();
    Uint32* acrossLower = m_acrossLower.data();
    if (!again)
    {
        const int last = canvas->w - 1;
        const int first = m_columnFrom[start];
        // One past the last canvas column read: the right neighbour of the last sampled column,
        // clipped to the canvas.
        const int after = std::min(last, m_columnFrom[end - 1] + 1) + 1;
        const Uint32* above = m_canvasRow.data();
        const Uint32* below = m_lowerRow.data();
        ReadSpan(canvas, upper, first, after, m_canvasRow.data());
        if (w != 0)
            ReadSpan(canvas, lower, first, after, m_lowerRow.data());
        for (int x = start; x < end; ++x)
        {
            // An index into the buffers, which start at canvas column first.
            const int from = m_columnFrom[x] - first;
            const int next = m_columnFrom[x] < last ? from + 1 : from;
            const Uint32 across = m_columnWeight[x];
            acrossUpper[x] = across == 0 ? above[from] : Blend(above[from], above[next], across);
            if (w != 0)
                acrossLower[x] = across == 0 ? below[from] : Blend(below[from], below[next], across);
        }
    }
    // Straight into a window that takes 0x00RRGGBB.
    Uint32* out = m_displayIsRgb ? reinterpret_cast<Uint32*>(PixelAt(display, picture.x + start, picture.y + y))
                                 : m_pictureRow.data();
    for (int x = start; x < end; ++x)
        *out++ = w == 0 ? acrossUpper[x] : Blend(acrossUpper[x], acrossLower[x], w);
    if (!m_displayIsRgb)
        WriteRow(m_pictureRow.data(), display, picture.x + start, picture.y + y, end - start);
}

void kaCanvasScaler::DrawSmooth(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view)
{
    const SDL_Rect& picture = view.GetPicture();
    const int last = canvas->h - 1;
    // The stretched rows are kept from one picture row to the next, not
    // from one frame to the next: the canvas changes in between.
    m_stretchedRow[0] = m_stretchedRow[1] = -1;
    // The canvas rows, and whether the lower one counts, whose spans the
    // last picture row blended across: the next picture row between the
    // same two has the same spans.
    int acrossUpper = -1;
    int acrossLower = -1;
    bool acrossLowerCounts = false;
    Uint32* blended = m_pictureRow.data();
    for (int y = 0; y < picture.h; ++y)
    {
        const int from = m_rowFrom[y];
        const Uint32 w = m_rowWeight[y];
        const int next = from < last ? from + 1 : last;
        // Skipped when neither canvas row it blends has changed; with w 0 only the upper row
        // counts.
        if (!m_rowChanged[from] && (w == 0 || !m_rowChanged[next]))
            continue;
        const Uint8* upperChanged = m_blockChanged.data() + static_cast<size_t>(from) * m_blocks;
        const Uint8* lowerChanged = w == 0 ? upperChanged : m_blockChanged.data() + static_cast<size_t>(next) * m_blocks;
        int end = 0;
        int b = NextRun(upperChanged, lowerChanged, 0, end);
        if (b == m_blocks)
            continue;
        if (b != 0 || end != m_blocks)
        {
            // Part of the row: only the columns its changed blocks reach.
            const bool again = from == acrossUpper && next == acrossLower && (w != 0) == acrossLowerCounts;
            for (; b < m_blocks; b = NextRun(upperChanged, lowerChanged, end, end))
            {
                // A block that no picture column samples gives an empty range, which is skipped.
                if (m_blockStart[b] < m_blockEnd[end - 1])
                    DrawSpan(canvas, display, picture, y, from, next, w, m_blockStart[b], m_blockEnd[end - 1], again);
            }
            acrossUpper = from;
            acrossLower = next;
            acrossLowerCounts = w != 0;
            continue;
        }
        // The whole row, from stretched canvas rows that the next picture
        // row may use again. The upper row goes into the slot the lower
        // row does not use.
        const Uint32* upper = StretchedRow(canvas, from, from & 1);
        if (w == 0)
        {
            WriteRow(upper, display, picture.x, picture.y + y, picture.w);
            continue;
        }
        const Uint32* lower = StretchedRow(canvas, next, next & 1);
        Uint32* out = m_displayIsRgb ? reinterpret_cast<Uint32*>(PixelAt(display, picture.x, picture.y + y)) : blended;
        for (int x = 0; x < picture.w; ++x)
            out[x] = Blend(upper[x], lower[x], w);
        if (!m_displayIsRgb)
            WriteRow(blended, display, picture.x, picture.y + y, picture.w);
    }
}
