/*
 * Base of every screen controller: it owns one kaMenuScreen, replaced each time a derived Init
 * calls MakeScreen or MakeScreenOver and removed from the GameMenu when the controller dies. The
 * Add helpers put widgets on the current screen, so a screen must be made before any of them is
 * called. Texts, pictures and button faces are looked up by id in the language database.
 */
#include "game/menu/MenuController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiPicture.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaStringDatabase.h"
#include "game/menu/GameMenu.h"
#include "oldgui/CardStack.h"
#include "oldgui/Font.h"
#include "oldgui/Label.h"

#include <utility>

MenuController::MenuController(GameMenu& menu, const char* screenName)
    : m_menu(menu), m_screenName(screenName), m_width(0), m_height(0)
{
}

MenuController::~MenuController()
{
    // A controller whose Init never ran has no screen and asks the menu for nothing.
    if (m_screen)
        m_menu.DeleteMenuScreen(m_screen.Get());
}

const char* MenuController::Text(int id)
{
    const char* text = kaLanguageDatabase::GetInstance()->GetString(id).GetString();
    // A null string comes back as "", so callers can pass the result on without checking.
    return text ? text : "";
}

bool MenuController::HasText(int id)
{
    const kaStringDatabase* texts = kaLanguageDatabase::GetInstance()->GetStringDatabase();
    // Also false when no string database is loaded.
    return texts && texts->HasString(id);
}

MenuHost& MenuController::Host() const
{
    return m_menu.GetHost();
}

ProfileStore& MenuController::Store() const
{
    return m_menu.GetStore();
}

kaMenuScreen* MenuController::MakeScreen(int w, int h, bool page)
{
    // The old screen leaves the menu before the new one takes its place.
    if (m_screen)
        m_menu.DeleteMenuScreen(m_screen.Get());
    // Every screen starts at 0,0; panels are moved later by Centre or SetPosition.
    m_screen.Adopt(new kaMenuScreen(m_screenName, 0, 0, w, h));
    m_width = w;
    m_height = h;
    // Only pages join the menu; a panel is opened over another screen by its own controller.
    if (page)
        m_menu.AddMenuScreen(m_screen.Get());
    return m_screen.Get();
}

kaMenuScreen* MenuController::MakeScreenOver(int backgroundId, bool page)
{
    kaRefPtr<kaGuiSurface> background;
    background.Adopt(kaGuiSurface::Load(Text(backgroundId)));
    // Without its picture the panel keeps a size its buttons fit in.
    kaMenuScreen* screen = background ? MakeScreen(background->GetWidth(), background->GetHeight(), page)
                                      : MakeScreen(480, 440, page);
    // A background that failed to load is passed on as null.
    screen->SetBackground(background.Get());
    return screen;
}

kaGuiButton* MenuController::AddButton(int faceId, int x, int y, kaGuiCallback::Action action)
{
    kaGuiButton* button = new kaGuiButton(Text(faceId), x, y, nullptr, " ", nullptr);
    button->SetClick(kaGuiCallback::Make(std::move(action)).Get());
    m_screen->AddWidget(button);
    button->DecRef();
    return button;
}

kaGuiPicture* MenuController::AddPicture(int imageId, int x, int y, int w, int h)
{
    kaGuiPicture* picture = new kaGuiPicture(Text(imageId), x, y, w, h);
    m_screen->AddWidget(picture);
    picture->DecRef();
    return picture;
}

GUI_Label* MenuController::AddLabel(int x, int y, int w, int h, int pointSize, const char* text, Uint32 rgb,
                                    int align)
{
    GUI_Font* font = m_menu.GetFont(pointSize);
    // A zero width or height takes the measured size of "TEST": width 445 and height 0 give width
    // 445 and one line's height; without a font both zeros stay.
    if ((w == 0 || h == 0) && font)
    {
        const SDL_Rect size = font->GetTextSize("TEST");
        w = w ? w : size.w;
        h = h ? h : size.h;
    }
    GUI_Label* label = new GUI_Label("label", x, y, w, h, font, text);
    label->SetTextColor(rgb);
    label->SetAlign(align);
    m_screen->AddWidget(label);
    label->DecRef();
    return label;
}

void MenuController::Centre(GUI_Widget* panel, int areaWidth, int areaHeight)
{
    const SDL_Rect area = panel->GetArea();
    // For a 480-wide panel on an 800-wide area, x is (800 - 480) / 2 = 160; a panel larger than
    // the area gets a negative offset.
    panel->SetPosition((areaWidth - area.w) / 2, (areaHeight - area.h) / 2);
}
