#ifndef GUI_TRUE_TYPE_FONT_H
#define GUI_TRUE_TYPE_FONT_H

#include "oldgui/Font.h"
#include "oldgui/Surface.h"

#include <SDL_ttf.h>

#include <memory>
#include <vector>

class kaAssetSource;

// A TrueType font at one point size, from a loose file or a data-archive
// member. The font library reads the member's bytes for as long as the font
// is open, so they live as long as the font. Texts are UTF-8 (GUI_Utf8 says
// what becomes of bytes that are no character); a character the font lacks
// shows as the font's replacement box.
class GUI_TrueTypeFont : public GUI_Font
{
public:
    // Throws GUI_Exception when the font cannot be found or opened.
    GUI_TrueTypeFont(const char* fileName, int pointSize);
    ~GUI_TrueTypeFont() override;
    GUI_TrueTypeFont(const GUI_TrueTypeFont&) = delete;
    GUI_TrueTypeFont& operator=(const GUI_TrueTypeFont&) = delete;

    // Solid: one colour, no smoothing. Quality: smoothed onto transparency.
    GUI_Surface* RenderFast(const char* s, SDL_Color color) override;
    GUI_Surface* RenderQuality(const char* s, SDL_Color color) override;
    SDL_Rect GetTextSize(const char* s) override;
    bool HasCharacter(uint32_t character) override;

protected:
    enum eRender
    {
        RENDER_SOLID,
        RENDER_BLENDED
    };

    // The text as a new surface of the given class, named "text", keeping
    // the transparency the font library gave it; null for an empty text.
    template <class Surface>
    Surface* Render(const char* s, SDL_Color color, eRender how)
    {
        SDL_Surface* rendered = RenderImage(s, color, how);
        if (!rendered)
            return nullptr;
        Surface* text = new Surface("text", rendered);
        KeepRenderedTransparency(text, how);
        return text;
    }

private:
    SDL_Surface* RenderImage(const char* s, SDL_Color color, eRender how);
    static void KeepRenderedTransparency(GUI_Surface* text, eRender how);

    std::unique_ptr<kaAssetSource> m_source;
    TTF_Font* m_font;
};

#endif
