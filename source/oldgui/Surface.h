#ifndef GUI_SURFACE_H
#define GUI_SURFACE_H

#include "oldgui/Object.h"

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// One row of the water effect: where it is, how fast it rises and how far
// it pushes its row to the left.
struct WATEREFFECT_LINE
{
    float y;
    float velocity;
    float offset;
    float maxOffset;
    float phase;
};

// One blit or fill into a recorded surface, with what decides its pixels.
struct GUI_DrawOp
{
    const SDL_Surface* source;
    SDL_Rect area;
    SDL_Rect from;
    Uint32 flags;
    Uint32 key;
    Uint32 colour;
    Uint8 alpha;

    bool operator<(const GUI_DrawOp& other) const;
    bool operator==(const GUI_DrawOp& other) const;
};

// An image together with its pixel format, wrapping one SDL surface. Every
// surface gets magenta as its colour key when it is made. Images loaded by
// file name are shared through one process-wide image database, so a picture
// used by many sprites or widgets is decoded and converted once.
class GUI_Surface : public GUI_Object
{
public:
    // Adopts image and frees it with the surface.
    GUI_Surface(const char* name, SDL_Surface* image);
    // A new image of its own; throws GUI_Exception when SDL cannot make it.
    GUI_Surface(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask,
                Uint32 bmask, Uint32 amask);
    // Wraps pixel memory that stays the caller's.
    GUI_Surface(const char* name, void* pixels, int w, int h, int depth, int pitch, Uint32 rmask, Uint32 gmask,
                Uint32 bmask, Uint32 amask);
    // The image file called name, through the image database. A picture that
    // can be neither found nor decoded throws GUI_Exception naming the file.
    GUI_Surface(const char* name, bool alpha);
    // A copy refers to the same image but never frees it.
    GUI_Surface(const GUI_Surface& other);
    GUI_Surface& operator=(const GUI_Surface& other);
    ~GUI_Surface() override;

    void Blit(SDL_Rect* sourceRect, GUI_Surface* destination, SDL_Rect* destinationRect);
    void UpdateRect(int x, int y, int w, int h);
    void UpdateRects(int count, SDL_Rect* rects);
    void Fill(SDL_Rect* rect, Uint32 color);
    int GetWidth() const;
    int GetHeight() const;
    Uint32 MapRGB(Uint8 r, Uint8 g, Uint8 b) const;
    int IsDoubleBuffered() const;
    int IsHardware() const;
    void Flip();
    // Acts only on a surface loaded with alpha asked for.
    void SetAlpha(Uint32 flags, Uint8 alpha);
    void SetColorKey(Uint32 key);
    // For images whose own alpha says what is transparent.
    void ClearColorKey();
    // Drops the colour key when no pixel has it: the image then draws as a
    // plain copy, much faster than a keyed one, and looks the same.
    void DropUnusedColorKey();
    Uint32 GetColorKey() const { return m_colorKey; }
    // Writes the image as a BMP file under name, or "screenshot.bmp" in the
    // working folder when no name is given; false when it cannot be written.
    bool SaveBMP(const char* name);

    // Locks nest: drawing routines lock for themselves, also inside a lock
    // their caller holds.
    void Lock();
    void Unlock();
    bool IsLocked() const { return m_bIsLocked; }
    // Pixel access on a locked surface; outside the image nothing is written
    // (false) and 0 is read.
    bool DrawPixel(int x, int y, Uint8 r, Uint8 g, Uint8 b);
    Uint32 GetPixel(int x, int y);
    void GetPixel(int x, int y, Uint8& r, Uint8& g, Uint8& b);
    // Darkens the image in place: 1 keeps 15/16 of each channel, 0 is black.
    // Only 16-bit images are touched.
    void FadeToBlack(float factor);

    SDL_Surface* GetSurface() const { return m_surface; }
    // Frees the current image first when asked, then adopts image.
    void SetSurface(SDL_Surface* image, bool freeOld);
    bool HasAlpha() const { return m_hasAlpha; }
    // True when the image is not this object's to free (database images and
    // copies).
    bool IsShared() const { return m_shared; }

    static void ClearSurfaceDatabase();
    // The image file called name as its decoder gives it, outside the
    // database: the loose file, else the data archive member. A picture
    // whose member or header says it is too large is refused undecoded.
    // Null, with one warning per name naming the file and the reason, when
    // it cannot be had.
    static SDL_Surface* DecodeImage(const char* name);
    // Rising rows that push a 16-bit image sideways; call once per frame.
    // With keepRows each row is kept as it was before being pushed, for
    // RestoreWaterRows to put back: a frame then draws only what changed
    // under the water, not every row it pushed.
    static void WaterEffect(GUI_Surface* surface, float speed, int maxWaves, int linesPerWave, float amplitude,
                            bool keepRows = false);
    static void ResetWaterEffect();
    static const std::vector<WATEREFFECT_LINE>& GetWaterLines() { return m_nLineList; }
    // Puts back the rows the last WaterEffect kept, as they were before it
    // pushed them, and forgets them.
    static void RestoreWaterRows(GUI_Surface* surface);
    // The rows the last WaterEffect kept, in the order it kept them.
    static const std::vector<int>& GetKeptWaterRows() { return m_keptRows; }
    // Blits and fills into target are noted in ops instead of drawn, to
    // learn where a frame would change before drawing it; null ends it.
    static void RecordDrawing(GUI_Surface* target, std::vector<GUI_DrawOp>* ops);
    // Draws the recorded ops into target again, in their order, but only
    // inside the parts, which must not overlap. Their sources must still
    // be alive; each is drawn with the colour key and alpha it had when
    // recorded, and left with those it has now.
    static void ReplayDrawing(GUI_Surface* target, const std::vector<GUI_DrawOp>& ops,
                              const std::vector<SDL_Rect>& parts);

private:
    static SDL_Surface* AddSurfaceToDatabase(const char* name, bool alpha);
    static SDL_Surface* GetObject(const char* name);
    static void WarnLoadFailure(const char* name, const char* reason);
    void SetColorKeyOrRelease();

    SDL_Surface* m_surface;
    bool m_shared;
    bool m_bIsLocked;
    int m_lockDepth;
    bool m_hasAlpha;
    Uint32 m_colorKey;

    static std::map<std::string, SDL_Surface*> m_dbMap;
    static std::set<std::string> m_dbFailed;
    static std::vector<WATEREFFECT_LINE> m_nLineList;
    static std::vector<int> m_keptRows;
    // The kept rows' pixels, one after another.
    static std::vector<Uint8> m_keptPixels;
    static GUI_Surface* m_recorded;
    static std::vector<GUI_DrawOp>* m_recordedOps;
};

GUI_Surface* GUI_SurfaceLoad(const char* name);
GUI_Surface* GUI_SurfaceCreate(const char* name, Uint32 flags, int w, int h, int depth, Uint32 rmask, Uint32 gmask,
                               Uint32 bmask, Uint32 amask);
void GUI_SurfaceBlit(GUI_Surface* source, SDL_Rect* sourceRect, GUI_Surface* destination,
                     SDL_Rect* destinationRect);
void GUI_SurfaceUpdateRect(GUI_Surface* surface, int x, int y, int w, int h);
void GUI_SurfaceUpdateRects(GUI_Surface* surface, int count, SDL_Rect* rects);
void GUI_SurfaceFill(GUI_Surface* surface, SDL_Rect* rect, Uint32 color);
int GUI_SurfaceGetWidth(GUI_Surface* surface);
int GUI_SurfaceGetHeight(GUI_Surface* surface);
Uint32 GUI_SurfaceMapRGB(GUI_Surface* surface, Uint8 r, Uint8 g, Uint8 b);

#endif
