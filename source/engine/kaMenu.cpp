/*
 * A full-screen panel, holding a card stack, is built as the GUI screen's contents and holds the
 * menu screens. The active and title screens are tracked by plain pointers. Key presses go to the
 * keyboard focus before the GUI system sees them. Init has to run before AddMenuScreen, which does
 * nothing without the stack. Draw and Prepare both make the button faces follow the pointer again
 * whenever the topmost screen or dialog has changed since the last time.
 */
#include "engine/kaMenu.h"

#include "engine/kaGui.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaMenuScreen.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/AbstractButton.h"
#include "oldgui/Callback.h"
#include "oldgui/CardStack.h"
#include "oldgui/Screen.h"

kaMenu::kaMenu(kaGui* gui)
    : kaGuiObject("menu"), m_gui(gui), m_titleScreen(nullptr),
      m_activeScreen(nullptr), m_pointerTop(nullptr)
{
}

kaMenu::~kaMenu()
{
    // Quit takes the panel off the GUI screen if it is still shown there.
    Quit();
}

int kaMenu::Init()
{
    // Quit runs first, so a second Init replaces the whole tree. Without a GUI screen, the panel
    // and stack are 0 by 0 and never attached.
    Quit();
    GUI_Screen* screen = m_gui ? m_gui->GetScreen() : nullptr;
    const int width = screen ? screen->GetWidth() : 0;
    const int height = screen ? screen->GetHeight() : 0;
    m_panel.Adopt(new GUI_Panel("menu", 0, 0, width, height));
    m_pages.Adopt(new GUI_CardStack("MenuScreens", 0, 0, width, height));
    m_panel->AddWidget(m_pages.Get());
    if (screen)
        screen->SetContents(m_panel.Get());
    return 0;
}

void kaMenu::Quit()
{
    m_activeScreen = nullptr;
    m_titleScreen = nullptr;
    m_pages.Reset();
    if (m_panel)
    {
        GUI_Screen* screen = m_gui ? m_gui->GetScreen() : nullptr;
        // The contents are cleared only while they are still this panel, so a tree set in the
        // meantime by someone else stays.
        if (screen && screen->GetContents() == m_panel.Get())
            screen->SetContents(nullptr);
        m_panel.Reset();
    }
}

int kaMenu::Update(SDL_Event* event)
{
    // A key the focus used up returns 1 and never reaches the widgets.
    if (event->type == SDL_KEYDOWN && m_focus.HandleKey(GetTopmost(), event->key.keysym))
        return 1;
    if (event->type == SDL_MOUSEMOTION || event->type == SDL_MOUSEBUTTONDOWN)
        m_focus.PointerUsed();
    return m_gui ? m_gui->Update(event) : 0;
}

void kaMenu::Prepare()
{
    FollowPointer();
    m_focus.ReportMove(GetTopmost());
}

void kaMenu::Draw(kaGuiSurface* surface)
{
    FollowPointer();
    if (m_gui)
        m_gui->Draw(surface);
    m_focus.Draw(GetTopmost(), surface);
}

GUI_Widget* kaMenu::GetTopmost() const
{
    GUI_Widget* top = m_activeScreen;
    // Walks down through stacked dialogs. The walk stops at a widget that is not a menu screen, or
    // at a screen that has no dialog.
    while (top && top->GetType() == kaMenuScreen::TYPE_MENU_SCREEN)
    {
        GUI_Panel* dialog = static_cast<kaMenuScreen*>(top)->GetDialog();
        if (!dialog)
            break;
        top = dialog;
    }
    return top;
}

void kaMenu::FollowPointer()
{
    const GUI_Widget* top = GetTopmost();
    // Runs only when the topmost widget changed, so one synthetic motion is sent per change.
    if (top == m_pointerTop || !m_gui)
        return;
    m_pointerTop = top;
    // A face lit for where the pointer was on the last screen goes out, the
    // one under it now lights up; no hover sound, as nothing moved.
    int x = 0;
    int y = 0;
    kaVideoSystem::GetInstance()->GetMouseState(&x, &y);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Uint16>(x);
    motion.motion.y = static_cast<Uint16>(y);
    // The reference keeps the mouse-over callback alive while it is taken out of the global slot.
    kaRefPtr<GUI_Callback> sound;
    sound.Assign(GUI_AbstractButton::GetGlobalMouseOver());
    GUI_AbstractButton::SetGlobalMouseOver(nullptr);
    m_gui->Update(&motion);
    GUI_AbstractButton::SetGlobalMouseOver(sound.Get());
}

void kaMenu::AddMenuScreen(kaMenuScreen* screen)
{
    if (m_pages)
        m_pages->AddWidget(screen);
}

void kaMenu::DeleteMenuScreen(kaMenuScreen* screen)
{
    // A screen that is not in the stack leaves the active and title pointers as they are.
    if (!m_pages || !screen || !m_pages->ContainsWidget(screen))
        return;
    if (m_activeScreen == screen)
        m_activeScreen = nullptr;
    if (m_titleScreen == screen)
        m_titleScreen = nullptr;
    m_pages->RemoveWidget(screen);
}

void kaMenu::SetActiveScreen(kaMenuScreen* screen)
{
    m_activeScreen = screen;
    if (!screen)
        return;
    // The screen's Init runs on every activation, before the card stack shows it by name.
    screen->Init();
    if (m_pages)
        m_pages->Show(screen->GetName());
}

void kaMenu::SetButtonSound(kaSound* sound)
{
    m_buttonSound.Assign(sound);
}

void kaMenu::SetDisabledSound(kaSound* sound)
{
    m_disabledSound.Assign(sound);
}

void kaMenu::SetSliderSound(kaSound* sound)
{
    m_sliderSound.Assign(sound);
}

void kaMenu::SetMusik(kaMusic* music)
{
    m_music.Assign(music);
}
