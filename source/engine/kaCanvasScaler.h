#ifndef KA_CANVAS_SCALER_H
#define KA_CANVAS_SCALER_H

#include "engine/kaViewport.h"

#include <SDL.h>

#include <vector>

// Draws the canvas onto the display at the viewport's picture. A whole
// factor turns each canvas pixel into a square of display pixels, so the
// picture stays crisp; any other size is filtered bilinearly, so it looks
// smooth instead of uneven. The canvas and the display may each be 16 or 32
// bits a pixel with 5 to 8 bits a colour; the bars are left alone. Only
// the parts of the picture whose canvas pixels changed since the last Draw
// are drawn again: scaling is most of what showing a frame costs, and most
// of a frame is as it was. What changed is also told as a few canvas
// rectangles, so that only they need to be shown.
class kaCanvasScaler
{
public:
    // False, drawing nothing, when a format is not one of those. touched,
    // when given, is where the canvas may have changed since the last Draw
    // (none: nowhere); only there is it compared.
    bool Draw(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view,
              const std::vector<SDL_Rect>* touched = nullptr);
    // The display no longer holds the last picture (a new window, a new
    // mode): the next Draw draws all of it.
    void Forget() { m_whole = true; }
    // Draws a canvas rectangle again at the next Draw though its pixels
    // stayed: something else was drawn over the display there.
    void Redraw(const SDL_Rect& canvas);
    // The canvas rectangles whose pixels the last Draw found changed,
    // merged into a few: none when nothing changed, the whole canvas when
    // it was drawn whole or most of it changed. Redraw's are not counted.
    const std::vector<SDL_Rect>& GetChanged() const { return m_changed; }
    // The smallest rectangle holding both; an empty one adds nothing.
    static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);

private:
    // What the tables were made for.
    struct sShape
    {
        Uint32 canvasMasks[4];
        Uint32 displayMasks[4];
        int pictureWidth;
        int pictureHeight;
        int canvasWidth;
        int canvasHeight;
        bool operator==(const sShape& other) const;
    };

    static bool IsUsable(const SDL_PixelFormat* format);
    // Makes the tables again when the formats or sizes changed.
    void Prepare(const SDL_Surface* canvas, const SDL_Surface* display, const kaViewport& view);
    // A canvas pixel as 0x00RRGGBB, and 0x00RRGGBB as a display pixel.
    Uint32 ToRgb(Uint32 pixel) const;
    Uint32 ToDisplay(Uint32 rgb) const;
    // Canvas pixels first to end - 1 of row y as 0x00RRGGBB.
    void ReadSpan(const SDL_Surface* canvas, int y, int first, int end, Uint32* out) const;
    void WriteRow(const Uint32* rgb, SDL_Surface* display, int x, int y, int width) const;
    // Marks the blocks of canvas rows that differ from the last Draw's,
    // and keeps them for the next.
    void FindChangedBlocks(const SDL_Surface* canvas, const std::vector<SDL_Rect>* touched);
    // Compares rows top to bottom - 1, blocks first to end - 1.
    void CompareBlocks(const SDL_Surface* canvas, int top, int bottom, int first, int end);
    // Gathers the changed blocks into m_changed.
    void CollectChanged(const SDL_Surface* canvas);
    // Adds the blocks Redraw asked for to the changed ones.
    void TakeRedraws();
    // The first run of blocks from block on that changed in either row's
    // marks; m_blocks when none did. end is where the run ends.
    int NextRun(const Uint8* one, const Uint8* other, int block, int& end) const;

    void DrawWhole(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view);
    void DrawSmooth(const SDL_Surface* canvas, SDL_Surface* display, const kaViewport& view);
    // The canvas row y stretched to the picture's width.
    const Uint32* StretchedRow(const SDL_Surface* canvas, int y, int slot);
    // Picture columns start to end - 1 of a picture row from canvas rows
    // upper and lower, weighted w out of 256. again: the last call blended
    // across the same columns of the same rows.
    void DrawSpan(const SDL_Surface* canvas, SDL_Surface* display, const SDL_Rect& picture, int y, int upper,
                  int lower, Uint32 w, int start, int end, bool again);

    bool m_prepared = false;
    sShape m_shape{};
    SDL_PixelFormat m_canvasFormat{};
    SDL_PixelFormat m_displayFormat{};
    // The display takes 0x00RRGGBB as it is.
    bool m_displayIsRgb = false;
    // The canvas is 16 bits a pixel, 5 red, 6 green and 5 blue.
    bool m_canvasIs565 = false;
    // A 16-bit canvas's every pixel value as 0x00RRGGBB.
    std::vector<Uint32> m_rgbOf16;
    // For each picture column and row: the canvas column or row left of or
    // above it, and the weight of the next one, out of 256.
    std::vector<int> m_columnFrom;
    std::vector<Uint32> m_columnWeight;
    std::vector<int> m_rowFrom;
    std::vector<Uint32> m_rowWeight;
    std::vector<Uint32> m_canvasRow;
    std::vector<Uint32> m_lowerRow;
    std::vector<Uint32> m_pictureRow;
    // The upper and lower canvas rows stretched across, at the picture
    // columns of the spans last drawn.
    std::vector<Uint32> m_acrossUpper;
    std::vector<Uint32> m_acrossLower;
    // Two stretched canvas rows and which rows they hold (-1: none yet).
    std::vector<Uint32> m_stretched[2];
    int m_stretchedRow[2] = {-1, -1};
    // The canvas as last drawn, row after row without padding, and which
    // blocks of BLOCK pixels of each row this Draw found changed.
    std::vector<Uint8> m_lastCanvas;
    std::vector<Uint8> m_blockChanged;
    // Which canvas rows have a changed block, so the rest are passed over.
    std::vector<Uint8> m_rowChanged;
    // Blocks to draw again though unchanged, marked as m_blockChanged.
    std::vector<Uint8> m_blockRedraw;
    bool m_redrawPending = false;
    std::vector<SDL_Rect> m_changed;
    int m_blocks = 0;
    // The picture columns drawn from each block's canvas columns.
    std::vector<int> m_blockStart;
    std::vector<int> m_blockEnd;
    bool m_whole = true;
};

#endif
