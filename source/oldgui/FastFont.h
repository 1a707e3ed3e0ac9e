#ifndef GUI_FAST_FONT_H
#define GUI_FAST_FONT_H

#include "engine/kaRefPtr.h"
#include "oldgui/Font.h"

// A bitmap font: one image of 256 cells side by side, one per character
// code, copied as they are (the colour asked for is not used).
class GUI_FastFont : public GUI_Font
{
public:
    explicit GUI_FastFont(const char* imageName);
    ~GUI_FastFont() override;
    GUI_FastFont(const GUI_FastFont&) = delete;
    GUI_FastFont& operator=(const GUI_FastFont&) = delete;

    // Draws the characters that fit into the target's width from (x, y).
    void RenderText(GUI_Surface* target, const char* s, int x, int y) override;
    GUI_Surface* RenderFast(const char* s, SDL_Color color) override;
    GUI_Surface* RenderQuality(const char* s, SDL_Color color) override;
    SDL_Rect GetTextSize(const char* s) override;

    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }

private:
    kaRefPtr<GUI_Surface> m_image;
    int m_cellWidth;
    int m_cellHeight;
};

#endif
