#include "oldgui/TrueTypeFont.h"

#include "engine/kaAssetSource.h"
#include "engine/kaError.h"
#include "oldgui/Exception.h"
#include "oldgui/Surface.h"
#include "oldgui/Utf8.h"

GUI_TrueTypeFont::GUI_TrueTypeFont(const char* fileName, int pointSize)
    : GUI_Font(fileName), m_source(new kaAssetSource(fileName, kaAssetSource::KIND_FONT)), m_font(nullptr)
{
    // The font library's message is reported below; none may be left from
    // before.
    SDL_ClearError();
    if (m_source->IsLooseFile())
    {
        m_font = TTF_OpenFont(fileName, pointSize);
    }
    else if (SDL_RWops* stream = m_source->OpenMemoryStream())
    {
        // The font library closes the stream with the font; the bytes stay
        // in the source until after that.
        m_font = TTF_OpenFontRW(stream, 1, pointSize);
    }
    if (!m_font)
    {
        const char* reason = !m_source->IsFound() ? m_source->GetFailure()
                             : *TTF_GetError()    ? TTF_GetError()
                                                  : "it cannot be read as a font";
        kaError::Warning("font %s could not be opened: %s\n", fileName, reason);
        throw GUI_Exception("TTF_OpenFont failed name='%s' size=%d", fileName, pointSize);
    }
}

GUI_TrueTypeFont::~GUI_TrueTypeFont()
{
    TTF_CloseFont(m_font);
    m_source.reset();
}

GUI_Surface* GUI_TrueTypeFont::RenderFast(const char* s, SDL_Color color)
{
    return Render<GUI_Surface>(s, color, RENDER_SOLID);
}

GUI_Surface* GUI_TrueTypeFont::RenderQuality(const char* s, SDL_Color color)
{
    return Render<GUI_Surface>(s, color, RENDER_BLENDED);
}

SDL_Surface* GUI_TrueTypeFont::RenderImage(const char* s, SDL_Color color, eRender how)
{
    KA_VERIFY(s != nullptr);
    if (!*s)
        return nullptr;
    const std::vector<Uint16> text = GUI_Utf8::ToFontText(s);
    return how == RENDER_SOLID ? TTF_RenderUNICODE_Solid(m_font, text.data(), color)
                               : TTF_RenderUNICODE_Blended(m_font, text.data(), color);
}

void GUI_TrueTypeFont::KeepRenderedTransparency(GUI_Surface* text, eRender how)
{
    if (how == RENDER_SOLID)
    {
        // Colour 0 of the rendered palette is the background; magenta would
        // match the text itself.
        text->SetColorKey(0);
    }
    else
    {
        // The smoothed edges are in the alpha channel; a colour key on top
        // would only send every frame's blit down a slow path.
        text->ClearColorKey();
    }
}

SDL_Rect GUI_TrueTypeFont::GetTextSize(const char* s)
{
    KA_VERIFY(s != nullptr);
    SDL_Rect size{0, 0, 0, 0};
    int w = 0;
    int h = 0;
    if (*s && TTF_SizeUNICODE(m_font, GUI_Utf8::ToFontText(s).data(), &w, &h) == 0)
    {
        size.w = static_cast<Uint16>(w);
        size.h = static_cast<Uint16>(h);
    }
    return size;
}

bool GUI_TrueTypeFont::HasCharacter(uint32_t character)
{
    // The font library takes 16-bit characters only.
    return character <= 0xFFFF && TTF_GlyphIsProvided(m_font, static_cast<Uint16>(character)) != 0;
}
