/*
 * Gives each GUI element an area in its parent's coordinates, a flag word and default mouse
 * handling. Event turns motion and left-button presses into INSIDE and PRESSED changes and calls
 * the MouseOver and Clicked hooks. Flag changes go through WriteFlags, which reports damage and
 * calls Notify, and Notify passes the drawable to the status callback. ReportDamage walks up
 * widget parents, summing positions, and reports the area only when the chain ends at the current
 * screen.
 */
#include "oldgui/Drawable.h"

#include "engine/kaError.h"
#include "oldgui/Callback.h"
#include "oldgui/Screen.h"
#include "oldgui/Surface.h"
#include "oldgui/Toolkit.h"
#include "oldgui/Widget.h"

#include <algorithm>

// Values are narrowed to SDL_Rect's 16-bit fields, so a width of 70000 or a negative width does
// not survive as given.
GUI_Drawable::GUI_Drawable(const char* name, int x, int y, int w, int h)
    : GUI_Object(name), m_flags(0), m_flagDelta(0),
      m_area{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)}
{
}

GUI_Drawable::~GUI_Drawable() = default;

// Each hook from here to RemoveWidget does nothing, so a plain drawable draws, updates and reacts
// to nothing until a subclass overrides them.
void GUI_Drawable::Update(int)
{
}

void GUI_Drawable::Draw(GUI_Surface*, const SDL_Rect*, const SDL_Rect*)
{
}

void GUI_Drawable::Erase(const SDL_Rect*)
{
}

void GUI_Drawable::Fill(const SDL_Rect*, SDL_Color)
{
}

void GUI_Drawable::Clicked(int, int)
{
}

void GUI_Drawable::MouseOver(int, int)
{
}

void GUI_Drawable::RemoveWidget(GUI_Widget*)
{
}

int GUI_Drawable::GetWidth()
{
    return m_area.w;
}

int GUI_Drawable::GetHeight()
{
    return m_area.h;
}

int GUI_Drawable::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    const bool enabled = !(m_flags & GUI_FLAG_DISABLED);
    switch (event->type)
    {
    case SDL_MOUSEMOTION:
    {
        // The offsets move the screen position into the parent's coordinates, the same space as
        // m_area: an event at (50, 30) with offsets (10, 10) is tested as (40, 20).
        const int x = event->motion.x - xoffset;
        const int y = event->motion.y - yoffset;
        if (enabled && Contains(x, y))
        {
            // MouseOver fires once on entering, because INSIDE is already set for later motion
            // inside.
            if (!(m_flags & GUI_FLAG_INSIDE))
                MouseOver(x, y);
            SetFlags(GUI_FLAG_INSIDE);
        }
        else
        {
            // A disabled drawable never counts as hovered.
            ClearFlags(GUI_FLAG_INSIDE);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event->button.button == SDL_BUTTON_LEFT && enabled &&
            Contains(event->button.x - xoffset, event->button.y - yoffset))
            SetFlags(GUI_FLAG_PRESSED);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event->button.button != SDL_BUTTON_LEFT)
            break;
        // A click needs the press to have started inside (PRESSED) and the release to land inside
        // too.
        if (enabled && (m_flags & GUI_FLAG_PRESSED))
        {
            const int x = event->button.x - xoffset;
            const int y = event->button.y - yoffset;
            if (Contains(x, y))
                Clicked(x, y);
        }
        // PRESSED is cleared even when disabled, so disabling mid-press does not leave it set.
        if (m_flags & GUI_FLAG_PRESSED)
            ClearFlags(GUI_FLAG_PRESSED);
        break;
    default:
        break;
    }
    // Never reports the event as consumed.
    return 0;
}

void GUI_Drawable::Notify(int changed)
{
    // Stored first so the callback can read the changed bits through GetFlagDelta.
    m_flagDelta = changed;
    if (m_statusCallback)
        m_statusCallback->Call(this);
}

void GUI_Drawable::MarkChanged()
{
    // Set directly rather than through WriteFlags, so Notify is not called.
    m_flags |= GUI_FLAG_CHANGED;
    ReportDamage();
}

void GUI_Drawable::ReportDamage() const
{
    SDL_Rect area = m_area;
    const GUI_Drawable* at = this;
    // Each area is relative to its parent, so a parent's position is added only when that parent
    // is also a widget: a child at (5, 5) in a widget at (100, 50) under the screen reports (105,
    // 55).
    for (const GUI_Widget* widget = dynamic_cast<const GUI_Widget*>(at); widget;
         widget = dynamic_cast<const GUI_Widget*>(at))
    {
        at = widget->GetParent();
        if (!at)
            return;
        if (dynamic_cast<const GUI_Widget*>(at))
        {
            area.x = static_cast<Sint16>(area.x + at->m_area.x);
            area.y = static_cast<Sint16>(area.y + at->m_area.y);
        }
    }
    // A drawable that is not a widget skips the loop and reaches this with at equal to itself.
    if (at == static_cast<const GUI_Drawable*>(GUI_GetScreen()))
        GUI_Damage(area);
}

void GUI_Drawable::SetPosition(int x, int y)
{
    // The old area is reported before moving and MarkChanged reports the new one, so both places
    // are repainted.
    ReportDamage();
    m_area.x = static_cast<Sint16>(x);
    m_area.y = static_cast<Sint16>(y);
    MarkChanged();
}

void GUI_Drawable::SetSize(int w, int h)
{
    ReportDamage();
    m_area.w = static_cast<Uint16>(w);
    m_area.h = static_cast<Uint16>(h);
    MarkChanged();
}

void GUI_Drawable::WriteFlags(int mask, int bits)
{
    const int old = m_flags;
    // mask keeps bits and bits adds them: ClearFlags(INSIDE) on 0x0003 uses mask ~0x0002, giving
    // 0x0001 and changed bits 0x0002.
    m_flags = (old & mask) | bits;
    // A change of CHANGED alone needs no repaint, but any change still reaches Notify.
    if ((m_flags ^ old) & ~GUI_FLAG_CHANGED)
        ReportDamage();
    if (m_flags != old)
        Notify(m_flags ^ old);
}

void GUI_Drawable::DoUpdate(int force)
{
    // A hidden drawable is not updated, yet its CHANGED mark is still dropped.
    if (!(m_flags & GUI_FLAG_HIDDEN))
        Update((m_flags & GUI_FLAG_CHANGED) ? 1 : force);
    m_flags &= ~GUI_FLAG_CHANGED;
}

void GUI_Drawable::SetStatusCallback(GUI_Callback* callback)
{
    m_statusCallback.Assign(callback);
}

SDL_Rect GUI_Drawable::Adjust(const SDL_Rect* rect) const
{
    KA_VERIFY(rect != nullptr);
    SDL_Rect moved = *rect;
    moved.x = static_cast<Sint16>(moved.x + m_area.x);
    moved.y = static_cast<Sint16>(moved.y + m_area.y);
    return moved;
}

void GUI_Drawable::Keep(kaRefPtr<GUI_Widget>& holder, GUI_Widget* widget)
{
    // Storing the same widget again returns early, so it is not detached from and reattached to
    // this parent.
    if (holder.Get() == widget)
        return;
    if (holder)
        holder->SetParent(nullptr);
    holder.Assign(widget);
    if (widget)
        widget->SetParent(this);
    MarkChanged();
}

bool GUI_Drawable::Contains(int x, int y) const
{
    // Half-open: an area at x 10 with width 5 contains 10 through 14.
    return x >= m_area.x && y >= m_area.y && x < m_area.x + m_area.w && y < m_area.y + m_area.h;
}

void GUI_Drawable::TileImage(GUI_Surface* image, const SDL_Rect* rect, int xoffset, int yoffset)
{
    KA_VERIFY(image != nullptr);
    KA_VERIFY(rect != nullptr);
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    // An empty image would make the modulo below divide by zero.
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    const int right = rect->x + rect->w;
    const int bottom = rect->y + rect->h;
    for (int y = rect->y; y < bottom;)
    {
        // The double modulo keeps the source row in range for negative positions: (-3 % 8 + 8) % 8
        // is 5.
        const int sourceY = ((y + yoffset) % imageHeight + imageHeight) % imageHeight;
        const int pieceHeight = std::min(imageHeight - sourceY, bottom - y);
        for (int x = rect->x; x < right;)
        {
            const int sourceX = ((x + xoffset) % imageWidth + imageWidth) % imageWidth;
            // Pieces stop at the image edge or the rect edge: width 20 from x 0, an image 8 wide
            // and xoffset 3 give pieces 5, 8 and 7.
            const int pieceWidth = std::min(imageWidth - sourceX, right - x);
            const SDL_Rect source{static_cast<Sint16>(sourceX), static_cast<Sint16>(sourceY),
                                  static_cast<Uint16>(pieceWidth), static_cast<Uint16>(pieceHeight)};
            const SDL_Rect destination{static_cast<Sint16>(x), static_cast<Sint16>(y),
                                       static_cast<Uint16>(pieceWidth), static_cast<Uint16>(pieceHeight)};
            Draw(image, &source, &destination);
            x += pieceWidth;
        }
        y += pieceHeight;
    }
}
